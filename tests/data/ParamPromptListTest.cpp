// The parameter (class 8) and user prompt (class 31) lists against the real
// server: the services by target version, the parameter query and its
// trace, the define batches, value access by attribute and modal cancel.
#include <QLocale>
#include <QRegularExpression>

#include "comm/CommTestSupport.h"
#include "data/DataTestSupport.h"
#include "data/KindListTestSupport.h"
#include "src/comm/QvcParamRPCs.h"
#include "src/data/kinds/RAdminListParam.h"
#include "src/data/kinds/RAdminListPrompt.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgLists.h"
#include "stubs/CoreTestSupport.h"
#include "support/TraceCapture.h"

namespace {

// The environment (CommTestEnvironment) comes with ListServerTest.cpp of this test program.
using W = WireSession;

struct Core : CoreTest {
  using CoreTest::LoginSecond;
  using CoreTest::RunCommit;
};

// The starter parameters: 11 Text, 12 Integer (with categories), 13 and 14
// Reference (classes 56 and 9), 15 obsolete; the starter prompts 1 and 2.
constexpr int CompanyName = 11, MaxRetries = 12, CurrentUser = 13, WorkingCalendar = 14;
constexpr int Branch = 1, Discount = 2;

class ParamPromptListTest : public KindListServerTest {
 protected:
  void SetUp() override {
    KindListServerTest::SetUp();
    Params = std::make_unique<TRAdminList_Param>();
    Prompts = std::make_unique<TRAdminList_Prompt>();
    DM()->AddObjList(8, Params.get(), false);
    DM()->AddObjList(31, Prompts.get(), false);
  }
  void DropLists() override {
    Params.reset();
    Prompts.reset();
  }

  TRAdminObjList& ListOf(int classKey) const {
    return classKey == 8 ? static_cast<TRAdminObjList&>(*Params) : *Prompts;
  }
  bool Commit(TRAdminObjList& list) { return CommitList(list); }

  std::unique_ptr<TRAdminList_Param> Params;
  std::unique_ptr<TRAdminList_Prompt> Prompts;
};

// Each target version loads and saves through its own services; what an
// older full service lacks reads empty or as its null.
TEST_F(ParamPromptListTest, TheTargetVersionChoosesTheServices) {
  const struct {
    int ClassKey, Key;
    const char* Version;
    const char* Names;
    const char* Full;
    const char* Define;
    int DescriptionAttr;
  } cases[] = {
      {8, MaxRetries, "6.99.99.99", "KVO_GetParameterNames", "KVO_GetFullParameter", "KVO_DefineParameter", 80007},
      {8, MaxRetries, "7.00.00.00", "KVO_GetParameterNames", "KVO_GetFullParameterEx", "KVO_DefineParameterEx", 80007},
      {31, Discount, "6.99.99.99", "KVO_GetPromptNames", "KVO_GetFullPrompt", "KVO_DefinePrompt", 310003},
      {31, Discount, "7.00.00.00", "KVO_GetPromptNames", "KVO_GetFullPromptEx", "KVO_DefinePrompt", 310003},
  };
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Version);
    SCOPED_TRACE(c.ClassKey);
    const bool newer = QLatin1String(c.Version) == QLatin1String("7.00.00.00");
    SetTarget(QString::fromLatin1(c.Version));
    TRAdminObjList& list = ListOf(c.ClassKey);
    Mark();
    ASSERT_TRUE(DM()->GetNames(c.ClassKey));
    ASSERT_TRUE(list.GetFullObject(c.Key, true));
    // The names come once: this session's own commit does not make them stale.
    EXPECT_EQ(Sent(QString::fromLatin1(c.Names)).size(), newer ? 0 : 1);
    const QStringList full = Sent(QString::fromLatin1(c.Full));
    ASSERT_EQ(full.size(), 1);
    if (c.ClassKey == 8) {
      // By key: the newer query sends the key and the flag, the older the key alone.
      EXPECT_EQ(Input(full[0], newer ? 1 : 2), QString::number(c.Key));
      if (newer) {
        EXPECT_EQ(Input(full[0], 7), QStringLiteral("1"));
      }
      const auto* p = Params->FindTyped(c.Key);
      EXPECT_EQ(p->Name, QStringLiteral("MaxRetries"));
      EXPECT_EQ(p->FactType, 2);
      EXPECT_EQ(p->Expression, QStringLiteral("3"));
      EXPECT_EQ(p->Categories, newer ? QStringLiteral(",Limits,") : QString());
      EXPECT_EQ(p->VersionStr, newer ? QStringLiteral("1.0") : QString());
      EXPECT_EQ(p->LastModUser, newer ? 1 : IntNull);
    } else {
      const auto* p = Prompts->FindTyped(c.Key);
      EXPECT_EQ(p->Name, QStringLiteral("Discount"));
      EXPECT_EQ(p->DataType, 2);
      EXPECT_EQ(p->Decimals, 2);
      // The older round's define stored its user and time.
      EXPECT_EQ(p->LastModUser, newer ? FConnection->OperatorId() : 0);
      EXPECT_EQ(p->LastModified > 40000, newer);
    }
    EXPECT_TRUE(list.IsFull(c.Key));

    const QString text = QStringLiteral("Changed in round %1").arg(++round);
    ASSERT_TRUE(DM()->LockObject(c.ClassKey, c.Key));
    ASSERT_TRUE(list.SetObjVal(c.Key, c.DescriptionAttr, 0, text));
    Mark();
    ASSERT_TRUE(Commit(list));
    const QStringList defines = Sent(QString::fromLatin1(c.Define));
    ASSERT_EQ(defines.size(), 1);
    EXPECT_TRUE(defines[0].contains(text)) << defines[0].toStdString();
    ASSERT_TRUE(list.GetFullObject(c.Key, true));
    EXPECT_EQ(list.GetStr(c.Key, c.DescriptionAttr), text);
  }
}

// The query of FillKeyedList sends every input not given as its null and the
// flag false, and loads every parameter found; an older server is not asked.
TEST_F(ParamPromptListTest, FillKeyedListQueriesByTheGivenAttributesOnly) {
  SetTarget(QStringLiteral("7.00.00.00"));
  CapturingObserver trace;
  QvgTrace()->SetActive(true);
  QvgTrace()->SetFlags(1u << tcRPCs);
  QvgTrace()->AddObserver(&trace);
  struct Untrace {
    CapturingObserver* Trace;
    ~Untrace() {
      QvgTrace()->RemoveObserver(Trace);
      QvgTrace()->SetActive(false);
    }
  } untrace{&trace};

  TQvgKeyedVarList query;
  query.Add(80004, 11);
  query.Add(80099, 5);  // not an attribute of the query: ignored
  TQvgIntList found;
  Mark();
  ASSERT_TRUE(DM()->FillKeyedList(8, &query, &found));
  const QStringList sent = Sent(QStringLiteral("KVO_GetFullParameterEx"));
  ASSERT_EQ(sent.size(), 1);
  char nullDouble[40];
  std::snprintf(nullDouble, sizeof nullDouble, "%.17g", NullDouble());
  EXPECT_TRUE(sent[0].endsWith(QStringLiteral(" 1=-2147483648 2=\"RES_NULL\" 3=11 4=-32768 5=-2147483648 6=%1 7=0")
                                   .arg(QLatin1String(nullDouble))))
      << sent[0].toStdString();
  // And the starter references 104 and 105 of the Parameter Tool's data, 5321 of the export searches', 16790
  // and 16791 of the search definitions'.
  ASSERT_EQ(found.Count(), 7);
  EXPECT_EQ(found.GetKey(0), CurrentUser);
  EXPECT_EQ(found.GetKey(1), WorkingCalendar);
  EXPECT_EQ(found.GetKey(2), 104);
  EXPECT_EQ(found.GetKey(3), 105);
  EXPECT_EQ(found.GetKey(4), 5321);
  EXPECT_EQ(found.GetKey(5), 16790);
  EXPECT_EQ(found.GetKey(6), 16791);
  EXPECT_EQ(found.GetObject(0), Params->FindObject(CurrentUser));
  const auto* user = Params->FindTyped(CurrentUser);
  EXPECT_TRUE(user->Full);
  EXPECT_EQ(user->RefClass, 56);
  EXPECT_EQ(user->Name, QStringLiteral("CurrentUser"));
  EXPECT_FALSE(user->Obsolete());

  const QStringList lines = trace.Lines();
  const auto traced = [&](const QString& text) { return lines.filter(text).size(); };
  EXPECT_EQ(traced(QStringLiteral("Retrieve param => Type=11; ")), 1) << lines.join(u'\n').toStdString();
  EXPECT_EQ(traced(QStringLiteral("Returned 7 parameters")), 1);
  EXPECT_EQ(traced(QStringLiteral("   0: Key=13 Name=CurrentUser")), 1);
  EXPECT_EQ(traced(QStringLiteral("   1: Key=14 Name=WorkingCalendar")), 1);

  // A name and a reference class narrow it; a locked parameter keeps the user's edit.
  ASSERT_TRUE(DM()->LockObject(8, CurrentUser));
  ASSERT_TRUE(Params->SetObjVal(CurrentUser, 80002, 0, QStringLiteral("Edited here")));
  TQvgKeyedVarList byName;
  byName.Add(80001, QStringLiteral("currentuser"));
  byName.Add(80005, 56);
  Mark();
  ASSERT_TRUE(DM()->FillKeyedList(8, &byName, &found));
  EXPECT_TRUE(Sent(QStringLiteral("KVO_GetFullParameterEx"))[0].contains(QStringLiteral(" 2=\"currentuser\" ")));
  ASSERT_EQ(found.Count(), 1);
  EXPECT_EQ(Params->GetStr(CurrentUser, 80002), QStringLiteral("Edited here"));
  EXPECT_TRUE(Params->IsModified(CurrentUser));
  EXPECT_EQ(trace.Lines().filter(QStringLiteral("Retrieve param => Name=currentuser; RefClass=56; ")).size(), 1);
  DM()->ReleaseAll(true);

  // A value that is no number raises and asks nothing.
  TQvgKeyedVarList bad;
  bad.Add(80004, QStringLiteral("eleven"));
  Mark();
  EXPECT_THROW(Params->FillKeyedList(&bad, &found), EConvertError);
  EXPECT_TRUE(Sent(QStringLiteral("KVO_GetFullParameterEx")).isEmpty());

  // Below 7.00.00.00: false, nothing asked, the result as it was.
  SetTarget(QStringLiteral("6.99.99.99"));
  TQvgIntList untouched;
  untouched.Add(99, nullptr);
  Mark();
  EXPECT_FALSE(Params->FillKeyedList(&query, &untouched));
  EXPECT_EQ(untouched.Count(), 1);
  EXPECT_TRUE(NewCallLog().mid(FMark).isEmpty());
}

// Define columns: parameters and prompts allocate one element more than
// their rows of five; every define is sent, also without rows.
TEST_F(ParamPromptListTest, DefineBatchesAndTheEmptyDefine) {
  SetTarget(QStringLiteral("7.00.00.00"));
  // One modified parameter: 16 columns, texts of 6 elements, five of them empty.
  ASSERT_TRUE(DM()->GetNames(8));
  ASSERT_TRUE(Params->GetFullObject(MaxRetries, false));
  ASSERT_TRUE(DM()->LockObject(8, MaxRetries));
  ASSERT_TRUE(Params->SetObjVal(MaxRetries, 80006, 7, {}));
  Mark();
  ASSERT_TRUE(Commit(*Params));
  QStringList sent = Sent(QStringLiteral("KVO_DefineParameterEx"));
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(Input(sent[0], 2), QStringLiteral("1"));
  EXPECT_EQ(Input(sent[0], 4), QStringLiteral("[\"MaxRetries\",\"RES_NULL\",\"RES_NULL\",\"RES_NULL\",\"RES_NULL\","
                                              "\"RES_NULL\"]"));
  EXPECT_EQ(Input(sent[0], 9), QStringLiteral("[7]"));
  EXPECT_EQ(Input(sent[0], 8), QStringLiteral("[-32768]"));  // no reference class
  EXPECT_EQ(Input(sent[0], 15), QStringLiteral("[-2147483648]"));
  EXPECT_EQ(Input(sent[0], 17), QStringLiteral("[\",Limits,\",\"RES_NULL\",\"RES_NULL\",\"RES_NULL\",\"RES_NULL\","
                                               "\"RES_NULL\"]"));
  for (int n = 3; n <= 18; ++n) EXPECT_FALSE(Input(sent[0], n).isEmpty()) << n;

  // Six new parameters grow the batch once: 11 text elements.
  for (int i = 0; i < 6; ++i) ASSERT_GT(DM()->NewObject(8), 0);
  Mark();
  ASSERT_TRUE(Commit(*Params));
  sent = Sent(QStringLiteral("KVO_DefineParameterEx"));
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(Input(sent[0], 2), QStringLiteral("6"));
  EXPECT_EQ(Elements(Input(sent[0], 3)), 6);
  for (int n : {4, 5, 10, 11, 13, 17, 18}) EXPECT_EQ(Elements(Input(sent[0], n)), 11) << n;

  // Seven new prompts travel in one define of seven rows, help contexts included.
  std::vector<int> keys;
  for (int i = 0; i < 7; ++i) {
    keys.push_back(DM()->NewObject(31));
    ASSERT_GT(keys.back(), 0);
    ASSERT_TRUE(Prompts->SetObjVal(keys.back(), 310013, 100 + i, {}));
  }
  Mark();
  ASSERT_TRUE(Commit(*Prompts));
  sent = Sent(QStringLiteral("KVO_DefinePrompt"));
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(Input(sent[0], 2), QStringLiteral("7"));
  for (int n = 3; n <= 16; ++n) {
    const bool text = n == 4 || n == 5 || n == 7 || n == 8 || n == 14 || n == 15;
    EXPECT_EQ(Elements(Input(sent[0], n)), text ? 11 : 7) << n;
  }
  EXPECT_EQ(Input(sent[0], 13), QStringLiteral("[100,101,102,103,104,105,106]"));
  EXPECT_EQ(Input(sent[0], 4).section(u',', 0, 0), QStringLiteral("[\"Prompt%1\"").arg(keys[0]));

  // Nothing changed: the define is sent all the same, without rows.
  for (TRAdminObjList* list : {static_cast<TRAdminObjList*>(Params.get()), static_cast<TRAdminObjList*>(Prompts.get())}) {
    Mark();
    EXPECT_TRUE(Commit(*list));
    const QStringList empty =
        Sent(list == Params.get() ? QStringLiteral("KVO_DefineParameterEx") : QStringLiteral("KVO_DefinePrompt"));
    ASSERT_EQ(empty.size(), 1);
    EXPECT_EQ(Input(empty[0], 2), QStringLiteral("0"));
  }
}

TEST_F(ParamPromptListTest, ParameterValuesFollowTheAttributeRules) {
  const int key = DM()->NewObject(8);
  ASSERT_GT(key, 0);
  TRAdminObj_Param* p = Params->FindTyped(key);
  EXPECT_EQ(p->Name, QStringLiteral("Parameter%1").arg(key));
  EXPECT_EQ(p->LastUpdate, TestNow());
  ASSERT_TRUE(DM()->GetNames(8));
  ASSERT_TRUE(Params->GetFullObject(MaxRetries, true));
  ASSERT_TRUE(DM()->LockObject(8, MaxRetries));

  // Setters: result, error, whether the object is marked.
  const struct {
    int Attr, Int;
    const char* Text;
    bool Done;
    int Error;
    bool Marks;
  } sets[] = {
      {80001, 0, "MaxRetries", true, 0, false},     {80001, 0, "CompanyName", false, leNameNotUnique, false},
      {80001, 0, "", false, leEmptyValue, false},   {80002, 0, "", false, leEmptyValue, false},
      {80002, 0, "Maximum retries", true, 0, true}, {80004, 2, "", true, 0, false},
      {80004, 3, "", true, 0, true},                {80014, 5, "", false, leFactNotSettable, false},
      {80015, 0, "x", false, leFactNotSettable, false}, {80013, 0, "x", false, leFactNotSettable, false},
      {80012, 0, "kept", true, 0, true},           {80011, 0, "no date", false, 0, false},
  };
  for (const auto& s : sets) {
    SCOPED_TRACE(s.Attr);
    SCOPED_TRACE(s.Text);
    Params->FindObject(MaxRetries)->Modified = false;
    Params->ClearLastError();
    EXPECT_EQ(Params->SetObjVal(MaxRetries, s.Attr, s.Int, QString::fromLatin1(s.Text)), s.Done);
    EXPECT_EQ(Params->GetLastError(), s.Error);
    EXPECT_EQ(Params->IsModified(MaxRetries), s.Marks);
  }
  QString text;
  int number = 0;
  // The further text is kept but never read and always null.
  EXPECT_EQ(Params->FindTyped(MaxRetries)->FurtherText, QStringLiteral("kept"));
  EXPECT_EQ(Params->GetObjStrVal(MaxRetries, 80012, text), vrUnknownFact);
  EXPECT_TRUE(Params->IsNull(MaxRetries, 80012));
  // No reference class: result 1, null; a null expression set empty stays unmarked.
  EXPECT_EQ(Params->GetObjRefKey(MaxRetries, 80005, number), vrNull);
  EXPECT_EQ(number, ShortIntNull);
  EXPECT_TRUE(Params->IsNull(MaxRetries, 80005));
  EXPECT_EQ(Params->GetObjRefKey(MaxRetries, 80014, number), vrOk);
  EXPECT_EQ(number, 1);
  EXPECT_EQ(Params->GetFactType(80013), 0);
  EXPECT_EQ(Params->GetFactType(80005), ftReference);

  // SetNull: the integer null or 0, the reference class's null is -32768;
  // each change marks, no change does not.
  Params->FindObject(MaxRetries)->Modified = false;
  EXPECT_TRUE(Params->SetNull(MaxRetries, 80005, true));
  EXPECT_FALSE(Params->IsModified(MaxRetries));
  EXPECT_TRUE(Params->SetNull(MaxRetries, 80005, false));
  EXPECT_EQ(Params->FindTyped(MaxRetries)->RefClass, 0);
  EXPECT_TRUE(Params->IsModified(MaxRetries));
  EXPECT_TRUE(Params->SetNull(MaxRetries, 80005, true));
  EXPECT_EQ(Params->FindTyped(MaxRetries)->RefClass, ShortIntNull);
  EXPECT_TRUE(Params->SetNull(MaxRetries, 80009, true));
  EXPECT_EQ(Params->FindTyped(MaxRetries)->DerivationMethod, IntNull);
  EXPECT_TRUE(Params->SetNull(MaxRetries, 80008, true));
  Params->FindObject(MaxRetries)->Modified = false;
  EXPECT_TRUE(Params->SetObjVal(MaxRetries, 80008, 0, QString()));
  EXPECT_FALSE(Params->IsModified(MaxRetries));
  EXPECT_EQ(Params->GetObjStrVal(MaxRetries, 80008, text), vrOk);
  EXPECT_EQ(text, QString());
  EXPECT_TRUE(Params->SetNull(MaxRetries, 80010, true));  // accepted, nothing changes
  EXPECT_FALSE(Params->IsModified(MaxRetries));
  Params->ClearLastError();
  EXPECT_FALSE(Params->SetNull(MaxRetries, 80001, true));
  EXPECT_EQ(Params->GetLastError(), leEmptyValue);
  EXPECT_FALSE(Params->SetNull(MaxRetries, 80014, true));
  EXPECT_FALSE(Params->SetNull(999999, 80004, true));
  Params->ClearLastError();
  EXPECT_FALSE(Params->SetObjVal(999999, 80004, 1, {}));
  EXPECT_EQ(Params->GetLastError(), leNoObject);
}

TEST_F(ParamPromptListTest, PromptValuesFollowTheAttributeRules) {
  const int key = DM()->NewObject(31);
  ASSERT_GT(key, 0);
  EXPECT_EQ(Prompts->FindTyped(key)->Name, QStringLiteral("Prompt%1").arg(key));
  ASSERT_TRUE(DM()->GetNames(31));
  ASSERT_TRUE(Prompts->GetFullObject(Branch, true));
  ASSERT_TRUE(DM()->LockObject(31, Branch));
  TRAdminObj_Prompt* p = Prompts->FindTyped(Branch);
  EXPECT_EQ(p->DefaultValue, ResNull);  // the starter prompt has none
  QString text;
  int number = 0;

  // Mandatory as text and number; 5 stores true.
  EXPECT_EQ(Prompts->GetObjStrVal(Branch, 310008, text), vrOk);
  EXPECT_EQ(text, QStringLiteral("TRUE"));
  EXPECT_TRUE(Prompts->SetObjVal(Branch, 310008, 0, {}));
  EXPECT_EQ(Prompts->GetStr(Branch, 310008), QStringLiteral("FALSE"));
  EXPECT_EQ(Prompts->GetInt(Branch, 310008), 0);
  EXPECT_TRUE(Prompts->SetObjVal(Branch, 310008, 5, {}));
  EXPECT_EQ(Prompts->GetInt(Branch, 310008), 1);

  // Setters: result, error, whether the object is marked.
  const struct {
    int Attr, Int;
    const char* Text;
    bool Done;
    int Error;
    bool Marks;
  } sets[] = {
      {310001, 0, "Branch", true, 0, false},       {310001, 0, "discount", false, leNameNotUnique, false},
      {310002, 0, "Branch", true, 0, true},        {310002, 0, "", false, leEmptyValue, false},
      {310006, 0, "", true, 0, false},             {310006, 0, "HQ", true, 0, true},
      {310006, 0, "", true, 0, true},              {310009, 10, "", true, 0, false},
      {310009, 12, "", true, 0, true},             {310014, 0, "extra", true, 0, true},
      {310015, 0, "x", false, leFactNotSettable, false}, {310016, 1, "", false, leFactNotSettable, false},
      {310017, 1, "", false, leFactNotSettable, false},  {310011, 0, "", true, 0, true},
  };
  for (const auto& s : sets) {
    SCOPED_TRACE(s.Attr);
    SCOPED_TRACE(s.Text);
    p->Modified = false;
    Prompts->ClearLastError();
    EXPECT_EQ(Prompts->SetObjVal(Branch, s.Attr, s.Int, QString::fromLatin1(s.Text)), s.Done);
    EXPECT_EQ(Prompts->GetLastError(), s.Error);
    EXPECT_EQ(Prompts->IsModified(Branch), s.Marks);
  }
  EXPECT_EQ(p->DefaultValue, ResNull);
  EXPECT_EQ(Prompts->GetObjStrVal(Branch, 310014, text), vrUnknownFact);

  // A null width reads 0, is not null, and 0 is then no change; SetNull marks nothing.
  p->Modified = false;
  EXPECT_TRUE(Prompts->SetNull(Branch, 310009, true));
  EXPECT_EQ(p->Width, IntNull);
  EXPECT_EQ(Prompts->GetObjIntVal(Branch, 310009, number), vrOk);
  EXPECT_EQ(number, 0);
  EXPECT_FALSE(Prompts->IsNull(Branch, 310009));
  EXPECT_TRUE(Prompts->SetObjVal(Branch, 310009, 0, {}));
  EXPECT_TRUE(Prompts->SetNull(Branch, 310004, true));
  EXPECT_TRUE(Prompts->IsNull(Branch, 310004));
  EXPECT_TRUE(Prompts->SetNull(Branch, 310005, true));
  EXPECT_EQ(Prompts->GetObjStrVal(Branch, 310005, text), vrOk);
  EXPECT_EQ(text, QString());
  EXPECT_TRUE(Prompts->SetNull(Branch, 310014, true));
  EXPECT_FALSE(Prompts->IsModified(Branch));
  EXPECT_FALSE(Prompts->SetNull(Branch, 310008, true));
  EXPECT_FALSE(Prompts->SetNull(Branch, 310001, true));

  // Null tests: beyond the prompt's values null, an absent prompt not.
  const struct {
    int Key, Attr;
    bool Null;
  } nulls[] = {{Branch, 310001, false}, {Branch, 310005, true},  {Branch, 310008, false}, {Branch, 310014, true},
               {Branch, 310015, true},  {Branch, 320000, true},  {Branch, 310000, true},  {999999, 310015, false}};
  for (const auto& n : nulls) EXPECT_EQ(Prompts->IsNull(n.Key, n.Attr), n.Null) << n.Key << " " << n.Attr;

  // Getters by kind.
  double date = 0;
  EXPECT_EQ(Prompts->GetObjDblVal(Branch, 310015, date), vrOk);
  EXPECT_EQ(Prompts->GetObjRefKey(Branch, 310016, number), vrOk);
  EXPECT_EQ(Prompts->GetObjRefKey(Branch, 310004, number), vrUnknownFact);
  EXPECT_EQ(Prompts->GetObjIntVal(999999, 310004, number), vrNotSupported);
  EXPECT_EQ(Prompts->GetFactType(310008), ftBoolean);
  EXPECT_EQ(Prompts->GetFactType(310017), 0);
}

// A modal cancel gives back every field the user can change, and the
// define that follows carries no row.
TEST_F(ParamPromptListTest, AModalCancelRestoresEveryField) {
  ASSERT_TRUE(DM()->GetNames(8));
  const int firstRef = Params->FindTyped(MaxRetries)->FirstRef;
  ASSERT_EQ(Params->SetModalObject(MaxRetries), MaxRetries);
  ASSERT_TRUE(Params->SetObjVal(MaxRetries, 80016, 0, QStringLiteral(",Other,")));
  ASSERT_TRUE(Params->SetObjVal(MaxRetries, 80008, 0, QStringLiteral("4")));
  ASSERT_TRUE(Params->SetObjVal(MaxRetries, 80003, 77, {}));
  Params->ModalCancel();
  const TRAdminObj_Param* p = Params->FindTyped(MaxRetries);
  EXPECT_EQ(p->Categories, QStringLiteral(",Limits,"));
  EXPECT_EQ(p->Expression, QStringLiteral("3"));
  EXPECT_EQ(p->FirstRef, firstRef);
  EXPECT_FALSE(Params->IsModified(MaxRetries) || Params->IsLocked(MaxRetries));

  ASSERT_TRUE(DM()->GetNames(31));
  ASSERT_EQ(Prompts->SetModalObject(Discount), Discount);
  ASSERT_TRUE(Prompts->SetObjVal(Discount, 310006, 0, QStringLiteral("9")));
  ASSERT_TRUE(Prompts->SetObjVal(Discount, 310010, 4, {}));
  ASSERT_TRUE(Prompts->SetObjVal(Discount, 310008, 1, {}));
  ASSERT_TRUE(Prompts->SetObjVal(Discount, 310014, 0, QStringLiteral("x")));
  Prompts->ModalCancel();
  const TRAdminObj_Prompt* q = Prompts->FindTyped(Discount);
  EXPECT_EQ(q->DefaultValue, QStringLiteral("0"));
  EXPECT_EQ(q->Decimals, 2);
  EXPECT_FALSE(q->Mandatory);
  EXPECT_EQ(q->ExtraText, QString());
  EXPECT_FALSE(Prompts->IsModified(Discount));
  Mark();
  ASSERT_TRUE(Commit(*Prompts));
  const QStringList sent = Sent(QStringLiteral("KVO_DefinePrompt"));
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(Input(sent[0], 2), QStringLiteral("0"));
}

// A failed full load tells its text and loads nothing; a refused define tells
// nothing and keeps the edits. A names reload after another session's commit
// keeps the locked, edited parameter as the user left it.
TEST_F(ParamPromptListTest, FailuresKeepTheEditsAndANamesReloadKeepsALockedEdit) {
  SetTarget(QStringLiteral("7.00.00.00"));
  ASSERT_TRUE(DM()->GetNames(8));
  FailNext("KVO_GetFullParameterEx", 1, QStringLiteral("Parameter unavailable"));
  Messages.clear();
  EXPECT_THROW(Params->GetFullObject(CompanyName, false), EAbort);
  EXPECT_EQ(Messages, (std::vector<Reported>{{amtError, QStringLiteral("Parameter unavailable")}}));
  EXPECT_FALSE(Params->IsFull(CompanyName));

  ASSERT_TRUE(Params->GetFullObject(CompanyName, false));
  ASSERT_TRUE(DM()->LockObject(8, CompanyName));
  ASSERT_TRUE(Params->SetObjVal(CompanyName, 80002, 0, QStringLiteral("Edited here")));
  FailNext("KVO_DefineParameterEx", 1, QStringLiteral("Define refused"));
  Messages.clear();
  bool defined = true;
  const auto r = Core::RunCommit([&](QString&) {
    defined = Params->CommitObjects();
    return defined ? 0 : 1;
  });
  EXPECT_FALSE(defined || r.Committed);
  EXPECT_TRUE(Messages.empty());
  EXPECT_TRUE(Params->IsModified(CompanyName) && Params->IsLocked(CompanyName));

  // Another session adds a parameter: the class changed, the names come again.
  WireSession other;
  Core::LoginSecond(other);
  int32_t added = 0;
  std::string error;
  ASSERT_TRUE(other.Commit(
      [&] {
        std::vector<nqw::wire::Value> out;
        if (other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(8), W::Int(0)}, &out) != 0) return false;
        added = out.at(2).Int;
        return other.Call("KVO_DefineParameterEx",
                          W::Inputs("KVO_DefineParameterEx",
                                    {{1, W::Int(other.SessionId)}, {2, W::Int(1)}, {3, W::Ints({added})},
                                     {4, W::Texts({"AddedElsewhere", "", "", "", "", ""})}}),
                          nullptr) == 0;
      },
      &error))
      << error;
  other.Logout();
  Mark();
  ASSERT_TRUE(DM()->GetNames(8));
  EXPECT_EQ(Sent(QStringLiteral("KVO_GetParameterNames")).size(), 1);
  EXPECT_EQ(Params->GetStr(added, 80001), QStringLiteral("AddedElsewhere"));
  EXPECT_EQ(Params->GetStr(CompanyName, 80002), QStringLiteral("Edited here"));
  EXPECT_TRUE(Params->IsFull(CompanyName) && Params->IsModified(CompanyName));
}

}  // namespace
