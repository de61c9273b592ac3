// Inplace search validation functions against the server: the direct call of
// an expression function by name with the twelve records of an inplace search
// (the server's call log shows what arrived), a function raising its own
// error (answer 4), a name the server knows no function by, and ValidateOTV
// with the names RefreshSearchFuncs offers.
#include <gtest/gtest.h>

#include "data/ClassFactServerLists.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/StdCtrls.h"
#include "src/tools/interface/IdtInplaceSearch.h"
#include <QRegularExpression>
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgNQW.h"

namespace {

class InplaceSearchTest : public ClassFactServerLists {
 protected:
  void SetUp() override {
    ClassFactServerLists::SetUp();
    vcl::SetDialogAnswerer([this](const DialogRequest& r) {
      Boxes << r.Text;
      return int(mrOk);
    });
  }
  void TearDown() override {
    vcl::SetDialogAnswerer({});
    ClassFactServerLists::TearDown();
  }
  QStringList Calls(const QString& name) const { return Logged(QRegularExpression::escape(name)); }
  QStringList Boxes;
};

TEST_F(InplaceSearchTest, TheCallSendsTwelveRecordsUnderTheFunctionsName) {
  TQvvOTVFunctionInplaceSearch call(QStringLiteral("Total#"), 0);
  EXPECT_GT(call.CallDate, 0) << "0 is now";
  EXPECT_TRUE(call.CallInplaceSearch(false));
  EXPECT_EQ(Calls("Total#"), QStringList{QStringLiteral("Total# session=%1 records=12 1=0 2=[] 3=[] 4=[]")
                                              .arg(QvgNQW()->nqwOperatorGetSessionId())});
  EXPECT_TRUE(Boxes.isEmpty());

  // Inputs of each kind travel in their records.
  TQvvOTVFunctionInplaceSearch typed(QStringLiteral("Total#"), 0);
  typed.SearchMode = 2;
  typed.InputCount = 3;
  typed.InputFacts = {47001, 47002, 47004};
  typed.InputRefSubsets = {0, 47002, 0};
  typed.InputValues[0] = QStringLiteral("Acme");
  typed.InputValues[1] = 12;
  typed.InputValues[2] = 2.5;
  EXPECT_TRUE(typed.CallInplaceSearch(true));
  EXPECT_TRUE(Calls("Total#").last().endsWith(
      "1=2 2=[47001,47002,47004] 3=[0,47002,0] 4=[\"Acme\",12,2.5]"))
      << Calls("Total#").last().toStdString();
}

TEST_F(InplaceSearchTest, AFunctionRaisingAnErrorAnswersFalse) {
  TQvvOTVFunctionInplaceSearch silent(QStringLiteral("CheckCreditLimit&"), 0);
  EXPECT_FALSE(silent.CallInplaceSearch(true));
  EXPECT_TRUE(Boxes.isEmpty()) << "silent";
  TQvvOTVFunctionInplaceSearch shown(QStringLiteral("CheckCreditLimit&"), 0);
  EXPECT_FALSE(shown.CallInplaceSearch(false));
  EXPECT_EQ(Boxes, QStringList{"Function CheckCreditLimit& raised an error."});
  EXPECT_EQ(Calls("CheckCreditLimit&").size(), 2);
}

TEST_F(InplaceSearchTest, ANameWithoutCurrentFunctionIsATransportFailure) {
  // Unknown, obsolete, and a service's own name: refused by the server as no service.
  for (const char* name : {"Nothing#", "OldDiscount#", "KVO_GetLastUpdate"}) {
    TQvvOTVFunctionInplaceSearch call(QString::fromLatin1(name), 0);
    try {
      call.CallInplaceSearch(true);
      ADD_FAILURE() << name << ": no exception";
    } catch (const EQvgException& e) {
      EXPECT_FALSE(e.Message().isEmpty()) << name;
    }
  }
  // A function called with another parameter list is refused too.
  TNqwValue records[2]{};
  records[0].Type = records[1].Type = 1;
  TNqwValue result{};
  TNqwDate date{};
  EXPECT_EQ(QvgNQW()->nqwVariantCall("Total#", date, 8, &result, 2, records), 0);
  EXPECT_TRUE(QString::fromUtf8(QvgNQW()->nqwErrmsg()).contains("parameters it does not take"));
  EXPECT_TRUE(Boxes.isEmpty());
}


TEST_F(InplaceSearchTest, RefreshOffersTheCurrentFunctionsOfSearch8) {
  TComboBox combo;
  combo.Items().Add(QStringLiteral("stale"));
  TIdtInplaceSearch search(QStringLiteral("TfrmConfig"));
  search.RefreshSearchFuncs(&combo, FConnection.get());
  // Search 8: functions of the CX environment that are not built in; the obsolete one is left out.
  QStringList names;
  for (int i = 0; i < combo.Items().Count(); ++i) names << combo.Items().Strings(i);
  EXPECT_EQ(names, (QStringList{"", "CheckCreditLimit&", "RemoteRate#", "Total#"}));
  EXPECT_EQ(combo.Items().Objects(names.indexOf("Total#")), 101);
  EXPECT_EQ(search.Offered(), names.mid(1));

  // A failing search leaves the empty entry alone.
  FailNext("KPL_ExecSearch", 1, QStringLiteral("40001: no search today"));
  search.RefreshSearchFuncs(&combo, FConnection.get());
  EXPECT_EQ(combo.Items().Count(), 1);
  EXPECT_TRUE(search.Offered().isEmpty());
}

TEST_F(InplaceSearchTest, ValidateCallsOnlyOfferedFunctionNames) {
  TComboBox combo;
  TIdtInplaceSearch search(QStringLiteral("TfrmConfig"));
  search.RefreshSearchFuncs(&combo, FConnection.get());
  const qsizetype before = NewCallLog().size();
  const struct {
    const char* Name;
    bool Valid, Called;
  } cases[] = {
      {"", true, false},                    // the empty entry: nothing is called
      {"Total#", true, true},               // called under its name with its sigil
      {"CheckCreditLimit&", true, true},    // raises its own error: callable
      {"KVO_GetLastUpdate", false, false},  // typed text naming a service: refused without a call
      {"Abs#", false, false},               // a function not offered
  };
  for (const auto& c : cases) {
    Boxes.clear();
    search.PendingError = 0;
    const QString name = QString::fromLatin1(c.Name);
    EXPECT_EQ(search.ValidateOTV(name), c.Valid) << c.Name;
    EXPECT_EQ(search.PendingError, c.Valid ? 0 : 40912) << c.Name;
    if (c.Valid) {
      EXPECT_TRUE(Boxes.isEmpty()) << c.Name << ": " << Boxes.join('|').toStdString();
    } else {
      ASSERT_EQ(Boxes.size(), 1) << c.Name;
      EXPECT_TRUE(Boxes[0].contains(name)) << Boxes[0].toStdString();
    }
    const QRegularExpression call("^" + QRegularExpression::escape(name) + " ");
    if (!name.isEmpty()) {
      EXPECT_EQ(NewCallLog().mid(before).filter(call).size(), c.Called ? 1 : 0) << c.Name;
    }
  }

  // A transport failure of an offered name: 40912 with the name, not valid.
  Boxes.clear();
  QvgNQW()->nqwDisconnect();
  EXPECT_FALSE(search.ValidateOTV(QStringLiteral("Total#")));
  EXPECT_EQ(search.PendingError, 40912);
  ASSERT_EQ(Boxes.size(), 1);
  EXPECT_TRUE(Boxes[0].contains("Total#")) << Boxes[0].toStdString();
}

}  // namespace
