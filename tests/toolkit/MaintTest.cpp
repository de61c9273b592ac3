// The two-tree tool window over the fact class, logged in to a real server:
// the operation-button mask through lock and edits, the edit protocol with
// real focus changes, closing and activation, the modal window with full and
// with read-only access, and the tree helpers.
#include <QClipboard>
#include <QFile>
#include <QFormLayout>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/rtl/Exception.h"
#include "src/app/ConfigLoomstead.h"
#include "src/data/RBuiltInKinds.h"
#include "src/data/RDataMan.h"
#include "src/data/RNodeRegistry.h"
#include "src/shared/appforms/QvaMsgHandler.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgNQW.h"
#include "src/shared/global/QvgTrace.h"
#include "src/shared/global/VantorRegistry.h"
#include "src/toolkit/Maint.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"
#include "support/Screenshots.h"
#include "support/ServerFixture.h"
#include "support/TempEnv.h"

namespace {

[[maybe_unused]] auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

constexpr int FactClass = 2, DisplayNameFact = 20002, DescriptionFact = 20017;
// A fact of the configuration (above the system's own keys) and a system fact.
constexpr int OwnFact = 9001, SystemFact = 1056;

// The test tool: the facts of the User and Icon classes in the trees, their display name and description
// in two edits; an empty display name is refused.
class TfrmTestMaint : public TfrmMaint {
 public:
  explicit TfrmTestMaint(QObject* owner) : TfrmMaint(owner) {
    setObjectName(QStringLiteral("frmTestMaint"));
    SetCaption(QStringLiteral("Fact Tool"));
    auto* box = new QFormLayout(DetailPanel);
    edtDisplayName = new TEdit(DetailPanel);
    edtDisplayName->setObjectName(QStringLiteral("edtDisplayName"));
    edtDisplayName->SetTag(DisplayNameFact);
    edtDescription = new TEdit(DetailPanel);
    edtDescription->setObjectName(QStringLiteral("edtDescription"));
    edtDescription->SetTag(DescriptionFact);
    box->addRow(QStringLiteral("Display name"), edtDisplayName);
    box->addRow(QStringLiteral("Description"), edtDescription);
    for (TEdit* e : {edtDisplayName, edtDescription}) {
      e->OnChange = [this](QObject* s) { AllControlOnChange(s); };
      e->OnExit = [this](QObject* s) { AllControlOnExit(s); };
    }
    for (TTreeViewDrag* tree : {tvCurrent, tvObsolete})
      tree->OnChange = [this](QObject*, TTreeNode*) {
        DisplayDetails();
        UpdateOpButtons();
      };
  }

  int GetClassKey() override { return FactClass; }
  void InitialiseTool() override {
    TRDataMan* dm = GetDataMan();
    dm->GetNames(FactClass);
    // The fact list holds the facts of the classes asked for.
    for (int owner : {56, 70}) dm->StorageClassFacts(owner);
  }
  int GetObjectKey() override {
    if (!FToolMode) return FModalObj;
    TTreeNode* node = GetActiveTree()->Selected();
    return node ? static_cast<int>(node->Data()) : 0;
  }

  void SetDisplay(int classKey, int objKey) override {
    TfrmMaint::SetDisplay(classKey, objKey);
    FillListView();
    UpdateOpButtons();
  }
  void SetModalDisplay(int classKey, int& objKey) override {
    TfrmMaint::SetModalDisplay(classKey, objKey);
    DisplayDetails();
    UpdateOpButtons();
  }
  void FillListView() override {
    TRDataMan* dm = GetDataMan();
    int key = 0;
    dm->ObjIterInit(FactClass, key);
    while (dm->ObjIterNext(FactClass, key)) {
      QString name;
      dm->GetObjectName(FactClass, key, name);
      TTreeNode* node = AddNodeSorted(GetTree(FactClass, IsObsolete(FactClass, key)), nullptr, key, name);
      dm->SetObjectNode(FactClass, key, 0, NodeRegistry().Add(this, node));
    }
  }
  void DisplayDetails() override {
    FDisplaying = true;
    QString name, description;
    if (!NoCurrentObject()) {
      LoadCurrentObject();
      GetDataMan()->GetObjStrVal(FactClass, GetObjectKey(), DisplayNameFact, name);
      GetDataMan()->GetObjStrVal(FactClass, GetObjectKey(), DescriptionFact, description);
    }
    edtDisplayName->SetText(name);
    edtDescription->SetText(description);
    FDisplaying = false;
  }
  bool DataChangeControl(QObject* sender) override {
    auto* edit = dynamic_cast<TEdit*>(sender);
    if (!edit || (edit == edtDisplayName && edit->Text().trimmed().isEmpty())) return false;
    return GetDataMan()->SetObjStrVal(FactClass, GetObjectKey(), edit->Tag(), edit->Text());
  }
  void ShowValidationError() override { ShowErrorMessage(QStringLiteral("A fact needs a display name.")); }
  void FocusOnError(int classKey, int, int& objKey, const std::vector<quint8>&) override {
    ShowObjectPage(classKey, objKey);
    SelectNode(FindNode(classKey, objKey), true);
  }

  TEdit* edtDisplayName;
  TEdit* edtDescription;
};

class MaintTest : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() {
    StartServer({});
    if (HasFatalFailure()) return;
    ExecOnDb(FServer->DbFile(),
             "INSERT INTO objects(class_key, object_key, last_update) VALUES (2, 9001, 46000.5);"
             "INSERT INTO object_values(class_key, object_key, attr, value) VALUES"
             " (2, 9001, 20001, 'ZetaFact'), (2, 9001, 20002, 'Zeta Fact'), (2, 9001, 20003, 3),"
             " (2, 9001, 20004, 0), (2, 9001, 20005, 1), (2, 9001, 20007, 40), (2, 9001, 20014, 70),"
             " (2, 9001, 20015, 3), (2, 9001, 20017, 'Made by the test');");
    AddUser(FServer->DbFile(), "viewer", 2);
  }

  void SetUp() override {
    YesAnswer = mrYes;
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
    RegisterToolWindow(FactClass, [](QObject* owner, int classKey, int tabClass, int& objKey, int mode) {
      return TfrmMaint::Create<TfrmTestMaint>(owner, classKey, tabClass, objKey, {static_cast<quint8>(mode)});
    });
  }

  void TearDown() override {
    CloseMainWindow();
    RegisterToolWindow(FactClass, {});
  }

  // Dialogs other than message boxes go to OnDialog where it is set.
  int Answer(const DialogRequest& r) override {
    if (!OnDialog || r.Kind == QStringLiteral("MessageDlg")) return MainWindowServerTest::Answer(r);
    Shown << r.Text;
    return OnDialog(r);
  }

  void Start(const char* user) {
    ASSERT_NO_FATAL_FAILURE(LogIn({}, QString::fromLatin1(user)));
    Window->show();
  }

  TfrmTestMaint* OpenTool() {
    Window->CreateConfigTool(FactClass, 0, 0);
    auto* tool = dynamic_cast<TfrmTestMaint*>(Window->ActiveConfigTool());
    if (tool) Activate(tool);
    return tool;
  }
  static void Activate(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
  }
  static void Type(TEdit* edit, const QString& text) {
    edit->setFocus();
    QApplication::processEvents();
    QTest::keyClicks(edit, text);
    QApplication::processEvents();
  }
  static void Focus(QWidget* w) {
    w->setFocus();
    QApplication::processEvents();
  }
  int Errors() const {
    return static_cast<int>(Shown.count(QStringLiteral("A fact needs a display name.")));
  }

  std::function<int(const DialogRequest&)> OnDialog;
};

TEST_F(MaintTest, MaskAndEditProtocolThroughLockAndFocusChanges) {
  Start("admin");
  TfrmTestMaint* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  TRDataMan* dm = GetDataMan();
  EXPECT_EQ(tool->ActiveControl(), tool->tvCurrent);  // the first activation
  int key = OwnFact;
  tool->FocusOnError(FactClass, 0, key, {});
  ASSERT_EQ(tool->GetObjectKey(), OwnFact);
  EXPECT_EQ(tool->edtDisplayName->Text(), QStringLiteral("Zeta Fact"));
  EXPECT_EQ(tool->OpButtons(), 776);
  EXPECT_FALSE(Window->btnNew->isEnabled());
  EXPECT_TRUE(Window->btnCopy->isEnabled());

  // Before Lock a typed change goes back at once, and the status line says why.
  Type(tool->edtDisplayName, QStringLiteral("X"));
  EXPECT_EQ(tool->edtDisplayName->Text(), QStringLiteral("Zeta Fact"));
  EXPECT_EQ(tool->sbMaintForm->currentMessage(), LockToEditText);
  EXPECT_EQ(tool->PendingTag(), 0);
  EXPECT_FALSE(dm->IsModified(FactClass, OwnFact));

  // Lock: the tree has the focus on an unchanged object.
  ASSERT_TRUE(tool->CanLock());
  tool->LockRequested();
  Focus(tool->tvCurrent);
  tool->UpdateOpButtons();
  EXPECT_EQ(tool->OpButtons(), 938);
  EXPECT_FALSE(Window->btnLock->isEnabled());

  // Updates of a new object need no lock; other keys below 1 are refused.
  EXPECT_EQ(tool->BeginUpdates(FactClass, 0), 1);
  EXPECT_EQ(tool->BeginUpdates(FactClass, NewObjectKey), 1);
  EXPECT_EQ(tool->BeginUpdates(FactClass, -5), 0);

  // A change is pending until its control is left; then 1022 in the details, 1002 in the tree.
  Type(tool->edtDescription, QStringLiteral(" too"));
  EXPECT_EQ(tool->PendingTag(), DescriptionFact);
  EXPECT_FALSE(dm->IsModified(FactClass, OwnFact));
  Focus(tool->edtDisplayName);
  EXPECT_EQ(tool->PendingTag(), 0);
  EXPECT_TRUE(dm->IsModified(FactClass, OwnFact));
  QString text;
  dm->GetObjStrVal(FactClass, OwnFact, DescriptionFact, text);
  EXPECT_EQ(text, QStringLiteral("Made by the test too"));
  EXPECT_EQ(tool->OpButtons(), 1022);
  Focus(tool->tvCurrent);
  EXPECT_EQ(tool->OpButtons(), 1002);
  EXPECT_TRUE(Window->btnUndo->isEnabled());

  // Copy in a detail control copies its selected text.
  Focus(tool->edtDescription);
  tool->edtDescription->selectAll();
  tool->Copy();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Made by the test too"));
  Focus(tool->tvCurrent);

  // A system object has neither Make Obsolete/Restore nor Rename.
  tool->SelectNode(tool->FindNode(FactClass, SystemFact), true);
  EXPECT_EQ(tool->OpButtons(), 778);
  tool->SelectNode(tool->FindNode(FactClass, OwnFact), true);

  // A refused write keeps the focus and the pending tag; closing is refused.
  Focus(tool->edtDisplayName);
  tool->edtDisplayName->selectAll();
  QTest::keyClick(tool->edtDisplayName, Qt::Key_Delete);
  EXPECT_EQ(tool->PendingTag(), DisplayNameFact);
  Focus(tool->tvCurrent);
  EXPECT_EQ(Errors(), 1);
  EXPECT_EQ(tool->ActiveControl(), tool->edtDisplayName);
  EXPECT_EQ(tool->PendingTag(), DisplayNameFact);
  EXPECT_EQ(tool->edtDisplayName->Text(), QStringLiteral("Zeta Fact"));  // the refused value is taken back
  tool->edtDisplayName->selectAll();
  QTest::keyClick(tool->edtDisplayName, Qt::Key_Delete);  // invalid again, still pending
  QPointer<TfrmTestMaint> alive(tool);
  tool->Close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(alive);
  EXPECT_TRUE(tool->isVisible());
  EXPECT_EQ(Window->ActiveConfigTool(), tool);

  // Deactivation writes a pending change through its control's exit.
  Type(tool->edtDisplayName, QStringLiteral("Zeta"));
  EXPECT_EQ(tool->PendingTag(), DisplayNameFact);
  Activate(Window.get());
  EXPECT_EQ(tool->PendingTag(), 0);
  dm->GetObjStrVal(FactClass, OwnFact, DisplayNameFact, text);
  EXPECT_EQ(text, QStringLiteral("Zeta"));
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("maint-tool.png"))));

  // Commit and cancel leave edit mode.
  tool->CancelComplete();
  EXPECT_FALSE(tool->EditMode());
  EXPECT_TRUE(Window->btnLock->isEnabled());
  tool->UpdateOpButtons();
  EXPECT_EQ(tool->OpButtons(), 776);

  // With an invalid change pending again, closing the main window closes the tool anyway.
  tool->LockRequested();
  Activate(tool);
  Type(tool->edtDisplayName, QStringLiteral("x"));
  tool->edtDisplayName->selectAll();
  QTest::keyClick(tool->edtDisplayName, Qt::Key_Delete);
  ASSERT_EQ(tool->PendingTag(), DisplayNameFact);
  const int errors = Errors();
  YesAnswer = mrNo;  // the exit question: close without saving
  Window->Close();
  Window.reset();
  EXPECT_FALSE(alive);
  EXPECT_EQ(Errors(), errors);
}

TEST_F(MaintTest, ObjectComboAndReload) {
  Start("admin");
  TfrmTestMaint* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  TComboBox combo(tool);
  tool->FillObjectCombo(&combo, FactClass, [](int, int key) { return key == OwnFact || key == SystemFact; }, true,
                        true);
  ASSERT_EQ(combo.Items().Count(), 4);
  EXPECT_EQ(combo.Items().Strings(0), QString());
  EXPECT_EQ(combo.Items().Objects(0), NullInteger);
  EXPECT_EQ(combo.Items().Strings(1), QStringLiteral("<new>"));
  EXPECT_EQ(combo.Items().Objects(1), 0);
  QStringList names{combo.Items().Strings(2), combo.Items().Strings(3)};
  names.sort();
  EXPECT_EQ(names, QStringList({"UserName", "ZetaFact"}));

  tool->ReloadObject(FactClass, OwnFact, true);
  ASSERT_FALSE(Shown.empty());
  EXPECT_TRUE(Shown.back().contains(QStringLiteral("was reloaded"))) << Shown.back().toStdString();
}

TEST_F(MaintTest, ModalWindowWithFullAccessShowsOnlyTheClipboardButtons) {
  Start("admin");
  quint16 mask = 0;
  bool edit = false;
  OnDialog = [&](const DialogRequest& r) {
    auto* form = dynamic_cast<TfrmTestMaint*>(r.Dialog);
    if (!form) return int(mrCancel);
    mask = form->OpButtons();
    edit = form->EditMode();
    EXPECT_TRUE(form->pnlModal->isVisibleTo(form));
    EXPECT_FALSE(form->pgcListView->isVisibleTo(form));
    // The OK and Cancel pair is centred.
    form->show();
    form->resize(500, 300);
    QApplication::processEvents();
    EXPECT_EQ(form->btnOk->x(), (500 + 0 - 96 - 75) / 2);
    EXPECT_EQ(form->btnCancel->x(), form->btnOk->x() + 75 + 21);
    EXPECT_TRUE(form->grab().save(ScreenshotPath(QStringLiteral("maint-modal.png"))));
    form->hide();
    return int(mrOk);
  };
  EXPECT_EQ(Window->CreateConfigToolExt2(FactClass, OwnFact, 0, nullptr), OwnFact);
  EXPECT_TRUE(edit);
  EXPECT_EQ(mask, 28);

  // A picker opened for a new object hands its key back.
  const int created = Window->CreateConfigToolExt2(FactClass, 0, 0, nullptr);
  EXPECT_GT(created, 0);
  EXPECT_TRUE(GetDataMan()->IsCreated(FactClass, created));
}

TEST_F(MaintTest, ReadOnlyModalWindowAcceptsNoChange) {
  Start("viewer");
  bool checked = false;
  OnDialog = [&](const DialogRequest& r) {
    auto* form = dynamic_cast<TfrmTestMaint*>(r.Dialog);
    if (!form) return int(mrCancel);
    EXPECT_EQ(form->OpButtons(), 776);
    EXPECT_FALSE(form->CanLock());
    form->edtDisplayName->SetText(QStringLiteral("Changed"));
    EXPECT_EQ(form->edtDisplayName->Text(), QStringLiteral("Zeta Fact"));
    EXPECT_FALSE(GetDataMan()->IsModified(FactClass, OwnFact));
    form->btnOk->Click();
    checked = true;
    return form->ModalResult();
  };
  EXPECT_EQ(Window->CreateConfigToolExt2(FactClass, OwnFact, 0, nullptr), 0);
  EXPECT_TRUE(checked);
}

TEST_F(MaintTest, AnUnknownOpenModeRaisesAndLeavesNoWindow) {
  QWidget owner;
  int key = 0;
  EXPECT_THROW(TfrmMaint::Create<TfrmTestMaint>(&owner, FactClass, 0, key, {3}), Exception);
  EXPECT_TRUE(owner.findChildren<TfrmMaint*>().isEmpty());
}

TEST_F(MaintTest, TheWindowIsItsOwnTraceContext) {
  TfrmTestMaint form(nullptr);
  TraceContext context;
  form.GetTraceContext(context);
  EXPECT_EQ(context.ContextClass, TfrmMaint::StaticClass());
  EXPECT_EQ(context.Instance, static_cast<const TObject*>(&form));
  EXPECT_EQ(context.Category, 0);
  // A trace limited to the class, or to the window's class and its descendants, selects its lines.
  TQvgTrace* trace = QvgTrace();
  const quint32 flags = trace->Flags();
  trace->SetActive(true);
  trace->SetFlags(0);
  EXPECT_FALSE(trace->IsTraced(context));
  trace->SetClassList({QStringLiteral("TfrmMaint")});
  EXPECT_TRUE(trace->IsTraced(context));
  trace->SetClassList({});
  trace->SetClassAndAncestorList({QStringLiteral("TfrmMaint")});
  EXPECT_TRUE(trace->IsTraced(context));
  trace->SetClassAndAncestorList({});
  trace->SetFlags(flags);
  trace->SetActive(false);
}

TEST_F(MaintTest, TreeHelpers) {
  TfrmTestMaint form(nullptr);
  // Case-insensitive order; an equal text goes after the one already there.
  for (const char* text : {"b", "A", "a"}) form.AddNodeSorted(form.tvCurrent, nullptr, 0, QLatin1String(text));
  QStringList texts;
  for (TTreeNode* n = form.tvCurrent->Items().GetFirstNode(); n; n = n->GetNextSibling()) texts << n->Text();
  EXPECT_EQ(texts, QStringList({"A", "a", "b"}));

  TTreeNode* a = form.tvCurrent->Items().GetFirstNode();
  TTreeNode* child = form.AddNodeSorted(nullptr, a, 7, QStringLiteral("c"));
  EXPECT_EQ(child->Parent(), a);
  EXPECT_EQ(form.GetNeighbourNode(a)->Text(), QStringLiteral("a"));
  EXPECT_EQ(form.GetNeighbourNode(child), a);  // no sibling: the previous visible node

  // Moving a node keeps its text and data and sorts it in under the target.
  TTreeNode* b = a->GetNextSibling()->GetNextSibling();
  const int childId = NodeRegistry().Add(&form, child);
  TTreeNode* moved = form.MoveNode(child, b);
  EXPECT_EQ(moved->Parent(), b);
  EXPECT_EQ(moved->Data(), 7);
  EXPECT_EQ(a->Count(), 0);
  EXPECT_EQ(NodeRegistry().Find(childId), nullptr);  // the deleted node is not found through its old id
}

}  // namespace
