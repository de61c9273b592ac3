// The Parameter Tool through the real main window against the server: a new
// parameter written field by field, saved and read back by another session,
// a refused define; the checks of a changed parameter as one table; names of
// new parameters, copies and renames; the operation-button masks and a
// reader's read-only window; the diagnostic controls; screenshots.
#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QPointer>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include <map>

#include "src/app/ConfigError.h"
#include "src/app/ConfigLoomstead.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/AdminEnums.h"
#include "src/data/RAdminObject.h"
#include "src/data/RDataMan.h"
#include "src/stubs/DiagnosticStubs.h"
#include "src/tools/parameter/ParamTool.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"
#include "support/Screenshots.h"
#include "support/TypeText.h"
#include "support/TraceCapture.h"
#include "support/ServerFixture.h"
#include "support/WireSession.h"

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

[[maybe_unused]] auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

using W = WireSession;
using namespace param;

constexpr int ParamClass = 8, UserClass = 56, CalendarClass = 9, ClassClass = 1, SearchClass = 7;
// The starter parameters (server/seed/seed_parameters.cpp): 101 Input
// (Text), 102 Expression (Integer), 103 Internal (DateTime), 104 Reference
// to the users, 105 Reference to the searches, 106 obsolete. The suite
// first turns 105 into a reference to the calendars, which are not fact-based
// (older data that the tool refuses once it is edited).
constexpr int Shipper = 101, VoyageDays = 102, ServerClock = 103, HarbourMaster = 104, Holidays = 105, Retired = 106;

class ParamToolTest : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() {
    StartServer({QStringLiteral("--test-hooks")});
    if (HasFatalFailure()) return;
    AddUser(FServer->DbFile(), "reader", 1);
    WireSession other;
    std::string error;
    ASSERT_TRUE(other.Login(*FServer, "reader", error)) << error;
    const std::map<size_t, nqw::wire::Value> holidays{
        {2, W::Int(1)},           {3, W::Ints({Holidays})},    {4, W::Texts({"HolidayCalendar"})},
        {5, W::Texts({"HolidayCalendar"})}, {6, W::Ints({0})}, {7, W::Ints({ReferenceType})},
        {8, W::Ints({CalendarClass})},      {9, W::Ints({0})}, {10, W::Texts({"Holiday calendar"})},
        {11, W::Texts({""})},     {12, W::Ints({1})},          {13, W::Texts({""})},
        {14, W::Ints({0})}};
    ASSERT_TRUE(other.CommitDefine(ParamClass, Holidays, "KVO_DefineParameter", holidays, &error)) << error;
    other.Logout();
  }
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    RegisterParameterTool();
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  }
  void TearDown() override {
    ReleaseEdits();
    CloseMainWindow();
    RegisterToolWindow(ParamClass, {});
    QLocale::setDefault(QLocale::c());
  }
  int Answer(const DialogRequest& r) override {
    if (auto* picker = dynamic_cast<TfrmParam*>(r.Dialog)) return OnPicker ? OnPicker(*picker) : int(mrCancel);
    Numbers << r.MsgNo;
    return MainWindowServerTest::Answer(r);
  }

  // Opened by its button on the tools' tool bar.
  TfrmParam* Open(const QString& user = QStringLiteral("admin")) {
    LogIn({QStringLiteral("-nss")}, user);
    if (HasFatalFailure()) return nullptr;
    Window->show();
    DM = GetDataMan();
    for (TSpeedButton* b : Window->pnlToolsToolBar->Buttons())
      if (b->Tag() == ParamClass) b->click();
    QApplication::processEvents();
    auto* tool = dynamic_cast<TfrmParam*>(Window->ActiveConfigTool());
    if (tool) Activate(tool);
    return tool;
  }
  static void Activate(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
  }
  static void Focus(QWidget* w) {
    w->setFocus();
    QApplication::processEvents();
  }
  void Lock(TfrmParam* tool) {
    Window->btnLock->click();
    Activate(tool);
  }
  static void Select(TfrmParam* tool, int key) {
    TTreeNode* node = tool->FindNode(ParamClass, key);
    ASSERT_NE(node, nullptr) << key;
    tool->pgcListView->SetActivePage(node->TreeView() == tool->tvObsolete ? tool->tsObsolete : tool->tsCurrent);
    node->TreeView()->SetSelected(node);
    QApplication::processEvents();
  }
  // Leaves the control for the key's edit, which writes what is pending.
  static void Leave(TfrmParam* tool) { Focus(tool->edtObjKey); }
  static void Type(QWidget* editor, const QString& text) {
    Focus(editor);
    if (auto* edit = dynamic_cast<TEdit*>(editor)) {
      edit->selectAll();
      QTest::keyClick(edit, Qt::Key_Delete);
      TypeText(edit, text);
    } else if (auto* memo = dynamic_cast<TMemo*>(editor)) {
      memo->selectAll();
      QTest::keyClick(memo, Qt::Key_Delete);
      TypeText(memo, text);
    }
  }
  static void TypeAndLeave(TfrmParam* tool, QWidget* editor, const QString& text) {
    Type(editor, text);
    Leave(tool);
  }
  // Chooses the item of value (an empty item: NullInteger) as the user would, and leaves.
  static void Choose(TfrmParam* tool, TComboBox* combo, int value) {
    Focus(combo);
    const int i = combo->Items().IndexOfObject(value);
    ASSERT_GE(i, 0) << value << " in " << combo->objectName().toStdString();
    combo->SetItemIndex(i);
    if (combo->OnChange) combo->OnChange(combo);  // as a choice of the user's
    Leave(tool);
  }
  QString Str(int key, int fact) const {
    QString text;
    DM->GetObjStrVal(ParamClass, key, fact, text);
    return text;
  }
  bool Saved() const {
    if (TfrmConfigError* form = Window->ErrorForm())
      for (int i = 0; i < form->RowCount(); ++i)
        if (form->RowText(i, 3) == QStringLiteral("The commit process was successful")) return true;
    return false;
  }
  // The parameter as another administrator reads it (KVO_GetFullParameter): its outputs in wire order.
  std::vector<nqw::wire::Value> ReadElsewhere(int key) {
    WireSession other;
    std::string error;
    std::vector<nqw::wire::Value> out;
    EXPECT_TRUE(other.Login(*FServer, "reader", error)) << error;
    EXPECT_EQ(other.Call("KVO_GetFullParameter", {W::Int(other.SessionId), W::Int(key)}, &out, &error), 0) << error;
    other.Logout();
    return out;
  }

  TRDataMan* DM = nullptr;
  QList<int> Numbers;
  std::function<int(TfrmParam&)> OnPicker;
};

TEST_F(ParamToolTest, ANewParameterIsWrittenSavedAndReadBackAndARefusedDefineKeepsTheEdits) {
  TfrmParam* tool = Open();
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->Caption(), QStringLiteral("Parameter Tool"));
  EXPECT_EQ(tool->HelpContext, 10008);
  EXPECT_FALSE(tool->IsPlaceholder());
  const qsizetype mark = FServer->CallLog().size();
  Lock(tool);
  tool->New();
  const int key = tool->GetObjectKey();
  ASSERT_GT(key, 0);
  EXPECT_EQ(tool->edtParamName->Text(), QStringLiteral("New_Parameter"));
  EXPECT_EQ(tool->edtParamDesc->Text(), QStringLiteral("New_Parameter Description"));
  EXPECT_EQ(tool->cmbParamIMeth->Text(), QStringLiteral("Input"));
  EXPECT_EQ(tool->cmbFactType->Text(), QStringLiteral("Text"));
  EXPECT_EQ(tool->lblExpression->Caption(), QStringLiteral("Default Value"));
  Leave(tool);  // ends the label editing

  TypeAndLeave(tool, tool->edtParamName, QStringLiteral("  DockMaster "));
  EXPECT_EQ(Str(key, NameFact), QStringLiteral("DockMaster"));
  EXPECT_EQ(Str(key, DisplayName), QStringLiteral("DockMaster"));  // it was the name: it follows
  EXPECT_EQ(tool->FindNode(ParamClass, key)->Text(), QStringLiteral("DockMaster"));
  TypeAndLeave(tool, tool->edtDisplayName, QStringLiteral("Dock master"));
  TypeAndLeave(tool, tool->edtParamDesc, QStringLiteral("Who runs the dock"));
  Choose(tool, tool->cmbFactType, ReferenceType);
  EXPECT_TRUE(tool->cmbParamRefC->isEnabled());
  Choose(tool, tool->cmbParamRefC, UserClass);
  Choose(tool, tool->cmbParamIMeth, ByExpression);
  EXPECT_EQ(tool->lblExpression->Caption(), QStringLiteral("Expression"));
  TypeAndLeave(tool, tool->memParamExpr, QStringLiteral("CurrentUser()"));
  ASSERT_TRUE(tool->SetObjectText(8, QStringLiteral("Docks,Staff"), 0));

  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  QStringList calls;
  for (const QString& line : FServer->CallLog().mid(mark)) {
    if (line.contains(QRegularExpression(QStringLiteral("^KVO_LockObject .* 2=8 3=0")))) calls << QStringLiteral("lock 0");
    if (line.startsWith(QStringLiteral("KVO_DefineParameter"))) calls << line.section(u' ', 0, 0);
  }
  EXPECT_EQ(calls, QStringList({"lock 0", "KVO_DefineParameterEx"})) << FServer->CallLog().mid(mark).join(u'\n').toStdString();
  const auto out = ReadElsewhere(key);
  ASSERT_GE(out.size(), 12u);
  EXPECT_EQ(out.at(0).Text, "DockMaster");
  EXPECT_EQ(out.at(1).Text, "Dock master");
  EXPECT_EQ(out.at(3).Int, ReferenceType);
  EXPECT_EQ(out.at(4).Int, UserClass);
  EXPECT_EQ(out.at(6).Text, "Who runs the dock");
  EXPECT_EQ(out.at(7).Text, "CurrentUser()");
  EXPECT_EQ(out.at(8).Int, ByExpression);
  const auto stored = W::ReadFactsElsewhere(*FServer, "reader", ParamClass, key, {Categories});
  EXPECT_EQ(stored, (std::map<int32_t, std::string>{{Categories, ",Docks,Staff,"}}));

  // A define the server refuses fails the commit, stores nothing and keeps the edits.
  Lock(tool);
  Select(tool, key);
  TypeAndLeave(tool, tool->edtDisplayName, QStringLiteral("Dock master, night"));
  Select(tool, Shipper);
  QString error;
  ASSERT_EQ(DIAG_FailNext(QStringLiteral("KVO_DefineParameterEx"), 1, QStringLiteral("Refused by the test"), error), 0);
  Window->btnCommit->click();
  EXPECT_FALSE(Saved());
  EXPECT_EQ(ReadElsewhere(key).at(1).Text, "Dock master");
  EXPECT_TRUE(DM->IsModified(ParamClass, key));
  EXPECT_EQ(Str(key, DisplayName), QStringLiteral("Dock master, night"));
  int failing = key;
  tool->FocusOnError(ParamClass, 0, failing, {});
  EXPECT_EQ(tool->tvCurrent->Selected(), tool->FindNode(ParamClass, key));
  EXPECT_EQ(tool->edtDisplayName->Text(), QStringLiteral("Dock master, night"));
  Shown.clear();
  int vanished = 99999;
  tool->FocusOnError(ParamClass, 0, vanished, {});
  EXPECT_EQ(Shown, QStringList{QStringLiteral("Object 99999 is invalid.")});
}

// Each row starts from a starter parameter, edits it, asks for validation
// (as leaving it would) and is undone.
TEST_F(ParamToolTest, AChangedParameterIsCheckedBeforeItCanBeLeft) {
  TfrmParam* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  const QString refMandatory = QStringLiteral("Error: Reference Class is mandatory for Fact Type of Reference");
  const struct Case {
    const char* name;
    int key;
    std::function<void()> edit;
    bool valid;
    QString message;    // shown, when not empty
    QWidget* focus;     // focused afterwards, when not null
    std::function<void()> check;
  } cases[] = {
      {"Reference without class", HarbourMaster, [&] { Choose(tool, tool->cmbParamRefC, NullInteger); }, false,
       refMandatory, tool->cmbParamRefC, nullptr},
      {"Reference to class 9, not fact-based", Holidays,
       [&] { TypeAndLeave(tool, tool->edtDisplayName, QStringLiteral("Holidays")); }, false, refMandatory,
       tool->cmbParamRefC, nullptr},
      {"Reference to class 56", Holidays, [&] { Choose(tool, tool->cmbParamRefC, UserClass); }, true, {}, nullptr,
       nullptr},
      {"Reference to class 1", Holidays, [&] { Choose(tool, tool->cmbParamRefC, ClassClass); }, true, {}, nullptr,
       nullptr},
      {"Reference to class 7", Holidays, [&] { Choose(tool, tool->cmbParamRefC, SearchClass); }, true, {}, nullptr,
       nullptr},
      {"Reference to Text nulls the class", HarbourMaster, [&] { Choose(tool, tool->cmbFactType, TextType); }, true,
       {}, nullptr, [&] { EXPECT_TRUE(DM->IsNull(ParamClass, HarbourMaster, RefClass)); }},
      {"Internal keeps its class, loses its expression", ServerClock,
       [&] {
         ASSERT_TRUE(DM->LockObjectEx(ParamClass, ServerClock) >= 1);
         ASSERT_TRUE(DM->SetObjVal(ParamClass, ServerClock, RefClass, UserClass, {}));
         ASSERT_TRUE(DM->SetObjVal(ParamClass, ServerClock, Expression, 0, QStringLiteral("Now()")));
       },
       true, {}, nullptr,
       [&] {
         EXPECT_EQ(DM->GetObjRefKey(ParamClass, ServerClock, RefClass), UserClass);
         EXPECT_TRUE(DM->IsNull(ParamClass, ServerClock, Expression));
         EXPECT_EQ(tool->memParamExpr->Text(), QString());
       }},
      {"Expression without expression", VoyageDays, [&] { TypeAndLeave(tool, tool->memParamExpr, QString()); },
       false, QStringLiteral("Error: Expression is mandatory for a Expression parameter"), tool->memParamExpr, nullptr},
      {"Input without entry text", Shipper, [&] { TypeAndLeave(tool, tool->edtParamDesc, QStringLiteral("   ")); },
       false, {}, nullptr,
       [&] {
         EXPECT_TRUE(Numbers.contains(40417));
         EXPECT_TRUE(Shown.join(u'|').contains(QStringLiteral("Entry Text"))) << Shown.join(u'|').toStdString();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(Select(tool, c.key));
    c.edit();
    Shown.clear();
    Numbers.clear();
    EXPECT_EQ(tool->ValidateChanges(), c.valid);
    QApplication::processEvents();  // a box gives the window its activation back
    if (!c.message.isEmpty()) {
      EXPECT_EQ(Shown, QStringList{c.message});
    }
    if (c.valid) {
      EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
    }
    if (c.focus) {
      EXPECT_EQ(QApplication::focusWidget(), c.focus);
    }
    if (c.check) c.check();
    // An invalid parameter keeps the selection where it is.
    if (!c.valid) {
      Select(tool, Retired);
      EXPECT_EQ(tool->GetObjectKey(), c.key);
    }
    Focus(tool->tvCurrent);
    tool->Undo();
    EXPECT_FALSE(DM->IsModified(ParamClass, c.key));
  }
}

TEST_F(ParamToolTest, AnInternalParameterIsReadOnlyAndOffersNeitherRenameNorMakeObsolete) {
  TfrmParam* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, ServerClock));
  ASSERT_EQ(tool->cmbParamIMeth->Items().Count(), 1);
  EXPECT_EQ(tool->cmbParamIMeth->Text(), QStringLiteral("Internal"));
  for (QWidget* w : std::initializer_list<QWidget*>{tool->edtParamName, tool->memParamExpr})
    EXPECT_TRUE(w->property("readOnly").toBool()) << w->objectName().toStdString();
  for (TQvComboBox* c : {tool->cmbParamIMeth, tool->cmbFactType, tool->cmbParamRefC})
    EXPECT_TRUE(c->ReadOnly()) << c->objectName().toStdString();
  EXPECT_FALSE(tool->edtDisplayName->ReadOnly());
  Focus(tool->tvCurrent);
  bool allow = true;
  tool->tvCurrent->OnEditing(tool->tvCurrent, tool->tvCurrent->Selected(), allow);
  EXPECT_FALSE(allow);
  tool->UpdateOpButtons();
  EXPECT_EQ(tool->OpButtons(), 770);
  Focus(tool->edtDisplayName);
  tool->UpdateOpButtons();
  EXPECT_EQ(tool->OpButtons(), 798);
  TypeAndLeave(tool, tool->edtDisplayName, QStringLiteral("Clock"));
  Focus(tool->edtDisplayName);
  tool->UpdateOpButtons();
  EXPECT_EQ(tool->OpButtons(), 862);
  Focus(tool->tvCurrent);
  tool->UpdateOpButtons();
  EXPECT_EQ(tool->OpButtons(), 834);
}

TEST_F(ParamToolTest, OperationButtonMasksFollowLockFocusAndState) {
  TfrmParam* tool = Open();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Shipper));
  Focus(tool->tvCurrent);
  tool->UpdateOpButtons();
  EXPECT_EQ(tool->OpButtons(), 776);
  Lock(tool);
  const struct Case {
    const char* name;
    int key;
    bool tree, modify;
    quint16 mask;
  } cases[] = {
      {"current, tree", Shipper, true, false, 938},         {"current, tree, modified", Shipper, true, true, 1002},
      {"current, edit", Shipper, false, false, 958},        {"current, edit, modified", Shipper, false, true, 1022},
      {"obsolete, tree", Retired, true, false, 802},        {"obsolete, edit", Retired, false, false, 814},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(Select(tool, c.key));
    if (c.modify) TypeAndLeave(tool, tool->edtDisplayName, QStringLiteral("Changed"));
    Focus(c.tree ? static_cast<QWidget*>(tool->GetActiveTree()) : tool->edtObjKey);
    tool->UpdateOpButtons();
    EXPECT_EQ(tool->OpButtons(), c.mask);
    if (c.modify) {
      Focus(tool->tvCurrent);
      tool->Undo();
    }
  }
  // A system parameter (a key within the class's core keys) keeps what defines it; neither Rename nor Make Obsolete.
  ASSERT_NO_FATAL_FAILURE(Select(tool, 11));
  EXPECT_TRUE(tool->edtParamName->ReadOnly());
  EXPECT_TRUE(tool->memParamExpr->isReadOnly());
  EXPECT_TRUE(tool->cmbFactType->ReadOnly());
  EXPECT_FALSE(tool->edtDisplayName->ReadOnly());
  Focus(tool->tvCurrent);
  tool->UpdateOpButtons();
  EXPECT_EQ(tool->OpButtons(), 938 & ~(obRecycle | obRename));

  tool->New();
  Leave(tool);
  Focus(tool->tvCurrent);
  tool->UpdateOpButtons();
  EXPECT_EQ(tool->OpButtons(), 970);  // created: Undo instead of Make Obsolete
}

TEST_F(ParamToolTest, AReaderSeesEveryControlReadOnly) {
  TfrmParam* tool = Open(QStringLiteral("reader"));
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Shipper));
  Focus(tool->tvCurrent);
  tool->UpdateOpButtons();
  EXPECT_EQ(tool->OpButtons(), 776);
  for (TEdit* e : {tool->edtParamName, tool->edtDisplayName, tool->edtParamDesc}) EXPECT_TRUE(e->ReadOnly());
  EXPECT_TRUE(tool->memParamExpr->isReadOnly());
  for (TQvComboBox* c : {tool->cmbParamIMeth, tool->cmbFactType, tool->cmbParamRefC}) EXPECT_TRUE(c->ReadOnly());
  EXPECT_TRUE(tool->lbxCategories->ReadOnly());
  EXPECT_FALSE(tool->btnEditCateg->isEnabled());
  // Typing changes nothing and says why.
  Focus(tool->edtDisplayName);
  QTest::keyClicks(tool->edtDisplayName, QStringLiteral("x"));
  Leave(tool);
  EXPECT_FALSE(DM->IsModified(ParamClass, Shipper));
}

TEST_F(ParamToolTest, NewCopiedAndRenamedParametersAreNamedByTheirPatterns) {
  TfrmParam* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  tool->New();
  Leave(tool);
  const int first = tool->GetObjectKey();
  tool->New();
  Leave(tool);
  const int second = tool->GetObjectKey();
  EXPECT_EQ(Str(first, NameFact), QStringLiteral("New_Parameter"));
  EXPECT_EQ(Str(second, NameFact), QStringLiteral("New_Parameter_2"));
  for (const QString& expected : {QStringLiteral("Copy_of_ShipperReference"), QStringLiteral("Copy_2_of_ShipperReference")}) {
    ASSERT_NO_FATAL_FAILURE(Select(tool, Shipper));
    tool->CopyObject();
    Leave(tool);
    EXPECT_EQ(Str(tool->GetObjectKey(), NameFact), expected);
    EXPECT_EQ(Str(tool->GetObjectKey(), DisplayName), expected);
  }

  // A label edit: the display name follows only while it was the name; an empty label is refused.
  ASSERT_NO_FATAL_FAILURE(Select(tool, VoyageDays));
  TypeAndLeave(tool, tool->edtDisplayName, QStringLiteral("Days at sea"));
  Focus(tool->tvCurrent);
  bool allow = false;
  TTreeNode* node = tool->tvCurrent->Selected();
  tool->tvCurrent->OnEditing(tool->tvCurrent, node, allow);
  ASSERT_TRUE(allow);
  QString label = QStringLiteral("SeaDays");
  tool->tvCurrent->OnEdited(tool->tvCurrent, node, label);
  EXPECT_EQ(Str(VoyageDays, NameFact), QStringLiteral("SeaDays"));
  EXPECT_EQ(Str(VoyageDays, DisplayName), QStringLiteral("Days at sea"));
  EXPECT_EQ(tool->edtParamName->Text(), QStringLiteral("SeaDays"));
  ASSERT_NO_FATAL_FAILURE(Select(tool, first));
  tool->tvCurrent->OnEditing(tool->tvCurrent, tool->tvCurrent->Selected(), allow);
  label = QStringLiteral("Berth");
  tool->tvCurrent->OnEdited(tool->tvCurrent, tool->tvCurrent->Selected(), label);
  EXPECT_EQ(Str(first, DisplayName), QStringLiteral("Berth"));
  Shown.clear();
  tool->tvCurrent->OnEditing(tool->tvCurrent, tool->tvCurrent->Selected(), allow);
  label = QString();
  tool->tvCurrent->OnEdited(tool->tvCurrent, tool->tvCurrent->Selected(), label);
  EXPECT_EQ(Shown, QStringList{QStringLiteral("Error: Invalid Name.")});
  EXPECT_EQ(label, QStringLiteral("Berth"));
  EXPECT_EQ(Str(first, NameFact), QStringLiteral("Berth"));
}

// A parameter another administrator saved meanwhile is read again on the
// first change, which then goes to the new copy.
TEST_F(ParamToolTest, AParameterSavedElsewhereMeanwhileIsReadAgainOnTheFirstChange) {
  TfrmParam* tool = Open();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Shipper));
  ExecOnDb(FServer->DbFile(),
           "UPDATE objects SET last_update = last_update + 1 WHERE class_key = 8 AND object_key = 101;"
           "UPDATE object_values SET value = 'Reference of the shipper' WHERE class_key = 8 AND object_key = 101 "
           "AND attr = 80007;");
  Lock(tool);
  Numbers.clear();
  Focus(tool->edtDisplayName);
  QTest::keyClicks(tool->edtDisplayName, QStringLiteral("x"));
  EXPECT_TRUE(Numbers.contains(41707)) << Shown.join(u'|').toStdString();
  EXPECT_EQ(tool->edtParamDesc->Text(), QStringLiteral("Reference of the shipper"));
  Leave(tool);
  EXPECT_TRUE(DM->IsLocked(ParamClass, Shipper));
}

TEST_F(ParamToolTest, CtrlAltDoubleClickShowsTheDiagnosticsWhoseZoomOpensTheIconTool) {
  TfrmParam* tool = Open();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Retired));
  EXPECT_FALSE(tool->chkValidate->isVisibleTo(tool));
  // A double click without the keys does nothing.
  auto doubleClick = [&](Qt::KeyboardModifiers keys) {
    QTest::mouseClick(tool->DetailPanel, Qt::LeftButton, keys, QPoint(5, 5));
    QTest::mouseDClick(tool->DetailPanel, Qt::LeftButton, keys, QPoint(5, 5));
  };
  doubleClick(Qt::NoModifier);
  EXPECT_FALSE(tool->DiagnosticsShown());
  doubleClick(Qt::ControlModifier | Qt::AltModifier);
  ASSERT_TRUE(tool->DiagnosticsShown());
  EXPECT_TRUE(tool->chkValidate->isVisibleTo(tool));
  EXPECT_TRUE(tool->chkObsolete->isChecked());
  EXPECT_FALSE(tool->chkLocked->isChecked());
  EXPECT_EQ(tool->edtObsolete->Text(), tool->edtLastModified->Text());
  EXPECT_EQ(tool->lblLastModified->Caption(), QStringLiteral("Obsolete Date"));
  EXPECT_EQ(tool->tZoomButton1->Items().Count(), 1);
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("parameter-tool-diagnostics.png"))));

  // The zoom and the label ask the main window for the Icon Tool (70) as a picker of "<new>".
  CapturingObserver trace;
  QvgTrace()->SetActive(true);
  QvgTrace()->SetFlags(0xFFFFFFFFu);
  QvgTrace()->AddObserver(&trace);
  tool->ZoomButtonClick();
  QTest::mouseClick(tool->lblIconMode, Qt::LeftButton);
  QvgTrace()->RemoveObserver(&trace);
  QvgTrace()->SetActive(false);
  EXPECT_EQ(trace.Lines().filter(QStringLiteral("CreateConfigToolExt Class: 70, Obj: 0")).size(), 2)
      << trace.Lines().join(u'\n').toStdString();
  // "Validate Data" off: a parameter that does not pass may still be left.
  tool->chkValidate->click();
  EXPECT_FALSE(tool->ValidationSwitch());
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, VoyageDays));
  TypeAndLeave(tool, tool->memParamExpr, QString());
  Shown.clear();
  ASSERT_NO_FATAL_FAILURE(Select(tool, Shipper));
  EXPECT_EQ(tool->GetObjectKey(), Shipper);
  EXPECT_EQ(Shown, QStringList{QStringLiteral("Error: Expression is mandatory for a Expression parameter")});
  QTest::keyClick(tool, Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_FALSE(tool->DiagnosticsShown());
}

// Cancel drops a new parameter and an edit; a parameter that does not pass keeps the window from closing.
TEST_F(ParamToolTest, CancelDropsTheEditsAndAnInvalidParameterKeepsTheWindowOpen) {
  TfrmParam* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  tool->New();
  Leave(tool);
  const int created = tool->GetObjectKey();
  ASSERT_NO_FATAL_FAILURE(Select(tool, Shipper));
  TypeAndLeave(tool, tool->edtParamName, QStringLiteral("Shipper"));
  ASSERT_NO_FATAL_FAILURE(Select(tool, Retired));
  Focus(tool->tvObsolete);
  tool->ControlRecycling();  // restored
  EXPECT_FALSE(DM->IsObsolete(ParamClass, Retired));
  YesAnswer = mrYes;
  Window->btnCancel->click();
  YesAnswer = mrNone;
  Activate(tool);
  EXPECT_FALSE(DM->IsClassLocked(ParamClass));
  EXPECT_EQ(tool->FindNode(ParamClass, created), nullptr);
  EXPECT_EQ(Str(Shipper, NameFact), QStringLiteral("ShipperReference"));
  EXPECT_EQ(tool->FindNode(ParamClass, Shipper)->Text(), QStringLiteral("ShipperReference"));
  EXPECT_EQ(tool->FindNode(ParamClass, Retired)->TreeView(), tool->tvObsolete);

  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, VoyageDays));
  TypeAndLeave(tool, tool->memParamExpr, QString());
  Shown.clear();
  const QPointer<QWidget> window(tool);
  tool->Close();
  QApplication::processEvents();
  EXPECT_TRUE(tool->isVisible());
  EXPECT_EQ(Shown, QStringList{QStringLiteral("Error: Expression is mandatory for a Expression parameter")});
  TypeAndLeave(tool, tool->memParamExpr, QStringLiteral("7"));
  tool->Close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull() || !window->isVisible());
}

// Another session holds the object: typing into it shows the server's refusal and changes nothing.
TEST_F(ParamToolTest, AnObjectAnotherSessionHoldsIsNotChanged) {
  TfrmParam* tool = Open();
  ASSERT_NE(tool, nullptr);
  WireSession holder;
  std::string error;
  ASSERT_TRUE(holder.Login(*FServer, "reader", error)) << error;
  std::vector<nqw::wire::Value> out;
  ASSERT_EQ(holder.Call("KVO_LockObject", {W::Int(holder.OperatorId), W::Int(ParamClass), W::Int(Shipper)}, &out), 0)
      << holder.ErrorText();
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Shipper));
  const QString before = Str(Shipper, DisplayName);
  Shown.clear();
  Focus(tool->edtDisplayName);
  QTest::keyClicks(tool->edtDisplayName, QStringLiteral("9"));
  Leave(tool);
  ASSERT_EQ(Shown.size(), 1);
  EXPECT_TRUE(Shown[0].contains(QStringLiteral("is locked by reader"))) << Shown[0].toStdString();
  EXPECT_FALSE(DM->IsModified(ParamClass, Shipper));
  EXPECT_EQ(Str(Shipper, DisplayName), before);
  EXPECT_EQ(tool->edtDisplayName->Text(), before);
  holder.Logout();
}

// Another tool asks for a parameter: the window opens modally, on a new
// parameter when no key is given, on the parameter given otherwise.
TEST_F(ParamToolTest, TheModalPickerShowsANewOrTheGivenParameter) {
  TfrmParam* tool = Open();
  ASSERT_NE(tool, nullptr);
  QStringList seen;
  OnPicker = [&](TfrmParam& picker) {
    seen << picker.edtParamName->Text() + u'|' + picker.edtParamDesc->Text() + u'|' + picker.cmbFactType->Text();
    EXPECT_FALSE(picker.tvCurrent->isVisibleTo(&picker));
    return int(mrCancel);
  };
  EXPECT_EQ(Window->CreateConfigToolExt2(ParamClass, 0, 0, {}), 0);
  EXPECT_EQ(Window->CreateConfigToolExt2(ParamClass, VoyageDays, 0, {}), 0);
  EXPECT_EQ(seen, QStringList({"New_Parameter|Description|Text", "VoyageDays|Days at sea|Integer"}));
}

TEST_F(ParamToolTest, Screenshots) {
  TfrmParam* tool = Open();
  ASSERT_NE(tool, nullptr);
  tool->resize(1280, 800);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, HarbourMaster));
  Focus(tool->edtParamDesc);
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("parameter-tool-reference.png"))));
}

// A Default Value is read by the parameter's fact type where it is typed, as the user's locale writes a
// number, and stored in the form every locale reads alike; a text that is no number of the type is
// refused naming the field and the form, and nothing of it is stored; a default typed under another
// type is checked again before Save. Read back by another session. Slips: "1abc" stored for an Integer
// without a word; "2,5" typed in de_DE stored as the German text, which an English session reads as 25.
class ParamDefaultValueTest : public ParamToolTest {};  // a server of its own: Shipper is saved

TEST_F(ParamDefaultValueTest, ADefaultValueIsReadByItsTypeAndStoredAsEveryLocaleReadsIt) {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  TfrmParam* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Shipper));  // Input, Text
  ASSERT_EQ(tool->cmbParamIMeth->Text(), QStringLiteral("Input"));
  auto refusal = [](const char* typed, bool whole, const char* type) {
    return QStringLiteral("Error: Default Value '%1' is not a %2: the Default Value of this %3 parameter is %4, "
                          "for example %5.")
        .arg(QLatin1String(typed), whole ? QStringLiteral("whole number") : QStringLiteral("number"),
             QLatin1String(type), whole ? QStringLiteral("a whole number") : QStringLiteral("a number"),
             whole ? QStringLiteral("25") : QStringLiteral("19,3"));
  };
  // The refusal of a type other than a number's: what it says beyond the typed text.
  const std::map<int, QString> says = {
      {BooleanType, QStringLiteral("is not True or False: the Default Value of this Boolean parameter is True or False, "
                                   "for example True.")},
      {DateTimeType, QStringLiteral("is not a date and time: the Default Value of this DateTime parameter is a date "
                                    "and, if wanted, a time, for example 31.12.2026 17:45:00.")},
      {DurationType, QStringLiteral("is not a duration: the Default Value of this Duration parameter is weeks, days, "
                                    "hours, minutes and seconds (w, d, h, m, s), for example 1d 4h 30m.")}};
  const struct {
    const char* Typed;
    int Type;
    const char* Stored;  // null: refused, the stored value as it was
    const char* Shown = nullptr;  // shown again in the user's form, where it is not as typed
  } rows[] = {
      {"1.2.27 17:45", DateTimeType, "2027/02/01 17:45:00", "01.02.2027 17:45:00"},
      {"31.2.27", DateTimeType, nullptr}, {"2.1.2027 25:00", DateTimeType, nullptr},
      {"2027/3/4 5:06:07", DateTimeType, "2027/03/04 05:06:07", "04.03.2027 05:06:07"},
      {"2027-03-04", DateTimeType, "2027/03/04 00:00:00"}, {"0m", DurationType, "0d"},
      {"90m", DurationType, "1h 30m"}, {"1,5h", DurationType, nullptr}, {"2 Tage", DurationType, nullptr},
      {"wahr", BooleanType, nullptr}, {" TRUE ", BooleanType, "1", "True"}, {"0", BooleanType, "0", "False"},
      {"1abc", IntegerType, nullptr}, {"2,5", IntegerType, nullptr}, {"inf", IntegerType, nullptr},
      {"1.000", IntegerType, "1000"}, {"-7", IntegerType, "-7"},      {"2,5", DecimalType, "2.5"},
      {"nan", CurrencyType, nullptr}, {"12,50", CurrencyType, "12.50"}, {"0,5", PercentType, "0.5"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Typed);
    if (DM->GetObjIntVal(ParamClass, Shipper, FactType) != r.Type) {
      ASSERT_NO_FATAL_FAILURE(Choose(tool, tool->cmbFactType, r.Type));
    }
    const QString before = Str(Shipper, Expression);
    Shown.clear();
    TypeAndLeave(tool, tool->memParamExpr, QString::fromLatin1(r.Typed));
    QApplication::processEvents();
    if (r.Stored) {
      EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
      EXPECT_EQ(Str(Shipper, Expression), QString::fromLatin1(r.Stored));
      if (r.Shown) {
        ASSERT_NO_FATAL_FAILURE(Select(tool, VoyageDays));
        ASSERT_NO_FATAL_FAILURE(Select(tool, Shipper));
        EXPECT_EQ(tool->memParamExpr->Text(), QString::fromLatin1(r.Shown));
      }
    } else if (says.count(r.Type)) {
      EXPECT_EQ(Shown, QStringList{QStringLiteral("Error: Default Value '%1' ").arg(QString::fromLatin1(r.Typed)) +
                                   says.at(r.Type)});
      EXPECT_EQ(Str(Shipper, Expression), before);
    } else {
      EXPECT_EQ(Shown, QStringList{refusal(r.Typed, r.Type == IntegerType,
                                           FactTypeNames[size_t(r.Type)])});
      EXPECT_EQ(Str(Shipper, Expression), before);
    }
  }
  Shown.clear();
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  EXPECT_EQ(ReadElsewhere(Shipper).at(7).Text, "0.5");
  // Shown in the user's form.
  Select(tool, Shipper);
  EXPECT_EQ(tool->memParamExpr->Text(), QStringLiteral("0,5"));

  // A default typed under Text, the type then made Integer: Save refuses it by name, nothing is sent.
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Shipper));
  ASSERT_NO_FATAL_FAILURE(Choose(tool, tool->cmbFactType, TextType));
  TypeAndLeave(tool, tool->memParamExpr, QStringLiteral("Ahoy"));
  ASSERT_NO_FATAL_FAILURE(Choose(tool, tool->cmbFactType, IntegerType));
  Shown.clear();
  Window->btnCommit->click();
  EXPECT_FALSE(Saved());
  EXPECT_EQ(Shown, QStringList{refusal("Ahoy", true, "Integer")});
  EXPECT_EQ(ReadElsewhere(Shipper).at(7).Text, "0.5");
}

}  // namespace

// The walk of a user on a server that speaks UTF-8: texts with accents and
// ideographs typed into a new and a stored parameter, a rename undone, a
// Refresh with changes pending, Save; another session reads the bytes as
// typed and the window shows them again after Save.
// A server of its own: the walk saves a new parameter, which would take the name the suite's other tests expect.
class ParamWalkTest : public ParamToolTest {};

TEST_F(ParamWalkTest, TextsBeyondLatinOneSurviveUndoRefreshAndSave) {
  ASSERT_TRUE(SpeakUtf8(FIni));
  TfrmParam* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  const QString display = QString::fromUtf8("Hafen caf\xc3\xa9 \xe5\x90\x8d");
  const QString entry = QString::fromUtf8("Welcher Kai? \xe5\x90\x8d\xe5\x89\x8d");
  tool->New();
  Leave(tool);
  const int created = tool->GetObjectKey();
  TypeAndLeave(tool, tool->edtDisplayName, display);
  TypeAndLeave(tool, tool->edtParamDesc, entry);
  EXPECT_EQ(Str(created, DisplayName), display) << "as typed";

  ASSERT_NO_FATAL_FAILURE(Select(tool, Shipper));
  const QString shipperName = Str(Shipper, NameFact), shipperDisplay = Str(Shipper, DisplayName);
  TypeAndLeave(tool, tool->edtParamName, QString::fromUtf8("Reederei\xc3\xa9"));
  EXPECT_EQ(tool->FindNode(ParamClass, Shipper)->Text(), QString::fromUtf8("Reederei\xc3\xa9"));
  Focus(tool->tvCurrent);
  tool->Undo();
  EXPECT_EQ(Str(Shipper, NameFact), shipperName);
  EXPECT_EQ(tool->FindNode(ParamClass, Shipper)->Text(), shipperName) << "the node follows the Undo";
  EXPECT_EQ(tool->edtParamName->Text(), shipperName);
  EXPECT_EQ(Str(created, DisplayName), display) << "Undo of one parameter leaves the other";

  ASSERT_NO_FATAL_FAILURE(Select(tool, created));
  Window->btnRefresh->click();
  Activate(tool);
  ASSERT_NE(tool->FindNode(ParamClass, created), nullptr) << "Refresh keeps the new parameter";
  EXPECT_EQ(Str(created, DisplayName), display);
  EXPECT_EQ(tool->edtDisplayName->Text(), display);

  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  const auto out = ReadElsewhere(created);
  ASSERT_GE(out.size(), 7u);
  EXPECT_EQ(QString::fromStdString(out.at(1).Text), display);
  EXPECT_EQ(QString::fromStdString(out.at(6).Text), entry);
  EXPECT_EQ(QString::fromStdString(ReadElsewhere(Shipper).at(0).Text), shipperName) << "the undone rename";
  EXPECT_EQ(QString::fromStdString(ReadElsewhere(Shipper).at(1).Text), shipperDisplay);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Shipper));
  ASSERT_NO_FATAL_FAILURE(Select(tool, created));
  EXPECT_EQ(tool->edtDisplayName->Text(), display) << "shown again as stored";
  EXPECT_EQ(tool->edtParamDesc->Text(), entry);
}
