// The User Prompt Tool through the real main window against the server: a
// new prompt written field by field, saved and read back by another session,
// a refused define; names of new prompts and copies; the checks of width,
// decimal places and default value as one table; DateTime defaults; the test
// in the data-entry dialog as one table; a Password default masked and never
// traced; the operation-button masks; screenshots.
#include <QApplication>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include "src/app/ConfigError.h"
#include "src/app/ConfigLoomstead.h"
#include "src/comp/QvStdCtrls.h"
#include "src/comp/ReadOnlyLook.h"
#include "src/data/RAdminObject.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgTrace.h"
#include "src/stubs/DiagnosticStubs.h"
#include "src/toolkit/TreeMarks.h"
#include "src/tools/prompt/PromptTool.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"
#include "support/Screenshots.h"
#include "support/ServerFixture.h"
#include "support/TraceCapture.h"
#include "support/WireSession.h"

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

[[maybe_unused]] auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

using W = WireSession;
using namespace prompt;

constexpr int PromptClass = 31;
// The starter prompts (server/seed/seed_parameters.cpp).
constexpr int CrewCount = 101, FreightRate = 102, PortList = 103, SailingDate = 104, SealCode = 105,
              ShiftPassword = 106, OldDockFee = 107, HolderName = 1234;
const QString StarterPassword = QStringLiteral("harbour-light-7");

// What the test dialog showed.
struct Shown_ {
  QString Caption, Ok, Cancel;
  QStringList Labels, Values;
  QList<QChar> Masks;
};

class PromptToolTest : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() {
    StartServer({QStringLiteral("--test-hooks")});
    if (HasFatalFailure()) return;
    AddUser(FServer->DbFile(), "reader", 1);
  }
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    RegisterPromptTool();
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  }
  void TearDown() override {
    ReleaseEdits();
    CloseMainWindow();
    RegisterToolWindow(PromptClass, {});
    QLocale::setDefault(QLocale::c());
  }
  int Answer(const DialogRequest& r) override {
    if (auto* picker = dynamic_cast<TfrmPrompt*>(r.Dialog)) return OnPicker ? OnPicker(*picker) : int(mrCancel);
    if (auto* d = dynamic_cast<TQvafrmResolvePrompt*>(r.Dialog)) {
      Shown_ s{d->Caption(), d->btnOK->Caption(), d->btnCancel->Caption(), {}, {}, {}};
      for (int i = 0; i < d->PromptCount(); ++i) {
        auto* label = d->findChild<TLabel*>(QStringLiteral("lblPrompt%1").arg(i));
        s.Labels << (label ? label->Caption() : QString());
        s.Values << d->PromptEdit(i)->Text();
        s.Masks << d->PromptEdit(i)->PasswordChar();
      }
      Tests.push_back(s);
      if (!Grab.isEmpty()) {
        EXPECT_TRUE(d->grab().save(ScreenshotPath(Grab)));
      }
      return mrCancel;
    }
    return MainWindowServerTest::Answer(r);
  }

  TfrmPrompt* Open(const QString& user = QStringLiteral("admin")) {
    LogIn({QStringLiteral("-nss")}, user);
    if (HasFatalFailure()) return nullptr;
    Window->show();
    DM = GetDataMan();
    for (TSpeedButton* b : Window->pnlToolsToolBar->Buttons())
      if (b->Tag() == PromptClass) b->click();
    QApplication::processEvents();
    auto* tool = dynamic_cast<TfrmPrompt*>(Window->ActiveConfigTool());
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
  void Lock(TfrmPrompt* tool) {
    Window->btnLock->click();
    Activate(tool);
  }
  static void Select(TfrmPrompt* tool, int key) {
    TTreeNode* node = tool->FindNode(PromptClass, key);
    ASSERT_NE(node, nullptr) << key;
    tool->pgcListView->SetActivePage(node->TreeView() == tool->tvObsolete ? tool->tsObsolete : tool->tsCurrent);
    node->TreeView()->SetSelected(node);
    QApplication::processEvents();
  }
  static void Leave(TfrmPrompt* tool) { Focus(tool->edtObjKey); }
  static void Type(TEdit* edit, const QString& text) {
    Focus(edit);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
  }
  static void TypeAndLeave(TfrmPrompt* tool, TEdit* edit, const QString& text) {
    Type(edit, text);
    Leave(tool);
  }
  static void Choose(TfrmPrompt* tool, int dataType) {
    Focus(tool->cmbDataType);
    const int i = tool->cmbDataType->Items().IndexOfObject(dataType);
    ASSERT_GE(i, 0) << dataType;
    tool->cmbDataType->SetItemIndex(i);
    tool->cmbDataType->OnChange(tool->cmbDataType);  // as a choice of the user's
    Leave(tool);
  }
  static void Click(TfrmPrompt* tool, QAbstractButton* button) {
    Focus(button);
    button->click();
    Leave(tool);
  }
  QString Str(int key, int fact) const {
    QString text;
    DM->GetObjStrVal(PromptClass, key, fact, text);
    return text;
  }
  int Int(int key, int fact) const { return DM->GetObjIntVal(PromptClass, key, fact); }
  bool Saved() const {
    if (TfrmConfigError* form = Window->ErrorForm())
      for (int i = 0; i < form->RowCount(); ++i)
        if (form->RowText(i, 3) == QStringLiteral("The commit process was successful")) return true;
    return false;
  }
  std::vector<nqw::wire::Value> ReadElsewhere(int key) {
    WireSession other;
    std::string error;
    std::vector<nqw::wire::Value> out;
    EXPECT_TRUE(other.Login(*FServer, "reader", error)) << error;
    EXPECT_EQ(other.Call("KVO_GetFullPrompt", {W::Int(other.SessionId), W::Int(key)}, &out, &error), 0) << error;
    other.Logout();
    return out;
  }

  TRDataMan* DM = nullptr;
  std::function<int(TfrmPrompt&)> OnPicker;
  std::vector<Shown_> Tests;
  QString Grab;  // a file name: the test dialog's picture is saved there
};

TEST_F(PromptToolTest, ANewPromptIsWrittenSavedAndReadBackAndARefusedDefineKeepsTheEdits) {
  TfrmPrompt* tool = Open();
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->Caption(), QStringLiteral("User Prompt Tool"));
  EXPECT_EQ(tool->HelpContext, 10017);
  EXPECT_FALSE(tool->IsPlaceholder());
  const qsizetype mark = FServer->CallLog().size();
  Lock(tool);
  tool->New();
  const int key = tool->GetObjectKey();
  ASSERT_GT(key, 0);
  EXPECT_EQ(tool->edtName->Text(), QStringLiteral("New User Prompt"));
  EXPECT_EQ(tool->edtPString->Text(), QStringLiteral("New User Prompt Value"));
  EXPECT_EQ(tool->edtDesc->Text(), QStringLiteral("New User Prompt Description"));
  EXPECT_EQ(tool->cmbDataType->Text(), QStringLiteral("String"));
  EXPECT_TRUE(tool->rdbPolicyLogin->Checked());
  Leave(tool);  // ends the label editing

  TypeAndLeave(tool, tool->edtName, QStringLiteral("TideHeight"));
  EXPECT_EQ(Str(key, DisplayName), QStringLiteral("TideHeight"));
  TypeAndLeave(tool, tool->edtDisplayName, QStringLiteral("Tide height"));
  TypeAndLeave(tool, tool->edtDesc, QStringLiteral("Asked before sailing"));
  Click(tool, tool->rdbPolicyEach);
  TypeAndLeave(tool, tool->edtPString, QStringLiteral("Tide height in metres"));
  Choose(tool, pdtDouble);
  EXPECT_TRUE(tool->edtScale->isEnabled());
  EXPECT_EQ(tool->lblDefault->Caption(), QStringLiteral("Default Value (floating-point number,eg 19.3 or 1.7e-5)"));
  TypeAndLeave(tool, tool->edtWidth, QStringLiteral("8"));
  TypeAndLeave(tool, tool->edtScale, QStringLiteral("2"));
  TypeAndLeave(tool, tool->edtPDefault, QStringLiteral("3.75"));
  Click(tool, tool->chkMand);

  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  QStringList calls;
  for (const QString& line : FServer->CallLog().mid(mark)) {
    if (line.contains(QRegularExpression(QStringLiteral("^KVO_LockObject .* 2=31 3=0")))) calls << QStringLiteral("lock 0");
    if (line.startsWith(QStringLiteral("KVO_DefinePrompt"))) calls << line.section(u' ', 0, 0);
  }
  EXPECT_EQ(calls, QStringList({"lock 0", "KVO_DefinePrompt"})) << FServer->CallLog().mid(mark).join(u'\n').toStdString();
  const auto out = ReadElsewhere(key);
  ASSERT_GE(out.size(), 11u);
  EXPECT_EQ(out.at(0).Text, "TideHeight");
  EXPECT_EQ(out.at(1).Text, "Tide height");
  EXPECT_EQ(out.at(2).Int, 3);
  EXPECT_EQ(out.at(3).Text, "Tide height in metres");
  EXPECT_EQ(out.at(4).Text, "3.75");
  EXPECT_EQ(out.at(5).Int, pdtDouble);
  EXPECT_EQ(out.at(6).Int, 1);
  EXPECT_EQ(out.at(7).Int, 8);
  EXPECT_EQ(out.at(8).Int, 2);
  EXPECT_EQ(out.at(10).Text, "Asked before sailing");

  // A define the server refuses fails the commit, stores nothing and keeps the edits.
  Lock(tool);
  Select(tool, key);
  TypeAndLeave(tool, tool->edtDisplayName, QStringLiteral("Tide, high water"));
  Select(tool, CrewCount);
  QString error;
  ASSERT_EQ(DIAG_FailNext(QStringLiteral("KVO_DefinePrompt"), 1, QStringLiteral("Refused by the test"), error), 0);
  Window->btnCommit->click();
  EXPECT_FALSE(Saved());
  EXPECT_EQ(ReadElsewhere(key).at(1).Text, "Tide height");
  EXPECT_TRUE(DM->IsModified(PromptClass, key));
  int failing = key;
  tool->FocusOnError(PromptClass, 0, failing, {});
  EXPECT_EQ(tool->tvCurrent->Selected(), tool->FindNode(PromptClass, key));
  EXPECT_EQ(tool->edtDisplayName->Text(), QStringLiteral("Tide, high water"));
  Shown.clear();
  int vanished = 99999;
  tool->FocusOnError(PromptClass, 0, vanished, {});
  EXPECT_EQ(Shown, QStringList{QStringLiteral("Object 99999 is invalid.")});
}

// The tool's Lock holds every prompt: the tree marks each as locked at once, with nothing changed yet.
// Slip: only an object locked by itself is marked, so the lock shows first when a change locks the object.
TEST_F(PromptToolTest, ALockIsMarkedInTheTreeAtOnce) {
  TfrmPrompt* tool = Open();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(Select(tool, FreightRate));
  auto marks = [&](int key) {
    const QRect row = tool->tvCurrent->visualItemRect(tool->FindNode(PromptClass, key));
    return tool->tvCurrent->viewport()->grab(QRect(row.right() - 40, row.top(), 40, row.height())).toImage();
  };
  const QImage selected = marks(FreightRate), other = marks(SailingDate);
  Lock(tool);
  EXPECT_NE(marks(FreightRate), selected);
  EXPECT_NE(marks(SailingDate), other);
  EXPECT_TRUE(NodeMarksOf(tool->tvCurrent, tool->FindNode(PromptClass, SailingDate)).Locked);
}

// Rename ended with the name as it was (Return, or a click elsewhere) changes nothing: the object is not
// pending, beside an edit of another prompt that is. Slip: the unchanged name written back marks the
// object changed, and Save would store it.
TEST_F(PromptToolTest, ARenameEndedWithTheSameNameChangesNothing) {
  TfrmPrompt* tool = Open();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(Select(tool, FreightRate));
  Lock(tool);
  TypeAndLeave(tool, tool->edtDesc, QStringLiteral("Per tonne"));
  ASSERT_TRUE(DM->IsModified(PromptClass, FreightRate));
  ASSERT_NO_FATAL_FAILURE(Select(tool, SailingDate));
  for (const bool byReturn : {true, false}) {
    SCOPED_TRACE(byReturn ? "Return" : "click elsewhere");
    tool->Rename();
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : tool->tvCurrent->findChildren<QLineEdit*>())
      if (e->isVisible()) editor = e;
    ASSERT_NE(editor, nullptr);
    if (byReturn) QTest::keyClick(editor, Qt::Key_Return);
    else Focus(tool->edtDesc);
    QApplication::processEvents();
    EXPECT_FALSE(tool->tvCurrent->IsEditing());
    EXPECT_EQ(tool->FindNode(PromptClass, SailingDate)->Text(), QStringLiteral("SailingDate"));
    EXPECT_FALSE(DM->IsModified(PromptClass, SailingDate));
    EXPECT_FALSE(NodeMarksOf(tool->tvCurrent, tool->FindNode(PromptClass, SailingDate)).Changed);
  }
  EXPECT_TRUE(DM->IsModified(PromptClass, FreightRate));
}

TEST_F(PromptToolTest, NewAndCopiedPromptsAreNamedByTheirPatternsAndARenameCarriesAnEqualDisplayName) {
  TfrmPrompt* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  tool->New();
  Leave(tool);
  const int first = tool->GetObjectKey();
  tool->New();
  Leave(tool);
  EXPECT_EQ(Str(first, NameFact), QStringLiteral("New User Prompt"));
  EXPECT_EQ(Str(tool->GetObjectKey(), NameFact), QStringLiteral("New User Prompt 2"));
  EXPECT_EQ(Str(tool->GetObjectKey(), EntryText), QStringLiteral("New User Prompt 2 Value"));
  for (const QString& expected : {QStringLiteral("Copy of CrewCount"), QStringLiteral("Copy 2 of CrewCount")}) {
    ASSERT_NO_FATAL_FAILURE(Select(tool, CrewCount));
    tool->CopyObject();
    Leave(tool);
    EXPECT_EQ(Str(tool->GetObjectKey(), NameFact), expected);
  }
  ASSERT_NO_FATAL_FAILURE(Select(tool, SealCode));
  TypeAndLeave(tool, tool->edtDisplayName, QStringLiteral("Seal"));
  TypeAndLeave(tool, tool->edtName, QStringLiteral("SealNumber"));
  EXPECT_EQ(Str(SealCode, DisplayName), QStringLiteral("Seal"));  // it differed: it stays
  ASSERT_NO_FATAL_FAILURE(Select(tool, first));
  Shown.clear();
  TypeAndLeave(tool, tool->edtName, QString());
  EXPECT_EQ(Shown, QStringList{QStringLiteral("Error: Invalid Name.")});
  EXPECT_EQ(tool->edtName->Text(), QStringLiteral("New User Prompt"));
}

// Each row starts from a starter prompt, types into one control and leaves
// it; the row tells what was stored, what was said and where the focus went.
TEST_F(PromptToolTest, WidthDecimalPlacesAndDefaultValueAreChecked) {
  TfrmPrompt* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  const QString decimals = QStringLiteral("Error: Default value is invalid, must be a decimal number; check decimal places");
  const QString binary = QStringLiteral("Error: Default value is invalid, must be binary (hexadecimal digits)");
  struct Case {
    const char* name;
    int key;
    std::function<void()> edit;
    QString message;  // empty: accepted
    QWidget* focus;   // where a refusal leaves the focus
    std::function<void()> check;
  };
  const Case cases[] = {
      {"no entry text, when the prompt is left", CrewCount,
       [&] {
         TypeAndLeave(tool, tool->edtPString, QString());
         tool->ValidateChanges();
       },
       QStringLiteral("Error: Prompt entry text is required"), tool->edtPString,
       [&] { EXPECT_TRUE(DM->IsNull(PromptClass, CrewCount, EntryText)); }},
      {"width 0", CrewCount, [&] { TypeAndLeave(tool, tool->edtWidth, QStringLiteral("0")); }, {}, nullptr,
       [&] { EXPECT_EQ(Int(CrewCount, Width), 0); }},
      {"width -1", CrewCount, [&] { TypeAndLeave(tool, tool->edtWidth, QStringLiteral("-1")); },
       QStringLiteral("Error: Field width is invalid, must be a positive number"), tool->edtWidth,
       [&] { EXPECT_EQ(Int(CrewCount, Width), 4); }},
      {"width 12a", CrewCount, [&] { TypeAndLeave(tool, tool->edtWidth, QStringLiteral("12a")); },
       QStringLiteral("Error: Field width is invalid, must be a positive number"), tool->edtWidth,
       [&] { EXPECT_EQ(tool->edtWidth->Text(), QStringLiteral("4")); }},
      {"scale 14", FreightRate, [&] { TypeAndLeave(tool, tool->edtScale, QStringLiteral("14")); }, {}, nullptr,
       [&] { EXPECT_EQ(Int(FreightRate, Decimals), 14); }},
      {"scale 15", FreightRate, [&] { TypeAndLeave(tool, tool->edtScale, QStringLiteral("15")); },
       QStringLiteral("Error: Field scale is invalid, must be between 0 and 14 inclusive"), tool->edtScale,
       [&] { EXPECT_EQ(Int(FreightRate, Decimals), 2); }},
      {"Double 1.25", FreightRate, [&] { TypeAndLeave(tool, tool->edtPDefault, QStringLiteral("1.25")); }, {},
       nullptr, nullptr},
      {"Double 1.255", FreightRate, [&] { TypeAndLeave(tool, tool->edtPDefault, QStringLiteral("1.255")); }, decimals,
       tool->edtPDefault, [&] { EXPECT_EQ(Str(FreightRate, DefaultValue), QStringLiteral("1.255")); }},
      {"Double -1.5", FreightRate, [&] { TypeAndLeave(tool, tool->edtPDefault, QStringLiteral("-1.5")); }, decimals,
       tool->edtPDefault, nullptr},
      {"Double xx", FreightRate, [&] { TypeAndLeave(tool, tool->edtPDefault, QStringLiteral("xx")); },
       QStringLiteral("Error: Default value is invalid, must be a floating-point number"), tool->edtPDefault, nullptr},
      {"Double of 0 places takes any float", FreightRate,
       [&] {
         TypeAndLeave(tool, tool->edtScale, QStringLiteral("0"));
         TypeAndLeave(tool, tool->edtPDefault, QStringLiteral("-1.7e-5"));
       },
       {}, nullptr, nullptr},
      {"Binary 12 9a ff", SealCode, [&] { TypeAndLeave(tool, tool->edtPDefault, QStringLiteral("12 9a ff")); }, {},
       nullptr, nullptr},
      {"Binary 12 9", SealCode, [&] { TypeAndLeave(tool, tool->edtPDefault, QStringLiteral("12 9")); }, binary,
       tool->edtPDefault, nullptr},
      {"Binary xy", SealCode, [&] { TypeAndLeave(tool, tool->edtPDefault, QStringLiteral("xy")); }, binary,
       tool->edtPDefault, nullptr},
      {"Integer 12x", CrewCount, [&] { TypeAndLeave(tool, tool->edtPDefault, QStringLiteral("12x")); },
       QStringLiteral("Error: Default value is invalid, must be an integer"), tool->edtPDefault, nullptr},
      {"Double of 2 places to Integer writes 0 places, then checks 12.50", FreightRate, [&] { Choose(tool, pdtInteger); },
       QStringLiteral("Error: Default value is invalid, must be an integer"), tool->edtPDefault,
       [&] {
         EXPECT_EQ(Int(FreightRate, Decimals), 0);
         EXPECT_EQ(tool->edtScale->Text(), QStringLiteral("0"));
         EXPECT_FALSE(tool->edtScale->isEnabled());
       }},
      {"a typed date is stored in the stored form and shown back", SailingDate,
       [&] { TypeAndLeave(tool, tool->edtPDefault, QStringLiteral("02/04/2026 07:05:09")); }, {}, nullptr,
       [&] {
         EXPECT_EQ(Str(SailingDate, DefaultValue), QStringLiteral("2026/04/02 07:05:09"));
         EXPECT_EQ(tool->edtPDefault->Text(), QStringLiteral("02/04/2026 07:05:09"));
       }},
      {"midnight is shown without time", SailingDate,
       [&] { TypeAndLeave(tool, tool->edtPDefault, QStringLiteral("15/03/2026")); }, {}, nullptr,
       [&] {
         EXPECT_EQ(Str(SailingDate, DefaultValue), QStringLiteral("2026/03/15 00:00:00"));
         EXPECT_EQ(tool->edtPDefault->Text(), QStringLiteral("15/03/2026"));
       }},
      {"not a date", SailingDate, [&] { TypeAndLeave(tool, tool->edtPDefault, QStringLiteral("soon")); },
       QStringLiteral("Error: Default value is invalid, must be a date"), tool->edtPDefault, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(Select(tool, c.key));
    Shown.clear();
    c.edit();
    if (c.message.isEmpty()) {
      EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
    } else {
      EXPECT_EQ(Shown, QStringList{c.message});
      QApplication::processEvents();  // the box gives the window its activation back
      EXPECT_EQ(QApplication::focusWidget(), c.focus);
    }
    if (c.check) c.check();
    if (c.focus == tool->edtPDefault) {
      // The default stays pending and focused; the prompt cannot be left until it is right.
      EXPECT_EQ(tool->PendingTag(), tool->edtPDefault->Tag());
      Shown.clear();
      Select(tool, PortList);
      EXPECT_EQ(tool->GetObjectKey(), c.key);
      EXPECT_EQ(Shown.size(), 1);
    }
    Focus(tool->tvCurrent);
    tool->Undo();
    EXPECT_FALSE(DM->IsModified(PromptClass, c.key));
  }
}

// Each row shows a prompt in the test dialog; the record is the one the
// dialog read, the rows what it showed.
TEST_F(PromptToolTest, TheTestShowsThePromptInTheDataEntryDialog) {
  TfrmPrompt* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  QString caption;
  DM->GetNames(50);
  DM->GetFullObject(50, 40728, false, false);
  DM->GetObjStrVal(50, 40728, 194, caption);
  ASSERT_FALSE(caption.isEmpty());
  const QChar mask = TQvafrmResolvePrompt::PasswordCharacter();
  struct Case {
    const char* name;
    int key;
    std::function<void()> edit;
    QString record;  // when not empty
    QStringList labels, values;  // one row each; none: no dialog, "Error in prompt definition"
  };
  const Case cases[] = {
      {"a plain record", HolderName, nullptr, QStringLiteral("1234,Name,20,,3,0,0,0;"), {QStringLiteral("Name")}, {QString()}},
      {"escaped texts read back exactly", PortList,
       [&] { TypeAndLeave(tool, tool->edtPString, QStringLiteral("a,b;c\\d")); },
       QStringLiteral("103,a\\,b\\;c\\\\d,60,,3,0,0,0;"), {QStringLiteral("a,b;c\\d")}, {QString()}},
      {"a stored date the dialog reads", SailingDate, nullptr, QStringLiteral("104,Sailing date,19,2026/03/14 21:30:00,4,1,0,0;"),
       {QStringLiteral("Sailing date")}, {QStringLiteral("14/03/2026 21:30:00")}},
      {"a date the dialog cannot read", SailingDate,
       [&] {
         ASSERT_TRUE(DM->SetObjVal(PromptClass, SailingDate, DefaultValue, 0, QStringLiteral("14.03.2026")));
         tool->ShowDetails();
         EXPECT_EQ(tool->edtPDefault->Text(), QStringLiteral("14.03.2026"));  // as stored
       },
       {}, {}, {}},
      {"a password", ShiftPassword, nullptr, {}, {QStringLiteral("Shift password")}, {StarterPassword}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(Select(tool, c.key));
    if (c.edit) c.edit();
    if (!c.record.isEmpty()) {
      EXPECT_EQ(tool->TestRecord(), c.record);
    }
    Tests.clear();
    Shown.clear();
    tool->btnTest->click();
    if (c.labels.isEmpty()) {
      EXPECT_TRUE(Tests.empty());
      EXPECT_EQ(Shown, QStringList{QStringLiteral("Error in prompt definition")});
    } else {
      ASSERT_EQ(Tests.size(), 1u);
      EXPECT_EQ(Tests[0].Caption, caption);
      EXPECT_EQ(Tests[0].Ok, MakeMenuCaption(QStringLiteral("OK")));  // 40715
      EXPECT_EQ(Tests[0].Cancel, MakeMenuCaption(QStringLiteral("Cancel")));  // 40716
      EXPECT_EQ(Tests[0].Labels, c.labels);
      EXPECT_EQ(Tests[0].Values, c.values);
      EXPECT_EQ(Tests[0].Masks.at(0), c.key == ShiftPassword ? mask : QChar());
    }
    Focus(tool->tvCurrent);
    tool->Undo();
  }
}

// A Password prompt's default is masked in the tool and never reaches the trace.
TEST_F(PromptToolTest, APasswordDefaultIsMaskedAndNeverTraced) {
  CapturingObserver trace;
  QvgTrace()->SetActive(true);
  QvgTrace()->SetFlags(0xFFFFFFFFu);
  QvgTrace()->AddObserver(&trace);
  TfrmPrompt* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, ShiftPassword));
  EXPECT_EQ(tool->edtPDefault->PasswordChar(), TQvafrmResolvePrompt::PasswordCharacter());
  EXPECT_EQ(tool->edtPDefault->Text(), StarterPassword);  // masked, not changed
  EXPECT_NE(tool->edtPDefault->displayText(), StarterPassword);
  TypeAndLeave(tool, tool->edtPDefault, QStringLiteral("tide-turns-9"));
  Grab = QStringLiteral("prompt-test-password.png");
  tool->btnTest->click();
  Grab.clear();
  ASSERT_EQ(Tests.size(), 1u);
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  ASSERT_NO_FATAL_FAILURE(Select(tool, CrewCount));
  EXPECT_EQ(tool->edtPDefault->PasswordChar(), QChar());
  QvgTrace()->RemoveObserver(&trace);
  QvgTrace()->SetActive(false);
  const QStringList lines = trace.Lines();
  EXPECT_FALSE(lines.isEmpty());
  for (const QString& secret : {StarterPassword, QStringLiteral("tide-turns-9")})
    EXPECT_FALSE(lines.join(u'\n').contains(secret)) << secret.toStdString();
}

TEST_F(PromptToolTest, OperationButtonMasksAndAReadersReadOnlyWindow) {
  {
    TfrmPrompt* tool = Open(QStringLiteral("reader"));
    ASSERT_NE(tool, nullptr);
    ASSERT_NO_FATAL_FAILURE(Select(tool, CrewCount));
    Focus(tool->tvCurrent);
    tool->UpdateOpButtons();
    EXPECT_EQ(tool->OpButtons(), 776);
    for (TEdit* e : {tool->edtName, tool->edtDisplayName, tool->edtDesc, tool->edtPString, tool->edtPDefault,
                     tool->edtWidth, tool->edtScale})
      EXPECT_TRUE(e->ReadOnly()) << e->objectName().toStdString();
    EXPECT_TRUE(tool->cmbDataType->ReadOnly());
    EXPECT_TRUE(tool->chkMand->ReadOnly());
    EXPECT_FALSE(tool->rdbPolicyEach->isEnabled());
    EXPECT_TRUE(tool->btnTest->isEnabled());
    ReleaseEdits();
    CloseMainWindow();
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  }
  TfrmPrompt* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  const struct Case {
    const char* name;
    int key;
    bool tree, modify;
    quint16 mask;
  } cases[] = {
      {"current, tree", CrewCount, true, false, 938},       {"current, tree, modified", CrewCount, true, true, 1002},
      {"current, edit", CrewCount, false, false, 958},      {"current, edit, modified", CrewCount, false, true, 1022},
      {"obsolete, tree", OldDockFee, true, false, 802},     {"obsolete, edit", OldDockFee, false, false, 814},
  };
  // A system prompt (a key within the class's core keys) is read-only; neither Rename nor Make Obsolete.
  ASSERT_NO_FATAL_FAILURE(Select(tool, 1));
  EXPECT_TRUE(tool->edtName->ReadOnly());
  EXPECT_TRUE(tool->edtPDefault->ReadOnly());
  EXPECT_FALSE(tool->rdbPolicyLogin->isEnabled());
  Focus(tool->tvCurrent);
  tool->UpdateOpButtons();
  EXPECT_EQ(tool->OpButtons(), 938 & ~(obRecycle | obRename));
  // Locked but not changed yet: Undo is offered.
  ASSERT_NO_FATAL_FAILURE(Select(tool, CrewCount));
  ASSERT_EQ(tool->BeginUpdates(PromptClass, CrewCount), 1);
  Focus(tool->tvCurrent);
  tool->UpdateOpButtons();
  EXPECT_EQ(tool->OpButtons(), 938 | 64);
  tool->Undo();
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
}

// Where the date separator is not "/", a typed date is still stored in the
// one form the data-entry dialog reads.
TEST_F(PromptToolTest, ADateTypedWithAnotherSeparatorIsStoredInTheFormTheDialogReads) {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  TfrmPrompt* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, SailingDate));
  EXPECT_EQ(tool->edtPDefault->Text(), QStringLiteral("14.03.2026 21:30:00"));
  TypeAndLeave(tool, tool->edtPDefault, QStringLiteral("02.04.2026 07:05:09"));
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
  EXPECT_EQ(Str(SailingDate, DefaultValue), QStringLiteral("2026/04/02 07:05:09"));
  tool->btnTest->click();
  ASSERT_EQ(Tests.size(), 1u) << Shown.join(u'|').toStdString();
  EXPECT_EQ(Tests[0].Values, QStringList{QStringLiteral("02.04.2026 07:05:09")});
}

// Defaults typed as each locale writes them: a decimal with the locale's separator (within the
// decimal places), a date with one-digit day and month and a two-digit year by the cut-off; the hint
// shows the locale's separator. Read back by a second session after Save. Slips: "3,5" refused as
// "must be a decimal number" in de_DE, "1.2.26" and en_GB's "10/12/25" refused, "eg 19.3" in a German
// session.
TEST_F(PromptToolTest, DefaultsTypedAsEachLocaleWritesThemAreTaken) {
  struct Case {
    QLocale Locale;
    QString Decimal, Hint, Date;
    std::string StoredDate;
  };
  const Case cases[] = {
      {QLocale(QLocale::German, QLocale::Germany), "3,5", "eg 19,3 or 1,7e-5", "1.2.26", "2026/02/01 00:00:00"},
      {QLocale(QLocale::English, QLocale::UnitedKingdom), "3.5", "eg 19.3 or 1.7e-5", "10/12/25",
       "2025/12/10 00:00:00"},
      {QLocale(QLocale::English, QLocale::UnitedStates), "3.5", "eg 19.3 or 1.7e-5", "2/1/26 2:30 PM",
       "2026/02/01 14:30:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Locale.name().toStdString());
    QLocale::setDefault(c.Locale);
    TfrmPrompt* tool = Open();
    ASSERT_NE(tool, nullptr);
    Lock(tool);
    ASSERT_NO_FATAL_FAILURE(Select(tool, SailingDate));  // pending before the decimal: a date typed
    TypeAndLeave(tool, tool->edtPDefault, c.Date);
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
    ASSERT_NO_FATAL_FAILURE(Select(tool, FreightRate));
    EXPECT_TRUE(tool->lblDefault->Caption().endsWith(QStringLiteral("(floating-point number,") + c.Hint + u')'))
        << tool->lblDefault->Caption().toStdString();
    TypeAndLeave(tool, tool->edtPDefault, c.Decimal);
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
    Leave(tool);
    Window->btnCommit->click();
    ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
    // Stored with a point in every locale (slip: "3,5" stored as typed, which a session in English
    // reads as no number), shown again with the user's separator.
    EXPECT_EQ(ReadElsewhere(FreightRate).at(4).Text, "3.5");
    EXPECT_EQ(ReadElsewhere(SailingDate).at(4).Text, c.StoredDate);
    ASSERT_NO_FATAL_FAILURE(Select(tool, SailingDate));
    ASSERT_NO_FATAL_FAILURE(Select(tool, FreightRate));
    EXPECT_EQ(tool->edtPDefault->Text(), c.Decimal);
    ReleaseEdits();
    CloseMainWindow();
    Shown.clear();
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  }
}

// The hint's own example of an exponent form is taken at any decimal places: the places count the
// digits typed after the separator (the mantissa's), which are kept as typed whatever the exponent; a
// mantissa with more is refused by name, as are "inf" and "nan". The Test dialog shows a default in
// the user's form. Read back by a second session. Slips: "1,7e-5" refused at 2, 6 and 9 places, "3.5"
// shown in a German session's dialog, "nan" stored as a default.
TEST_F(PromptToolTest, TheHintsExponentExampleIsTakenAtAnyDecimalPlacesAndTheTestShowsTheUsersForm) {
  const QString decimals = QStringLiteral("Error: Default value is invalid, must be a decimal number; check decimal places");
  const QString floating = QStringLiteral("Error: Default value is invalid, must be a floating-point number");
  struct Case {
    QLocale Locale;
    QString Example, TooFine, Plain;
  };
  const Case cases[] = {
      {QLocale(QLocale::German, QLocale::Germany), "1,7e-5", "1,234e-5", "3,5"},
      {QLocale(QLocale::English, QLocale::UnitedStates), "1.7e-5", "1.234e-5", "3.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Locale.name().toStdString());
    QLocale::setDefault(c.Locale);
    TfrmPrompt* tool = Open();
    ASSERT_NE(tool, nullptr);
    Lock(tool);
    ASSERT_NO_FATAL_FAILURE(Select(tool, FreightRate));
    for (const char* places : {"2", "6", "9"}) {
      SCOPED_TRACE(places);
      TypeAndLeave(tool, tool->edtScale, QLatin1String(places));
      Shown.clear();
      TypeAndLeave(tool, tool->edtPDefault, c.Example);
      EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
      EXPECT_EQ(Str(FreightRate, DefaultValue), QStringLiteral("1.7e-5"));
    }
    TypeAndLeave(tool, tool->edtScale, QStringLiteral("2"));
    for (const auto& [typed, refusal] : {std::pair{c.TooFine, decimals}, std::pair{QStringLiteral("nan"), floating},
                                         std::pair{QStringLiteral("-inf"), floating}}) {
      SCOPED_TRACE(typed.toStdString());
      Shown.clear();
      TypeAndLeave(tool, tool->edtPDefault, typed);
      EXPECT_EQ(Shown, QStringList{refusal});
      EXPECT_EQ(QApplication::focusWidget(), tool->edtPDefault);
      Shown.clear();
      TypeAndLeave(tool, tool->edtPDefault, c.Example);  // mended
      EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
      EXPECT_EQ(Str(FreightRate, DefaultValue), QStringLiteral("1.7e-5"));
    }
    Window->btnCommit->click();
    ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
    EXPECT_EQ(ReadElsewhere(FreightRate).at(4).Text, "1.7e-5");
    EXPECT_EQ(ReadElsewhere(FreightRate).at(8).Int, 2);

    Lock(tool);
    ASSERT_NO_FATAL_FAILURE(Select(tool, FreightRate));
    TypeAndLeave(tool, tool->edtPDefault, c.Plain);
    EXPECT_EQ(Str(FreightRate, DefaultValue), QStringLiteral("3.5"));
    Tests.clear();
    tool->btnTest->click();
    ASSERT_EQ(Tests.size(), 1u) << Shown.join(u'|').toStdString();
    EXPECT_EQ(Tests[0].Values, QStringList{c.Plain});
    ReleaseEdits();
    CloseMainWindow();
    Shown.clear();
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  }
}

// Refresh in a German session with work pending (a decimal default typed and left, a new prompt, the
// lock) while a date default is still being typed: the typed date is written first and shown as the
// locale writes it, the pending work stays, and Save stores each default in the form every session reads.
// Slips: the stored text shown over the date being typed; the decimal shown again as stored ("3.5").
class PromptRefreshTest : public PromptToolTest {};  // a server of its own: the new prompt is saved

TEST_F(PromptRefreshTest, InAGermanSessionItKeepsWhatIsPendingAndTheDefaultBeingTyped) {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  TfrmPrompt* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, FreightRate));
  TypeAndLeave(tool, tool->edtPDefault, QStringLiteral("3,5"));
  tool->New();
  const int made = tool->GetObjectKey();
  ASSERT_GT(made, 0);
  Leave(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, SailingDate));
  Type(tool->edtPDefault, QStringLiteral("1.2.26"));
  ASSERT_TRUE(tool->edtPDefault->hasFocus());

  Shown.clear();
  Window->btnRefresh->click();
  Activate(tool);
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
  EXPECT_EQ(tool->GetObjectKey(), SailingDate);
  EXPECT_EQ(tool->edtPDefault->Text(), QStringLiteral("01.02.2026"));
  EXPECT_EQ(Str(SailingDate, DefaultValue), QStringLiteral("2026/02/01 00:00:00"));
  ASSERT_NE(tool->FindNode(PromptClass, made), nullptr);
  ASSERT_NO_FATAL_FAILURE(Select(tool, FreightRate));
  EXPECT_EQ(tool->edtPDefault->Text(), QStringLiteral("3,5"));
  EXPECT_EQ(Str(FreightRate, DefaultValue), QStringLiteral("3.5"));

  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  EXPECT_EQ(ReadElsewhere(FreightRate).at(4).Text, "3.5");
  EXPECT_EQ(ReadElsewhere(SailingDate).at(4).Text, "2026/02/01 00:00:00");
}

// Cancel drops a new prompt and an edit; an invalid default keeps the window from closing.
TEST_F(PromptToolTest, CancelDropsTheEditsAndAnInvalidDefaultKeepsTheWindowOpen) {
  TfrmPrompt* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  tool->New();
  Leave(tool);
  const int created = tool->GetObjectKey();
  ASSERT_NO_FATAL_FAILURE(Select(tool, CrewCount));
  TypeAndLeave(tool, tool->edtName, QStringLiteral("Crew"));
  YesAnswer = mrYes;
  Window->btnCancel->click();
  YesAnswer = mrNone;
  Activate(tool);
  EXPECT_FALSE(DM->IsClassLocked(PromptClass));
  EXPECT_EQ(tool->FindNode(PromptClass, created), nullptr);
  EXPECT_EQ(Str(CrewCount, NameFact), QStringLiteral("CrewCount"));
  EXPECT_EQ(tool->FindNode(PromptClass, CrewCount)->Text(), QStringLiteral("CrewCount"));
  EXPECT_EQ(tool->OpButtons(), 776);

  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, CrewCount));
  TypeAndLeave(tool, tool->edtPDefault, QStringLiteral("many"));
  Shown.clear();
  Window->btnCommit->click();
  EXPECT_FALSE(Saved());
  EXPECT_EQ(WireSession::ReadFactsElsewhere(*FServer, "reader", PromptClass, CrewCount, {DefaultValue}).at(DefaultValue),
            "12");
  EXPECT_TRUE(Shown.contains(QStringLiteral("Error: Default value is invalid, must be an integer")))
      << Shown.join(u'|').toStdString();
  Activate(tool);
  Shown.clear();
  const QPointer<QWidget> window(tool);
  tool->Close();
  QApplication::processEvents();
  EXPECT_TRUE(tool->isVisible());
  EXPECT_EQ(Shown, QStringList{QStringLiteral("Error: Default value is invalid, must be an integer")});
  EXPECT_TRUE(tool->isVisible());
  TypeAndLeave(tool, tool->edtPDefault, QStringLiteral("14"));
  tool->Close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull() || !window->isVisible());
}

// Another session holds the object: typing into it shows the server's refusal and changes nothing.
TEST_F(PromptToolTest, AnObjectAnotherSessionHoldsIsNotChanged) {
  TfrmPrompt* tool = Open();
  ASSERT_NE(tool, nullptr);
  WireSession holder;
  std::string error;
  ASSERT_TRUE(holder.Login(*FServer, "reader", error)) << error;
  std::vector<nqw::wire::Value> out;
  ASSERT_EQ(holder.Call("KVO_LockObject", {W::Int(holder.OperatorId), W::Int(PromptClass), W::Int(CrewCount)}, &out), 0)
      << holder.ErrorText();
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, CrewCount));
  const QString before = Str(CrewCount, DefaultValue);
  Shown.clear();
  Focus(tool->edtPDefault);
  QTest::keyClicks(tool->edtPDefault, QStringLiteral("9"));
  Leave(tool);
  ASSERT_EQ(Shown.size(), 1);
  EXPECT_TRUE(Shown[0].contains(QStringLiteral("is locked by reader"))) << Shown[0].toStdString();
  EXPECT_FALSE(DM->IsModified(PromptClass, CrewCount));
  EXPECT_EQ(Str(CrewCount, DefaultValue), before);
  EXPECT_EQ(tool->edtPDefault->Text(), before);
  holder.Logout();
}

// A field the user cannot change looks read-only, and a key typed into it
// says on the status line why: the object is not locked, is a system object
// ("Branch"), is obsolete, or the field only shows a stored value.
TEST_F(PromptToolTest, ReadOnlyFieldsLookReadOnlyAndTypingIntoThemSaysWhy) {
  TfrmPrompt* tool = Open();
  ASSERT_NE(tool, nullptr);
  const auto typeInto = [&](TEdit* field) {
    tool->sbMaintForm->clearMessage();
    Focus(field);
    QTest::keyClicks(field, QStringLiteral("x"));
    return tool->sbMaintForm->currentMessage();
  };
  const QColor readOnly = ReadOnlyLookColor(true, true), editable = ReadOnlyLookColor(true, false);
  ASSERT_NE(readOnly, editable);

  ASSERT_NO_FATAL_FAILURE(Select(tool, CrewCount));
  EXPECT_EQ(tool->edtName->palette().color(QPalette::Base), readOnly);
  EXPECT_EQ(typeInto(tool->edtName), LockToEditText);
  Lock(tool);
  // Once the lock is held the advice to take it is gone.
  EXPECT_EQ(tool->sbMaintForm->currentMessage(), QString());
  const struct Case {
    const char* name;
    int key;
    TEdit* TfrmPrompt::*field;
    bool readOnly;
    QString says;
  } cases[] = {
      {"a system prompt", 1, &TfrmPrompt::edtName, true, QStringLiteral("A system object: this field cannot be changed")},
      {"an obsolete prompt", OldDockFee, &TfrmPrompt::edtName, true,
       QStringLiteral("An obsolete object cannot be changed: restore it first")},
      {"a stored value", CrewCount, &TfrmPrompt::edtObjKey, true,
       QStringLiteral("This field is shown only; it cannot be changed")},
      {"an editable field", CrewCount, &TfrmPrompt::edtDesc, false, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(Select(tool, c.key));
    TEdit* field = tool->*c.field;
    EXPECT_EQ(field->ReadOnly(), c.readOnly);
    EXPECT_EQ(field->palette().color(QPalette::Base), c.readOnly ? readOnly : editable);
    EXPECT_EQ(typeInto(field), c.says);
    if (!c.readOnly) tool->Undo();
  }
}

// Another tool asks for a prompt: the window opens modally, on a new prompt
// when no key is given, on the prompt given otherwise.
TEST_F(PromptToolTest, TheModalPickerShowsANewOrTheGivenPrompt) {
  TfrmPrompt* tool = Open();
  ASSERT_NE(tool, nullptr);
  QStringList seen;
  OnPicker = [&](TfrmPrompt& picker) {
    seen << picker.edtName->Text() + u'|' + picker.edtPString->Text() + u'|' + picker.cmbDataType->Text();
    EXPECT_FALSE(picker.tvCurrent->isVisibleTo(&picker));
    return int(mrCancel);
  };
  EXPECT_EQ(Window->CreateConfigToolExt2(PromptClass, 0, 0, {}), 0);
  EXPECT_EQ(Window->CreateConfigToolExt2(PromptClass, FreightRate, 0, {}), 0);
  EXPECT_EQ(seen, QStringList({"New User Prompt|New User Prompt Value|String", "FreightRate|Freight rate|Double"}));
}

TEST_F(PromptToolTest, Screenshots) {
  TfrmPrompt* tool = Open();
  ASSERT_NE(tool, nullptr);
  tool->resize(1280, 800);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, SailingDate));
  Focus(tool->edtPDefault);
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("prompt-tool-datetime.png"))));
}

}  // namespace
