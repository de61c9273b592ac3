// Save by its key (Ctrl+S in the tool window) while a detail field of a locked
// object is still being typed, in every tool the main window opens: the field
// keeps the keyboard, no leaving writes it, so Save must write what the field
// shows before it commits; another session reads exactly that text. Where a
// field refuses some values (a date, a number, a period), the refused text is
// mended in place and saved again: the mended text is stored and the old
// refusal is not said again. And one Save stores what every open tool window
// shows. Slips: a tool that does not write its pending field when asked (Save
// refused "holds a change that is not complete", or the refusal of a text
// long mended said again); a Save that reports success and stores the text
// from before.
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

#include "src/app/ConfigError.h"
#include "src/app/ConfigLoomstead.h"
#include "src/data/FactKeys.h"
#include "src/data/kinds/RAdminListMenu.h"
#include "src/tools/scripting/ScriptRichText.h"
#include "stubs/StubTestSupport.h"
#include "support/EveryTool.h"
#include "support/MainWindowEnvironment.h"
#include "support/ToolObjects.h"
#include "support/TypeText.h"
#include "support/WireSession.h"

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

[[maybe_unused]] auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

const QLocale kGerman(QLocale::German, QLocale::Germany), kAmerican(QLocale::English, QLocale::UnitedStates);

// A day as the server stores it: days since 30 December 1899.
std::string Day(int y, int m, int d) { return std::to_string(QDate(1899, 12, 30).daysTo(QDate(y, m, d))); }

// A value the field refuses, then mended in place to one it takes.
struct Refusal {
  const char* Field;
  QLocale Locale;
  const char* Refused;
  const char* Mended;
  int Fact;
  std::string Stored;  // what another session reads (numbers compared as numbers)
  // Refused as the field is left, the typed text stays (else the stored value is shown again, as the tools'
  // edit protocol has it, and the user types anew).
  bool KeptOnLeaving = false;
};

// A tool, the object locked in it (the node texts down its tree of current objects), a text field of the
// object's details, and the fields that refuse a value.
struct Row {
  const char* Tool;
  int Key;  // the tool's key in the main window's menus
  const char* Path;
  std::vector<const char*> Fields;  // text fields of the object's details, one typed per Save
  std::vector<Refusal> Refusals{};
  // How the fields' text is stored, where not as typed.
  QString (*Stored)(const QString&) = nullptr;
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.Tool; }

// Every tool the main window opens. The Layout Builder has no row: it is a modal window of the Interface
// Design Tool with a Save button of its own, which a click takes the keyboard to (the field is left), and
// the main window's keys do not reach past a modal window.
const Row kRows[] = {
    {"Class and Data", 1, "Address", {"edtClassDesc", "edtDisplayName"}},
    {"Fact", 2, "Address/AddressLine", {"edtFactDesc", "edtDisplayName", "edtEditMask"},
     {{"edtFactLength", kAmerican, "4x", "45", factkeys::fkLength, "45"}}},
    {"Interface Design", 3, "Main Frame", {"edtToolOp_Desc"}},
    {"Interface Design view", 3, "Views/AuditGroupView", {"edtViewTab_Description", "edtViewTab_DisplayName"}},
    {"Business Rule", 21, "Client/CreditLimitPositive", {"edtDisplayName"}},
    {"Validation", 22, "Freight/RouteCheck", {"edtDisplayName", "memMessage"}},
    {"Trigger", 25, "Billing Enquiry Watch", {"edtDisplayName"}},
    {"OTV Function", 164, "CheckCreditLimit&", {"edtDescription"}},
    {"Search", 7, "Public/Cargo/All_Cargo", {"edtDesc", "edtDisplayName"}},
    {"Parameter", 8, "CustomerActive", {"edtParamDesc", "edtDisplayName"}},
    {"User Prompt", 31, "CrewCount", {"edtPString", "edtDesc"},
     {{"edtWidth", kAmerican, "-3", "6", prompt::Width, "6"}}},
    {"Calendar", 9, "Clash", {"edtDesc", "edtDisplayName"}},
    {"Message group", 50, "Business Rule Messages", {"edtGroupDescription"}},
    {"Message", 50, "Business Rule Messages/A customer should have an e-mail address.",
     {"mmoCause", "edtDescription", "mmoAction"}},
    {"Menu", 153, "Loop B", {"edtDesc"}},
    {"Menu at the top", 153, "Help", {"edtDesc"}, {{"edtGrpIdx", kGerman, "2a", "3", menu::GroupIndexFact, "3"}}},
    {"Menu in a menu", 153, "Loop B/Loop A", {"edtDesc"}},
    {"Scripting", 66, "Billing Enquiry", {"edtDesc"}},
    {"Scripting node", 66, "Billing Enquiry/Ask Account", {"edtNodeDesc"}},
    {"Scripting node verbatim", 66, "Billing Enquiry/Ask Account", {"rchVerbatim"}, {}, scriptrtf::FromPlain},
    {"Notification", 149, "Customer Letter", {"edtSubjectText", "memBodyText", "edtNotifyDesc"}},
    {"Workflow", 28, "Archive", {"edtActionDesc", "edtActionDispName"},
     {{"edtActionDuration", kGerman, "1,5d", "2d 4h", TfrmWorkflow::DurationFact, "2.1666667"},
      {"edtActionDuration", kAmerican, "1.5d", "3d 6h", TfrmWorkflow::DurationFact, "3.25"}}},
    {"Icon", 70, "MenuIcon1", {"edtDesc"}},
    {"Image", 69, "Company Logo", {"edtDesc", "edtDisplayName"}},
    {"Status", 29, "CampaignKind/Approved", {"edtDescription", "edtDisplayName"}},
    {"Merge Definition", 10, "Campaign Summary", {"edtTemplate_Description", "edtDisplayName"}},
    {"Import/Export Map", 24, "AuditGroup/GroupsFixedWidth", {"edtDescription", "edtDisplayName"}},
    {"Auditing", 171, "Profiles/Customer Audit", {"edtProfileDescription", "edtProfileDisplayName"}},
    {"User", 56, "Agents/BEN", {"edtJobTitle", "edtEmailAddress"},
     {{"dtDateOfBirth", kGerman, "31.2.26", "4.2.1980", TfrmUserSecurity::fDateOfBirth, Day(1980, 2, 4), true},
      {"dtDateOfBirth", kAmerican, "2/31/26", "2/4/1981", TfrmUserSecurity::fDateOfBirth, Day(1981, 2, 4), true}}},
    {"Escalation", 65, "Call Back Policy", {"edtEscDesc", "edtDisplayName"}},
};

bool SameValue(const std::string& read, const std::string& wanted) {
  char* end = nullptr;
  const double a = std::strtod(read.c_str(), &end);
  if (read.empty() || *end) return read == wanted;
  const double b = std::strtod(wanted.c_str(), &end);
  if (wanted.empty() || *end) return read == wanted;
  return std::fabs(a - b) < 1e-6;
}

class SaveTypingFixture : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() {
    StartServer({});
    if (!HasFatalFailure()) AddUser(FServer->DbFile(), "reader", 1);
  }
  void SetUp() override {
    RegisterEveryTool();
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  }
  void TearDown() override {
    ReleaseEdits();
    CloseMainWindow();
    for (const Row& r : kRows) RegisterToolWindow(r.Key, {});
    RegisterToolWindow(TfrmLayoutBuilder::LayoutClass, {});
    QLocale::setDefault(QLocale::c());
  }

  // A fresh main window with the row's tool open, its object selected and locked.
  TfrmBaseMaint* OpenLocked(const Row& r) {
    EXPECT_TRUE(SpeakUtf8(FIni));  // a server that carries every letter typed
    LogIn({QStringLiteral("-nss")});
    if (HasFatalFailure()) return nullptr;
    Window->show();
    Window->CreateConfigTool(r.Key, 0, 0);
    TfrmBaseMaint* tool = Window->ActiveConfigTool();
    if (!tool) return nullptr;
    Activate(tool);
    if (!Select(tool, r.Path)) return nullptr;
    Window->btnLock->click();
    Activate(tool);
    return Select(tool, r.Path) ? tool : nullptr;
  }
  static void Activate(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
  }
  static bool Select(TfrmBaseMaint* tool, const char* path) {
    TTreeView* tree = CurrentTree(tool);
    TTreeNode* node = nullptr;
    for (const QString& text : QString::fromUtf8(path).split(u'/')) {
      TTreeNode* n = node ? node->GetFirstChild() : tree ? tree->Items().GetFirstNode() : nullptr;
      while (n && n->Text() != text) n = n->GetNextSibling();
      if (!n) return false;
      node = n;
      node->SetExpanded(true);
      QApplication::processEvents();
    }
    tree->SetSelected(node);
    QApplication::processEvents();
    return true;
  }
  // The field, focused, its text typed over by keys.
  static QWidget* TypeInto(TfrmBaseMaint* tool, const char* name, const QString& text) {
    auto* field = tool->findChild<QWidget*>(QLatin1String(name));
    if (!field || !field->isVisible() || !field->isEnabled()) return nullptr;
    auto* edit = qobject_cast<QLineEdit*>(field);
    auto* memo = qobject_cast<QPlainTextEdit*>(field);
    if (edit ? edit->isReadOnly() : !memo || memo->isReadOnly()) return nullptr;
    field->setFocus();
    QApplication::processEvents();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    TypeText(field, text);
    QApplication::processEvents();
    return field;
  }
  static QString TextOf(QWidget* field) {
    if (auto* memo = qobject_cast<QPlainTextEdit*>(field)) return memo->toPlainText();
    auto* edit = qobject_cast<QLineEdit*>(field);
    return edit ? edit->text() : QString();
  }
  // Ctrl+S where the keyboard is, as the user saves.
  void SaveByKey() {
    Shown.clear();
    Window->DeAllocateErrorForm();  // what the Save before said is gone
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_S, Qt::ControlModifier);
    QApplication::processEvents();
  }
  bool Saved() const {
    if (TfrmConfigError* form = Window->ErrorForm())
      for (int i = 0; i < form->RowCount(); ++i)
        if (form->RowText(i, 3) == QStringLiteral("The commit process was successful")) return true;
    return false;
  }
  std::string Said() const {
    QStringList said = Shown;
    if (TfrmConfigError* form = Window->ErrorForm())
      for (int i = 0; i < form->RowCount(); ++i) said << form->RowText(i, 3);
    return said.join(QStringLiteral(" | ")).toStdString();
  }
  std::string ReadBack(int cls, int key, int fact) {
    const auto values = WireSession::ReadFactsElsewhere(*FServer, "reader", cls, key, {fact});
    if (const auto failed = values.find(0); failed != values.end()) return "(" + failed->second + ")";
    const auto value = values.find(fact);
    return value == values.end() ? "(none)" : value->second;
  }
  void Restart() {
    ReleaseEdits();
    CloseMainWindow();
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  }
};

class SaveWhileTypingTest : public SaveTypingFixture, public ::testing::WithParamInterface<Row> {
 protected:
  // Another session reads the typed text (as the row stores it) from the shown object; the window is
  // locked again and the row's object selected for the next field.
  void ExpectStoredAndLockAgain(const Row& r, TfrmBaseMaint* tool, int cls, int key, const QString& typed) {
    const QString stored = r.Stored ? r.Stored(typed) : typed;
    const int fact = FactHolding(cls, key, stored);
    ASSERT_GT(fact, 0) << "no fact of " << cls << "/" << key << " holds the typed text";
    EXPECT_EQ(ReadBack(cls, key, fact), stored.toStdString());
    Window->btnLock->click();
    Activate(tool);
    ASSERT_TRUE(Select(tool, r.Path));
  }
};

// A text typed and never left, saved by Ctrl+S, field by field, in a German and an American session: stored
// as typed.
TEST_P(SaveWhileTypingTest, SaveByKeyStoresTheTextBeingTyped) {
  const Row& r = GetParam();
  for (const QLocale& locale : {kGerman, kAmerican}) {
    QLocale::setDefault(locale);
    TfrmBaseMaint* tool = OpenLocked(r);
    ASSERT_NE(tool, nullptr) << r.Path;
    const auto [cls, key] = ShownObject(tool);
    for (const char* name : r.Fields) {
      SCOPED_TRACE(std::string(name) + " in " + locale.name().toStdString());
      const QString typed = QStringLiteral("%1 %2 \u00e4").arg(QLatin1String(name).mid(3, 6), locale.name());
      QWidget* field = TypeInto(tool, name, typed);
      ASSERT_NE(field, nullptr) << name << " is not a writable field";
      ASSERT_TRUE(field->hasFocus());
      ASSERT_NO_FATAL_FAILURE(SaveByKey());
      EXPECT_TRUE(Saved()) << Said();
      EXPECT_TRUE(Shown.isEmpty()) << Said();
      EXPECT_EQ(TextOf(field), typed);
      ASSERT_NO_FATAL_FAILURE(ExpectStoredAndLockAgain(r, tool, cls, key, typed));
    }
    ASSERT_NO_FATAL_FAILURE(Restart());
  }
}

// F5 while a text is typed and not left, then Ctrl+S, field by field in every tool: Refresh keeps the typed
// text in its field (written first, as Save writes it), and Save stores it.
TEST_P(SaveWhileTypingTest, F5KeepsTheTextBeingTypedAndSaveByKeyStoresIt) {
  const Row& r = GetParam();
  QLocale::setDefault(kGerman);
  TfrmBaseMaint* tool = OpenLocked(r);
  ASSERT_NE(tool, nullptr) << r.Path;
  const auto [cls, key] = ShownObject(tool);
  for (const char* name : r.Fields) {
    SCOPED_TRACE(name);
    const QString typed = QStringLiteral("Aufgefrischt %1 \u03a9").arg(QLatin1String(name).mid(3, 6));
    QWidget* field = TypeInto(tool, name, typed);
    ASSERT_NE(field, nullptr) << name << " is not a writable field";
    Shown.clear();
    QTest::keyClick(field, Qt::Key_F5);
    QApplication::processEvents();
    EXPECT_TRUE(Shown.isEmpty()) << Said();
    field = tool->findChild<QWidget*>(QLatin1String(name));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(TextOf(field), typed);
    field->setFocus();
    QApplication::processEvents();
    ASSERT_NO_FATAL_FAILURE(SaveByKey());
    EXPECT_TRUE(Saved()) << Said();
    ASSERT_NO_FATAL_FAILURE(ExpectStoredAndLockAgain(r, tool, cls, key, typed));
  }
}

// A text typed and never left when its tool window is closed, field by field in every tool: closing writes it
// as leaving would, and the next Save stores it.
TEST_P(SaveWhileTypingTest, ClosingTheToolWritesTheTextBeingTyped) {
  const Row& r = GetParam();
  QLocale::setDefault(kAmerican);
  TfrmBaseMaint* tool = OpenLocked(r);
  ASSERT_NE(tool, nullptr) << r.Path;
  const auto [cls, key] = ShownObject(tool);
  for (const char* name : r.Fields) {
    SCOPED_TRACE(name);
    const QString typed = QStringLiteral("Closed %1 é").arg(QLatin1String(name).mid(3, 6));
    ASSERT_NE(TypeInto(tool, name, typed), nullptr) << name << " is not a writable field";
    const QPointer<TfrmBaseMaint> closing = tool;
    tool->close();
    QApplication::processEvents();
    EXPECT_TRUE(!closing || !closing->isVisible()) << "the window stayed open: " << Said();
    Shown.clear();
    Window->DeAllocateErrorForm();
    Window->btnCommit->click();  // no tool window has the keyboard now
    QApplication::processEvents();
    EXPECT_TRUE(Saved()) << Said();
    const QString stored = r.Stored ? r.Stored(typed) : typed;
    const int fact = FactHolding(cls, key, stored);
    ASSERT_GT(fact, 0) << "no fact of " << cls << "/" << key << " holds the typed text";
    EXPECT_EQ(ReadBack(cls, key, fact), stored.toStdString());
    // The tool again, the object locked, for the next field.
    Window->CreateConfigTool(r.Key, 0, 0);
    tool = Window->ActiveConfigTool();
    ASSERT_NE(tool, nullptr);
    Activate(tool);
    ASSERT_TRUE(Select(tool, r.Path));
    Window->btnLock->click();
    Activate(tool);
    ASSERT_TRUE(Select(tool, r.Path));
  }
}

class SaveAfterRefusalTest : public SaveWhileTypingTest {};

// A value the field refuses, typed and saved by Ctrl+S, then refused again by leaving the field: each
// time the text stays for mending; mended in place and saved by Ctrl+S, the mended value is stored.
TEST_P(SaveAfterRefusalTest, AMendedRefusalIsSavedByKey) {
  const Row& r = GetParam();
  for (const Refusal& f : r.Refusals)
    for (const bool byLeaving : {false, true}) {
      SCOPED_TRACE(std::string(f.Field) + " in " + f.Locale.name().toStdString() +
                   (byLeaving ? ", refused as it was left" : ", refused by Save"));
      QLocale::setDefault(f.Locale);
      TfrmBaseMaint* tool = OpenLocked(r);
      ASSERT_NE(tool, nullptr) << r.Path;
      const auto [cls, key] = ShownObject(tool);
      const std::string before = ReadBack(cls, key, f.Fact);
      const QString shownBefore = TextOf(tool->findChild<QWidget*>(QLatin1String(f.Field)));
      QWidget* field = TypeInto(tool, f.Field, QString::fromUtf8(f.Refused));
      ASSERT_NE(field, nullptr) << f.Field << " is not a writable field";
      Shown.clear();
      if (byLeaving) {
        QTest::keyClick(field, Qt::Key_Tab);
        QApplication::processEvents();
      } else {
        ASSERT_NO_FATAL_FAILURE(SaveByKey());
        EXPECT_FALSE(Saved()) << Said();
      }
      // Said in a box, or beside the field on the tool's status bar (a whole number wanted); a reason said
      // there only is said again by the Save it refused.
      auto* maint = dynamic_cast<TfrmMaint*>(tool);
      const QString status = maint ? maint->sbMaintForm->currentMessage() : QString();
      EXPECT_TRUE(!Shown.isEmpty() || !status.isEmpty()) << Said();
      if (!byLeaving && !status.isEmpty()) {
        EXPECT_TRUE(Shown.join(u'|').contains(status)) << status.toStdString() << ": " << Said();
      }
      EXPECT_EQ(TextOf(field), byLeaving && !f.KeptOnLeaving ? shownBefore : QString::fromUtf8(f.Refused));
      EXPECT_EQ(QApplication::focusWidget(), field);
      field = TypeInto(tool, f.Field, QString::fromUtf8(f.Mended));
      ASSERT_NE(field, nullptr);
      ASSERT_NO_FATAL_FAILURE(SaveByKey());
      EXPECT_TRUE(Saved()) << Said();
      EXPECT_TRUE(Shown.isEmpty()) << Said();
      const std::string read = ReadBack(cls, key, f.Fact);
      EXPECT_TRUE(SameValue(read, f.Stored)) << "read " << read << ", wanted " << f.Stored << ", before " << before;
      ASSERT_NO_FATAL_FAILURE(Restart());
    }
}

// A text typed into a field of each of several tool windows, none left but by going to the next window, and
// one Ctrl+S in the last: every text is stored, as each window shows it.
class SaveEveryWindowTest : public SaveTypingFixture {};

TEST_F(SaveEveryWindowTest, OneSaveByKeyStoresWhatEveryWindowShows) {
  QLocale::setDefault(kGerman);
  ASSERT_TRUE(SpeakUtf8(FIni));
  LogIn({QStringLiteral("-nss")});
  ASSERT_FALSE(HasFatalFailure());
  Window->show();
  struct Typed {
    const Row* R;
    QPointer<QWidget> Field;
    QString Text;
    int Cls, Key;
  };
  std::vector<Typed> typed;
  for (const char* name : {"Trigger", "Menu", "Calendar", "Interface Design", "User", "Workflow"}) {
    const Row* r = std::find_if(std::begin(kRows), std::end(kRows), [&](const Row& x) { return !qstrcmp(x.Tool, name); });
    ASSERT_NE(r, std::end(kRows));
    SCOPED_TRACE(name);
    Window->CreateConfigTool(r->Key, 0, 0);
    TfrmBaseMaint* tool = Window->ActiveConfigTool();
    ASSERT_NE(tool, nullptr);
    Activate(tool);
    ASSERT_TRUE(Select(tool, r->Path));
    Window->btnLock->click();
    Activate(tool);
    ASSERT_TRUE(Select(tool, r->Path));
    const auto [cls, key] = ShownObject(tool);
    const QString text = QStringLiteral("Jedes Fenster %1 \u00df").arg(r->Key);
    QWidget* field = TypeInto(tool, r->Fields.front(), text);
    ASSERT_NE(field, nullptr);
    typed.push_back({r, field, text, cls, key});
  }
  ASSERT_NO_FATAL_FAILURE(SaveByKey());
  EXPECT_TRUE(Saved()) << Said();
  EXPECT_TRUE(Shown.isEmpty()) << Said();
  for (const Typed& t : typed) {
    SCOPED_TRACE(t.R->Tool);
    ASSERT_TRUE(t.Field);
    EXPECT_EQ(TextOf(t.Field), t.Text);
    const int fact = FactHolding(t.Cls, t.Key, t.Text);
    ASSERT_GT(fact, 0) << "no fact of " << t.Cls << "/" << t.Key << " holds the typed text";
    EXPECT_EQ(ReadBack(t.Cls, t.Key, fact), t.Text.toStdString());
  }
}

// A value refused in one tool window, then the user goes to another, types there and presses Ctrl+S: what
// each window shows is what is stored. The refused text stays as its window is left (going to another window
// is not leaving the field), so Save stores nothing and brings that window forward with the text still there
// to mend; mended, a Ctrl+S in the other window stores both. Slips: the window brought forward shows the
// stored value again over the refused text, which stays pending unseen; the refusal said as the window is
// left shows the stored value over the text typed.
TEST_F(SaveEveryWindowTest, ARefusalInAnotherWindowIsSavedAsThatWindowShowsIt) {
  const auto rowOf = [](const char* tool) {
    return std::find_if(std::begin(kRows), std::end(kRows), [&](const Row& x) { return !qstrcmp(x.Tool, tool); });
  };
  for (const char* refusing : {"Workflow", "User", "User Prompt", "Fact"}) {
    SCOPED_TRACE(refusing);
    const Row* r = rowOf(refusing);
    ASSERT_NE(r, std::end(kRows));
    const Refusal& f = r->Refusals.front();
    QLocale::setDefault(f.Locale);
    TfrmBaseMaint* first = OpenLocked(*r);
    ASSERT_NE(first, nullptr);
    const auto [cls, key] = ShownObject(first);
    QPointer<QWidget> field = TypeInto(first, f.Field, QString::fromUtf8(f.Refused));
    ASSERT_NE(field, nullptr);
    // The other window: a text typed and not left.
    const Row& other = *rowOf("Trigger");
    Shown.clear();
    Window->CreateConfigTool(other.Key, 0, 0);
    TfrmBaseMaint* second = Window->ActiveConfigTool();
    ASSERT_NE(second, first);
    Activate(second);
    ASSERT_TRUE(Select(second, other.Path));
    Window->btnLock->click();
    Activate(second);
    ASSERT_TRUE(Select(second, other.Path));
    const auto [otherCls, otherKey] = ShownObject(second);
    const QString text = QStringLiteral("Anderes Fenster %1").arg(r->Key);
    QWidget* otherField = TypeInto(second, other.Fields.front(), text);
    ASSERT_NE(otherField, nullptr);
    EXPECT_EQ(TextOf(field), QString::fromUtf8(f.Refused)) << "kept as the window was left";
    ASSERT_NO_FATAL_FAILURE(SaveByKey());
    ASSERT_TRUE(field);
    EXPECT_FALSE(Saved()) << Said();
    auto* maint = dynamic_cast<TfrmMaint*>(first);
    EXPECT_TRUE(!Shown.isEmpty() || (maint && !maint->sbMaintForm->currentMessage().isEmpty())) << Said();
    EXPECT_EQ(QApplication::activeWindow(), first);
    EXPECT_EQ(TextOf(field), QString::fromUtf8(f.Refused));
    // Mended where it was refused; saved from the other window.
    ASSERT_NE(TypeInto(first, f.Field, QString::fromUtf8(f.Mended)), nullptr);
    Activate(second);
    otherField->setFocus();
    QApplication::processEvents();
    ASSERT_NO_FATAL_FAILURE(SaveByKey());
    const std::string read = ReadBack(cls, key, f.Fact);
    EXPECT_TRUE(SameValue(read, f.Stored)) << "read " << read << ", wanted " << f.Stored;
    EXPECT_TRUE(Saved()) << Said();
    EXPECT_TRUE(Shown.isEmpty()) << Said();
    const int otherFact = FactHolding(otherCls, otherKey, text);
    ASSERT_GT(otherFact, 0) << "the other window's text is in no fact";
    EXPECT_EQ(ReadBack(otherCls, otherKey, otherFact), text.toStdString());
    ASSERT_NO_FATAL_FAILURE(Restart());
  }
}

std::string RowName(const ::testing::TestParamInfo<Row>& info) {
  std::string name;
  for (const char* p = info.param.Tool; *p; ++p)
    if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
  return name;
}

// The tools with a detail field that refuses a typed value (a number, a period, a date).
std::vector<Row> RefusingRows() {
  std::vector<Row> rows;
  for (const Row& r : kRows)
    if (!r.Refusals.empty()) rows.push_back(r);
  return rows;
}

INSTANTIATE_TEST_SUITE_P(Tools, SaveWhileTypingTest, ::testing::ValuesIn(kRows), RowName);
INSTANTIATE_TEST_SUITE_P(Tools, SaveAfterRefusalTest, ::testing::ValuesIn(RefusingRows()), RowName);

}  // namespace
