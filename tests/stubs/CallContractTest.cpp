// The call contract of every stub, against the real server: how texts, arrays
// and failures travel.
#include <QVariant>
#include <cstring>
#include <vector>

#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgNQW.h"
#include "src/stubs/DiagnosticStubs.h"
#include "src/stubs/StubCall.h"
#include "src/stubs/contract/ServiceContract.h"
#include "support/ServerFixture.h"

namespace {

class CallContractTest : public ServerTest {
 protected:
  struct Echoed {
    int Rc = -1;
    int32_t Count = -1;
    QVariant Ints, Reals, Texts;
    QString Text, Error;
    int16_t Small = 0;
  };
  Echoed Echo(int32_t count, const QVariantList& ints, const QVariantList& reals, const QStringList& texts,
              const QString& text, int16_t small = 0) {
    Echoed e;
    e.Rc = DIAG_Echo(count, ints, reals, QVariant(texts), text, small, e.Count, e.Ints, e.Reals, e.Texts, e.Text,
                     e.Small, e.Error);
    return e;
  }
  // The call-log entry of the last call.
  QString LastLogged() const {
    QStringList log = NewCallLog();
    return log.isEmpty() ? QString() : log.last();
  }
};

TEST_F(CallContractTest, EmptyInputTextArrivesAsNullTextAndABlankStaysABlank) {
  Echoed e = Echo(0, {}, {}, {QString(), QStringLiteral(" ")}, QString());
  ASSERT_EQ(e.Rc, 0) << e.Error.toStdString();
  EXPECT_TRUE(LastLogged().contains(QStringLiteral("4=[\"RES_NULL\",\" \"] 5=\"RES_NULL\""))) << LastLogged().toStdString();
  // Echoed back: the scalar null text becomes empty, array elements stay as they are.
  EXPECT_EQ(e.Text, QString());
  EXPECT_EQ(e.Texts.toList(), (QVariantList{QStringLiteral("RES_NULL"), QStringLiteral(" ")}));
  EXPECT_EQ(e.Error, QString());

  e = Echo(0, {}, {}, {}, QStringLiteral(" "));
  EXPECT_TRUE(LastLogged().endsWith(QStringLiteral("5=\" \" 6=0"))) << LastLogged().toStdString();
  EXPECT_EQ(e.Text, QStringLiteral(" "));
  e = Echo(0, {}, {}, {}, QStringLiteral("res_null"));
  EXPECT_EQ(e.Text, QStringLiteral("res_null"));
}

TEST_F(CallContractTest, TextArraysTravelAlikeAsStringListsAndAsVariantLists) {
  const QVariantList expected{QStringLiteral("a"), QStringLiteral("7"), QStringLiteral("RES_NULL"),
                              QStringLiteral("t\u00fc \u20ac"), QStringLiteral(" ")};
  const QVariant forms[] = {
      QVariant(QStringList{QStringLiteral("a"), QStringLiteral("7"), QString(), QStringLiteral("t\u00fc \u20ac"),
                           QStringLiteral(" ")}),
      QVariant(QVariantList{QStringLiteral("a"), 7, QString(), QStringLiteral("t\u00fc \u20ac"), QStringLiteral(" ")}),
  };
  for (const QVariant& texts : forms) {
    SCOPED_TRACE(texts.typeName());
    int32_t count;
    QVariant ints, reals, echoed;
    QString text, error;
    int16_t small;
    ASSERT_EQ(DIAG_Echo(0, QVariantList{}, QVariantList{}, texts, QStringLiteral("x"), 0, count, ints, reals, echoed,
                        text, small, error),
              0)
        << error.toStdString();
    EXPECT_EQ(echoed.toList(), expected);
  }
}

TEST_F(CallContractTest, NumericArraysSendExactlyTheirCountParametersElements) {
  const QVariantList ints{1, -2, 3, 4}, reals{0.5, 1.5, 2.5, 3.5};
  Echoed e = Echo(2, ints, reals, {}, QStringLiteral("x"));
  ASSERT_EQ(e.Rc, 0);
  EXPECT_TRUE(LastLogged().contains(QStringLiteral("1=2 2=[1,-2] 3=[0.5,1.5]"))) << LastLogged().toStdString();
  EXPECT_EQ(e.Ints.toList(), (QVariantList{1, -2}));
  EXPECT_EQ(e.Reals.toList(), (QVariantList{0.5, 1.5}));

  e = Echo(0, ints, reals, {}, QStringLiteral("x"));
  EXPECT_TRUE(LastLogged().contains(QStringLiteral("1=0 2=[] 3=[]"))) << LastLogged().toStdString();
  EXPECT_EQ(e.Ints.toList(), QVariantList());  // bounds 0 to -1
  EXPECT_TRUE(e.Ints.typeId() == QMetaType::QVariantList);
}

// A caller may take any output array typed instead of as a Variant array.
TEST_F(CallContractTest, TypedOutputArraysHoldWhatVariantArraysHold) {
  const QVariantList ints{7, -2, 0}, reals{0.5, -1.25, 1e300};
  const QStringList texts{QStringLiteral("a"), QString(), QStringLiteral("t\u00fc \u20ac"), QStringLiteral(" "),
                          QStringLiteral("z")};
  Echoed e = Echo(3, ints, reals, texts, QStringLiteral("x"));
  ASSERT_EQ(e.Rc, 0) << e.Error.toStdString();
  int32_t count;
  stubs::IntArray typedInts{1, 2, 3, 4, 5, 6};
  stubs::RealArray typedReals;
  stubs::TextArray typedTexts;
  QString text, error;
  int16_t small;
  ASSERT_EQ(DIAG_Echo(3, ints, reals, QVariant(texts), QStringLiteral("x"), 0, count, typedInts, typedReals, typedTexts,
                      text, small, error),
            0);
  EXPECT_EQ(typedInts, (stubs::IntArray{7, -2, 0}));
  EXPECT_EQ(typedReals, (stubs::RealArray{0.5, -1.25, 1e300}));
  EXPECT_EQ(typedTexts.ToList(), e.Texts.toStringList());
  EXPECT_EQ(typedTexts.View(1), QStringLiteral("RES_NULL"));

  // The next call's arrays replace them whole, also when they are empty.
  ASSERT_EQ(DIAG_Echo(0, ints, reals, QVariant(QStringList{QStringLiteral("b")}), QStringLiteral("x"), 0, count,
                      typedInts, typedReals, typedTexts, text, small, error),
            0);
  EXPECT_TRUE(typedInts.empty());
  EXPECT_TRUE(typedReals.empty());
  EXPECT_EQ(typedTexts.ToList(), QStringList{QStringLiteral("b")});
}

TEST_F(CallContractTest, Int16TravelsSignExtendedAndComesBackAsItsLow16Bits) {
  Echoed e = Echo(0, {}, {}, {}, QStringLiteral("x"), -5);
  EXPECT_TRUE(LastLogged().endsWith(QStringLiteral("6=-5"))) << LastLogged().toStdString();
  EXPECT_EQ(e.Small, -5);
}

TEST_F(CallContractTest, BadArgumentsRaiseBeforeAnythingIsSent) {
  int32_t count;
  QVariant ints, reals, texts;
  QString text, error = QStringLiteral("kept");
  int16_t small;
  const qsizetype logged = NewCallLog().size();
  // A count larger than its array, and a value that is not an array.
  EXPECT_THROW(DIAG_Echo(3, QVariantList{1}, QVariantList{1.0, 2.0, 3.0}, QVariantList{}, QString(), 0, count, ints,
                         reals, texts, text, small, error),
               EQvgException);
  EXPECT_THROW(DIAG_Echo(0, QVariant(5), QVariantList{}, QVariantList{}, QString(), 0, count, ints, reals, texts, text,
                         small, error),
               EQvgException);
  EXPECT_THROW(DIAG_Echo(1, QVariantList{QStringLiteral("x")}, QVariantList{1.0}, QVariantList{}, QString(), 0, count,
                         ints, reals, texts, text, small, error),
               EConvertError);
  // A text element that is no text is an error, not a null text.
  for (const QVariant& element : {QVariant(QVariantList{1, 2}), QVariant(QVariantMap{{"a", 1}})}) {
    SCOPED_TRACE(element.typeName());
    EXPECT_THROW(DIAG_Echo(0, QVariantList{}, QVariantList{}, QVariantList{QStringLiteral("ok"), element}, QString(), 0,
                           count, ints, reals, texts, text, small, error),
                 EConvertError);
  }
  // Arguments that do not fit the service table.
  EXPECT_THROW(stubs::CallService("DIAG_Result", {stubs::In(1.5)}), EQvgException);
  EXPECT_THROW(stubs::CallService("NO_SuchService", {}), EQvgException);
  EXPECT_EQ(NewCallLog().size(), logged);
  EXPECT_EQ(error, QStringLiteral("kept"));
}

TEST_F(CallContractTest, ZeroOnCompletionServicesAnswerZero) {
  EXPECT_EQ(DIAG_Result(7), 0);
  EXPECT_TRUE(LastLogged().startsWith(QStringLiteral("DIAG_Result"))) << LastLogged().toStdString();
}

TEST_F(CallContractTest, FailedTransportAnswersThreeAndLeavesOutputsAsPassed) {
  CorvexServer doomed;
  QString why;
  ASSERT_TRUE(doomed.Start(&why)) << why.toStdString();
  TQvgNQW* nqw = QvgNQW();
  nqw->nqwDisconnect();
  ASSERT_EQ(nqw->nqwInit("CX", "", "", QFile::encodeName(doomed.EnvFile())), 1);
  ASSERT_EQ(nqw->nqwConnectFlagsCX("admin", doomed.AdminPassword().toUtf8().constData(), nullptr, "h", 0, 1, "9", ""), 1);
  doomed.Stop();

  int32_t count = 42;
  QVariant ints(QStringLiteral("as passed")), reals, texts(QVariantList{1});
  QString text = QStringLiteral("t"), error = QStringLiteral("e");
  int16_t small = 9;
  EXPECT_EQ(DIAG_Echo(1, QVariantList{5}, QVariantList{5.0}, QVariantList{}, QStringLiteral("x"), 1, count, ints, reals,
                      texts, text, small, error),
            3);
  EXPECT_EQ(count, 42);
  EXPECT_EQ(ints, QVariant(QStringLiteral("as passed")));
  EXPECT_FALSE(reals.isValid());
  EXPECT_EQ(texts, QVariant(QVariantList{1}));
  EXPECT_EQ(text, QStringLiteral("t"));
  EXPECT_EQ(error, QStringLiteral("e"));
  EXPECT_EQ(small, 9);
  EXPECT_EQ(nqw->nqwGetErrno(), nqweConnectionLost);
  // Typed outputs too.
  stubs::IntArray typedInts{4};
  stubs::TextArray typedTexts;
  typedTexts.Append(u"kept");
  EXPECT_EQ(DIAG_Echo(1, QVariantList{5}, QVariantList{5.0}, QVariantList{}, QStringLiteral("x"), 1, count, typedInts,
                      reals, typedTexts, text, small, error),
            3);
  EXPECT_EQ(typedInts, stubs::IntArray{4});
  EXPECT_EQ(typedTexts.ToList(), QStringList{QStringLiteral("kept")});
  // A lost connection also ends the session.
  EXPECT_EQ(DIAG_Result(1), 3);
  EXPECT_EQ(nqw->nqwGetErrno(), nqweNotConnected);
}

TEST_F(CallContractTest, TheLibraryRefusesRecordsNamingMemoryItNeverIssued) {
  TQvgNQW* nqw = QvgNQW();
  TNqwValue recs[2] = {};
  recs[0].Type = nqwText;
  recs[0].Value.Text = 0xdeadbeef;  // never issued
  recs[1].Type = nqwIntArray;
  recs[1].Value.Array.Count = 1000;
  recs[1].Value.Array.First = nqw->nqwMalloc(16);  // far too small for its count
  TNqwValue result{};
  TNqwDate date{};
  const qsizetype logged = NewCallLog().size();
  EXPECT_EQ(nqw->nqwVariantCall("DIAG_Result&", date, 8, &result, 2, recs), 0);
  EXPECT_EQ(nqw->nqwGetErrno(), nqweBadRecord);
  recs[0] = TNqwValue{};
  recs[0].Type = nqwInt;
  EXPECT_EQ(nqw->nqwVariantCall("DIAG_Result&", date, 8, &result, 2, recs), 0);
  EXPECT_EQ(nqw->nqwGetErrno(), nqweBadRecord);
  EXPECT_EQ(NewCallLog().size(), logged);
  // The session is unharmed.
  EXPECT_EQ(DIAG_Result(1), 0);
}

// The blocks an input record names are the library's once the call is made:
// texts of arrays, nested arrays and their texts are all freed with it.
TEST_F(CallContractTest, TheCallFreesEveryBlockItsInputsName) {
  TQvgNQW* nqw = QvgNQW();
  auto elements = [&](std::initializer_list<TNqwValue> elems, TNqwHandle& h) {
    h = nqw->nqwMalloc(static_cast<uint32_t>(elems.size() * sizeof(TNqwValue)));
    std::memcpy(nqw->nqwHandleToPointer(h, nullptr), elems.begin(), elems.size() * sizeof(TNqwValue));
  };
  TNqwValue texts[2];
  ASSERT_EQ(nqw->nqwMallocTexts(2, "ab\0c", 5, texts), 1);
  TNqwValue text{};
  text.Type = nqwText;
  text.Value.Text = nqw->nqwMallocString("alone");
  TNqwValue inner{};
  inner.Type = nqwTextArray;
  inner.Value.Array.Count = 1;
  elements({texts[1]}, inner.Value.Array.First);
  TNqwValue recs[2] = {};
  recs[0].Type = nqwTextArray;
  recs[0].Value.Array.Count = 1;
  elements({texts[0]}, recs[0].Value.Array.First);
  recs[1].Type = nqwAnyArray;
  recs[1].Value.Array.Count = 2;
  elements({text, inner}, recs[1].Value.Array.First);
  const TNqwHandle named[] = {texts[0].Value.Text, texts[1].Value.Text, text.Value.Text, inner.Value.Array.First,
                              recs[0].Value.Array.First, recs[1].Value.Array.First};
  TNqwValue result{};
  nqw->nqwVariantCall("DIAG_Result&", TNqwDate{}, 8, &result, 2, recs);  // refused by the server: no matter
  for (TNqwHandle h : named) EXPECT_EQ(nqw->nqwHandleToPointer(h, nullptr), nullptr) << h;
}

TEST_F(CallContractTest, LargeArraysRoundTrip) {
  QVariantList ints, reals;
  QStringList texts;
  for (int i = 0; i < 20000; ++i) {
    ints << i * 7 - 3;
    reals << i / 4.0;
    texts << QStringLiteral("row %1 ü").arg(i);
  }
  Echoed e = Echo(static_cast<int32_t>(ints.size()), ints, reals, texts, QStringLiteral("x"));
  ASSERT_EQ(e.Rc, 0);
  EXPECT_EQ(e.Count, 20000);
  EXPECT_EQ(e.Ints.toList(), ints);
  EXPECT_EQ(e.Reals.toList(), reals);
  EXPECT_EQ(e.Texts.toStringList(), texts);
}

// The blocks of a reply's outputs live until the next call, which frees them
// all, whether or not the reader gave some back early (as the stubs do with
// each array once read): the texts of a text array are one run of blocks.
TEST_F(CallContractTest, TheNextCallFreesEveryBlockOfTheLastReplyAndThoseGivenBackEarly) {
  TQvgNQW* nqw = QvgNQW();
  const svc::Service* def = svc::FindService("DIAG_Echo");
  ASSERT_TRUE(def);
  const int32_t ints[] = {4, -5, 6};
  const double reals[] = {0.5, -1.5, 2.5};
  std::vector<TNqwValue> recs(def->Params.size());
  auto elements = [&](int32_t type, auto fill) {
    const TNqwHandle h = nqw->nqwMalloc(3 * sizeof(TNqwValue));
    auto* e = static_cast<TNqwValue*>(nqw->nqwHandleToPointer(h, nullptr));
    for (int i = 0; i < 3; ++i) {
      e[i] = TNqwValue{};
      e[i].Type = type;
      fill(e[i], i);
    }
    return h;
  };
  for (size_t i = 0; i < recs.size(); ++i) {
    TNqwValue& r = recs[i];
    r.Type = svc::WireType(def->Params[i]);
    r.Null = def->Params[i].Direction == svc::Dir::Out;
  }
  recs[0].Value.Int = 3;
  recs[1].Value.Array = {3, elements(nqwInt, [&](TNqwValue& e, int i) { e.Value.Int = ints[i]; })};
  recs[2].Value.Array = {3, elements(nqwReal, [&](TNqwValue& e, int i) { e.Value.Real = reals[i]; })};
  TNqwValue texts[3];
  ASSERT_EQ(nqw->nqwMallocTexts(3, "one\0\0three", 11, texts), 1);
  recs[3].Value.Array = {3, elements(nqwText, [&](TNqwValue& e, int i) { e = texts[i]; })};
  recs[4].Value.Text = nqw->nqwMallocString("x");
  TNqwValue result{};
  ASSERT_EQ(nqw->nqwVariantCall("DIAG_Echo&", TNqwDate{}, 8, &result, static_cast<int32_t>(recs.size()), recs.data()),
            1);

  // The outputs as sent, and every block they name.
  std::vector<TNqwHandle> named;
  const char* wantTexts[] = {"one", "", "three"};
  for (int k : {7, 8, 9}) {
    ASSERT_EQ(recs[k].Null, 0);
    ASSERT_EQ(recs[k].Value.Array.Count, 3);
    named.push_back(recs[k].Value.Array.First);
    const auto* e = static_cast<const TNqwValue*>(nqw->nqwHandleToPointer(recs[k].Value.Array.First, nullptr));
    ASSERT_TRUE(e);
    for (int i = 0; i < 3; ++i) {
      if (k == 7) EXPECT_EQ(e[i].Value.Int, ints[i]);
      if (k == 8) EXPECT_EQ(e[i].Value.Real, reals[i]);
      if (k != 9) continue;
      EXPECT_STREQ(static_cast<const char*>(nqw->nqwHandleToPointer(e[i].Value.Text, nullptr)), wantTexts[i]);
      named.push_back(e[i].Value.Text);
    }
  }
  named.push_back(recs[10].Value.Text);
  // The reader gives the integers and one text back early.
  nqw->nqwFreeVariantArray(0, &recs[7]);
  const auto* textElems = static_cast<const TNqwValue*>(nqw->nqwHandleToPointer(recs[9].Value.Array.First, nullptr));
  nqw->nqwFree(textElems[1].Value.Text);
  for (TNqwHandle h : named) EXPECT_EQ(nqw->nqwHandleToPointer(h, nullptr) != nullptr, h != named[0] && h != named[4]);

  EXPECT_EQ(DIAG_Result(1), 0);
  for (TNqwHandle h : named) EXPECT_EQ(nqw->nqwHandleToPointer(h, nullptr), nullptr) << h;
}

}  // namespace
