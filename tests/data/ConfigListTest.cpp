// The system configuration list (class 3) against the real server: new
// objects and their locks, the service variants by target version, the define
// batches, value access by attribute, modal cancel, and the settings the data
// manager reads from configuration object 1. (The test program's environment
// is ListServerTest.cpp's: a second application would crash at its end.)
#include <QLocale>
#include <QRegularExpression>

#include "comm/CommTestSupport.h"
#include "data/DataTestSupport.h"
#include "data/KindListTestSupport.h"
#include "src/comm/QvcConfigRPCs.h"
#include "src/data/kinds/RAdminListConfig.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "stubs/CoreTestSupport.h"

namespace {

// The environment (CommTestEnvironment) comes with ListServerTest.cpp of this test program.

struct Core : CoreTest {
  using CoreTest::LoginSecond;
  using CoreTest::RunCommit;
};

using W = WireSession;

// Configuration object 1 as the server starts: items 1, 2, 3, 5 (DateTime) and 57.
constexpr int System = 1, Mail = 2;
constexpr int DateItem = 3;  // position of item 5
constexpr double DateSerial = 47848.5;

class ConfigListTest : public KindListServerTest {
 protected:
  void SetUp() override {
    KindListServerTest::SetUp();
    List = std::make_unique<TRAdminList_Config>();
    DM()->AddObjList(3, List.get(), false);
  }
  void DropLists() override { List.reset(); }

  TRAdminObj_Config* Load(int key) {
    DM()->GetNames(3);
    return static_cast<TRAdminObj_Config*>(List->GetFullObject(key, true));
  }
  // The list's define inside an administrative transaction that commits.
  bool Commit() { return CommitList(*List); }

  std::unique_ptr<TRAdminList_Config> List;
};

TEST_F(ConfigListTest, ANewObjectIsLockedOnTheServerUnderItsNewKey) {
  Mark();
  const int key = DM()->NewObject(3);
  ASSERT_GT(key, 0);
  const QStringList locks = Sent(QStringLiteral("KVO_LockObject"));
  ASSERT_EQ(locks.size(), 1);
  EXPECT_TRUE((locks[0] + QLatin1Char(' ')).contains(QStringLiteral(" 1=%1 2=3 3=0 ").arg(FConnection->OperatorId())))
      << locks[0].toStdString();
  QString name;
  List->GetObjectName(key, name);
  EXPECT_EQ(name, QStringLiteral("New Config %1").arg(key));
  EXPECT_TRUE(List->IsCreated(key));
  EXPECT_TRUE(List->IsLocked(key));
  EXPECT_TRUE(List->IsFull(key));
  EXPECT_FALSE(List->IsObsolete(key));

  WireSession other;
  Core::LoginSecond(other);
  EXPECT_NE(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(3), W::Int(key)}, nullptr), 0);
  other.Logout();

  // A copy of a key not held asks the server for nothing.
  Mark();
  EXPECT_EQ(List->CopyObject(999999), 0);
  EXPECT_TRUE(NewCallLog().mid(FMark).isEmpty());
}

// Each target version loads and saves through its own services; what an
// older service lacks reads as "No", 0 and empty.
TEST_F(ConfigListTest, TheTargetVersionChoosesTheServices) {
  const struct {
    const char* Version;
    const char* Full;
    const char* Define;
    const char* Restart;  // of item 2, which needs a restart
    int LastModUser;
  } cases[] = {
      {"6.01.01.99", "KVO_GetFullConfiguration", "KVO_DefineConfiguration", "No", 0},
      {"6.01.02.00", "KVO_ExGetFullConfiguration", "KVO_DefineConfiguration", "Yes", 0},
      {"7.00.00.10", "KVO_ExGetFullConfiguration", "KVO_DefineConfiguration", "Yes", 0},
      {"7.00.00.11", "KVO_GetFullConfigEx2", "KVO_DefineConfigurationEx", "Yes", 1},
  };
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Version);
    SetTarget(QString::fromLatin1(c.Version));
    Mark();
    const TRAdminObj_Config* o = Load(Mail);
    ASSERT_TRUE(o);
    EXPECT_EQ(Sent(QString::fromLatin1(c.Full)).size(), 1);
    const TRAdminObj_Config* system = Load(System);
    ASSERT_EQ(system->Items.size(), 14u);
    EXPECT_EQ(system->Items[1]->NeedServerRestart, QString::fromLatin1(c.Restart));
    EXPECT_EQ(system->Items[1]->ItemCategories, QString());
    EXPECT_EQ(system->LastModUser, c.LastModUser);
    EXPECT_EQ(system->Items[0]->Value, QStringLiteral("500"));

    const QString value = QStringLiteral("mail%1.example.org").arg(++round);
    ASSERT_TRUE(DM()->LockObject(3, Mail));
    ASSERT_TRUE(List->SetChildObjVal(Mail, 30009, 0, 0, value));
    Mark();
    ASSERT_TRUE(Commit());
    const QStringList defines = Sent(QString::fromLatin1(c.Define));
    ASSERT_EQ(defines.size(), 1);
    EXPECT_TRUE(defines[0].contains(value)) << defines[0].toStdString();
    EXPECT_EQ(Load(Mail)->Items[0]->Value, value);
  }
}

// A names reload while this session holds a configuration locked and edited
// (another administrator saved meanwhile) keeps the user's name, display name
// and obsolete state, and Save stores them; the server's values come back
// once the lock is gone.
TEST_F(ConfigListTest, ANamesReloadKeepsALockedEditedConfigurationAndSaveStoresIt) {
  TRAdminObj_Config* o = Load(Mail);
  ASSERT_TRUE(o);
  ASSERT_TRUE(DM()->LockObject(3, Mail));
  ASSERT_TRUE(List->SetObjVal(Mail, 30001, 0, QStringLiteral("Mail Relay")));
  ASSERT_TRUE(List->SetObjVal(Mail, 30002, 0, QStringLiteral("Mail relay settings")));
  o->SetObsolete(true);
  ASSERT_TRUE(List->RefreshNames());
  o = List->FindTyped(Mail);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->Name, QStringLiteral("Mail Relay"));
  EXPECT_EQ(o->DisplayName, QStringLiteral("Mail relay settings"));
  EXPECT_TRUE(o->Obsolete());
  EXPECT_TRUE(o->Modified);
  ASSERT_TRUE(Commit());

  ASSERT_TRUE(List->RefreshNames());
  o = List->FindTyped(Mail);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->Name, QStringLiteral("Mail Relay"));
  EXPECT_EQ(o->DisplayName, QStringLiteral("Mail relay settings"));
  EXPECT_TRUE(o->Obsolete());
}

// From 7.00.00.11 a configuration's categories, version and modification
// details travel with it: a save that changes only an item keeps them.
TEST_F(ConfigListTest, AnItemOnlySaveKeepsTheConfigurationsCategoriesAndVersion) {
  SetTarget(QStringLiteral("7.00.00.11"));
  TRAdminObj_Config* o = Load(Mail);
  ASSERT_TRUE(o);
  ASSERT_TRUE(DM()->LockObject(3, Mail));
  o->Categories = QStringLiteral("Mail,Ops");
  o->VersionStr = QStringLiteral("v7");
  o->Modified = true;
  ASSERT_TRUE(Commit());
  o = Load(Mail);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->Categories, QStringLiteral("Mail,Ops"));
  EXPECT_EQ(o->VersionStr, QStringLiteral("v7"));

  ASSERT_TRUE(DM()->LockObject(3, Mail));
  ASSERT_TRUE(List->SetChildObjVal(Mail, 30009, 0, 0, QStringLiteral("relay.example.org")));
  ASSERT_TRUE(Commit());
  o = Load(Mail);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->Items[0]->Value, QStringLiteral("relay.example.org"));
  EXPECT_EQ(o->Categories, QStringLiteral("Mail,Ops"));
  EXPECT_EQ(o->VersionStr, QStringLiteral("v7"));
}

TEST_F(ConfigListTest, DefineBatchesGrowInStepsOfFive) {
  SetTarget(QStringLiteral("7.00.00.10"));
  // One object of two items: text columns of 5, four of them empty.
  TQvcRPC_DefineConfiguration one(FConnection.get());
  one.AddConfiguration(Mail, QStringLiteral("Mail"), QStringLiteral("Mail settings"), QString(), false, 0, 0,
                       QString(), QString());
  one.AddConfigItem(4, QStringLiteral("mail.example.org"), 0, 0, QString(), QString());
  one.AddConfigItem(5, QStringLiteral("47000"), 0, 0, QString(), QString());
  ASSERT_TRUE(Load(Mail));
  ASSERT_TRUE(DM()->LockObject(3, Mail));
  Mark();
  Core::RunCommit([&](QString& error) {
    one.Call();
    error = one.ErrorText;
    return one.ReturnCode;
  });
  QStringList sent = Sent(QStringLiteral("KVO_DefineConfiguration"));
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(Input(sent[0], 2), QStringLiteral("1"));
  EXPECT_EQ(Input(sent[0], 4), QStringLiteral("[\"Mail\",\"RES_NULL\",\"RES_NULL\",\"RES_NULL\",\"RES_NULL\"]"));
  EXPECT_EQ(Input(sent[0], 7), QStringLiteral("[0]"));
  EXPECT_EQ(Input(sent[0], 8), QStringLiteral("[2]"));
  EXPECT_EQ(Input(sent[0], 9), QStringLiteral("2"));
  EXPECT_EQ(Input(sent[0], 10), QStringLiteral("[4,5]"));
  EXPECT_EQ(Elements(Input(sent[0], 11)), 5);
  DM()->ReleaseAll(false);

  // Six new objects: the object batch grows once, to 11 text elements.
  for (int i = 0; i < 6; ++i) {
    const int key = DM()->NewObject(3);
    ASSERT_GT(key, 0);
    ASSERT_TRUE(List->SetObjVal(key, 30001, 0, QStringLiteral("Batch_%1").arg(key)));
  }
  Mark();
  ASSERT_TRUE(Commit());
  sent = Sent(QStringLiteral("KVO_DefineConfiguration"));
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(Input(sent[0], 2), QStringLiteral("6"));
  EXPECT_EQ(Elements(Input(sent[0], 3)), 6);
  for (int n : {4, 5, 6}) EXPECT_EQ(Elements(Input(sent[0], n)), 11) << n;

  // Nothing changed: no call, success.
  Load(System);
  Mark();
  EXPECT_TRUE(List->CommitObjects());
  EXPECT_TRUE(NewCallLog().mid(FMark).isEmpty());
}

TEST_F(ConfigListTest, ValuesFollowTheAttributeRules) {
  TRAdminObj_Config* o = Load(System);
  ASSERT_TRUE(o);
  QString text;
  int number = 0;

  // The obsolete date as text.
  const struct {
    double Date;
    const char* Text;
    quint8 Result;
  } dates[] = {{NoObsoleteDate, "", vrOk}, {NullDouble(), "", vrNull}, {-1, "<Invalid Negative>", vrInvalid}};
  for (const auto& d : dates) {
    o->SetObsoleteDate(d.Date);
    EXPECT_EQ(List->GetObjStrVal(System, 30006, text), d.Result) << d.Date;
    EXPECT_EQ(text, QString::fromLatin1(d.Text));
  }
  o->SetObsoleteDate(NoObsoleteDate);

  // Names: unique and not empty; the item count cannot be set and leaves no error.
  const struct {
    int Attr;
    const char* Text;
    bool Done;
    int Error;
  } sets[] = {{30001, "Mail", false, leNameNotUnique}, {30001, "", false, leEmptyValue},
              {30002, "", false, leEmptyValue},       {30007, "9", false, 0},
              {30011, "x", false, leFactNotSettable}, {30001, "System", true, 0}};
  DM()->GetNames(3);
  for (const auto& s : sets) {
    List->ClearLastError();
    EXPECT_EQ(List->SetObjVal(System, s.Attr, 9, QString::fromLatin1(s.Text)), s.Done) << s.Attr << s.Text;
    EXPECT_EQ(List->GetLastError(), s.Error) << s.Attr << s.Text;
  }
  EXPECT_FALSE(List->IsModified(System));

  // A garbage obsolete date is refused and changes nothing.
  List->ClearLastError();
  EXPECT_FALSE(List->SetObjVal(System, 30006, 0, QStringLiteral("garbage")));
  EXPECT_EQ(o->ObsoleteDate(), NoObsoleteDate);
  EXPECT_FALSE(List->IsModified(System));
  EXPECT_TRUE(List->SetObjVal(System, 30006, 0, attr::FormatDate(TestToday())));
  EXPECT_TRUE(List->IsObsolete(System) && List->IsModified(System));

  // Item positions: -1 and the count are outside.
  const int count = List->GetInt(System, 30007);
  EXPECT_EQ(count, 14);
  EXPECT_EQ(List->GetObjChildIntVal(System, 30008, -1, number), vrNotSupported);
  EXPECT_EQ(List->GetObjChildIntVal(System, 30008, count, number), vrNotSupported);
  EXPECT_EQ(List->GetObjChildIntVal(System, 30008, 1, number), vrOk);
  EXPECT_EQ(number, 2);
  EXPECT_EQ(List->GetObjChildIntVal(System, 30099, 1, number), vrUnknownFact);
  EXPECT_EQ(List->GetObjChildStrVal(999, 30009, 0, text), vrNotSupported);

  // A value range the server sends as "RES_NULL" reads empty and null.
  EXPECT_EQ(List->GetObjChildStrVal(System, 30010, DateItem, text), vrOk);
  EXPECT_EQ(text, QString());
  EXPECT_TRUE(List->IsChildNull(System, 30010, DateItem));
  EXPECT_FALSE(List->IsChildNull(System, 30010, 0));

  // A "RES_NULL" value reads empty with result 0; its null state goes both ways.
  EXPECT_TRUE(List->SetChildNull(System, 30009, 0, true));
  EXPECT_EQ(o->Items[0]->Value, ResNull);
  EXPECT_EQ(List->GetObjChildStrVal(System, 30009, 0, text), vrOk);
  EXPECT_EQ(text, QString());
  EXPECT_TRUE(List->SetChildNull(System, 30009, 0, false));
  EXPECT_EQ(o->Items[0]->Value, QStringLiteral(" "));
  List->ClearLastError();
  EXPECT_FALSE(List->SetChildNull(System, 30010, 0, true));
  EXPECT_EQ(List->GetLastError(), leFactNotSettable);
  List->ClearLastError();
  EXPECT_FALSE(List->IsNull(System, 30009));
  EXPECT_EQ(List->GetLastError(), leNoNullState);
  EXPECT_TRUE(List->IsNull(System, 30004));

  // A DateTime item shows the locale's date-time of the server's number; unchanged, the server's text
  // goes back. An edit goes back as the server's form too, a date number with a full stop, in whatever
  // locale it was typed (slip: the user's date text, or a decimal comma under de_DE).
  EXPECT_EQ(o->Items[DateItem]->Value, attr::FormatDate(DateSerial));
  EXPECT_EQ(o->Items[DateItem]->DefineValue(), QStringLiteral("47848.5"));
  const struct {
    QLocale::Language Language;
    QLocale::Territory Territory;
    const char* Typed;
    const char* Sent;
  } edits[] = {{QLocale::English, QLocale::UnitedStates, "2/1/2031 18:00:00", "47880.75"},
               {QLocale::English, QLocale::UnitedStates, "2/1/31 6:00 PM", "47880.75"},  // the short form
               {QLocale::English, QLocale::UnitedKingdom, "01/02/2031 18:00:00", "47880.75"},
               {QLocale::German, QLocale::Germany, "01.02.2031 18:00:00", "47880.75"},
               {QLocale::German, QLocale::Germany, "01.02.2031", "47880"}};
  for (const auto& e : edits) {
    SCOPED_TRACE(e.Typed);
    QLocale::setDefault(QLocale(e.Language, e.Territory));
    ASSERT_TRUE(List->SetChildObjVal(System, 30009, DateItem, 0, QString::fromLatin1(e.Typed)));
    EXPECT_EQ(o->Items[DateItem]->DefineValue(), QString::fromLatin1(e.Sent));
  }
  // A text that reads as no date is no date for the check either.
  double date = 0;
  EXPECT_FALSE(TRConfigItem::ReadDate(QStringLiteral("soon"), date));
  QLocale::setDefault(QLocale::c());
}

// What the Interface Design Tool relies on, through the data manager: every
// item fact reads by its key, only the value and the categories are written,
// and a changed value marks the object for the commit.
TEST_F(ConfigListTest, TheItemsReadByKeyAndOnlyValueAndCategoriesAreWritten) {
  ASSERT_TRUE(Load(System));
  const int count = DM()->GetObjIntVal(3, System, 30007);
  ASSERT_GT(count, 0);
  QString text;
  for (int fact = 30008; fact <= 30019; ++fact) {
    SCOPED_TRACE(fact);
    // Texts read as texts, numbers and dates as numbers, the user as a key (a null is read too).
    int number = 0;
    double real = 0;
    const auto read = [](quint8 r) { return r == vrOk || r == vrNull; };
    EXPECT_TRUE(read(List->GetObjChildStrVal(System, fact, 0, text)) ||
                read(List->GetObjChildIntVal(System, fact, 0, number)) ||
                read(List->GetObjChildDblVal(System, fact, 0, real)) ||
                read(List->GetObjChildRefKey(System, fact, 0, number)));
    EXPECT_EQ(List->GetObjChildIntVal(System, fact, count, number), vrNotSupported) << "an index past the items";
    const bool writable = fact == 30009 || fact == 30016;
    EXPECT_EQ(DM()->SetChildObjVal(3, System, fact, 0, 0, QStringLiteral("1")), writable);
    if (fact == 30008) {
      EXPECT_FALSE(List->IsModified(System)) << "a refused write marks nothing";
    }
  }
  EXPECT_EQ(List->GetObjChildStrVal(System, 30020, 0, text), vrUnknownFact);
  DM()->GetObjChildStrVal(3, System, 30009, 0, text);
  EXPECT_EQ(text, QStringLiteral("1"));
  EXPECT_TRUE(List->IsModified(System));
}

// A modal cancel gives back every field of an item and leaves nothing to send.
TEST_F(ConfigListTest, AModalCancelRestoresEveryItemField) {
  ASSERT_EQ(List->SetModalObject(System), System);
  TRAdminObj_Config* o = List->FindTyped(System);
  ASSERT_TRUE(o && o->Items.size() == 14u);
  const TRConfigItem before = *o->Items[DateItem];
  ASSERT_TRUE(List->SetChildObjVal(System, 30009, DateItem, 0, QStringLiteral("31/12/2030")));
  ASSERT_TRUE(List->SetChildObjVal(System, 30016, DateItem, 0, QStringLiteral("Changed")));
  TRConfigItem& item = *o->Items[DateItem];
  item.Name = item.OriginalValue = item.ValueRange = item.Description = QStringLiteral("x");
  item.NeedServerRestart = item.NeedClientRefresh = item.ItemVersionStr = QStringLiteral("x");
  item.OnlySaveOriginalValue = false;
  item.ConfigType = item.DataType = item.ConfigItem = item.ItemLastModUser = 77;
  item.ItemLastModified = 77;
  List->ModalCancel();

  const TRConfigItem& after = *List->FindTyped(System)->Items[DateItem];
  EXPECT_EQ(after.Name, before.Name);
  EXPECT_EQ(after.Value, before.Value);
  EXPECT_EQ(after.OriginalValue, before.OriginalValue);
  EXPECT_EQ(after.OnlySaveOriginalValue, before.OnlySaveOriginalValue);
  EXPECT_EQ(after.ConfigType, before.ConfigType);
  EXPECT_EQ(after.DataType, before.DataType);
  EXPECT_EQ(after.ConfigItem, before.ConfigItem);
  EXPECT_EQ(after.ValueRange, before.ValueRange);
  EXPECT_EQ(after.Description, before.Description);
  EXPECT_EQ(after.NeedServerRestart, before.NeedServerRestart);
  EXPECT_EQ(after.NeedClientRefresh, before.NeedClientRefresh);
  EXPECT_EQ(after.ItemLastModUser, before.ItemLastModUser);
  EXPECT_EQ(after.ItemLastModified, before.ItemLastModified);
  EXPECT_EQ(after.ItemCategories, before.ItemCategories);
  EXPECT_EQ(after.ItemVersionStr, before.ItemVersionStr);
  EXPECT_EQ(after.DefineValue(), QStringLiteral("47848.5"));
  EXPECT_FALSE(List->IsModified(System) || List->IsLocked(System));
  Mark();
  EXPECT_TRUE(List->CommitObjects());
  EXPECT_TRUE(NewCallLog().mid(FMark).isEmpty());
}

// A modal session on a configuration this session had locked and changed
// before (a picker opened over an edit), cancelled: the change made before
// stays and so does the lock, which another session is still refused; a lock
// the modal session took itself is released.
TEST_F(ConfigListTest, AModalCancelKeepsALockTakenBeforeTheSession) {
  ASSERT_TRUE(Load(Mail));
  ASSERT_TRUE(DM()->LockObject(3, Mail));
  ASSERT_TRUE(List->SetObjVal(Mail, 30002, 0, QStringLiteral("Before the picker")));
  ASSERT_EQ(List->SetModalObject(Mail), Mail);
  ASSERT_TRUE(List->SetObjVal(Mail, 30002, 0, QStringLiteral("In the picker")));
  List->ModalCancel();
  EXPECT_EQ(List->FindTyped(Mail)->DisplayName, QStringLiteral("Before the picker"));
  EXPECT_TRUE(List->IsLocked(Mail));
  EXPECT_TRUE(List->IsModified(Mail));
  const auto lockedElsewhere = [] {
    WireSession other;
    Core::LoginSecond(other);
    const int rc = other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(3), W::Int(Mail)}, nullptr);
    other.Logout();
    return rc != 0;
  };
  EXPECT_TRUE(lockedElsewhere());

  ASSERT_TRUE(Load(System));
  ASSERT_EQ(List->SetModalObject(System), System);
  EXPECT_TRUE(List->IsLocked(System));
  List->ModalCancel();
  EXPECT_FALSE(List->IsLocked(System));
  EXPECT_TRUE(List->IsLocked(Mail));
}

TEST_F(ConfigListTest, TheDataManagerReadsConfigurationObjectOne) {
  EXPECT_EQ(DM()->GetDefaultRowLimit(), 500);
  EXPECT_EQ(DM()->GetHardRowLimit(), 5000);
  QString value;
  DM()->GetConfigParam(57, value);
  EXPECT_EQ(value, QStringLiteral("0"));
  DM()->GetConfigValue(QStringLiteral("HardRowLimit"), value);
  EXPECT_EQ(value, QStringLiteral("5000"));
  DM()->GetConfigValue(QStringLiteral("hardrowlimit"), value);
  EXPECT_EQ(value, QString());
}

}  // namespace
