// The commands every tool on TfrmFlatObjectsMaint shares, run against each of
// them, and against the Workflow Tool's Action Type page, which takes the same
// steps of TfrmObjectTreeMaint, through the real main window on the server: Copy, Make Obsolete,
// Restore, Rename, Undo of a stored and of a new object, Save, Cancel and a
// lock another session holds. A second session reads back what each Save
// stored; after Save and Cancel the window shows the stored state (Last
// Modified as stored, nothing left to undo, the lock offered again).
#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <set>
#include <gtest/gtest.h>

#include "src/app/ConfigError.h"
#include "src/app/ConfigLoomstead.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/toolkit/ObjectTreeMaint.h"
#include "src/toolkit/QvaCategories.h"
#include "src/tools/calendar/CalendarTool.h"
#include "src/tools/escalation/EscalationTool.h"
#include "src/tools/icon/IconTool.h"
#include "src/tools/image/ImageTool.h"
#include "src/tools/mergedef/MergeDefTool.h"
#include "src/tools/notification/NotifyTool.h"
#include "src/tools/parameter/ParamTool.h"
#include "src/tools/prompt/PromptTool.h"
#include "src/tools/workflow/WorkflowTool.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"
#include "support/ServerFixture.h"
#include "support/WireSession.h"

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

[[maybe_unused]] auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

using W = WireSession;

// One tool: its class, the facts read back, a starter object to copy, one
// another session holds, the edit that shows Last Modified, Undo's answer
// when the lock is refused, the class of its tool bar button where it is another,
// and whether Make Obsolete is a command over several objects (Undo takes back
// that command only, the user's rename before it stays for a second Undo).
struct ToolCase {
  const char* Name;
  void (*Register)();
  int ClassKey, NameFact, ObsoleteDateFact, LastModifiedFact;
  int Source, Held;
  const char* DateEdit;
  bool UndoAnswerWhenRefused;
  int Button = 0;
  bool ObsoleteIsACommand = false;
  int ButtonClass() const { return Button ? Button : ClassKey; }
};

// The display name fact of a tool's class; 0 where the tool is not on the shared base, or (icons) its
// starter objects are system objects whose display name takes no typing.
int DisplayNameFact(int classKey) {
  switch (classKey) {
    case 8: return param::DisplayName;
    case 31: return prompt::DisplayName;
    case 69: return image::DisplayNameFact;
    case calendar::CalendarClass: return calendar::fkDisplayName;
    case TfrmMergDef::MergeClass: return TfrmMergDef::DisplayNameFact;
    case TfrmNotify::NotifyClass: return TfrmNotify::DisplayNameFact;
    case esc::EscalationClass: return esc::DisplayNameFact;
    default: return 0;
  }
}

const ToolCase Tools[] = {
    {"Parameter", RegisterParameterTool, 8, param::NameFact, param::ObsoleteDate, param::LastModified, 101, 102,
     "edtLastModified", false},
    {"Prompt", RegisterPromptTool, 31, prompt::NameFact, prompt::ObsoleteDate, prompt::LastModified, 101, 102,
     "edtLastMod", true},
    {"Icon", RegisterIconTool, 70, icon::NameFact, icon::ObsoleteDateFact, icon::LastModifiedFact, 2, 3, "edtLastMod",
     true},
    {"Image", RegisterImageTool, 69, image::NameFact, image::ObsoleteDateFact, image::LastModifiedFact, 101, 101,
     "edtLastMod", false},
    {"Calendar", RegisterCalendarTool, 9, calendar::fkName, calendar::fkObsoleteDate, calendar::fkLastModified, 101,
     102, "edtLastMod", true},
    {"MergeDefinition", RegisterMergeDefinitionTool, TfrmMergDef::MergeClass, TfrmMergDef::NameFact,
     TfrmMergDef::ObsoleteDateFact, TfrmMergDef::LastModifiedFact, 201, 202, "edtTemplate_LastMod", true},
    {"Notification", RegisterNotificationTool, TfrmNotify::NotifyClass, TfrmNotify::NameFact,
     TfrmNotify::ObsoleteDateFact, TfrmNotify::LastModifiedFact, 101, 102, "edtNotifyLMod", true},
    // A policy is a chain of records: "Standard" 101 heads three, "Call Back Policy" 111 one.
    // Make Obsolete is a command of its own: Undo takes it back and keeps a rename made before it.
    {"Escalation", RegisterEscalationTool, esc::EscalationClass, esc::NameFact, esc::ObsoleteDateFact,
     esc::LastModifiedFact, 101, 111, "edtEscLastMod", true, 0, true},
    // The Action Type page: "Send Letter" 202 and "Wait" 203 are plain action types. Make Obsolete takes a type
    // out of its groups too.
    {"WorkflowActionType", RegisterWorkflowTool, TfrmWorkflow::ActionTypeClass, TfrmWorkflow::NameFact,
     TfrmWorkflow::ObsoleteDateFact, TfrmWorkflow::LastModifiedFact, 202, 203, "edtActionModDate", true,
     TfrmWorkflow::HierarchyClass, true},
};

class FlatObjectsMaintTest : public MainWindowServerTest, public ::testing::WithParamInterface<ToolCase> {
 protected:
  static void SetUpTestSuite() {
    StartServer({QStringLiteral("--test-hooks")});
    if (HasFatalFailure()) return;
    AddUser(FServer->DbFile(), "reader", 1);
  }
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    GetParam().Register();
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  }
  void TearDown() override {
    ReleaseEdits();
    CloseMainWindow();
    RegisterToolWindow(GetParam().ButtonClass(), {});
    QLocale::setDefault(QLocale::c());
  }

  int Class() const { return GetParam().ClassKey; }
  TfrmObjectTreeMaint* Open() {
    LogIn({QStringLiteral("-nss")});
    if (HasFatalFailure()) return nullptr;
    Window->show();
    DM = GetDataMan();
    for (TSpeedButton* b : Window->pnlToolsToolBar->Buttons())
      if (b->Tag() == GetParam().ButtonClass()) b->click();
    QApplication::processEvents();
    auto* tool = dynamic_cast<TfrmObjectTreeMaint*>(Window->ActiveConfigTool());
    if (!tool) return nullptr;
    // The page of the trees (the Workflow Tool opens on its groups from the button).
    tool->pgcMain->SetActivePage(tool->TabSheet1);
    Activate(tool);
    return tool;
  }
  static void Activate(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
  }
  void Lock(TfrmObjectTreeMaint* tool) {
    Window->btnLock->click();
    Activate(tool);
  }
  void Select(TfrmObjectTreeMaint* tool, int key) {
    TTreeNode* node = tool->FindNode(Class(), key);
    ASSERT_NE(node, nullptr) << key;
    tool->pgcListView->SetActivePage(node->TreeView() == tool->tvObsolete ? tool->tsObsolete : tool->tsCurrent);
    node->TreeView()->SetSelected(node);
    QApplication::processEvents();
    ASSERT_EQ(tool->GetObjectKey(), key);
  }
  // Ends the label editing a command began by typing text and Return into its editor.
  static void TypeLabel(TfrmObjectTreeMaint* tool, const QString& text) {
    auto* editor = tool->tvCurrent->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
  }
  void Save(TfrmObjectTreeMaint* tool) {
    Shown.clear();
    Window->btnCommit->click();
    Activate(tool);
    bool saved = false;
    if (TfrmConfigError* form = Window->ErrorForm())
      for (int i = 0; i < form->RowCount(); ++i)
        saved |= form->RowText(i, 3) == QStringLiteral("The commit process was successful");
    ASSERT_TRUE(saved) << Shown.join(u'|').toStdString();
  }
  QString Str(int key, int fact) const {
    QString text;
    DM->GetObjStrVal(Class(), key, fact, text);
    return text;
  }
  // Obsolete as another administrator reads it: its name is not among those of the current objects.
  bool StoredObsolete(int key) { return StoredCurrentNamed(StoredName(key)) == 0; }
  // How many current objects of the class another administrator reads under name.
  int StoredCurrentNamed(const std::string& name) {
    WireSession other;
    std::string error;
    EXPECT_TRUE(other.Login(*FServer, "reader", error)) << error;
    std::vector<nqw::wire::Value> out;
    const auto in = W::Inputs("KVO_GetFactBased", {{1, W::Int(other.SessionId)}, {2, W::Int(2)}, {3, W::Int(Class())},
                                                   {7, W::Int(1)}, {8, W::Ints({GetParam().NameFact})}});
    EXPECT_EQ(other.Call("KVO_GetFactBased", in, &out, &error), 0) << error;
    other.Logout();
    int count = 0;
    for (size_t i = 0; out.size() > 8 && i < out.at(6).Size(); ++i)
      count += out.at(6).At(i).Int() == GetParam().NameFact && out.at(8).At(i).Text() == name;
    return count;
  }
  // The name as another administrator reads it.
  std::string StoredName(int key) {
    const auto values = WireSession::ReadFactsElsewhere(*FServer, "reader", Class(), key, {GetParam().NameFact});
    EXPECT_EQ(values.count(0), 0u) << values.begin()->second;
    const auto name = values.find(GetParam().NameFact);
    return name == values.end() ? std::string("<none>") : name->second;
  }
  // Every value of the copy as another administrator reads it is the source's,
  // but the name and the display name given it, the stamps of the
  // change (its time and user) and, for a policy, the link to its copied next member. Slip: a
  // CopyRecords that drops or alters a value.
  void ExpectCopiedWhole(const ToolCase& t, int copy) {
    std::set<int> own{t.NameFact, t.LastModifiedFact};
    if (t.ClassKey == TQvaFrmImage::ImageClass) own.insert(image::ModUserFact);
    if (t.ClassKey == 70) own.insert(icon::ModUserFact);
    if (t.ClassKey == calendar::CalendarClass) own.insert(calendar::fkLastModUser);
    if (t.ClassKey == esc::EscalationClass) own.insert(esc::NextFact);
    const auto source = WireSession::ReadFactsElsewhere(*FServer, "reader", Class(), t.Source, {});
    const auto copied = WireSession::ReadFactsElsewhere(*FServer, "reader", Class(), copy, {});
    ASSERT_EQ(source.count(0), 0u) << source.begin()->second;
    ASSERT_EQ(copied.count(0), 0u) << copied.begin()->second;
    const auto value = [](const std::map<int32_t, std::string>& values, int fact) {
      const auto it = values.find(fact);
      return it == values.end() ? std::string() : it->second;  // no value reads as empty
    };
    std::set<int> facts;
    for (const auto* values : {&source, &copied})
      for (const auto& [fact, text] : *values) facts.insert(fact);
    for (int fact : facts) {
      if (own.count(fact)) continue;
      // The display name: a copy is named twice, by its name and its display name.
      if (value(copied, fact) == value(copied, t.NameFact)) continue;
      EXPECT_EQ(value(copied, fact), value(source, fact)) << "fact " << fact << " of the copy " << copy;
    }
  }
  // What the window shows once nothing is pending: the stored date, no Undo, the lock offered again.
  void ExpectStoredState(TfrmObjectTreeMaint* tool, int key, const char* after) {
    SCOPED_TRACE(after);
    auto* date = tool->findChild<TEdit*>(QString::fromLatin1(GetParam().DateEdit));
    ASSERT_NE(date, nullptr);
    const bool obsolete = DM->IsObsolete(Class(), key);
    const int fact = obsolete ? GetParam().ObsoleteDateFact : GetParam().LastModifiedFact;
    EXPECT_EQ(date->Text(), Str(key, fact));
    // The date the server gave at Save, where it keeps one for the class.
    const std::string stored = WireSession::ReadFactsElsewhere(*FServer, "reader", Class(), key, {fact})[fact];
    if (!stored.empty()) {
      EXPECT_NEAR(DM->GetObjDblVal(Class(), key, fact), std::stod(stored), 1.0 / 86400) << stored;
    }
    EXPECT_EQ(tool->OpButtons() & obUndo, 0);
    EXPECT_FALSE(Window->btnUndo->isEnabled());
    EXPECT_TRUE(Window->btnLock->isEnabled());
    EXPECT_FALSE(DM->IsModified(Class(), key));
  }

  TRDataMan* DM = nullptr;
};

TEST_P(FlatObjectsMaintTest, TheSharedCommandsStoreWhatTheUserDidAndNothingElse) {
  const ToolCase& t = GetParam();
  TfrmObjectTreeMaint* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);

  // Copy, saved: the copy is stored under its copy name, the source unchanged.
  ASSERT_NO_FATAL_FAILURE(Select(tool, t.Source));
  const std::string sourceName = StoredName(t.Source);
  tool->CopyObject();
  const int copy = tool->GetObjectKey();
  ASSERT_NE(copy, t.Source);
  ASSERT_TRUE(tool->tvCurrent->IsEditing());
  ASSERT_NO_FATAL_FAILURE(TypeLabel(tool, QStringLiteral("Shared Copy")));
  EXPECT_EQ(tool->FindNode(Class(), copy)->Text(), QStringLiteral("Shared Copy"));
  ASSERT_NO_FATAL_FAILURE(Save(tool));
  const int stored = tool->GetObjectKey();  // the copy under the key the server gave it
  ASSERT_GT(stored, 0);
  EXPECT_EQ(StoredName(stored), "Shared Copy");
  EXPECT_EQ(StoredName(t.Source), sourceName);
  ExpectCopiedWhole(t, stored);
  ExpectStoredState(tool, stored, "Save of a copy");

  // Make Obsolete, saved; then Restore, saved.
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, stored));
  tool->ControlRecycling();
  EXPECT_EQ(tool->FindNode(Class(), stored)->TreeView(), tool->tvObsolete);
  ASSERT_NO_FATAL_FAILURE(Save(tool));
  EXPECT_TRUE(StoredObsolete(stored));
  ASSERT_NO_FATAL_FAILURE(Select(tool, stored));
  ExpectStoredState(tool, stored, "Save of Make Obsolete");
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, stored));
  tool->ControlRecycling();
  EXPECT_EQ(tool->FindNode(Class(), stored)->TreeView(), tool->tvCurrent);
  ASSERT_NO_FATAL_FAILURE(Save(tool));
  EXPECT_FALSE(StoredObsolete(stored));
  ASSERT_NO_FATAL_FAILURE(Select(tool, stored));
  ExpectStoredState(tool, stored, "Save of Restore");

  // Undo of a stored object takes back its rename and its Make Obsolete. Where Make Obsolete is a command, Undo
  // takes back that command first and keeps the rename made before it; the next Undo takes the rename back.
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, stored));
  tool->Rename();
  ASSERT_NO_FATAL_FAILURE(TypeLabel(tool, QStringLiteral("Undone Name")));
  EXPECT_EQ(Str(stored, t.NameFact), QStringLiteral("Undone Name"));
  tool->ControlRecycling();
  ASSERT_NO_FATAL_FAILURE(Select(tool, stored));
  EXPECT_TRUE(tool->Undo());
  if (t.ObsoleteIsACommand) {
    // Slips: the command's Undo cancels the whole object (the rename goes with it), or leaves it obsolete.
    EXPECT_EQ(Str(stored, t.NameFact), QStringLiteral("Undone Name"));
    EXPECT_FALSE(DM->IsObsolete(Class(), stored));
    EXPECT_EQ(tool->FindNode(Class(), stored)->TreeView(), tool->tvCurrent);
    EXPECT_EQ(tool->FindNode(Class(), stored)->Text(), QStringLiteral("Undone Name"));
    EXPECT_TRUE(DM->IsModified(Class(), stored));
    ASSERT_NO_FATAL_FAILURE(Select(tool, stored));
    EXPECT_TRUE(tool->Undo());
  }
  EXPECT_EQ(Str(stored, t.NameFact), QStringLiteral("Shared Copy"));
  EXPECT_FALSE(DM->IsObsolete(Class(), stored));
  EXPECT_EQ(tool->FindNode(Class(), stored)->TreeView(), tool->tvCurrent);
  EXPECT_EQ(tool->FindNode(Class(), stored)->Text(), QStringLiteral("Shared Copy"));
  EXPECT_FALSE(DM->IsModified(Class(), stored));

  // Undo of a new object takes it away; its neighbour is the current one.
  tool->New();
  const int made = tool->GetObjectKey();
  ASSERT_TRUE(DM->IsCreated(Class(), made));
  ASSERT_NE(tool->FindNode(Class(), made), nullptr);
  tool->tvCurrent->setFocus();  // ends the label editing as it is
  QApplication::processEvents();
  EXPECT_TRUE(tool->Undo());
  EXPECT_TRUE(DM->ObjNotFound(Class(), made));
  EXPECT_EQ(tool->FindNode(Class(), made), nullptr);
  EXPECT_NE(tool->GetObjectKey(), made);

  // Rename, saved.
  ASSERT_NO_FATAL_FAILURE(Select(tool, stored));
  tool->Rename();
  ASSERT_NO_FATAL_FAILURE(TypeLabel(tool, QStringLiteral("Shared Renamed")));
  ASSERT_NO_FATAL_FAILURE(Save(tool));
  EXPECT_EQ(StoredName(stored), "Shared Renamed");
  ExpectStoredState(tool, stored, "Save of Rename");

  // Cancel takes back a rename and a new object; the window shows the stored state.
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, stored));
  tool->Rename();
  ASSERT_NO_FATAL_FAILURE(TypeLabel(tool, QStringLiteral("Cancelled Name")));
  tool->New();
  const int cancelled = tool->GetObjectKey();
  tool->tvCurrent->setFocus();
  QApplication::processEvents();
  YesAnswer = mrYes;
  Window->btnCancel->click();
  YesAnswer = mrNone;
  Activate(tool);
  EXPECT_EQ(tool->FindNode(Class(), cancelled), nullptr);
  EXPECT_EQ(Str(stored, t.NameFact), QStringLiteral("Shared Renamed"));
  EXPECT_EQ(tool->FindNode(Class(), stored)->Text(), QStringLiteral("Shared Renamed"));
  ASSERT_NO_FATAL_FAILURE(Select(tool, stored));
  ExpectStoredState(tool, stored, "Cancel");
  EXPECT_EQ(StoredName(stored), "Shared Renamed");
}

// Another session holds an object: Make Obsolete, Rename and Undo change
// nothing of it, Undo answers as the tool's own rule says, and Save stores nothing for it.
TEST_P(FlatObjectsMaintTest, ARefusedLockChangesAndStoresNothing) {
  const ToolCase& t = GetParam();
  const std::string name = StoredName(t.Held);
  WireSession other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "reader", error)) << error;
  ASSERT_EQ(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(Class()), W::Int(t.Held)}, nullptr, &error),
            0)
      << error;
  TfrmObjectTreeMaint* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, t.Held));
  Shown.clear();
  tool->ControlRecycling();
  EXPECT_FALSE(Shown.isEmpty());
  EXPECT_EQ(tool->FindNode(Class(), t.Held)->TreeView(), tool->tvCurrent);
  EXPECT_FALSE(DM->IsObsolete(Class(), t.Held));
  tool->Rename();
  EXPECT_FALSE(tool->tvCurrent->IsEditing());
  EXPECT_EQ(tool->Undo(), t.UndoAnswerWhenRefused);
  EXPECT_FALSE(DM->IsModified(Class(), t.Held));
  EXPECT_FALSE(DM->IsLocked(Class(), t.Held));
  other.Logout();

  // A change of another object saves; the held one is as it was.
  ASSERT_NO_FATAL_FAILURE(Select(tool, t.Source));
  tool->CopyObject();
  tool->tvCurrent->setFocus();
  QApplication::processEvents();
  ASSERT_NO_FATAL_FAILURE(Save(tool));
  EXPECT_EQ(StoredName(t.Held), name);
  EXPECT_FALSE(StoredObsolete(t.Held));
}

// Refresh re-reads the class from the server: a named copy and a new object
// not yet saved stay in the trees as they were, Undo still takes the new one
// back, and the Save after it stores the copy.
TEST_P(FlatObjectsMaintTest, RefreshKeepsWhatIsPendingAndSaveStoresIt) {
  const ToolCase& t = GetParam();
  TfrmObjectTreeMaint* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, t.Source));
  const std::string sourceName = StoredName(t.Source);
  tool->CopyObject();
  const int copy = tool->GetObjectKey();
  ASSERT_NO_FATAL_FAILURE(TypeLabel(tool, QStringLiteral("Refreshed Copy")));
  tool->New();
  const int made = tool->GetObjectKey();
  ASSERT_NE(made, copy);
  tool->tvCurrent->setFocus();  // ends the label editing as it is
  QApplication::processEvents();

  Window->btnRefresh->click();
  Activate(tool);
  for (int key : {copy, made}) {
    ASSERT_NE(tool->FindNode(Class(), key), nullptr) << "Refresh dropped the unsaved object " << key;
    EXPECT_TRUE(DM->IsCreated(Class(), key)) << key;
  }
  EXPECT_EQ(tool->FindNode(Class(), copy)->Text(), QStringLiteral("Refreshed Copy"));
  EXPECT_EQ(Str(copy, t.NameFact), QStringLiteral("Refreshed Copy"));

  // The unnamed new object is taken back, as before a Refresh; the copy saves.
  ASSERT_EQ(tool->GetObjectKey(), made);
  EXPECT_TRUE(tool->Undo());
  EXPECT_EQ(tool->FindNode(Class(), made), nullptr);
  ASSERT_NO_FATAL_FAILURE(Select(tool, copy));
  ASSERT_NO_FATAL_FAILURE(Save(tool));
  const int stored = tool->GetObjectKey();  // the copy under the key the server gave it
  EXPECT_EQ(StoredName(stored), "Refreshed Copy");
  EXPECT_EQ(StoredName(t.Source), sourceName);
}

// Refresh while a display name is still being typed (the field not left), with an
// earlier edit of another object pending: the typed text is written first, stays in
// the field and is what Save stores. Slip: the stored text shown over it, the object
// kept locked and Save storing nothing of what was typed.
// The tools with a display name to type into.
std::vector<ToolCase> ToolsWithADisplayName() {
  std::vector<ToolCase> tools;
  for (const ToolCase& t : Tools)
    if (DisplayNameFact(t.ClassKey) != 0) tools.push_back(t);
  return tools;
}

class FlatDisplayNameTest : public FlatObjectsMaintTest {};

TEST_P(FlatDisplayNameTest, RefreshWritesTheDisplayNameBeingTypedFirst) {
  const ToolCase& t = GetParam();
  const int displayFact = DisplayNameFact(t.ClassKey);
  TfrmObjectTreeMaint* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, t.Source));
  tool->CopyObject();
  ASSERT_NO_FATAL_FAILURE(TypeLabel(tool, QStringLiteral("Copied Before")));
  ASSERT_NO_FATAL_FAILURE(Select(tool, t.Source));
  auto* field = tool->findChild<TEdit*>(QStringLiteral("edtDisplayName"));
  ASSERT_NE(field, nullptr);
  ASSERT_FALSE(field->ReadOnly());
  field->setFocus();
  QApplication::processEvents();
  field->selectAll();
  QTest::keyClicks(field, QStringLiteral("Typed Then Refreshed"));
  ASSERT_TRUE(field->hasFocus());

  Shown.clear();
  Window->btnRefresh->click();
  Activate(tool);
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
  EXPECT_EQ(field->Text(), QStringLiteral("Typed Then Refreshed"));
  EXPECT_EQ(Str(t.Source, displayFact), QStringLiteral("Typed Then Refreshed"));
  tool->tvCurrent->setFocus();
  QApplication::processEvents();
  ASSERT_NO_FATAL_FAILURE(Save(tool));
  const auto stored = WireSession::ReadFactsElsewhere(*FServer, "reader", Class(), t.Source, {displayFact});
  EXPECT_EQ(stored.count(displayFact) ? stored.at(displayFact) : "<none>", "Typed Then Refreshed");
  EXPECT_EQ(StoredCurrentNamed("Copied Before"), 1);
}

// A name typed into the tree's label is cut to the name field's length, as
// typing it into the field would be. Slip: the label's whole text written,
// so the field shows a name the object does not hold.
TEST_P(FlatObjectsMaintTest, ALabelRenameIsCutToTheNameFieldsLength) {
  const ToolCase& t = GetParam();
  ASSERT_TRUE(SpeakUtf8(FIni));  // the emoji below goes on the wire as it is
  TfrmObjectTreeMaint* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, t.Source));
  tool->CopyObject();  // the copy's label opens for its name
  const int copy = tool->GetObjectKey();
  const QString typed = QStringLiteral("Long").leftJustified(300, u'x');
  ASSERT_NO_FATAL_FAILURE(TypeLabel(tool, typed));
  const QString name = Str(copy, t.NameFact);
  EXPECT_TRUE(typed.startsWith(name));
  EXPECT_EQ(tool->FindNode(Class(), copy)->Text(), name);
  // The name field shows the name whole, and it is as long as the field takes.
  bool shown = false;
  for (TEdit* e : tool->findChildren<TEdit*>()) shown |= e->Text() == name && e->MaxLength() == name.size();
  EXPECT_TRUE(shown) << name.size();

  // At the length a character beyond the basic plane (two UTF-16 units) is one, kept whole: never half of it.
  const QString emoji = QStringLiteral("\U0001F600");
  const QString whole = QStringLiteral("Emoji").leftJustified(name.size() - 1, u'y') + emoji;
  ASSERT_NO_FATAL_FAILURE(Select(tool, t.Source));
  tool->CopyObject();
  const int second = tool->GetObjectKey();
  ASSERT_NO_FATAL_FAILURE(TypeLabel(tool, whole + QStringLiteral("zz")));
  EXPECT_EQ(Str(second, t.NameFact), whole);
  EXPECT_EQ(tool->FindNode(Class(), second)->Text(), whole);
  ASSERT_NO_FATAL_FAILURE(Select(tool, t.Source));
  tool->CopyObject();
  const int third = tool->GetObjectKey();
  const QString cut = QStringLiteral("Emoji").leftJustified(name.size(), u'y');
  ASSERT_NO_FATAL_FAILURE(TypeLabel(tool, cut + emoji));
  EXPECT_EQ(Str(third, t.NameFact), cut);
  // What users see as one character is one: a flag, a letter and its accent, kept whole at the length.
  for (const QString& one : {QStringLiteral("\U0001F1E9\U0001F1EA"), QStringLiteral("e\u0301")}) {
    const QString last = QStringLiteral("Whole").leftJustified(name.size() - 1, u'y') + one;
    ASSERT_NO_FATAL_FAILURE(Select(tool, t.Source));
    tool->CopyObject();
    const int copied = tool->GetObjectKey();
    ASSERT_NO_FATAL_FAILURE(TypeLabel(tool, last + QStringLiteral("zz")));
    EXPECT_EQ(Str(copied, t.NameFact), last);
  }
}

// A restored object takes its name back: while a current object holds that
// name, Restore says so and changes nothing, and Save stores one current
// object of the name. Slip: Restore without a name check, which leaves two
// current objects of one name in the tree and in the store.
TEST_P(FlatObjectsMaintTest, RestoreRefusesANameACurrentObjectHolds) {
  const ToolCase& t = GetParam();
  TfrmObjectTreeMaint* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, t.Source));
  const QString name = tool->FindNode(Class(), t.Source)->Text();
  tool->CopyObject();
  const int copy = tool->GetObjectKey();
  ASSERT_NO_FATAL_FAILURE(TypeLabel(tool, QStringLiteral("Name Taker")));
  ASSERT_NO_FATAL_FAILURE(Select(tool, t.Source));
  tool->ControlRecycling();
  ASSERT_TRUE(DM->IsObsolete(Class(), t.Source));
  // The name is free among the current objects now: the copy takes it.
  tool->tvCurrent->SetSelected(nullptr);  // chosen afresh, as a click does
  ASSERT_NO_FATAL_FAILURE(Select(tool, copy));
  tool->Rename();
  ASSERT_NO_FATAL_FAILURE(TypeLabel(tool, name));
  ASSERT_EQ(tool->FindNode(Class(), copy)->Text(), name);

  ASSERT_NO_FATAL_FAILURE(Select(tool, t.Source));
  Shown.clear();
  tool->ControlRecycling();
  EXPECT_EQ(Shown, QStringList({"Error: Duplicated Name."}));
  EXPECT_TRUE(DM->IsObsolete(Class(), t.Source));
  EXPECT_EQ(tool->FindNode(Class(), t.Source)->TreeView(), tool->tvObsolete);
  QStringList current;
  for (TTreeNode* n = tool->tvCurrent->Items().GetFirstNode(); n; n = n->GetNextSibling()) current << n->Text();
  EXPECT_EQ(current.count(name), 1) << current.join(u'|').toStdString();

  tool->tvCurrent->SetSelected(nullptr);
  ASSERT_NO_FATAL_FAILURE(Select(tool, copy));
  ASSERT_NO_FATAL_FAILURE(Save(tool));
  // The one current object of the name is the copy (under the key the server gave it).
  EXPECT_EQ(StoredCurrentNamed(name.toStdString()), 1);
  EXPECT_EQ(StoredName(tool->GetObjectKey()), name.toStdString());
  EXPECT_EQ(StoredName(t.Source), name.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Tools, FlatObjectsMaintTest, ::testing::ValuesIn(Tools),
                         [](const ::testing::TestParamInfo<ToolCase>& info) { return std::string(info.param.Name); });
// With a default category chosen, a display name typed adds it to the object
// where the tool does; the tool's Undo drops the object's unsaved changes, the
// category with them, and a second session reads the object as it was.
TEST_P(FlatDisplayNameTest, UndoDropsTheDefaultCategoryTheTypingAdded) {
  const ToolCase& t = GetParam();
  const int displayFact = DisplayNameFact(t.ClassKey), categoriesFact = GetCategoriesFactKey(t.ClassKey);
  TfrmObjectTreeMaint* tool = Open();
  ASSERT_NE(tool, nullptr);
  DefaultCategory = QStringLiteral("Marketing");  // as chosen in the main window
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, t.Source));
  const QString displayName = Str(t.Source, displayFact);
  const QString categories = categoriesFact ? Str(t.Source, categoriesFact) : QString();
  auto* field = tool->findChild<TEdit*>(QStringLiteral("edtDisplayName"));
  ASSERT_NE(field, nullptr);
  field->setFocus();
  QApplication::processEvents();
  field->selectAll();
  QTest::keyClicks(field, QStringLiteral("Typed Then Undone"));
  tool->tvCurrent->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(Str(t.Source, displayFact), QStringLiteral("Typed Then Undone"));
  RecordProperty("category_added", categoriesFact && Str(t.Source, categoriesFact) != categories ? "yes" : "no");
  tool->Undo();
  QApplication::processEvents();
  EXPECT_EQ(Str(t.Source, displayFact), displayName);
  if (categoriesFact) {
    EXPECT_EQ(SplitCategories(Str(t.Source, categoriesFact)), SplitCategories(categories));
  }
  EXPECT_FALSE(DM->IsModified(Class(), t.Source));
  ASSERT_NO_FATAL_FAILURE(Save(tool));
  if (!categoriesFact) return;
  const auto stored = WireSession::ReadFactsElsewhere(*FServer, "reader", Class(), t.Source, {categoriesFact});
  const std::string read = stored.count(categoriesFact) ? stored.at(categoriesFact) : std::string();
  EXPECT_EQ(SplitCategories(QString::fromStdString(read)), SplitCategories(categories));
}

INSTANTIATE_TEST_SUITE_P(Tools, FlatDisplayNameTest, ::testing::ValuesIn(ToolsWithADisplayName()),
                         [](const ::testing::TestParamInfo<ToolCase>& info) { return std::string(info.param.Name); });

}  // namespace

namespace {

// A server of its own: its cases save starter notifications.
class FlatModalPickerTest : public FlatObjectsMaintTest {
 protected:
  // Another administrator renames the object and saves.
  void RenamedElsewhere(int key, const std::string& name) {
    WireSession other;
    std::string error;
    ASSERT_TRUE(other.Login(*FServer, "reader", error)) << error;
    ASSERT_EQ(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(Class()), W::Int(key)}, nullptr, &error), 0)
        << error;
    const auto inputs = W::Inputs("KVO_DefineFactBased",
                                  {{1, W::Int(other.SessionId)}, {2, W::Int(1)}, {3, W::Ints({Class()})},
                                   {4, W::Ints({key})}, {5, W::Ints({0})}, {6, W::Int(1)}, {7, W::Ints({1})},
                                   {8, W::Ints({GetParam().NameFact})}, {9, W::Ints({0})}, {10, W::Ints({0})},
                                   {11, W::Texts({name})}, {12, W::Reals({0})}});
    std::string why;
    ASSERT_TRUE(other.Commit([&] { return other.Call("KVO_DefineFactBased", inputs, nullptr, &why) == 0; }, &error))
        << error << ' ' << why;
    other.Logout();
  }
};

// The modal picker on a notification another administrator renames and
// saves after this session read it: the first edit's lock loads the saved
// copy and says so, and Save stores the edit beside the other's name, with
// the tool's class locked before the picker opened and not. Slip: the picker
// editing and saving its stale copy, which puts the old name back.
TEST_P(FlatModalPickerTest, AnEditInTheModalPickerKeepsWhatAnotherSessionSavedMeanwhile) {
  TfrmObjectTreeMaint* tool = Open();
  ASSERT_NE(tool, nullptr);
  const struct {
    const char* Case;
    int Key;
    bool ClassLockedFirst;
  } cases[] = {{"class locked first", 101, true}, {"class not locked", 102, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    if (c.ClassLockedFirst) Lock(tool);
    ASSERT_NO_FATAL_FAILURE(Select(tool, c.Key));  // read in full
    int key = c.Key;
    std::unique_ptr<TfrmNotify> picker(TfrmMaint::Create<TfrmNotify>(nullptr, Class(), 0, key, {mmModal}));
    Activate(picker.get());
    const std::string savedName = "Renamed_elsewhere_" + std::to_string(c.Key);
    ASSERT_NO_FATAL_FAILURE(RenamedElsewhere(c.Key, savedName));
    const QString typed = QStringLiteral("Typed in the picker");
    const auto typeDescription = [&] {
      picker->edtNotifyDesc->setFocus();
      picker->edtNotifyDesc->SetText(typed);
      picker->edtDisplayName->setFocus();
      QApplication::processEvents();
    };
    Shown.clear();
    typeDescription();
    EXPECT_EQ(Shown.filter(QStringLiteral("changed by another user")).size(), 1) << Shown.join(u'|').toStdString();
    EXPECT_EQ(Str(c.Key, GetParam().NameFact).toStdString(), savedName);
    typeDescription();  // what the user types as the picker shows the saved copy
    picker->ModalAccept();
    picker.reset();
    Activate(tool);
    ASSERT_NO_FATAL_FAILURE(Save(tool));
    const auto stored = WireSession::ReadFactsElsewhere(*FServer, "reader", Class(), c.Key,
                                                        {GetParam().NameFact, TfrmNotify::DescriptionFact});
    EXPECT_EQ(stored.at(GetParam().NameFact), savedName);
    EXPECT_EQ(stored.at(TfrmNotify::DescriptionFact), typed.toStdString());
    int shownTimes = 0;
    for (TTreeNode* n = tool->tvCurrent->Items().GetFirstNode(); n; n = n->GetNextSibling())
      shownTimes += static_cast<int>(n->Data()) == c.Key;
    EXPECT_EQ(shownTimes, 1) << "the tool lists the notification once after Save";
  }
}

INSTANTIATE_TEST_SUITE_P(Notification, FlatModalPickerTest, ::testing::Values(Tools[6]),
                         [](const ::testing::TestParamInfo<ToolCase>& info) { return std::string(info.param.Name); });

}  // namespace
