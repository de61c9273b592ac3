// The Business Rule Tool through the real main window against the server: a
// new rule made, given a message through the message zoom, saved and read back
// by another session; a refused define; validation in its order; names of new
// rules and copies; the obsolete switch and the rule's message; the object
// type and the parameters; rights; a user's whole sequence with another
// session saving meanwhile; screenshots.
#include <QApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QTest>
#include <gtest/gtest.h>

#include "src/app/ConfigError.h"
#include "src/app/ConfigLoomstead.h"
#include "src/comp/DunmoreStringGrid.h"
#include "src/comp/MoreStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/stubs/DiagnosticStubs.h"
#include "src/toolkit/MessageControllers.h"
#include "src/toolkit/MessagePicker.h"
#include "src/tools/rules/QvaFrmBusRule.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"
#include "support/Screenshots.h"
#include "support/ServerFixture.h"
#include "support/WireSession.h"

namespace {

// The program's environment (MainWindowEnvironment) comes with CommandsTest.cpp of this test program.

constexpr int RuleClass = 21, MessageClass = 50, Customer = 180, Country = 182;
// Starter rules: 1 a system rule; 101 (object type Business, parameters
// CreditLimit and VatNumber) whose message has no other dependent; 102 whose
// message has two; 103 obsolete; 104 of the static class Country.
constexpr int SystemRule = 1, Credit = 101, Email = 102, OldRule = 103, CountryRule = 104;
constexpr int CreditMessage = 45001, ContactMessage = 45002;
constexpr int Business = 101, Private = 102;
constexpr int CreditLimit = 1803, VatNumber = 1804, BirthDate = 1805, Notes = 1806, EmailFact = 1807;

template <class T>
T* FindFrame(QWidget* root) {
  for (QWidget* w : root->findChildren<QWidget*>())
    if (auto* frame = dynamic_cast<T*>(w)) return frame;
  return nullptr;
}

class BusRuleToolTest : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() {
    StartServer({QStringLiteral("--test-hooks")});
    if (HasFatalFailure()) return;
    AddUser(FServer->DbFile(), "ruleviewer", 2);
    AddUser(FServer->DbFile(), "rulelocker", 1);
  }

  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Configuration Loomstead"));
    RegisterBusRuleTool();
    YesAnswer = mrYes;
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  }
  void TearDown() override {
    ReleaseEdits();
    CloseMainWindow();
    RegisterToolWindow(RuleClass, {});
    QLocale::setDefault(QLocale::c());
  }

  // Frame dialogs go to OnModal; message boxes are noted and answered as usual.
  int Answer(const DialogRequest& r) override {
    if (dynamic_cast<TfrmFrameMaint*>(r.Dialog)) return OnModal ? OnModal(r) : int(mrCancel);
    return MainWindowServerTest::Answer(r);
  }

  TfrmBusRule* Open(const char* user = "admin") {
    LogIn({QStringLiteral("-nss")}, QString::fromLatin1(user));
    if (HasFatalFailure()) return nullptr;
    Window->show();
    DM = GetDataMan();
    Window->CreateConfigTool(RuleClass, 0, 0);
    auto* tool = dynamic_cast<TfrmBusRule*>(Window->ActiveConfigTool());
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
  void Lock(TfrmBusRule* tool) {
    Window->btnLock->click();
    Activate(tool);
  }
  static TTreeNode* ClassNode(TfrmBusRule* tool, int classKey) { return tool->FindClassNode(tool->tvCurrent, classKey); }
  static TTreeNode* RuleNode(TfrmBusRule* tool, int key) {
    return tool->FindNode(RuleClass, key);
  }
  static void Select(TfrmBusRule*, TTreeNode* node) {
    ASSERT_NE(node, nullptr);
    node->TreeView()->SetSelected(node);
    QApplication::processEvents();
  }
  // Types a text into an editor and leaves it, which writes it.
  static void TypeAndLeave(TfrmBusRule* tool, QWidget* editor, const QString& text) {
    Focus(editor);
    if (auto* edit = dynamic_cast<TEdit*>(editor)) edit->SetText(text);
    if (auto* memo = dynamic_cast<TMemo*>(editor)) memo->SetText(text);
    Focus(tool->edtVersion);
  }
  // Chooses fact in parameter row row (1-based) of the grid.
  static void ChooseFact(TfrmBusRule* tool, int row, int fact) {
    tool->grdParamFacts->FocusCell(1, row);
    const int i = fact ? tool->cmbFact->Items().IndexOfObject(fact) : 0;
    ASSERT_GE(i, 0) << "fact " << fact << " is offered";
    tool->cmbFact->SetItemIndex(i);
    tool->AllControlModifyOnChange(tool->cmbFact);
  }
  std::vector<int> Params(int key) {
    std::vector<int> facts;
    const int count = DM->GetObjIntVal(RuleClass, key, 210013);
    for (int i = 0; i < count; ++i) facts.push_back(DM->GetObjChildRefKey(RuleClass, key, 210012, i));
    return facts;
  }
  QStringList Rows() const {
    QStringList rows;
    if (TfrmConfigError* form = Window->ErrorForm())
      for (int i = 0; i < form->RowCount(); ++i) rows << form->RowText(i, 3);
    return rows;
  }
  void Mark() { FMark = FServer->CallLog().size(); }
  QStringList Sent(const QString& service) const {
    return FServer->CallLog().mid(FMark).filter(QRegularExpression(QStringLiteral("^") + service + QStringLiteral(" ")));
  }
  static QString DefineService() {
    return ServerVersionAtLeast(QStringLiteral("7.00.05.00")) ? QStringLiteral("KVO_DefineBusinessRuleEx2")
                                                               : QStringLiteral("KVO_DefineBusinessRule");
  }
  qsizetype Count(const QString& text) const { return Shown.filter(text).size(); }

  TRDataMan* DM = nullptr;
  std::function<int(const DialogRequest&)> OnModal;
  qsizetype FMark = 0;
};

// A rule's columns as another session reads them through the newest service.
struct ReadRule {
  std::string Name;
  int Type = 0, Message = 0, ClassKey = 0;
  std::string Expression;
  std::vector<int> Params;
};
ReadRule Read(WireSession& s, int key) {
  using W = WireSession;
  std::vector<nqw::wire::Value> out;
  ReadRule r;
  if (s.Call("KVO_GetFullBREx2", {W::Int(s.SessionId), W::Int(key), W::Text("RES_NULL")}, &out) != 0) {
    ADD_FAILURE() << s.ErrorText();
    return r;
  }
  r.Name = std::string(out.at(1).Text);
  r.Type = out.at(3).Int;
  r.Message = out.at(4).Int;
  r.ClassKey = out.at(6).Int;
  r.Expression = std::string(out.at(8).Text);
  for (size_t i = 0; i < out.at(14).Size(); ++i) r.Params.push_back(out.at(14).At(i).Int());
  return r;
}

TEST_F(BusRuleToolTest, ANewRuleIsMadeSavedAndReadBackAndARefusedDefineKeepsTheEdits) {
  TfrmBusRule* tool = Open();
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->Caption(), QStringLiteral("Business Rule Tool"));
  Lock(tool);
  Select(tool, ClassNode(tool, Customer));
  tool->New();
  const int key = tool->GetObjectKey();
  ASSERT_GT(key, 0);
  EXPECT_EQ(tool->edtName->Text(), QStringLiteral("New Business Rule"));
  EXPECT_EQ(tool->tvCurrent->Selected()->Parent(), ClassNode(tool, Customer));
  Focus(tool->edtVersion);  // ends the label editing

  tool->rgType->Button(1)->click();  // Warning
  EXPECT_EQ(DM->GetObjIntVal(RuleClass, key, 210003), 2);
  // The message zoom: a picker in a dialog named "Message" over the two
  // message controllers, the message controller last; the message list where
  // the user points at a message is the Message Tool's, so the test points
  // the controller at message 45002 as that list does, and OK hands it back.
  OnModal = [&](const DialogRequest& r) {
    auto* dialog = qobject_cast<QWidget*>(r.Dialog);
    EXPECT_EQ(dialog->objectName(), QStringLiteral("Message"));
    EXPECT_EQ(dialog->size(), QSize(720, 600));
    auto* picker = FindFrame<TMessageDlgFrame>(dialog);
    auto* strip = FindFrame<TModalButtonsFrame>(dialog);
    if (!picker || !strip || picker->Controllers.size() != 2) return int(mrCancel);
    auto* messages = dynamic_cast<TMessageControllerClassMessage*>(picker->Controllers[1]);
    if (!messages) return int(mrCancel);
    EXPECT_EQ(messages->ReferringRule, key);
    EXPECT_TRUE(messages->ModalMode && messages->Locked);
    messages->ObjKey = ContactMessage;
    dialog->show();
    QApplication::processEvents();
    EXPECT_TRUE(dialog->grab().save(ScreenshotPath(QStringLiteral("business-rule-message.png"))));
    strip->btnOk->Click();
    dialog->hide();
    return int(mrOk);
  };
  tool->btnMsgZoom->click();
  OnModal = nullptr;
  EXPECT_EQ(DM->GetObjRefKey(RuleClass, key, 210004), ContactMessage) << Shown.join(u'|').toStdString();
  EXPECT_EQ(tool->edtMessageID->Text(), QStringLiteral("RJ-45002"));
  TypeAndLeave(tool, tool->memRuleExpression, QStringLiteral("Email <> \"\""));
  ChooseFact(tool, 1, EmailFact);
  ChooseFact(tool, 2, 1801);
  EXPECT_EQ(Params(key), (std::vector<int>{EmailFact, 1801}));
  EXPECT_EQ(tool->grdParamFacts->RowCount(), 4);  // headings, two parameters, the empty row

  // A second new rule is named with 2 and goes again with Undo.
  tool->New();
  const int second = tool->GetObjectKey();
  EXPECT_EQ(tool->edtName->Text(), QStringLiteral("New Business Rule 2"));
  Focus(tool->edtVersion);
  EXPECT_TRUE(tool->Undo());
  EXPECT_TRUE(DM->ObjNotFound(RuleClass, second));

  Mark();
  Window->btnCommit->click();
  ASSERT_EQ(Sent(DefineService()).size(), 1u);
  EXPECT_TRUE(Rows().contains(QStringLiteral("The commit process was successful"))) << Rows().join(u'|').toStdString();
  WireSession other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "ruleviewer", error)) << error;
  const ReadRule saved = Read(other, key);
  EXPECT_EQ(saved.Name, "New Business Rule");
  EXPECT_EQ(saved.Type, 2);
  EXPECT_EQ(saved.Message, ContactMessage);
  EXPECT_EQ(saved.ClassKey, Customer);
  EXPECT_EQ(saved.Expression, "Email <> \"\"");
  EXPECT_EQ(saved.Params, (std::vector<int>{EmailFact, 1801}));

  // A define the server refuses fails the commit and keeps the edit.
  Lock(tool);
  Select(tool, RuleNode(tool, key));
  TypeAndLeave(tool, tool->memRuleExpression, QStringLiteral("Email <> \"none\""));
  QString diagError;
  ASSERT_EQ(DIAG_FailNext(DefineService(), 1, QStringLiteral("Rule expression rejected"), diagError), 0);
  Window->btnCommit->click();
  EXPECT_TRUE(Rows().contains(QStringLiteral("Rule expression rejected"))) << Rows().join(u'|').toStdString();
  EXPECT_TRUE(DM->IsModified(RuleClass, key));
  EXPECT_EQ(tool->memRuleExpression->Text(), QStringLiteral("Email <> \"none\""));
  EXPECT_EQ(Read(other, key).Expression, "Email <> \"\"");
  other.Logout();
}

// The checks of a modified rule in their order; names trimmed; the display name follows a rename only when equal.
TEST_F(BusRuleToolTest, ValidationReportsOneErrorAtATimeAndNamesAreTrimmed) {
  TfrmBusRule* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  Select(tool, ClassNode(tool, Customer));
  tool->New();
  const int key = tool->GetObjectKey();
  Focus(tool->edtVersion);
  DM->SetNull(RuleClass, key, 210003, true);  // no type
  const struct {
    const char* Error;
    std::function<void()> Mend;
  } steps[] = {
      {"Error: Type is required", [&] { tool->rgType->Button(0)->click(); }},
      {"Error: Message is required", [&] { DM->SetObjVal(RuleClass, key, 210004, ContactMessage, QString()); }},
      {"Error: Rule expression is required", [&] { TypeAndLeave(tool, tool->memRuleExpression, QStringLiteral("1")); }},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.Error);
    Shown.clear();
    EXPECT_FALSE(tool->ValidateChanges());
    EXPECT_EQ(Shown, QStringList{QString::fromLatin1(s.Error)});
    s.Mend();
  }
  EXPECT_TRUE(tool->ValidateChanges());

  // A name with blanks around it is stored trimmed; the equal display name follows.
  TypeAndLeave(tool, tool->edtName, QStringLiteral("  Spaced rule  "));
  QString name, display;
  DM->GetObjStrVal(RuleClass, key, 210001, name);
  DM->GetObjStrVal(RuleClass, key, 210002, display);
  EXPECT_EQ(name, QStringLiteral("Spaced rule"));
  EXPECT_EQ(display, QStringLiteral("Spaced rule"));
  TypeAndLeave(tool, tool->edtDisplayName, QStringLiteral("Shown otherwise"));
  TypeAndLeave(tool, tool->edtName, QStringLiteral("Renamed rule"));
  DM->GetObjStrVal(RuleClass, key, 210002, display);
  EXPECT_EQ(display, QStringLiteral("Shown otherwise"));
  // A name another rule has is refused and reported.
  Shown.clear();
  TypeAndLeave(tool, tool->edtName, QStringLiteral("EmailGiven"));
  EXPECT_EQ(Count(QStringLiteral("Error: Duplicated Name.")), 1);
  DM->GetObjStrVal(RuleClass, key, 210001, name);
  EXPECT_EQ(name, QStringLiteral("Renamed rule"));
}

TEST_F(BusRuleToolTest, CopiesAreNamedInTurnAndCutToForty) {
  TfrmBusRule* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  Select(tool, RuleNode(tool, Email));
  tool->CopyObject();
  EXPECT_EQ(tool->edtName->Text(), QStringLiteral("Copy of EmailGiven"));
  EXPECT_EQ(Params(tool->GetObjectKey()), (std::vector<int>{EmailFact, 1801}));
  Focus(tool->edtVersion);
  Select(tool, RuleNode(tool, Email));
  tool->CopyObject();
  EXPECT_EQ(tool->edtName->Text(), QStringLiteral("Copy 2 of EmailGiven"));
  Focus(tool->edtVersion);

  // A name of 35 characters: "Copy of " makes 43, cut to 40, and the message once.
  Select(tool, RuleNode(tool, Email));
  const QString longName = QStringLiteral("A").repeated(35);
  TypeAndLeave(tool, tool->edtName, longName);
  Shown.clear();
  tool->CopyObject();
  EXPECT_EQ(tool->edtName->Text(), (QStringLiteral("Copy of ") + longName).left(40));
  EXPECT_EQ(Count(QStringLiteral("truncated to 40 characters")), 1);
}

// Make Obsolete asks about the message only when nothing else depends on it;
// a message locked elsewhere is reported and the rule still goes obsolete; a
// new rule made obsolete is gone.
TEST_F(BusRuleToolTest, ObsoleteAsksAboutTheMessageOnlyWhenNothingElseUsesIt) {
  TfrmBusRule* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  const QString ask = QStringLiteral("Do you wish to make this message obsolete?");

  Select(tool, RuleNode(tool, Email));  // its message has two dependents
  Shown.clear();
  tool->MakeObsolete();
  EXPECT_EQ(Count(ask), 0);
  EXPECT_TRUE(DM->IsObsolete(RuleClass, Email));
  EXPECT_NE(RuleNode(tool, Email), nullptr);
  EXPECT_EQ(RuleNode(tool, Email)->TreeView(), tool->tvObsolete);

  // The credit message has one dependent; a second session holds its lock.
  // The rule and its message are one step: the held message leaves the rule
  // current and unlocked too (slip: the rule goes obsolete without its
  // message, and Save stores an obsolete rule beside its current message).
  WireSession other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "rulelocker", error)) << error;
  using W = WireSession;
  ASSERT_EQ(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(MessageClass), W::Int(CreditMessage)}, nullptr), 0)
      << other.ErrorText();
  Select(tool, RuleNode(tool, Credit));
  Shown.clear();
  tool->MakeObsolete();
  EXPECT_EQ(Count(ask), 1);
  EXPECT_EQ(Count(QStringLiteral("The object 45001 of class 50 is locked by rulelocker.")), 1)
      << Shown.join(u'|').toStdString();
  EXPECT_FALSE(DM->IsObsolete(RuleClass, Credit));
  EXPECT_FALSE(DM->IsModified(RuleClass, Credit));
  EXPECT_FALSE(DM->IsLocked(RuleClass, Credit)) << "the step gives back the rule's lock";
  EXPECT_EQ(RuleNode(tool, Credit)->TreeView(), tool->tvCurrent);
  EXPECT_FALSE(DM->IsObsolete(MessageClass, CreditMessage));
  other.Logout();

  // A new rule made obsolete is deleted with its node.
  Select(tool, ClassNode(tool, Customer));
  tool->New();
  const int created = tool->GetObjectKey();
  Focus(tool->edtVersion);
  DM->SetObjVal(RuleClass, created, 210004, ContactMessage, QString());
  DM->SetObjVal(RuleClass, created, 210006, 0, QStringLiteral("1"));
  tool->MakeObsolete();
  EXPECT_TRUE(DM->ObjNotFound(RuleClass, created));
  EXPECT_EQ(RuleNode(tool, created), nullptr);
}

// A server of its own: the sequence commits to starter objects the suite's other tests read.
class BusRuleToolSequenceTest : public BusRuleToolTest {};

// A user's working sequence: lock, typed edits, a picker cancelled, another object shown and this one
// again, another session's save, Refresh, Save; each step names the slip it guards against.
TEST_F(BusRuleToolSequenceTest, AUserSequenceStoresWhatWasTypedAndKeepsAnotherSessionsSave) {
  using W = WireSession;
  TfrmBusRule* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  Select(tool, RuleNode(tool, Credit));
  const QString shown = QStringLiteral("Credit, typed"), expression = QStringLiteral("CreditLimit >= 100");
  TypeAndLeave(tool, tool->edtDisplayName, shown);
  TypeAndLeave(tool, tool->memRuleExpression, expression);

  // The message picker opened and cancelled; slip, the Cancel changing the message or releasing the lock.
  OnModal = [](const DialogRequest& r) {
    if (auto* strip = FindFrame<TModalButtonsFrame>(qobject_cast<QWidget*>(r.Dialog))) strip->btnCancel->Click();
    return int(mrCancel);
  };
  tool->btnMsgZoom->click();
  OnModal = nullptr;
  EXPECT_EQ(DM->GetObjRefKey(RuleClass, Credit, 210004), CreditMessage);
  WireSession other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "rulelocker", error)) << error;
  EXPECT_NE(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(RuleClass), W::Int(Credit)}, nullptr), 0);

  // Another rule shown and this one again; slip, a reselection losing a pending value.
  Select(tool, RuleNode(tool, Email));
  Select(tool, RuleNode(tool, Credit));
  EXPECT_EQ(tool->edtDisplayName->Text(), shown);
  EXPECT_EQ(tool->memRuleExpression->Text(), expression);

  // Another administrator renames EmailGiven meanwhile; slip, Refresh overwriting a held edit.
  std::vector<nqw::wire::Value> r;
  ASSERT_EQ(other.Call("KVO_GetFullBREx2", {W::Int(other.SessionId), W::Int(Email), W::Text("RES_NULL")}, &r), 0);
  std::vector<int32_t> params;
  for (size_t i = 0; i < r.at(14).Size(); ++i) params.push_back(r.at(14).At(i).Int());
  std::map<size_t, nqw::wire::Value> given{
      {2, W::Int(1)},  {3, W::Ints({Email})}, {4, W::Texts({"EmailGivenElsewhere"})},
      {5, W::Texts({r.at(2).Text})}, {11, W::Texts({r.at(8).Text})}, {13, W::Texts({r.at(12).Text})},
      {15, W::Int(r.at(13).Int)}, {16, W::Ints({r.at(13).Int})}, {17, W::Ints(params)},
      {20, W::Texts({r.at(17).Text})}, {21, W::Texts({r.at(18).Text})}};
  for (size_t no : {6, 7, 8, 9, 10, 12}) given[no] = W::Ints({r.at(no - 3).Int});
  ASSERT_TRUE(other.CommitDefine(RuleClass, Email, "KVO_DefineBusinessRuleEx2", given, &error)) << error;
  Window->btnRefresh->click();
  Activate(tool);
  ASSERT_NE(RuleNode(tool, Email), nullptr);
  EXPECT_EQ(RuleNode(tool, Email)->Text(), QStringLiteral("EmailGivenElsewhere"));
  EXPECT_EQ(tool->memRuleExpression->Text(), expression);

  Window->btnCommit->click();
  ASSERT_TRUE(Rows().contains(QStringLiteral("The commit process was successful"))) << Rows().join(u'|').toStdString();
  std::vector<nqw::wire::Value> credit;
  ASSERT_EQ(other.Call("KVO_GetFullBREx2", {W::Int(other.SessionId), W::Int(Credit), W::Text("RES_NULL")}, &credit), 0);
  EXPECT_EQ(credit.at(2).Text, shown.toStdString());
  const ReadRule saved = Read(other, Credit);
  EXPECT_EQ(saved.Expression, expression.toStdString());
  EXPECT_EQ(saved.Name, "CreditLimitPositive");
  EXPECT_EQ(saved.Message, CreditMessage);
  EXPECT_EQ(saved.Params, (std::vector<int>{CreditLimit, VatNumber}));
  const ReadRule email = Read(other, Email);
  EXPECT_EQ(email.Name, "EmailGivenElsewhere");
  EXPECT_EQ(email.Expression, "Email <> \"\"");
  EXPECT_EQ(email.Params, (std::vector<int>{EmailFact, 1801}));
  EXPECT_EQ(Read(other, CountryRule).Name, "CountryNamed");
  other.Logout();
}

// A rule another session holds is not made obsolete, and its message is
// neither asked about nor touched: it stays current for the rule that uses it.
TEST_F(BusRuleToolTest, ARefusedRuleObsoleteLeavesItsMessageCurrent) {
  TfrmBusRule* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  WireSession other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "rulelocker", error)) << error;
  using W = WireSession;
  ASSERT_EQ(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(RuleClass), W::Int(Credit)}, nullptr), 0)
      << other.ErrorText();
  Select(tool, RuleNode(tool, Credit));
  Shown.clear();
  tool->MakeObsolete();
  EXPECT_FALSE(DM->IsObsolete(RuleClass, Credit));
  EXPECT_FALSE(DM->IsObsolete(MessageClass, CreditMessage));
  EXPECT_FALSE(DM->IsModified(MessageClass, CreditMessage));
  EXPECT_EQ(Count(QStringLiteral("Do you wish to make this message obsolete?")), 0);
  other.Logout();
}

// Choosing another object type removes every parameter tied to another type,
// two in a row too, and the fact list no longer offers them.
TEST_F(BusRuleToolTest, AnObjectTypeChangeRemovesTheParametersOfAnotherType) {
  TfrmBusRule* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  Select(tool, RuleNode(tool, Credit));
  EXPECT_EQ(Params(Credit), (std::vector<int>{CreditLimit, VatNumber}));
  EXPECT_GE(tool->cmbFact->Items().IndexOfObject(CreditLimit), 0);
  EXPECT_LT(tool->cmbFact->Items().IndexOfObject(BirthDate), 0);
  EXPECT_LT(tool->cmbFact->Items().IndexOfObject(Notes), 0) << "a memo fact is no parameter";
  EXPECT_EQ(tool->cmbObjectType->Items().Count(), 3);  // none, Business, Private
  ChooseFact(tool, 3, EmailFact);
  tool->cmbObjectType->SetItemIndex(tool->cmbObjectType->Items().IndexOfObject(Private));
  tool->AllControlModifyOnChange(tool->cmbObjectType);
  EXPECT_EQ(Params(Credit), (std::vector<int>{EmailFact}));
  EXPECT_LT(tool->cmbFact->Items().IndexOfObject(CreditLimit), 0);
  EXPECT_GE(tool->cmbFact->Items().IndexOfObject(BirthDate), 0);
  EXPECT_EQ(tool->grdParamFacts->RowCount(), 3);

  // "<clear>" in a parameter's row deletes it; in the empty last row it changes nothing.
  ChooseFact(tool, 2, 0);
  EXPECT_EQ(Params(Credit), (std::vector<int>{EmailFact}));
  ChooseFact(tool, 1, 0);
  EXPECT_TRUE(Params(Credit).empty());
}

// The hidden switch shows the static class; a system rule and a read-only
// user see nothing to edit; no Message Tool right refuses the zoom.
TEST_F(BusRuleToolTest, TreesRightsAndTheMessageToolRight) {
  TfrmBusRule* tool = Open();
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(ClassNode(tool, Country), nullptr);
  EXPECT_EQ(RuleNode(tool, CountryRule), nullptr);
  EXPECT_NE(tool->FindClassNode(tool->tvObsolete, Customer), nullptr);
  EXPECT_FALSE(tool->chkZIncludeStatic->isVisible());
  QTest::keyClick(tool, Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_TRUE(tool->chkZIncludeStatic->isVisible());
  tool->chkZIncludeStatic->SetChecked(true);
  EXPECT_NE(ClassNode(tool, Country), nullptr);
  EXPECT_NE(RuleNode(tool, CountryRule), nullptr);

  Lock(tool);
  Select(tool, RuleNode(tool, SystemRule));
  EXPECT_TRUE(tool->edtName->ReadOnly());
  EXPECT_FALSE(tool->rgType->isEnabled());
  EXPECT_FALSE(tool->btnMsgZoom->isEnabled());
  EXPECT_FALSE(tool->edtDisplayName->ReadOnly());

  Select(tool, RuleNode(tool, Email));
  tool->MessageToolRight = [] { return 1; };
  Shown.clear();
  tool->btnMsgZoom->click();
  EXPECT_EQ(Count(QStringLiteral("You have no right to run CX Message Tool.")), 1) << Shown.join(u'|').toStdString();
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("business-rule-tool.png"))));
}

TEST_F(BusRuleToolTest, AReadOnlyUserSeesEveryFieldReadOnly) {
  TfrmBusRule* tool = Open("ruleviewer");
  ASSERT_NE(tool, nullptr);
  Select(tool, RuleNode(tool, Email));
  EXPECT_EQ(tool->edtName->Text(), QStringLiteral("EmailGiven"));
  for (TEdit* e : {tool->edtName, tool->edtDisplayName}) EXPECT_TRUE(e->ReadOnly()) << e->objectName().toStdString();
  EXPECT_TRUE(tool->memRuleExpression->ReadOnly());
  EXPECT_FALSE(tool->rgType->isEnabled());
  EXPECT_FALSE(tool->chkTriggerOnCommit->isEnabled());
  EXPECT_FALSE(tool->cmbObjectType->isEnabled());
  EXPECT_FALSE(tool->btnMsgZoom->isEnabled());
  EXPECT_FALSE(tool->btnEditCateg->isEnabled());
}

// An edit survives selecting another rule and coming back; Undo takes back an
// edit of a stored rule; the main window's Cancel removes a new rule's node
// and gives back the stored rule.
TEST_F(BusRuleToolTest, EditsSurviveReselectionAndCancelRemovesNewRules) {
  TfrmBusRule* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  Select(tool, RuleNode(tool, Email));
  TypeAndLeave(tool, tool->memRuleExpression, QStringLiteral("Email <> \"kept\""));
  Select(tool, RuleNode(tool, Credit));
  EXPECT_EQ(tool->memRuleExpression->Text(), QStringLiteral("CreditLimit >= 0"));
  Select(tool, RuleNode(tool, Email));
  EXPECT_EQ(tool->memRuleExpression->Text(), QStringLiteral("Email <> \"kept\""));
  EXPECT_TRUE(tool->Undo());
  EXPECT_EQ(tool->memRuleExpression->Text(), QStringLiteral("Email <> \"\""));
  EXPECT_FALSE(DM->IsModified(RuleClass, Email));

  TypeAndLeave(tool, tool->edtDisplayName, QStringLiteral("Cancelled name"));
  Select(tool, ClassNode(tool, Customer));
  tool->New();
  const int created = tool->GetObjectKey();
  Focus(tool->edtVersion);
  ASSERT_NE(RuleNode(tool, created), nullptr);
  Window->btnCancel->click();
  Activate(tool);
  EXPECT_EQ(RuleNode(tool, created), nullptr);
  EXPECT_TRUE(DM->ObjNotFound(RuleClass, created));
  Select(tool, RuleNode(tool, Email));
  EXPECT_EQ(tool->edtDisplayName->Text(), QStringLiteral("EmailGiven"));
}

// The message zoom on a rule another session holds: the rule's lock is asked
// before the dialog opens, so nothing can be made or chosen in it; the user
// reads who holds the rule. Slip: the dialog opens, a message made there is
// kept while the rule keeps its old one, and Save stores the orphan.
TEST_F(BusRuleToolTest, TheMessageZoomOnARuleHeldElsewhereOpensNoDialog) {
  using W = WireSession;
  WireSession holder;
  std::string error;
  ASSERT_TRUE(holder.Login(*FServer, "rulelocker", error)) << error;
  ASSERT_EQ(holder.Call("KVO_LockObject", {W::Int(holder.OperatorId), W::Int(RuleClass), W::Int(Credit)}, nullptr), 0)
      << holder.ErrorText();
  TfrmBusRule* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  Select(tool, RuleNode(tool, Credit));
  int dialogs = 0;
  OnModal = [&](const DialogRequest&) {
    ++dialogs;
    return int(mrCancel);
  };
  Shown.clear();
  tool->btnMsgZoom->click();
  OnModal = nullptr;
  EXPECT_EQ(dialogs, 0);
  EXPECT_EQ(Count(QStringLiteral("locked by rulelocker")), 1) << Shown.join(u'|').toStdString();
  EXPECT_FALSE(DM->IsLocked(RuleClass, Credit));
  EXPECT_EQ(DM->GetObjRefKey(RuleClass, Credit, 210004), CreditMessage);
  holder.Logout();

  // Held by nobody, the zoom opens with the rule locked.
  tool->btnMsgZoom->click();
  EXPECT_TRUE(DM->IsLocked(RuleClass, Credit));
  Window->btnCommit->click();
  EXPECT_TRUE(Rows().contains(QStringLiteral("The commit process was successful"))) << Rows().join(u'|').toStdString();
  WireSession other;
  ASSERT_TRUE(other.Login(*FServer, "ruleviewer", error)) << error;
  EXPECT_EQ(Read(other, Credit).Message, CreditMessage);
}

}  // namespace

// Make Obsolete of a rule takes its message along; Undo of the rule takes
// back both, and only the obsolete switch of the message: a text another
// window of the program typed into the message meanwhile stays, and Save
// stores the rule and the message current with that text. Slip: the message
// stays obsolete after the rule's Undo and Save stores it so.
// A server of its own: the walk saves the credit rule's message with another text.
class BusRuleWalkTest : public BusRuleToolTest {};

TEST_F(BusRuleWalkTest, UndoOfARuleMadeObsoleteTakesBackItsMessageButNotAnotherWindowsEdit) {
  TfrmBusRule* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  Select(tool, RuleNode(tool, Credit));
  tool->MakeObsolete();
  ASSERT_TRUE(DM->IsObsolete(RuleClass, Credit));
  ASSERT_TRUE(DM->IsObsolete(MessageClass, CreditMessage)) << Shown.join(u'|').toStdString();
  QApplication::processEvents();  // the command is over: the edit below is the user's, in an event of its own
  const QString typed = QStringLiteral("The credit limit is exceeded (typed elsewhere).");
  ASSERT_TRUE(DM->SetObjVal(MessageClass, CreditMessage, 194, 0, typed));

  Select(tool, RuleNode(tool, Credit));
  tool->Undo();
  EXPECT_FALSE(DM->IsObsolete(RuleClass, Credit));
  EXPECT_FALSE(DM->IsModified(RuleClass, Credit));
  EXPECT_EQ(RuleNode(tool, Credit)->TreeView(), tool->tvCurrent);
  EXPECT_FALSE(DM->IsObsolete(MessageClass, CreditMessage)) << "the message comes back with its rule";
  QString text;
  DM->GetObjStrVal(MessageClass, CreditMessage, 194, text);
  EXPECT_EQ(text, typed) << "the other window's edit stays";

  // Restore is taken back the same way: the rule and its message go back to obsolete.
  Select(tool, RuleNode(tool, OldRule));
  const int oldMessage = DM->GetObjRefKey(RuleClass, OldRule, 210004);
  const bool oldMessageObsolete = oldMessage > 0 && DM->IsObsolete(MessageClass, oldMessage);
  tool->Restore();
  ASSERT_FALSE(DM->IsObsolete(RuleClass, OldRule));
  Select(tool, RuleNode(tool, OldRule));
  tool->Undo();
  EXPECT_TRUE(DM->IsObsolete(RuleClass, OldRule));
  if (oldMessage > 0) EXPECT_EQ(DM->IsObsolete(MessageClass, oldMessage), oldMessageObsolete);

  Window->btnCommit->click();
  ASSERT_TRUE(Rows().contains(QStringLiteral("The commit process was successful"))) << Rows().join(u'|').toStdString();
  const auto read = WireSession::ReadFactsElsewhere(*FServer, "ruleviewer", MessageClass, CreditMessage, {194});
  EXPECT_EQ(QString::fromStdString(read.count(194) ? read.at(194) : std::string()), typed);
  DM->GetFullObject(MessageClass, CreditMessage, true, false);
  EXPECT_FALSE(DM->IsObsolete(MessageClass, CreditMessage)) << "stored current";
  DM->GetFullObject(RuleClass, Credit, true, false);
  EXPECT_FALSE(DM->IsObsolete(RuleClass, Credit));
}

// Save clicked while a copy's refused name is still in the name field: the
// refusal is said once, nothing is defined and the typed name stays (slip:
// Save took the focus off the field, which wrote the name again and said the
// refusal a second time).
TEST_F(BusRuleToolTest, SaveWithADuplicateNameInTheFieldSaysWhyOnce) {
  TfrmBusRule* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  Select(tool, RuleNode(tool, Email));
  tool->CopyObject();
  const int copy = tool->GetObjectKey();
  ASSERT_NE(copy, Email);
  Focus(tool->edtName);
  tool->edtName->selectAll();
  QTest::keyClicks(tool->edtName, QStringLiteral("EmailGiven"));
  Shown.clear();
  Mark();
  Window->btnCommit->click();
  QApplication::processEvents();
  EXPECT_EQ(Shown.join(u'|').toStdString(), "Error: Duplicated Name.");
  EXPECT_TRUE(Sent(DefineService()).isEmpty());
  EXPECT_EQ(tool->GetObjectKey(), copy);
  EXPECT_EQ(tool->edtName->Text(), QStringLiteral("EmailGiven"));
}
