// Validations and fact states through the real main window against the
// server: lock, change, make obsolete and Save, then another session reads
// the server's copy; a refused value-table define stores nothing and keeps
// the edits.
#include <gtest/gtest.h>

#include "src/app/ConfigError.h"
#include "src/app/ConfigLoomstead.h"
#include "src/data/RDataMan.h"
#include "src/data/kinds/RAdminListFactState.h"
#include "src/data/kinds/RAdminListValidation.h"
#include "src/stubs/DiagnosticStubs.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"
#include "support/ServerFixture.h"
#include "support/WireSession.h"

namespace {

using W = WireSession;

// The starter validation: rows GB GBP, FR EUR, US USD.
constexpr int Validation = 1;
constexpr int Closed = 2, UserName = 1056, StatusName = 1064;  // a starter status and its facts

class ValidationKindsWindowTest : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() { StartServer({QStringLiteral("--test-hooks")}); }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
    ASSERT_NO_FATAL_FAILURE(LogIn({QStringLiteral("-nss")}));
    Window->show();
  }
  void TearDown() override {
    ReleaseEdits();
    CloseMainWindow();
  }
  static TRDataMan* DM() { return GetDataMan(); }
  QStringList Rows() const {
    QStringList rows;
    if (TfrmConfigError* form = Window->ErrorForm())
      for (int i = 0; i < form->RowCount(); ++i) rows << form->RowText(i, 0) + QLatin1Char('|') + form->RowText(i, 3);
    return rows;
  }
  bool Saved() const { return Rows().contains(QStringLiteral("|The commit process was successful")); }
  // Another administrator's session.
  void Reader(WireSession& s) {
    AddUser(FServer->DbFile(), "reader", 1);
    std::string error;
    ASSERT_TRUE(s.Login(*FServer, "reader", error)) << error;
  }
  // The validation as another session reads it: message, obsolete or not,
  // and the rows "a,b".
  QStringList ServerValidation(int key) {
    WireSession s;
    Reader(s);
    std::vector<nqw::wire::Value> out;
    EXPECT_EQ(s.Call("KVO_GetFullXVEx2", {W::Int(s.SessionId), W::Int(key), W::Text("RES_NULL")}, &out), 0)
        << s.ErrorText();
    QStringList seen{QString::fromStdString(out.at(4).Text), out.at(9).Real < 10000000 ? "obsolete" : "active"};
    out.clear();
    EXPECT_EQ(s.Call("KVO_GetXValidData",
                     {W::Int(s.SessionId), W::Int(key),
                      W::Texts({"RES_NULL", "RES_NULL", "RES_NULL", "RES_NULL", "RES_NULL"}), W::Int(0)},
                     &out),
              0)
        << s.ErrorText();
    for (int i = 0; i < out.at(0).Int; ++i)
      seen << QString::fromUtf8(out.at(2).At(size_t(i)).Text()) + QLatin1Char(',') +
                  QString::fromUtf8(out.at(3).At(size_t(i)).Text());
    s.Logout();
    return seen;
  }
  // A status's fact states as another session reads them: "fact v e".
  QStringList ServerStates(int status) {
    WireSession s;
    Reader(s);
    std::vector<nqw::wire::Value> out;
    EXPECT_EQ(s.Call("KVO_GetFactStateNames", {W::Int(s.SessionId)}, &out), 0) << s.ErrorText();
    QStringList rows;
    for (int i = 0; i < out.at(0).Int; ++i)
      if (out.at(1).At(size_t(i)).Int() == status)
        rows << QStringLiteral("%1 v%2 e%3")
                    .arg(out.at(2).At(size_t(i)).Int())
                    .arg(out.at(3).At(size_t(i)).Int())
                    .arg(out.at(4).At(size_t(i)).Int());
    s.Logout();
    rows.sort();
    return rows;
  }
};

TEST_F(ValidationKindsWindowTest, AValidationIsEditedAndSavedThroughTheMainWindow) {
  auto* list = dynamic_cast<TRAdminList_Validation*>(Window->GetAdminList(22));
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(DM()->GetNames(22));
  ASSERT_TRUE(DM()->LockObject(22, Validation));
  ASSERT_TRUE(list->SetObjVal(Validation, 220004, 0, QStringLiteral("Country and currency disagree")));
  ASSERT_TRUE(list->SetChildObjVal(Validation, 220020, 2, 0, QStringLiteral("XPF")));
  ASSERT_TRUE(list->SetChildObjVal(Validation, 220018, 2, TRValidationDataObj::Replace, {}));
  ASSERT_TRUE(list->DeleteChildObj(Validation, 220015, 3));
  const int added = list->AddChildObj(Validation, 220015);
  ASSERT_TRUE(list->SetChildObjVal(Validation, 220018, added, TRValidationDataObj::Insert, {}));
  ASSERT_TRUE(list->SetChildObjVal(Validation, 220019, added, 0, QStringLiteral("DE")));
  ASSERT_TRUE(list->SetChildObjVal(Validation, 220020, added, 0, QStringLiteral("EUR")));
  ASSERT_TRUE(list->SetObsolete(Validation, true));
  Window->Commit();
  ASSERT_TRUE(Saved()) << Shown.join(QStringLiteral(" | ")).toStdString() << Rows().join(QStringLiteral(" / ")).toStdString();
  EXPECT_FALSE(list->IsModified(Validation) || list->IsLocked(Validation));
  const QStringList saved = {"Country and currency disagree", "obsolete", "GB,GBP", "FR,XPF", "DE,EUR"};
  EXPECT_EQ(ServerValidation(Validation), saved);

  // A refused value-table define: the commit fails, nothing is stored, the edits stay.
  ASSERT_TRUE(DM()->LockObject(22, Validation));
  ASSERT_TRUE(list->SetObjVal(Validation, 220004, 0, QStringLiteral("Not saved")));
  ASSERT_TRUE(list->DeleteChildObj(Validation, 220015, 1));
  QString error;
  ASSERT_EQ(DIAG_FailNext(QStringLiteral("KVO_DefineXValidData"), 1, QStringLiteral("Refused by the test"), error), 0);
  Window->Commit();
  EXPECT_FALSE(Saved());
  EXPECT_EQ(ServerValidation(Validation), saved);
  EXPECT_TRUE(list->IsModified(Validation) && list->IsLocked(Validation));
  EXPECT_EQ(list->GetChildInt(Validation, 220018, 1), int(TRValidationDataObj::Delete));
  EXPECT_EQ(Shown.filter(QStringLiteral("Refused by the test")).size(), 1) << Shown.join(QStringLiteral(" | ")).toStdString();
}

TEST_F(ValidationKindsWindowTest, FactStatesAreEditedAndSavedThroughTheMainWindow) {
  auto* list = dynamic_cast<TRAdminList_FactState*>(Window->GetAdminList(29));
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(DM()->GetNames(64));
  ASSERT_TRUE(DM()->LockObject(64, Closed));
  ASSERT_TRUE(DM()->LockObject(29, WholeClassKey));
  ASSERT_TRUE(DM()->GetNames(29));
  const int changed = DM()->FindFactState(Closed, StatusName);
  const int retired = DM()->FindFactState(Closed, UserName);
  ASSERT_TRUE(changed > 0 && retired > 0);
  ASSERT_TRUE(list->SetObjVal(changed, 290004, 3, {}));
  ASSERT_TRUE(list->SetObsolete(retired, true));
  Window->Commit();
  ASSERT_TRUE(Saved()) << Shown.join(QStringLiteral(" | ")).toStdString() << Rows().join(QStringLiteral(" / ")).toStdString();
  EXPECT_EQ(ServerStates(Closed), QStringList({"1064 v1 e3"}));
  EXPECT_EQ(ServerStates(1).size(), 2);
  EXPECT_FALSE(list->HasChanges());
}

}  // namespace
