// Letters the wire cannot carry (the test server's code page is Windows-1252,
// which has no Omega), typed into the fields of the tool windows: refused
// where they are typed, naming the field, and again by Save before anything
// is sent; the text stays for mending; a password's letter is never named.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "src/app/ConfigLoomstead.h"
#include "src/data/RDataMan.h"
#include "src/tools/prompt/PromptTool.h"
#include "src/tools/status/StatusTool.h"
#include "src/tools/user/UserTool.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"
#include "support/ServerFixture.h"
#include "support/TypeText.h"
#include "support/WireSession.h"

namespace {

[[maybe_unused]] auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

constexpr int PromptClass = 31, PortList = 103, ShiftPassword = 106;
constexpr int Logged = 101;
const QString Omega = QString(QChar(0x03a9));

QString Refusal(const QString& field) {
  return QStringLiteral("%1: The character %2 cannot be kept: the server's code page has no such character.")
      .arg(field, Omega);
}

class UncarriedTextTest : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() {
    StartServer({});
    if (HasFatalFailure()) return;
    AddUser(FServer->DbFile(), "reader", 1);
  }
  void SetUp() override {
    RegisterStatusTool();
    RegisterPromptTool();
    RegisterUserTool();
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  }
  void TearDown() override {
    ReleaseEdits();
    CloseMainWindow();
    for (int key : {status::FactStateClass, PromptClass, int(TfrmUserSecurity::UserClass)}) RegisterToolWindow(key, {});
  }
  TfrmMaint* Open(int toolClass) {
    LogIn({QStringLiteral("-nss")});
    if (HasFatalFailure()) return nullptr;
    Window->show();
    Window->CreateConfigTool(toolClass, 0, 0);
    auto* tool = dynamic_cast<TfrmMaint*>(Window->ActiveConfigTool());
    if (!tool) return nullptr;
    Activate(tool);
    Window->btnLock->click();
    Activate(tool);
    return tool;
  }
  static void Activate(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
  }
  static void Select(TfrmMaint* tool, int classKey, int key) {
    TTreeNode* node = tool->FindNode(classKey, key);
    if (auto* users = dynamic_cast<TfrmUserSecurity*>(tool); users && !node) node = users->FindUserNode(key);
    ASSERT_NE(node, nullptr) << key;
    node->TreeView()->SetSelected(node);
    QApplication::processEvents();
  }
  static void Type(TEdit* field, const QString& text) {
    field->setFocus();
    QApplication::processEvents();
    field->selectAll();
    TypeText(field, text);
  }
  std::string ReadBack(int cls, int key, int attr) {
    const auto values = WireSession::ReadFactsElsewhere(*FServer, "reader", cls, key, {attr});
    if (const auto failed = values.find(0); failed != values.end()) return failed->second;
    const auto value = values.find(attr);
    return value == values.end() ? "none" : value->second;
  }
  // The text fields typed into: the tool, the object and its attribute, the field and its label.
  struct TextField {
    const char* Name;
    int ToolClass, ObjClass, Key, Attr;
    std::function<TEdit*(TfrmMaint*)> Field;
    QString Label;
  };
  static std::vector<TextField> TextFields() {
    return {
        {"Status Tool, Display Name", status::FactStateClass, status::StatusClass, Logged, status::fkDisplayName,
         [](TfrmMaint* t) { return static_cast<TfrmFactState*>(t)->edtDisplayName; }, QStringLiteral("Display Name")},
        {"Status Tool, Description", status::FactStateClass, status::StatusClass, Logged, status::fkDescription,
         [](TfrmMaint* t) { return static_cast<TfrmFactState*>(t)->edtDescription; }, QStringLiteral("Description")},
        {"User Prompt Tool, a text default", PromptClass, PromptClass, PortList, prompt::DefaultValue,
         [](TfrmMaint* t) { return static_cast<TfrmPrompt*>(t)->edtPDefault; }, QStringLiteral("Default Value")},
    };
  }
  // Whether the server was asked to begin a commit since mark.
  bool CommitBegun(qsizetype mark) const {
    for (const QString& call : FServer->CallLog().mid(mark))
      if (call.startsWith(QStringLiteral("KVO_StartAdminTrans"))) return true;
    return false;
  }
};

// Each field typed into, then left, then Save: the refusal names the field each time, the field keeps the
// text and the keyboard, nothing is written or sent; mended, Save stores the mended text. A password
// prompt's default is refused without its letter. Slips: the letter taken and Save refused later with a
// message naming no field; the field emptied or shown as stored; the password's letter named.
TEST_F(UncarriedTextTest, ALetterTheWireCannotCarryIsRefusedWhereItIsTypedNamingTheField) {
  struct Row : TextField {
    QString Says;
  };
  std::vector<Row> fields;
  for (const TextField& f : TextFields()) fields.push_back({f, Refusal(f.Label)});
  fields.push_back({{"User Prompt Tool, a password default", PromptClass, PromptClass, ShiftPassword,
                     prompt::DefaultValue, [](TfrmMaint* t) { return static_cast<TfrmPrompt*>(t)->edtPDefault; },
                     QStringLiteral("Default Value")},
                    QStringLiteral("Default Value: The password holds a character the server's code page has not.")});
  for (const auto& f : fields) {
    SCOPED_TRACE(f.Name);
    TfrmMaint* tool = Open(f.ToolClass);
    ASSERT_NE(tool, nullptr);
    ASSERT_NO_FATAL_FAILURE(Select(tool, f.ObjClass, f.Key));
    const std::string stored = ReadBack(f.ObjClass, f.Key, f.Attr);
    TEdit* field = f.Field(tool);
    ASSERT_FALSE(field->ReadOnly());
    const QString typed = QStringLiteral("Port ") + Omega;
    Type(field, typed);
    // Left for the tree: refused, the text and the keyboard kept, nothing written.
    Shown.clear();
    tool->tvCurrent->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(Shown, QStringList{f.Says});
    EXPECT_EQ(field->Text(), typed);
    EXPECT_TRUE(field->hasFocus());
    QString held;
    GetDataMan()->GetObjStrVal(f.ObjClass, f.Key, f.Attr, held);
    EXPECT_NE(held, typed);
    // Save: refused by name once more, before anything is sent.
    Shown.clear();
    const qsizetype mark = FServer->CallLog().size();
    Window->btnCommit->click();
    QApplication::processEvents();
    EXPECT_EQ(Shown, QStringList{f.Says});
    EXPECT_FALSE(CommitBegun(mark));
    EXPECT_EQ(field->Text(), typed);
    EXPECT_EQ(ReadBack(f.ObjClass, f.Key, f.Attr), stored);
    // Refresh by its key: refused the same way, the text not replaced by the stored one.
    Shown.clear();
    QTest::keyClick(tool, Qt::Key_F5);
    QApplication::processEvents();
    EXPECT_EQ(Shown, QStringList{f.Says});
    EXPECT_EQ(field->Text(), typed);
    // Mended: stored as the field shows it.
    Type(field, QStringLiteral("Port Oe"));
    Shown.clear();
    Window->btnCommit->click();
    QApplication::processEvents();
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
    if (f.Key != ShiftPassword) EXPECT_EQ(ReadBack(f.ObjClass, f.Key, f.Attr), "Port Oe");
    ReleaseEdits();
    CloseMainWindow();
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  }
}

// The field's window left for the main window and activated again: the text and nothing written stay, in
// the tools of object trees as in the User Tool. Slip: the activation shows the details again, so the text
// goes without a word.
TEST_F(UncarriedTextTest, ALetterBeingMendedStaysWhenItsWindowIsLeftAndActivatedAgain) {
  constexpr int Users = TfrmUserSecurity::UserClass, Anna = 101;
  std::vector<TextField> fields = TextFields();
  fields.push_back({"User Tool, First Name", Users, Users, Anna, TfrmUserSecurity::fFirstName,
                    [](TfrmMaint* t) { return static_cast<TfrmUserSecurity*>(t)->edtFirstName; },
                    QStringLiteral("First Name")});
  for (const auto& f : fields) {
    SCOPED_TRACE(f.Name);
    TfrmMaint* tool = Open(f.ToolClass);
    ASSERT_NE(tool, nullptr);
    ASSERT_NO_FATAL_FAILURE(Select(tool, f.ObjClass, f.Key));
    TEdit* field = f.Field(tool);
    ASSERT_FALSE(field->ReadOnly());
    const QString typed = QStringLiteral("Port ") + Omega;
    Type(field, typed);
    Shown.clear();
    Activate(Window.get());
    Activate(tool);
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
    EXPECT_EQ(field->Text(), typed);
    QString held;
    GetDataMan()->GetObjStrVal(f.ObjClass, f.Key, f.Attr, held);
    EXPECT_NE(held, typed);
    ReleaseEdits();
    CloseMainWindow();
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  }
}

// A NUL pasted into a text field (the keyboard types none) and Save clicked at once: refused by name
// before anything is sent, the pasted text kept in the field; another session reads the old value.
// Slips: the text cut at the NUL on the wire and the cut text stored, Save reported as successful.
TEST_F(UncarriedTextTest, ANulPastedIntoAFieldIsRefusedByNameAtSave) {
  const std::vector<TextField> fields = TextFields();
  const QString pasted = QStringLiteral("Port") + QChar(0) + QStringLiteral("side");
  const QString says = QStringLiteral(": A NUL character (U+0000) cannot be kept: the server would end the text there.");
  for (const auto& f : fields) {
    SCOPED_TRACE(f.Name);
    TfrmMaint* tool = Open(f.ToolClass);
    ASSERT_NE(tool, nullptr);
    ASSERT_NO_FATAL_FAILURE(Select(tool, f.ObjClass, f.Key));
    const std::string stored = ReadBack(f.ObjClass, f.Key, f.Attr);
    TEdit* field = f.Field(tool);
    field->setFocus();
    QApplication::processEvents();
    field->selectAll();
    QApplication::clipboard()->setText(pasted);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(field->Text(), pasted);
    Shown.clear();
    const qsizetype mark = FServer->CallLog().size();
    Window->btnCommit->click();
    QApplication::processEvents();
    EXPECT_EQ(Shown, QStringList{f.Label + says});
    EXPECT_FALSE(CommitBegun(mark));
    EXPECT_EQ(field->Text(), pasted);
    EXPECT_EQ(ReadBack(f.ObjClass, f.Key, f.Attr), stored);
    ReleaseEdits();
    CloseMainWindow();
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  }
}

// A status renamed in its tree with such a letter: refused naming the name field, the stored name back on
// the node, nothing written. Slip: the tree label taking what the name field refuses.
TEST_F(UncarriedTextTest, ATreeRenameIsRefusedAsTheNameFieldIs) {
  // A letter the page has not, and a NUL pasted into the label.
  const std::pair<QString, QString> cases[] = {
      {Omega, Refusal("Name")},
      {QString(QChar(0)), QStringLiteral("Name: A NUL character (U+0000) cannot be kept: the server would end the text there.")}};
  TfrmMaint* tool = Open(status::FactStateClass);
  ASSERT_NE(tool, nullptr);
  for (const auto& [bad, says] : cases) {
    SCOPED_TRACE(says.toStdString());
    ASSERT_NO_FATAL_FAILURE(Select(tool, status::StatusClass, Logged));
    TTreeNode* node = tool->FindNode(status::StatusClass, Logged);
    const QString name = node->Text();
    ASSERT_TRUE(node->EditText());
    QApplication::processEvents();
    auto* editor = tool->tvCurrent->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Logged ") + bad);
    Shown.clear();
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(Shown, QStringList{says});
    EXPECT_EQ(tool->FindNode(status::StatusClass, Logged)->Text(), name);
    QString held;
    GetDataMan()->GetObjStrVal(status::StatusClass, Logged, status::fkName, held);
    EXPECT_EQ(held, name);
    EXPECT_FALSE(GetDataMan()->IsModified(status::StatusClass, Logged));
  }
}

}  // namespace
