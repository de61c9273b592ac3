// The Fact Tool through the real main window on corvex-server: the trees and
// their loading, the display, the operation-button masks, the control states
// by fact type, derivation, storage and lock, the diagnostic view, and the
// small requests and dialogs it uses.
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include "src/app/ConfigLoomstead.h"
#include "src/comm/QvcFactRPCs.h"
#include "src/data/FactKeys.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/toolkit/MaintEdit.h"
#include "src/toolkit/RemotePickers.h"
#include "src/toolkit/TreeMarks.h"
#include "src/tools/fact/FactDef.h"
#include "src/tools/fact/FactDialogs.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"
#include "support/Screenshots.h"

namespace {

[[maybe_unused]] auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

using namespace factkeys;

constexpr int CustomerClass = 500, Surname = 5001, CustomerNumber = 5002, AccountManager = 5004, ReferredBy = 5005,
              Preferred = 5006, ManagerName = 5007, Email = 5008, Phone = 5009, OldCode = 5010,
              SurnameSoundex = 5011, ReferredByLink = 5012;
// A class whose name fact belongs to another class.
constexpr int BrokenClass = 510;

class FactToolTest : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() {
    StartServer({});
    if (HasFatalFailure()) return;
    ExecOnDb(FServer->DbFile(),
             "INSERT INTO objects(class_key, object_key, last_update) VALUES (1, 510, 46000.5);"
             "INSERT INTO object_values(class_key, object_key, attr, value) VALUES"
             " (1, 510, 10001, 'Broken'), (1, 510, 10002, 'Broken'), (1, 510, 10017, 3),"
             " (1, 510, 10022, 100), (1, 510, 10014, 5001);"
             // A text fact of Customer without storage, still marked Unique, Upper Case and Password.
             "INSERT INTO objects(class_key, object_key, last_update) VALUES (2, 5020, 46000.5);"
             "INSERT INTO object_values(class_key, object_key, attr, value) VALUES"
             " (2, 5020, 20001, 'Nickname'), (2, 5020, 20002, 'Nickname'), (2, 5020, 20003, 3),"
             " (2, 5020, 20004, 0), (2, 5020, 20005, 1), (2, 5020, 20007, 20), (2, 5020, 20014, 500),"
             " (2, 5020, 20015, 3), (2, 5020, 20027, 14);");
    QString error;
    ASSERT_TRUE(FServer->AddUser(QStringLiteral("viewer"), {{QStringLiteral("CX_KLS"), 2}, {QStringLiteral("KLS_FAC"), 1}},
                                 false, &error))
        << error.toStdString();
  }

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
    RegisterFactTool();
  }
  void TearDown() override {
    ReleaseEdits();
    CloseMainWindow();
    RegisterToolWindow(FactClass, {});
    AttributeTypeChosen().clear();
  }

  // Dialogs other than message boxes go to OnDialog where it is set.
  int Answer(const DialogRequest& r) override {
    if (!OnDialog || r.Kind == QStringLiteral("MessageDlg")) return MainWindowServerTest::Answer(r);
    return OnDialog(r);
  }
  std::function<int(const DialogRequest&)> OnDialog;

  void Start(const QString& user = QStringLiteral("admin"), const QStringList& more = {}) {
    ASSERT_NO_FATAL_FAILURE(LogIn(more, user));
    Window->show();
  }
  TfrmFactDef* OpenTool() {
    Window->CreateConfigTool(FactClass, 0, 0);
    auto* tool = dynamic_cast<TfrmFactDef*>(Window->ActiveConfigTool());
    if (tool) Activate(tool);
    return tool;
  }
  static void Activate(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
  }
  static TTreeNode* ClassNode(TTreeView* tree, const QString& name) {
    for (TTreeNode* n = tree->Items().GetFirstNode(); n; n = n->GetNextSibling())
      if (n->Text() == name) return n;
    return nullptr;
  }
  static QStringList Children(TTreeNode* node) {
    QStringList names;
    for (int i = 0; node && i < node->Count(); ++i) names << node->Item(i)->Text();
    return names;
  }
  static void SelectFact(TfrmFactDef* tool, int fact, bool obsolete = false) {
    tool->pgcListView->SetActivePage(obsolete ? tool->tsObsolete : tool->tsCurrent);
    TTreeView* tree = tool->ActiveListTree();
    tool->SelectClassNode(tree, CustomerClass);
    tool->SelectFactNode(tree, CustomerClass, fact);
  }
  QStringList Calls(const QString& service) const {
    return FServer->CallLog().filter(QRegularExpression(QStringLiteral("^") + service + QStringLiteral(" ")));
  }
  // The fact loads of a class in the call log (the full fact read with the class key as its third parameter).
  qsizetype FactLoads(int classKey) const {
    return FServer->CallLog()
        .filter(QRegularExpression(QStringLiteral("^KVO_GetFullFct\\S* session=\\d+ 1=-?\\d+ 2=-?\\d+ 3=%1( |$)").arg(classKey)))
        .size();
  }
  static bool Usable(QWidget* w) { return w->isEnabled(); }
  static bool Locked(QWidget* w) {
    if (auto* e = dynamic_cast<TEdit*>(w)) return e->ReadOnly();
    if (auto* c = dynamic_cast<TQvComboBox*>(w)) return c->ReadOnly();
    if (auto* b = dynamic_cast<TQvCheckBox*>(w)) return b->ReadOnly();
    return !w->isEnabled();
  }
};

TEST_F(FactToolTest, TheButtonOpensTheToolWhichListsClassesAndLoadsFactsOnce) {
  Start();
  TfrmFactDef* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  EXPECT_FALSE(tool->IsPlaceholder());
  EXPECT_EQ(tool->Caption(), QStringLiteral("Fact Tool"));
  // Fact-based classes that are extensible or no configuration classes, sorted.
  ASSERT_NE(ClassNode(tool->tvCurrent, QStringLiteral("Customer")), nullptr);
  ASSERT_NE(ClassNode(tool->tvCurrent, QStringLiteral("User")), nullptr);
  EXPECT_EQ(ClassNode(tool->tvCurrent, QStringLiteral("Fact")), nullptr);
  QStringList top;
  for (TTreeNode* n = tool->tvCurrent->Items().GetFirstNode(); n; n = n->GetNextSibling()) top << n->Text();
  QStringList sorted = top;
  std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  EXPECT_EQ(top, sorted);
  EXPECT_TRUE(ClassNode(tool->tvCurrent, QStringLiteral("Customer"))->HasChildren());

  // Selecting Customer twice reads its facts once; companions, obsolete facts stay out of the Current tree.
  EXPECT_EQ(FactLoads(CustomerClass), 0);
  TTreeNode* customer = ClassNode(tool->tvCurrent, QStringLiteral("Customer"));
  tool->SelectNode(customer, true);
  EXPECT_EQ(FactLoads(CustomerClass), 1);
  tool->SelectNode(ClassNode(tool->tvCurrent, QStringLiteral("User")), true);
  tool->SelectNode(ClassNode(tool->tvCurrent, QStringLiteral("Customer")), true);
  EXPECT_EQ(FactLoads(CustomerClass), 1);
  customer = ClassNode(tool->tvCurrent, QStringLiteral("Customer"));
  const QStringList facts = Children(customer);
  EXPECT_TRUE(facts.contains(QStringLiteral("Surname")));
  EXPECT_TRUE(facts.contains(QStringLiteral("Email")));
  for (const char* hidden : {"SurnameSoundex", "ReferredByLink", "OldCode"})
    EXPECT_FALSE(facts.contains(QLatin1String(hidden))) << hidden;
  EXPECT_TRUE(Children(ClassNode(tool->tvObsolete, QStringLiteral("Customer"))).contains(QStringLiteral("OldCode")));
  // No fact selected: the plain caption.
  EXPECT_EQ(tool->Caption(), QStringLiteral("Fact Tool"));

  // A second opening brings the same window back.
  Window->CreateConfigTool(FactClass, 0, 0);
  EXPECT_EQ(Window->ActiveConfigTool(), tool);
}


constexpr int Nickname = 5020;

// The main window's command keys reach the active tool from the tool's own
// window: Ctrl+L there locks as the Lock button does.
TEST_F(FactToolTest, TheCommandKeysWorkFromTheToolWindow) {
  Start();
  TfrmFactDef* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  SelectFact(tool, Surname);
  ASSERT_FALSE(GetDataMan()->IsClassLocked(FactClass));
  tool->tvCurrent->setFocus();
  QTest::keyClick(tool->tvCurrent, Qt::Key_L, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_TRUE(GetDataMan()->IsClassLocked(FactClass));
}

// Changes left by a closed tool wait for the main window's Save: its caption names the tool until Save or
// Cancel ends them. The lock alone changes nothing, and the caption says nothing of it.
TEST_F(FactToolTest, TheMainWindowsCaptionNamesTheToolsWhoseChangesArePending) {
  Start();
  TfrmFactDef* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  SelectFact(tool, Surname);
  const QString plain = Window->windowTitle();
  EXPECT_FALSE(plain.contains(QStringLiteral("pending")));
  Window->Lock();
  EXPECT_EQ(Window->windowTitle(), plain);
  tool->edtFactDesc->setFocus();
  QApplication::processEvents();
  QTest::keyClicks(tool->edtFactDesc, QStringLiteral(" pending"));
  tool->edtFactName->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(Window->windowTitle(), plain + QStringLiteral(" - changes pending in Fact Tool"));
  tool->close();
  QApplication::processEvents();
  EXPECT_TRUE(Window->windowTitle().endsWith(QStringLiteral("changes pending in Fact Tool")));
  Window->Cancel();
  EXPECT_EQ(Window->windowTitle(), plain);
}

// The trees mark the facts this session has locked and those changed since the last Save; Save clears both.
TEST_F(FactToolTest, TheTreeMarksLockedAndChangedFacts) {
  Start();
  TfrmFactDef* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  SelectFact(tool, Surname);
  TTreeNode* node = tool->tvCurrent->Selected();
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(NodeMarksOf(tool->tvCurrent, node), TNodeMarks{});
  EXPECT_EQ(NodeMarksOf(tool->tvCurrent, node->Parent()), TNodeMarks{}) << "a class node marks nothing";
  Window->Lock();
  tool->edtFactDesc->setFocus();
  QApplication::processEvents();
  QTest::keyClicks(tool->edtFactDesc, QStringLiteral(" marked"));
  tool->edtFactName->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(NodeMarksOf(tool->tvCurrent, node), (TNodeMarks{true, true}));
  tool->tvCurrent->grab().save(ScreenshotPath(QStringLiteral("fact-tool-marked-tree.png")));
  Window->Commit();
  EXPECT_EQ(NodeMarksOf(tool->tvCurrent, tool->tvCurrent->Selected()), TNodeMarks{});
}

TEST_F(FactToolTest, DisplayLockAndScreenshotsOfATextAndAReferenceFact) {
  Start();
  TfrmFactDef* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  TRDataMan* dm = GetDataMan();
  SelectFact(tool, Surname);
  ASSERT_EQ(tool->GetObjectKey(), Surname);
  EXPECT_EQ(tool->Caption(), QStringLiteral("Fact Tool - <Customer> Class - <Text> Fact"));
  EXPECT_EQ(tool->edtFactName->Text(), QStringLiteral("Surname"));
  EXPECT_EQ(tool->edtFactLength->Text(), QStringLiteral("30"));
  EXPECT_EQ(tool->edtobjkey->Text(), QStringLiteral("5001"));
  EXPECT_EQ(tool->edtFactExpDur->Text(), QStringLiteral("No Expiry"));
  EXPECT_EQ(tool->cmbFactDeriv->Text(), QStringLiteral("None"));
  EXPECT_EQ(tool->edtFactRemTblCol->Text(), QStringLiteral(" <<Local Storage>>"));  // a shared class's local fact
  EXPECT_EQ(dm->GetObjIntVal(FactClass, Surname, fkSystemCode), 243);                // the class's name fact
  EXPECT_FALSE(dm->IsModified(FactClass, Surname));
  // Before Lock every detail is read-only, though shown.
  EXPECT_TRUE(tool->edtDisplayName->ReadOnly());
  EXPECT_TRUE(tool->edtDisplayName->isEnabled());
  EXPECT_TRUE(tool->cmbSecurityGroup->ReadOnly());

  // A picker owned by the tool starts the edit through the tool: the fact class is locked, the fact in update.
  IMaintEdit* edit = MaintEditOf(tool);
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(edit->StartEdit());
  EXPECT_TRUE(dm->IsClassLocked(FactClass));
  EXPECT_FALSE(tool->edtDisplayName->ReadOnly());
  EXPECT_FALSE(tool->cmbSecurityGroup->ReadOnly());
  EXPECT_FALSE(tool->edtFactLength->ReadOnly());
  EXPECT_TRUE(tool->chkFactAttUniq->isEnabled());
  // An edit starts the update and is written on leaving.
  tool->edtDisplayName->setFocus();
  QApplication::processEvents();
  QTest::keyClicks(tool->edtDisplayName, QStringLiteral(" X"));
  tool->chkFactUsaSum->setFocus();
  QApplication::processEvents();
  QString text;
  dm->GetObjStrVal(FactClass, Surname, fkDisplayName, text);
  EXPECT_EQ(text, QStringLiteral("Surname X"));
  EXPECT_TRUE(dm->IsModified(FactClass, Surname));
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("fact-tool-text.png"))));

  SelectFact(tool, ReferredBy);
  EXPECT_EQ(tool->Caption(), QStringLiteral("Fact Tool - <Customer> Class - <Reference> Fact"));
  EXPECT_EQ(tool->cmbFactRefClass->Text(), QStringLiteral("Customer"));
  EXPECT_TRUE(tool->cmbFactRefClass->isEnabled());
  EXPECT_FALSE(tool->cmbFactRefClass->ReadOnly());
  EXPECT_TRUE(tool->chkCreateRefSubsetFact->isEnabled());  // it references its own class
  EXPECT_FALSE(tool->edtFactLength->isEnabled());
  tool->tvCurrent->setFocus();
  tool->scbDetailView->ensureVisible(0, 0);
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("fact-tool-reference.png"))));

  // An obsolete fact shows its obsolete date.
  SelectFact(tool, OldCode, true);
  EXPECT_EQ(tool->lblLstMod->Caption(), QStringLiteral("Obsolete Date"));
}

TEST_F(FactToolTest, AReadOnlyUserSeesEveryControlReadOnly) {
  Start(QStringLiteral("viewer"));
  TfrmFactDef* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  EXPECT_FALSE(tool->CanLock());
  SelectFact(tool, Surname);
  EXPECT_EQ(tool->Caption(), QStringLiteral("Fact Tool - <Customer> Class - <Text> Fact (Read-Only)"));
  for (TQvEdit* e : tool->DetailPanel->findChildren<TQvEdit*>())
    if (e->isEnabled()) {
      EXPECT_TRUE(e->ReadOnly()) << e->objectName().toStdString();
    }
  for (TQvMemo* m : tool->DetailPanel->findChildren<TQvMemo*>())
    if (m->isEnabled()) {
      EXPECT_TRUE(m->ReadOnly()) << m->objectName().toStdString();
    }
  for (TQvComboBox* c : tool->DetailPanel->findChildren<TQvComboBox*>())
    if (c->isEnabled()) {
      EXPECT_TRUE(c->ReadOnly()) << c->objectName().toStdString();
    }
  for (TQvCheckBox* c : tool->DetailPanel->findChildren<TQvCheckBox*>())
    if (c != tool->chkZIncludeConfig && c != tool->chkValidateData) {
      EXPECT_TRUE(c->ReadOnly() || !c->isEnabled()) << c->objectName().toStdString();
    }
  for (TRadioButton* r : tool->DetailPanel->findChildren<TRadioButton*>())
    EXPECT_FALSE(r->isEnabled()) << r->objectName().toStdString();
  EXPECT_TRUE(tool->edtFactName->isEnabled());  // shown, though locked
}

TEST_F(FactToolTest, OperationButtonMasksByState) {
  Start();
  TfrmFactDef* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  TRDataMan* dm = GetDataMan();
  auto mask = [&](int fact, bool treeFocused, bool obsolete = false) {
    if (fact == CustomerClass) {
      tool->pgcListView->SetActivePage(tool->tsCurrent);
      tool->SelectClassNode(tool->tvCurrent, CustomerClass);
    } else {
      SelectFact(tool, fact, obsolete);
    }
    QWidget* focus = treeFocused ? static_cast<QWidget*>(tool->ActiveListTree()) : tool->edtFactDesc;
    focus->setFocus();
    QApplication::processEvents();
    tool->UpdateOpButtons();
    return int(tool->OpButtons());
  };
  EXPECT_EQ(mask(Surname, true), 776);  // not locked
  tool->LockRequested();
  struct Row {
    int Fact;
    bool Tree, Obsolete;
    int Mask;
  };
  const Row rows[] = {
      {CustomerClass, true, false, 778},           // a class of an extensible class: New
      {CustomerNumber, true, false, 778 | 32 | 136},
      {CustomerNumber, false, false, 778 | 32 | 136 | 20},
      {Surname, true, false, 778 | 136},            // the name fact (243) is never made obsolete
      {OldCode, true, true, 778 | 32},              // obsolete: no Copy/Rename
      {OldCode, false, true, 778 | 32 | 4},
  };
  for (const Row& r : rows) EXPECT_EQ(mask(r.Fact, r.Tree, r.Obsolete), r.Mask) << r.Fact << " tree " << r.Tree;
  // A modified fact adds Undo.
  SelectFact(tool, CustomerNumber);
  ASSERT_TRUE(dm->SetObjVal(FactClass, CustomerNumber, fkDescription, 0, QStringLiteral("changed")));
  EXPECT_EQ(mask(CustomerNumber, true), 778 | 32 | 136 | 64);
  // System codes of the class's own facts never offer Make Obsolete; others do.
  for (int code = 243; code <= 259; ++code) {
    ASSERT_TRUE(dm->SetObjVal(FactClass, CustomerNumber, fkSystemCode, code, QString()));
    const bool keeps = code == 248 || (code >= 252 && code <= 255);
    EXPECT_EQ((mask(CustomerNumber, true) & 32) != 0, keeps) << code;
  }
  // A core fact (the user's name) never offers Make Obsolete or Rename.
  tool->pgcListView->SetActivePage(tool->tsCurrent);
  tool->SelectClassNode(tool->tvCurrent, 56);
  tool->SelectFactNode(tool->tvCurrent, 56, 1056);
  ASSERT_EQ(tool->GetObjectKey(), 1056);
  tool->tvCurrent->setFocus();
  QApplication::processEvents();
  tool->UpdateOpButtons();
  EXPECT_EQ(tool->OpButtons() & (32 | 128), 0);
}

TEST_F(FactToolTest, CompanionFactsShowOnlyInTheDiagnosticView) {
  Start();
  TfrmFactDef* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  SelectFact(tool, Surname);
  auto customerFacts = [&] { return Children(ClassNode(tool->tvCurrent, QStringLiteral("Customer"))); };
  EXPECT_FALSE(customerFacts().contains(QStringLiteral("SurnameSoundex")));
  EXPECT_FALSE(tool->pnlDiagnostic->isVisibleTo(tool));

  // A double click without the gesture changes nothing.
  QTest::mouseDClick(tool->DetailPanel, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_FALSE(tool->DiagnosticView());
  // Ctrl and Alt held on the detail area, then a double click.
  QTest::mousePress(tool->DetailPanel, Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier, QPoint(5, 5));
  QTest::mouseRelease(tool->DetailPanel, Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier, QPoint(5, 5));
  QTest::mouseDClick(tool->DetailPanel, Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier, QPoint(5, 5));
  ASSERT_TRUE(tool->DiagnosticView());
  EXPECT_TRUE(customerFacts().contains(QStringLiteral("SurnameSoundex")));
  EXPECT_TRUE(customerFacts().contains(QStringLiteral("ReferredByLink")));
  EXPECT_TRUE(tool->pnlDiagnostic->isVisibleTo(tool));
  EXPECT_EQ(tool->cmbFactRefClass->Items().Strings(0), QStringLiteral(" <null>"));
  EXPECT_EQ(tool->edtZFactTable->Text(), QStringLiteral("UDOCDynamic_Val"));
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("fact-tool-diagnostic.png"))));

  // The shortcut toggles it too.
  QTest::keyClick(tool, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_FALSE(tool->DiagnosticView());
  EXPECT_FALSE(customerFacts().contains(QStringLiteral("SurnameSoundex")));
  QTest::keyClick(tool, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(customerFacts().contains(QStringLiteral("ReferredByLink")));
}

TEST_F(FactToolTest, AnInvalidNameFactIsReportedEachTimeAndTheWindowGoesOn) {
  Start();
  TfrmFactDef* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  const QString message = QStringLiteral("Name fact defined in the class is invalid. Name fact key is 5001");
  TTreeNode* broken = ClassNode(tool->tvCurrent, QStringLiteral("Broken"));
  ASSERT_NE(broken, nullptr);
  tool->SelectNode(broken, true);
  EXPECT_EQ(Shown.count(message), 1);
  SelectFact(tool, Surname);
  EXPECT_EQ(tool->edtFactName->Text(), QStringLiteral("Surname"));
  tool->SelectNode(ClassNode(tool->tvCurrent, QStringLiteral("Broken")), true);
  EXPECT_EQ(Shown.count(message), 2);
}

TEST_F(FactToolTest, ControlStatesByTypeDerivationStorageAndLock) {
  Start();
  TfrmFactDef* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  struct Row {
    const char* What;
    int Fact;
    bool Lock;
    QWidget* (*Control)(TfrmFactDef*);
    bool Enabled, ReadOnly;
  };
  const Row rows[] = {
      {"text length", Surname, true, [](TfrmFactDef* f) -> QWidget* { return f->edtFactLength; }, true, false},
      {"text unique", Surname, true, [](TfrmFactDef* f) -> QWidget* { return f->chkFactAttUniq; }, true, false},
      {"text mask", Surname, true, [](TfrmFactDef* f) -> QWidget* { return f->edtEditMask; }, true, false},
      {"text icon", Surname, true, [](TfrmFactDef* f) -> QWidget* { return f->cmbFactIcon; }, false, false},
      {"text unlocked", Surname, false, [](TfrmFactDef* f) -> QWidget* { return f->edtFactLength; }, true, true},
      {"indicator icon", Preferred, true, [](TfrmFactDef* f) -> QWidget* { return f->cmbFactIcon; }, true, false},
      {"indicator threshold", Preferred, true, [](TfrmFactDef* f) -> QWidget* { return f->edtFactLength; }, true, false},
      {"indicator include security", Preferred, true, [](TfrmFactDef* f) -> QWidget* { return f->chkFactAttInclSec; }, true, false},
      {"integer include security", CustomerNumber, true, [](TfrmFactDef* f) -> QWidget* { return f->chkFactAttInclSec; }, false, false},
      {"integer length", CustomerNumber, true, [](TfrmFactDef* f) -> QWidget* { return f->edtFactLength; }, false, false},
      {"reference class", ReferredBy, true, [](TfrmFactDef* f) -> QWidget* { return f->cmbFactRefClass; }, true, false},
      {"reference mask", ReferredBy, true, [](TfrmFactDef* f) -> QWidget* { return f->edtEditMask; }, false, false},
      {"lookup local fact", ManagerName, true, [](TfrmFactDef* f) -> QWidget* { return f->cmbFactLocal; }, true, false},
      {"lookup reference class", ManagerName, true, [](TfrmFactDef* f) -> QWidget* { return f->cmbFactRefClass; }, false, false},
      {"remote keywording", Email, true, [](TfrmFactDef* f) -> QWidget* { return f->chkFactUsaKwd; }, false, false},
      {"remote column", Email, true, [](TfrmFactDef* f) -> QWidget* { return f->edtFactRemTblCol; }, true, true},
      {"no storage unique", Nickname, true, [](TfrmFactDef* f) -> QWidget* { return f->chkFactAttUniq; }, false, false},
      {"no storage keywording", Nickname, true, [](TfrmFactDef* f) -> QWidget* { return f->chkFactUsaKwd; }, false, false},
  };
  for (const Row& r : rows) {
    if (r.Lock != tool->EditMode()) {
      if (r.Lock) tool->LockRequested();
      else GetDataMan()->ReleaseAll(true), tool->CancelComplete();
    }
    SelectFact(tool, r.Fact);
    ASSERT_EQ(tool->GetObjectKey(), r.Fact) << r.What;
    QWidget* control = r.Control(tool);
    EXPECT_EQ(control->isEnabled(), r.Enabled) << r.What;
    if (r.Enabled) {
      EXPECT_EQ(Locked(control), r.ReadOnly) << r.What;
    }
  }
  SelectFact(tool, Preferred);
  EXPECT_EQ(tool->Label15->Caption(), QStringLiteral("Threshold"));
  SelectFact(tool, Surname);
  EXPECT_EQ(tool->Label15->Caption(), QStringLiteral("Length"));
  SelectFact(tool, ManagerName);
  EXPECT_EQ(tool->Label12->Caption(), QStringLiteral("Lookup Reference Fact"));
  EXPECT_EQ(tool->Label13->Caption(), QStringLiteral("Lookup Foreign Fact"));
  SelectFact(tool, Email);
  EXPECT_EQ(tool->edtFactRemTblCol->Text(), QStringLiteral("EMAIL"));
  EXPECT_EQ(tool->edtFactDataType->Text(), QStringLiteral("3: String"));
}

TEST_F(FactToolTest, ATextFactWithoutStorageLosesUniqueUpperCaseAndPasswordThroughTheWriteBack) {
  Start();
  TfrmFactDef* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  TRDataMan* dm = GetDataMan();
  // Not locked: shown as stored, nothing written.
  SelectFact(tool, Nickname);
  EXPECT_TRUE(tool->chkFactAttUniq->Checked());
  EXPECT_EQ(dm->GetObjIntVal(FactClass, Nickname, fkAttributes), 14);
  tool->LockRequested();
  EXPECT_FALSE(tool->chkFactAttUniq->Checked());
  EXPECT_FALSE(tool->chkFactAttUpper->Checked());
  EXPECT_FALSE(tool->chkFactAttPassword->Checked());
  EXPECT_EQ(dm->GetObjIntVal(FactClass, Nickname, fkAttributes), 0);
  EXPECT_TRUE(dm->IsModified(FactClass, Nickname));
  // Selected again, it stays so.
  SelectFact(tool, Surname);
  SelectFact(tool, Nickname);
  EXPECT_EQ(dm->GetObjIntVal(FactClass, Nickname, fkAttributes), 0);
  EXPECT_FALSE(tool->chkFactAttUniq->isEnabled());
}

TEST_F(FactToolTest, VersionGatesTheAttributeTypeRowAndDenormalised) {
  Start();
  TfrmFactDef* now = OpenTool();
  ASSERT_NE(now, nullptr);
  SelectFact(now, Surname);
  EXPECT_TRUE(now->cmbAttributeType->isVisibleTo(now));
  EXPECT_TRUE(now->chkFactAttDenormalised->isVisibleTo(now));
  const int derivRowNow = now->lblDerivExpr->mapTo(now->DetailPanel, QPoint()).y();
  const int attrRow = now->lblAttributeType->mapTo(now->DetailPanel, QPoint()).y();
  struct Restore {
    ~Restore() {
      TargetVersion.clear();
      ResetVersionGates();
    }
  } restore;
  for (const auto& [version, attributeType, denormalised] :
       {std::tuple{"7.00.04.00", false, false}, std::tuple{"7.00.05.00", true, false}, std::tuple{"7.00.06.00", true, true}}) {
    TargetVersion = QLatin1String(version);
    ResetVersionGates();
    int key = 0;
    std::unique_ptr<TfrmFactDef> old(TfrmMaint::Create<TfrmFactDef>(nullptr, FactClass, 0, key, {mmTool}, 0));
    old->show();
    SelectFact(old.get(), Surname);
    QApplication::processEvents();
    EXPECT_EQ(old->cmbAttributeType->isVisibleTo(old.get()), attributeType) << version;
    EXPECT_EQ(old->chkFactAttDenormalised->isVisibleTo(old.get()), denormalised) << version;
    const int derivRow = old->lblDerivExpr->mapTo(old->DetailPanel, QPoint()).y();
    if (attributeType) {
      EXPECT_EQ(derivRow, derivRowNow) << version;
    } else {
      EXPECT_LT(derivRow, derivRowNow) << version;  // the rows below move up into the absent row
      EXPECT_EQ(derivRow, attrRow) << version;
      EXPECT_EQ(old->cmbAttributeType->Items().Count(), 0);  // nothing asked of the server
    }
  }
}

TEST_F(FactToolTest, AttributeTypesByColumnAndTheOneTypeOfANewFactWrittenOnce) {
  Start();
  TfrmFactDef* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  TRDataMan* dm = GetDataMan();
  auto names = [&] {
    QStringList out;
    for (int i = 0; i < tool->cmbAttributeType->Items().Count(); ++i) out << tool->cmbAttributeType->Items().Strings(i);
    return out;
  };
  SelectFact(tool, Email);
  EXPECT_EQ(names(), QStringList({"", "E-mail Address"}));
  SelectFact(tool, Phone);
  EXPECT_EQ(names(), QStringList({"", "Free Text", "Telephone Number"}));
  SelectFact(tool, Surname);  // a local fact: every type
  EXPECT_EQ(names().size(), 7);
  EXPECT_FALSE(dm->IsModified(FactClass, Email));  // an existing fact gets no proposal

  // A new text fact in the one-type column.
  tool->LockRequested();
  const int fact = dm->NewObject(FactClass);
  ASSERT_GT(fact, 0);
  for (const auto& [key, value] : {std::pair{fkFactType, 3}, std::pair{fkDerivation, 1}, std::pair{fkOwningClass, CustomerClass},
                                    std::pair{fkLength, 40}})
    ASSERT_TRUE(dm->SetObjVal(FactClass, fact, key, value, QString()));
  ASSERT_TRUE(dm->SetObjVal(FactClass, fact, fkName, 0, QStringLiteral("WorkEmail")));
  ASSERT_TRUE(dm->SetObjVal(FactClass, fact, fkColumn, 0, QStringLiteral("EMAIL")));
  dm->AddFactToClass(fact);
  tool->RefreshListView();
  SelectFact(tool, fact);
  ASSERT_EQ(tool->GetObjectKey(), fact);
  EXPECT_EQ(dm->GetObjIntVal(FactClass, fact, fkAttributeType), 4);
  EXPECT_EQ(tool->cmbAttributeType->Text(), QStringLiteral("E-mail Address"));
  // The user clears it: it is not proposed again.
  ASSERT_TRUE(dm->SetNull(FactClass, fact, fkAttributeType, true));
  AttributeTypeChosen().insert(fact);
  SelectFact(tool, Surname);
  SelectFact(tool, fact);
  EXPECT_TRUE(dm->IsNull(FactClass, fact, fkAttributeType));
  EXPECT_EQ(tool->cmbAttributeType->ItemIndex(), -1);
}

TEST_F(FactToolTest, TheModalPickerCarriesTheCallersClass) {
  Start();
  int initial = 0;
  QString caption;
  OnDialog = [&](const DialogRequest& r) {
    if (auto* form = dynamic_cast<TfrmFactDef*>(r.Dialog)) {
      initial = form->InitialClassKey();
      caption = form->Caption();
      form->btnOk->Click();
      return form->ModalResult();
    }
    return int(mrCancel);
  };
  EXPECT_EQ(Window->CreateConfigToolExt2(FactClass, Surname, CustomerClass, nullptr), Surname);
  EXPECT_EQ(initial, CustomerClass);
  EXPECT_EQ(caption, QStringLiteral("Fact Tool - <Customer> Class - <Text> Fact"));
}

TEST_F(FactToolTest, SmallRequestsAgainstTheServer) {
  Start();
  TQvcConnection* connection = Window->QvConnection.get();
  for (const auto& [obsolete, count] : {std::pair{false, 1}, std::pair{true, 2}}) {
    TQvcRPC_GetClassObjCount request(connection, CustomerClass, obsolete);
    request.Call();
    EXPECT_TRUE(request.Succeeded());
    EXPECT_EQ(request.GetCount(), count) << obsolete;
  }
  for (int type : {3, 4}) {
    TQvcRPC_BuildDB build(connection, type, type == 3 ? CustomerClass : 0, type == 4 ? Surname : 0, 0, 0);
    build.Call();
    EXPECT_TRUE(build.Succeeded());
  }
  const QStringList builds = Calls(QStringLiteral("KNX_BuildDB_EX"));
  ASSERT_EQ(builds.size(), 2);
  EXPECT_TRUE(builds[0].contains(QStringLiteral(" 2=3 3=500 4=0"))) << builds[0].toStdString();
  EXPECT_TRUE(builds[1].contains(QStringLiteral(" 2=4 3=0 4=5001"))) << builds[1].toStdString();

  // Two columns give different types.
  TQvcRPC_GetAttributeTypes email(connection), phone(connection);
  email.ClassKey = phone.ClassKey = CustomerClass;
  email.ColumnName = QStringLiteral("EMAIL");
  phone.ColumnName = QStringLiteral("PHONE");
  email.Call();
  phone.Call();
  ASSERT_EQ(email.Count(), 1);
  EXPECT_EQ(email.GetTypeName(0), QStringLiteral("E-mail Address"));
  ASSERT_EQ(phone.Count(), 2);
  EXPECT_EQ(phone.GetTypeId(1), 6);

  // A class key beyond 16 bits would name another class: refused with a message, nothing sent.
  const qsizetype calls = FServer->CallLog().size();
  const qsizetype shown = Shown.size();
  TQvcRPC_GetClassObjCount wide(connection, 70000, false);
  wide.Call();
  EXPECT_FALSE(wide.Succeeded());
  EXPECT_EQ(wide.GetCount(), 0);
  TQvcRPC_BuildDB wideBuild(connection, 3, 70000, 0, 0, 0);
  wideBuild.Call();
  EXPECT_FALSE(wideBuild.Succeeded());
  TQvcRPC_GetAttributeTypes wideTypes(connection);
  wideTypes.ClassKey = 70000;
  wideTypes.Call();
  EXPECT_EQ(wideTypes.Count(), 0);
  EXPECT_EQ(FServer->CallLog().size(), calls);
  ASSERT_EQ(Shown.size(), shown + 3);
  EXPECT_TRUE(Shown.back().contains(QStringLiteral("70000"))) << Shown.back().toStdString();
}

TEST_F(FactToolTest, FactTypeDialog) {
  int seen = 0;
  OnDialog = [&](const DialogRequest& r) {
    auto* form = dynamic_cast<TfrmFactType*>(r.Dialog);
    if (!form) return int(mrCancel);
    form->show();  // shown untouched: Text is checked
    EXPECT_TRUE(form->rdbFactTypeText->Checked());
    ++seen;
    (seen == 1 ? form->BtnOK : form->BtnCancel)->Click();
    form->hide();
    return form->ModalResult();
  };
  TfrmFactType ok(nullptr);
  EXPECT_EQ(ok.ShowModal(), 3);
  TfrmFactType cancelled(nullptr);
  EXPECT_EQ(cancelled.ShowModal(), 999);
  // A chosen type is answered; Boolean computes at once.
  TfrmFactType chosen(nullptr);
  chosen.rdbFactTypeReferenceSubset->SetChecked(true);
  chosen.ComputeCode();
  EXPECT_EQ(chosen.Code(), 14);
  chosen.rdbFactTypeBoolean->SetChecked(true);
  EXPECT_EQ(chosen.Code(), 1);
}

TEST_F(FactToolTest, EditMaskTestTakesTheStoredSyntax) {
  struct Row {
    const char* Mask;
    const char* Typed;
    bool Acceptable;
    const char* Shown;
  };
  const Row rows[] = {
      {"000-0000;1;_", "5551234", true, "555-1234"},
      {"000-0000;1;_", "555", false, "555-____"},
      {"9999", "12", true, "12__"},  // the default blank
      {"9999", "", true, "____"},
      {"\\(000\\)_000;0;*", "123456", true, "(123) 456"},
      {">LL", "ab", true, "AB"},
      {"LL", "a", false, "a_"},
      {"0;1;_", "x", false, "_"},
  };
  for (const Row& r : rows) {
    TQvvMaskEdit edit(nullptr);
    edit.SetEditMask(EditMaskToInputMask(QLatin1String(r.Mask)));
    edit.setFocus();
    QTest::keyClicks(&edit, QLatin1String(r.Typed));
    EXPECT_EQ(edit.hasAcceptableInput(), r.Acceptable) << r.Mask << " " << r.Typed;
    EXPECT_EQ(edit.EditText(), QLatin1String(r.Shown)) << r.Mask << " " << r.Typed;
  }
  // The dialog hands the mask back as stored, whatever was tried; an empty mask leaves the field as it was.
  OnDialog = [&](const DialogRequest& r) {
    auto* form = dynamic_cast<TQvafrmEditMaskTest*>(r.Dialog);
    if (!form) return int(mrCancel);
    EXPECT_EQ(form->btnOK->Caption(), MakeMenuCaption(form->btnOK->Caption()));
    form->medtTestEnter();
    QTest::keyClicks(form->medtTest, QStringLiteral("5551234"));
    EXPECT_EQ(form->medtTest->EditText(), QStringLiteral("555-1234"));
    return int(mrOk);
  };
  QString mask;
  EXPECT_EQ(TQvafrmEditMaskTest::EditEditMask(nullptr, QStringLiteral("000-0000;1;_"), mask), mrOk);
  EXPECT_EQ(mask, QStringLiteral("000-0000;1;_"));
  TQvafrmEditMaskTest empty(nullptr);
  empty.medtTest->SetEditMask(QStringLiteral("99"));
  empty.medtTest->SetText(QStringLiteral("12"));
  empty.medtTestEnter();
  EXPECT_EQ(empty.medtTest->EditMask(), QStringLiteral("99"));
  EXPECT_EQ(empty.medtTest->Text(), QStringLiteral("12"));
}

}  // namespace

// ---- The access and update service combos, and the remote table pickers

namespace {
QStringList ComboTexts(TQvComboBox* combo) {
  QStringList out;
  for (int i = 0; i < combo->Items().Count(); ++i) out << combo->Items().Strings(i);
  return out;
}
QStringList Rows(TListView* list) {
  QStringList out;
  for (int i = 0; i < list->ItemCount(); ++i) {
    TListItem* item = list->Items(i);
    out << (QStringList{item->Caption()} + item->SubItems()).join(QLatin1Char('|'));
  }
  return out;
}
// The owning tool window of a picker, which grants or refuses the edit.
class TEditingOwner : public QWidget, public IMaintEdit {
 public:
  bool StartEdit() override {
    ++Asked;
    return Grant;
  }
  bool Grant = true;
  int Asked = 0;
};
}  // namespace

// The retired access service stays out; each combo lists its own category.
TEST_F(FactToolTest, ServiceCombosListTheLiveServicesOfTheirCategory) {
  Start();
  TfrmFactDef* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  SelectFact(tool, Surname);
  EXPECT_EQ(ComboTexts(tool->cmbFactExtAcc), QStringList({" <null>", " <zero>", "CreditCheck"}));
  EXPECT_EQ(ComboTexts(tool->cmbFactExtUpd), QStringList({" <null>", " <zero>", "LedgerPost"}));
}

TEST_F(FactToolTest, TablePickerListsTheCachedTablesAndTheExtraOne) {
  Start();
  const qsizetype loads = Calls(QStringLiteral("KVO_GetTableNames")).size();
  OnDialog = [&](const DialogRequest& r) {
    auto* dlg = dynamic_cast<TdlgTableSelection*>(r.Dialog);
    if (!dlg) return int(mrCancel);
    dlg->show();
    EXPECT_EQ(Rows(dlg->lsvTables), QStringList({"ACCOUNT", "CONTACT", "ENTITY_MAPPING", "MY_EXTRA"}));
    EXPECT_EQ(dlg->lsvTables->ColumnCaption(0), QStringLiteral("Remote Table Name"));
    EXPECT_EQ(dlg->lsvTables->Selected()->Caption(), QStringLiteral("CONTACT"));  // preset in another case
    EXPECT_TRUE(dlg->btnOK->Enabled());
    EXPECT_FALSE(dlg->chkLocal->isVisible());
    EXPECT_TRUE(dlg->grab().save(ScreenshotPath(QStringLiteral("picker-tables.png"))));
    dlg->lsvTables->Selected()->SetSelected(false);
    EXPECT_TRUE(dlg->SelectedTable.isEmpty());
    EXPECT_FALSE(dlg->btnOK->Enabled());
    dlg->lsvTables->Items(0)->SetSelected(true);
    dlg->btnOK->Click();
    dlg->hide();
    return dlg->ModalResult();
  };
  TdlgTableSelection first(Window.get());
  first.SetSelectedTable(QStringLiteral("contact"));
  first.ExtraTable = QStringLiteral("MY_EXTRA");
  EXPECT_EQ(first.SelectedTable, QStringLiteral("CONTACT"));
  ASSERT_EQ(first.ShowModal(), int(mrOk));
  EXPECT_EQ(first.SelectedTable, QStringLiteral("ACCOUNT"));
  // A second dialog lists from the cache.
  TdlgTableSelection second(Window.get());
  second.FillTables();
  EXPECT_EQ(second.lsvTables->ItemCount(), 3);
  EXPECT_FALSE(second.btnOK->Enabled());
  EXPECT_EQ(Calls(QStringLiteral("KVO_GetTableNames")).size(), loads + 1);
}

TEST_F(FactToolTest, EntityPickerShowsNamesWithTheirTables) {
  Start();
  TdlgEntityName dlg(Window.get());
  EXPECT_EQ(Rows(dlg.lstEntityNames), QStringList({"Account|ACCOUNT", "Contact|CONTACT"}));
  EXPECT_FALSE(dlg.btnOK->Enabled());
  dlg.SetSelectedEntity(QStringLiteral("nobody"));  // not listed: the name as given, in upper case
  EXPECT_EQ(dlg.SelectedEntity, QStringLiteral("NOBODY"));
  EXPECT_EQ(dlg.lstEntityNames->Selected(), nullptr);
  dlg.SetSelectedEntity(QStringLiteral("contact"));  // the selected item's caption
  EXPECT_EQ(dlg.SelectedEntity, QStringLiteral("Contact"));
  EXPECT_EQ(dlg.lstEntityNames->Selected()->Caption(), QStringLiteral("Contact"));
  EXPECT_TRUE(dlg.btnOK->Enabled());
  dlg.show();
  EXPECT_TRUE(dlg.grab().save(ScreenshotPath(QStringLiteral("picker-entities.png"))));
  dlg.lstEntityNames->Items(0)->SetSelected(true);  // a click takes the caption as it is
  EXPECT_EQ(dlg.SelectedEntity, QStringLiteral("Account"));
}

TEST_F(FactToolTest, ColumnPickerFiltersByTypeAndByFact) {
  Start();
  TRDataMan* dm = GetDataMan();
  dm->LoadClass(CustomerClass);
  TEditingOwner owner;
  auto captions = [](TdlgColumnSelect& dlg) {
    QStringList out;
    for (int i = 0; i < dlg.lsvColumns->ItemCount(); ++i) out << dlg.lsvColumns->Items(i)->Caption();
    return out;
  };
  const QStringList all{"CONTACT_ID", "CREATED", "CREDIT_LIMIT", "EMAIL", "NAME", "PHONE", "PHOTO"};

  // No type and no fact: every column, the box unticked and disabled.
  TdlgColumnSelect any(&owner);
  any.TableName = QStringLiteral("CONTACT");
  any.show();
  EXPECT_EQ(captions(any), all);
  EXPECT_FALSE(any.chkFilterTypes->Checked());
  EXPECT_FALSE(any.chkFilterTypes->Enabled());
  EXPECT_FALSE(any.btnOK->Enabled());
  EXPECT_TRUE(Rows(any.lsvColumns).contains(QStringLiteral("NAME|String|N|60")));
  EXPECT_TRUE(Rows(any.lsvColumns).contains(QStringLiteral("CONTACT_ID|Integer|Y| ")));
  EXPECT_TRUE(any.grab().save(ScreenshotPath(QStringLiteral("picker-columns.png"))));
  // An empty table name leaves the list as it is, not even cleared.
  any.TableName.clear();
  any.FillColumns();
  EXPECT_EQ(captions(any), all);

  // A required type filters even with the box unticked.
  TdlgColumnSelect strings(&owner);
  strings.TableName = QStringLiteral("CONTACT");
  strings.ColumnType = 3;
  strings.OfferLocalStorage = true;
  strings.show();
  EXPECT_EQ(captions(strings), QStringList({"<<Local Storage>>", "EMAIL", "NAME", "PHONE"}));
  strings.chkFilterTypes->SetChecked(false);
  EXPECT_EQ(captions(strings), QStringList({"<<Local Storage>>", "EMAIL", "NAME", "PHONE"}));
  strings.lsvColumns->Items(0)->SetSelected(true);  // the pseudo-column keeps the type
  EXPECT_EQ(strings.SelectedColumn, QStringLiteral("<<Local Storage>>"));
  EXPECT_EQ(strings.ColumnType, 3);

  // By fact: an integer fact fits integer, decimal and string columns.
  TdlgColumnSelect byFact(&owner);
  byFact.TableName = QStringLiteral("CONTACT");
  byFact.SetFact(CustomerNumber);
  EXPECT_EQ(byFact.FactType, 2);
  byFact.show();
  EXPECT_TRUE(byFact.chkFilterTypes->Checked());
  EXPECT_EQ(captions(byFact), QStringList({"CONTACT_ID", "CREDIT_LIMIT", "EMAIL", "NAME", "PHONE"}));
  byFact.chkFilterTypes->SetChecked(false);  // unticked: the fact no longer filters
  EXPECT_EQ(captions(byFact), all);
  // A column that does not fit is reported but chosen; its type then filters.
  const qsizetype shown = Shown.size();
  byFact.lsvColumns->FindCaption(QStringLiteral("CREATED"))->SetSelected(true);
  ASSERT_EQ(Shown.size(), shown + 1);
  EXPECT_EQ(Shown.back(), QStringLiteral("DataType of column chosen does not match with Fact Type"));
  EXPECT_EQ(byFact.SelectedColumn, QStringLiteral("CREATED"));
  EXPECT_EQ(byFact.ColumnType, 5);
  byFact.lsvColumns->FindCaption(QStringLiteral("NAME"))->SetSelected(true);
  EXPECT_EQ(byFact.ColumnType, 3);
  EXPECT_EQ(byFact.ColumnLength, 60);
  EXPECT_EQ(Shown.size(), shown + 1);
  byFact.chkFilterTypes->SetChecked(true);
  EXPECT_EQ(captions(byFact), QStringList({"EMAIL", "NAME", "PHONE"}));
  byFact.hide();

  // OK lets the choice stand only when the owner starts editing.
  for (bool grant : {true, false}) {
    owner.Grant = grant;
    TdlgColumnSelect dlg(&owner);
    dlg.TableName = QStringLiteral("CONTACT");
    dlg.show();
    dlg.lsvColumns->FindCaption(QStringLiteral("EMAIL"))->SetSelected(true);
    dlg.btnOK->Click();
    EXPECT_EQ(dlg.ModalResult(), grant ? int(mrOk) : int(mrCancel)) << grant;
    EXPECT_EQ(dlg.SelectedColumn, grant ? QStringLiteral("EMAIL") : QString()) << grant;
    dlg.hide();
  }
  EXPECT_EQ(owner.Asked, 2);
}

TEST_F(FactToolTest, ValuePickerQueriesWithTheFilterAsALiteralAndSorts) {
  Start();
  TdlgClassIDVal dlg(Window.get());
  dlg.SetRemoteTable(QStringLiteral("CONTACT"));
  dlg.SetClassIDColumn(QStringLiteral("CONTACT_ID"));
  dlg.SetStringColumn(QStringLiteral("NAME"));
  dlg.Locked = true;
  dlg.ValueKind = 1;
  auto logged = [&] {  // the last value query
    const QStringList calls = Calls(QStringLiteral("KVO_GetColumnValues"));
    return calls.isEmpty() ? QString() : calls.last();
  };
  OnDialog = [&](const DialogRequest& r) {
    if (r.Dialog != &dlg) return int(mrCancel);
    dlg.show();
    EXPECT_FALSE(dlg.edtRemTable->Enabled());
    EXPECT_FALSE(dlg.btnRemTable->Enabled());
    EXPECT_FALSE(dlg.btnClassIDCol->Enabled());
    EXPECT_TRUE(dlg.btnStringCol->Enabled());
    EXPECT_TRUE(dlg.btnQuery->Enabled());
    EXPECT_TRUE(dlg.btnQuery->Default());
    EXPECT_EQ(dlg.edtFilter->Text(), QStringLiteral("%"));

    dlg.btnQuery->Click();  // the default filter, quoted, on the string column
    EXPECT_EQ(dlg.lsvValues->ItemCount(), 4);
    EXPECT_TRUE(logged().contains(QStringLiteral("\"NAME\" 6=\"'%'\""))) << logged().toStdString();
    dlg.edtFilter->SetText(QString());
    dlg.btnQuery->Click();
    EXPECT_EQ(dlg.lsvValues->ItemCount(), 4);
    EXPECT_FALSE(logged().contains(QStringLiteral("'%'"))) << logged().toStdString();

    // Sorting: the same column twice descends; the other column while ascending descends.
    auto order = [&] {
      QStringList out;
      for (int i = 0; i < dlg.lsvValues->ItemCount(); ++i) out << dlg.lsvValues->Items(i)->Caption();
      return out;
    };
    dlg.ColumnClick(0);
    EXPECT_EQ(order(), QStringList({"101", "102", "103", "104"}));
    dlg.ColumnClick(0);
    EXPECT_EQ(dlg.SortState, -1);
    EXPECT_EQ(order(), QStringList({"104", "103", "102", "101"}));
    dlg.ColumnClick(1);
    EXPECT_EQ(dlg.SortState, 2);
    EXPECT_EQ(order(), QStringList({"101", "104", "103", "102"}));  // Ann, Bob, O'Brien, Sean
    dlg.ColumnClick(0);
    EXPECT_EQ(dlg.SortState, -1);

    // A quote stays inside the literal and finds exactly its row.
    dlg.edtFilter->SetText(QStringLiteral("O'Brien"));
    dlg.btnQuery->Click();
    EXPECT_TRUE(logged().contains(QStringLiteral("\"'O''Brien'\""))) << logged().toStdString();
    EXPECT_EQ(Rows(dlg.lsvValues), QStringList{QStringLiteral("103|O'Brien")});
    dlg.lsvValues->Items(0)->SetSelected(true);
    EXPECT_EQ(dlg.SelectedValue, QStringLiteral("103"));
    EXPECT_EQ(dlg.edtSelected->Text(), QStringLiteral("103"));
    EXPECT_TRUE(dlg.btnOK->Enabled());
    EXPECT_TRUE(dlg.grab().save(ScreenshotPath(QStringLiteral("picker-values.png"))));

    // An integer is required: a word keeps OK disabled and the value as it was.
    dlg.edtSelected->SetText(QStringLiteral("abc"));
    EXPECT_FALSE(dlg.btnOK->Enabled());
    EXPECT_EQ(dlg.SelectedValue, QStringLiteral("103"));
    dlg.edtSelected->SetText(QStringLiteral("104"));
    EXPECT_TRUE(dlg.btnOK->Enabled());
    EXPECT_EQ(dlg.SelectedValue, QStringLiteral("104"));
    dlg.btnOK->Click();
    dlg.hide();
    return dlg.ModalResult();
  };
  EXPECT_EQ(dlg.ShowModal(), int(mrOk));
  EXPECT_EQ(dlg.SelectedValue, QStringLiteral("104"));

  // Clear empties the selected value and the string column's edit, not its field.
  dlg.btnClearClick();
  EXPECT_TRUE(dlg.edtSelected->Text().isEmpty());
  EXPECT_TRUE(dlg.edtStringCol->Text().isEmpty());
  EXPECT_EQ(dlg.StringColumn, QStringLiteral("NAME"));
  EXPECT_EQ(dlg.edtFilter->Text(), QStringLiteral("%"));
}

// A string class-id column is its own text column: only the value column shows.
TEST_F(FactToolTest, ValuePickerOnAStringColumnShowsOneListColumn) {
  Start();
  TdlgClassIDVal dlg(Window.get());
  dlg.SetRemoteTable(QStringLiteral("ENTITY_MAPPING"));
  dlg.SetClassIDColumn(QStringLiteral("ENTITY_NAME"));
  dlg.ValueKind = 3;
  OnDialog = [&](const DialogRequest&) {
    dlg.show();
    EXPECT_EQ(dlg.edtStringCol->Text(), QStringLiteral("ENTITY_NAME"));
    dlg.btnQuery->Click();
    EXPECT_EQ(dlg.lsvValues->ItemCount(), 2);
    EXPECT_EQ(dlg.lsvValues->ColumnWidth(1), 0);
    EXPECT_GT(dlg.lsvValues->ColumnWidth(0), 0);
    dlg.edtSelected->SetText(QStringLiteral("Anything"));  // no integer needed
    EXPECT_TRUE(dlg.btnOK->Enabled());
    dlg.hide();
    return int(mrCancel);
  };
  EXPECT_EQ(dlg.ShowModal(), int(mrCancel));
}

// The "..." buttons: a column picked for the string column, a cancelled pick,
// then another table, which empties both columns and disables Query.
TEST_F(FactToolTest, ValuePickerButtonsPickColumnsAndATableChangeEmptiesThem) {
  Start();
  TdlgClassIDVal dlg(Window.get());
  dlg.SetRemoteTable(QStringLiteral("CONTACT"));
  dlg.SetClassIDColumn(QStringLiteral("CONTACT_ID"));
  QString pickColumn, pickTable;
  int columnType = -1;
  OnDialog = [&](const DialogRequest& r) {
    if (auto* columns = dynamic_cast<TdlgColumnSelect*>(r.Dialog)) {
      columns->show();
      columnType = columns->ColumnType;
      EXPECT_EQ(columns->TableName, QStringLiteral("CONTACT"));
      if (TListItem* item = columns->lsvColumns->FindCaption(pickColumn)) item->SetSelected(true);
      (pickColumn.isEmpty() ? columns->btnCancel : columns->btnOK)->Click();
      columns->hide();
      return columns->ModalResult();
    }
    if (auto* tables = dynamic_cast<TdlgTableSelection*>(r.Dialog)) {
      tables->show();
      EXPECT_EQ(tables->SelectedTable, QStringLiteral("CONTACT"));
      tables->lsvTables->FindCaption(pickTable)->SetSelected(true);
      tables->btnOK->Click();
      tables->hide();
      return tables->ModalResult();
    }
    return int(mrCancel);
  };
  pickColumn = QStringLiteral("EMAIL");
  dlg.btnStringCol->Click();
  EXPECT_EQ(columnType, 3);
  EXPECT_EQ(dlg.StringColumn, QStringLiteral("EMAIL"));
  EXPECT_EQ(dlg.edtStringCol->Text(), QStringLiteral("EMAIL"));
  EXPECT_TRUE(dlg.btnQuery->Enabled());
  pickColumn.clear();  // cancelled: the edit's text stays the field's value
  dlg.btnClassIDCol->Click();
  EXPECT_EQ(columnType, 1);
  EXPECT_EQ(dlg.ClassIDColumn, QStringLiteral("CONTACT_ID"));
  pickTable = QStringLiteral("ACCOUNT");
  dlg.btnRemTable->Click();
  EXPECT_EQ(dlg.RemoteTable, QStringLiteral("ACCOUNT"));
  EXPECT_TRUE(dlg.ClassIDColumn.isEmpty());
  EXPECT_TRUE(dlg.edtStringCol->Text().isEmpty());
  EXPECT_FALSE(dlg.btnQuery->Enabled());
}

// "+" on a fact node asks to expand a leaf: the tree took the fact for a class and read a class of the
// fact's key, which the server refused.
TEST_F(FactToolTest, ExpandingAFactNodeReadsNoClassAndLeavesTheFactShown) {
  constexpr int Address = 2474, AddressLine = 47041;
  Start();
  TfrmFactDef* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  tool->SelectFactNode(tool->tvCurrent, Address, AddressLine);
  TTreeNode* line = tool->tvCurrent->Selected();
  ASSERT_TRUE(line && line->Text() == QStringLiteral("AddressLine"));
  Window->Lock();
  tool->edtFactDesc->setFocus();
  QApplication::processEvents();
  QTest::keyClicks(tool->edtFactDesc, QStringLiteral(" pending"));
  Shown.clear();
  tool->tvCurrent->setFocus();
  QTest::keyClick(tool->tvCurrent, Qt::Key_Plus);
  QApplication::processEvents();
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
  EXPECT_EQ(tool->tvCurrent->Selected(), line);
  EXPECT_EQ(tool->GetObjectKey(), AddressLine);
  EXPECT_EQ(tool->edtFactName->Text(), QStringLiteral("AddressLine"));
  EXPECT_TRUE(tool->edtFactDesc->Text().endsWith(QStringLiteral(" pending")));
  EXPECT_TRUE(GetDataMan()->IsModified(FactClass, AddressLine));
}
