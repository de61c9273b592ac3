// The scalar fact types as one table: how each describes its field, the
// server triple through the value, the cache stream and back, typed input,
// comparison and display text.
#include <QDateTime>
#include <gtest/gtest.h>

#include "runtime/QvdTestSupport.h"
#include "platform/rtl/DateTime.h"
#include "src/runtime/QvdFactTypes.h"
#include "src/shared/global/QvgCacheStream.h"
#include "src/shared/global/QvgPeriod.h"

namespace {

constexpr int Owners = 130;

class FactTypes : public ::testing::Test {
 protected:
  void SetUp() override { AddClass(Cache, Owners, true); }

  // A definition of the type's own class, listed by the class.
  template <class Def, class... Args>
  Def* Define(int key, Args... args) {
    TQvdStructObjectClass* facts = Cache.StructClass(qvd::FactDefs);
    auto* def = static_cast<Def*>(facts->AddObj(std::make_unique<Def>(key, facts, args...)));
    def->Name = QStringLiteral("F%1").arg(key);
    def->SetClassKey(Owners);
    return def;
  }
  TQvdFactDef* Make(quint8 type, int key) {
    switch (type) {
      case 1: return Define<TQvdFactDefBool>(key);
      case 2: return Define<TQvdFactDefInt>(key);
      case 3: return Define<TQvdFactDefStr>(key, quint8(3), quint16(40));
      case 12: return Define<TQvdFactDefStr>(key, quint8(12), quint16(256));
      case 13: return Define<TQvdFactDefStr>(key, quint8(13), quint16(1024));
      case 6: return Define<TQvdFactDefDec>(key);
      case 7: return Define<TQvdFactDefPercent>(key);
      case 8: return Define<TQvdFactDefCurrency>(key);
      case 9: return Define<TQvdFactDefStamp>(key);
      case 10: return Define<TQvdFactDefPeriod>(key);
      case 18: return Define<TQvdFactDefIndicator>(key);
    }
    return nullptr;
  }
  // A value of an object of the class, as the object makes it.
  TQvdFactVal* Value(TQvdFactDef* def, int objKey = 1) {
    return Cache.GetFactObjClass(Owners)->FactObj(objKey, true)->GetFactValByKey(def->Key, false);
  }

  TQvdCache Cache;
};

struct Triple {
  int32_t N;
  QString S;
  double D;
  bool operator==(const Triple&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Triple& t) {
  return os << "(" << t.N << ", \"" << t.S.toStdString() << "\", " << t.D << ")";
}
Triple Get(const TQvdFactVal* v) {
  Triple t;
  v->GetValue(t.N, t.S, t.D);
  return t;
}

TEST_F(FactTypes, EveryScalarTypeDescribesItsFieldAndKeepsTheServerTripleThroughTheStream) {
  const double stamp = 46000.5 + 1.0 / 86400;
  const struct {
    quint8 Type;
    TQvdEditKind Kind;
    TFieldType Field;
    quint16 Size;
    Triple In, Out;  // the server's triple, and what the value gives back
    QString Shown;
  } cases[] = {
      {1, TQvdEditKind::ekBool, TFieldType::Boolean, 2, {7, "x", 1.5}, {1, "", 0}, ""},
      {2, TQvdEditKind::ekText, TFieldType::Integer, 4, {-42, "x", 1.5}, {-42, "", 0}, "-42"},
      {3, TQvdEditKind::ekText, TFieldType::String, 40, {9, "Grün", 1.5}, {0, "Grün", 0}, "Grün"},
      {12, TQvdEditKind::ekText, TFieldType::String, 256, {0, "key", 0}, {0, "key", 0}, "key"},
      {13, TQvdEditKind::ekText, TFieldType::String, 1024, {0, "a+b", 0}, {0, "a+b", 0}, "a+b"},
      {6, TQvdEditKind::ekText, TFieldType::Float, 8, {3, "x", -2.25}, {0, "", -2.25}, "-2.25"},
      {7, TQvdEditKind::ekText, TFieldType::Float, 8, {0, "", 0.125}, {0, "", 0.125}, "0.125"},
      {8, TQvdEditKind::ekText, TFieldType::Currency, 8, {0, "", 10.5}, {0, "", 10.5}, "10.5"},
      {9, TQvdEditKind::ekDateTime, TFieldType::DateTime, 8, {0, "", stamp}, {0, "", stamp}, ""},
      {10, TQvdEditKind::ekText, TFieldType::String, 30, {0, "", 9.125}, {0, "", 9.125}, "1w 2d 3h"},
      {18, TQvdEditKind::ekIndicator, TFieldType::Integer, 0, {5, "x", 1}, {5, "", 0}, "5"},
  };
  int key = 2000;
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.Type));
    TQvdFactDef* def = Make(c.Type, ++key);
    EXPECT_EQ(def->FactType, c.Type);
    EXPECT_EQ(def->EditKind(), c.Kind);
    EXPECT_EQ(def->FieldType(), c.Field);
    EXPECT_EQ(def->FieldSize(), c.Size);
    TQvdFactVal* v = Value(def);
    v->SetValue(qvd::vsFlagged, c.In.N, c.In.S, c.In.D);
    EXPECT_EQ(Get(v), c.Out);
    if (c.Type != 9) EXPECT_EQ(v->AsStr(), c.Shown);

    // Through the cache stream into a value of another object: the same triple and state.
    TRCacheStream stream;
    v->WriteSelf(stream);
    stream.SetPosition(0);
    TQvdFactVal* back = Value(def, 2);
    back->ReadSelf(stream);
    EXPECT_EQ(Get(back), c.Out);
    EXPECT_EQ(back->State, qvd::vsFlagged);
    EXPECT_EQ(back->Compare(*v), 0);
    EXPECT_EQ(stream.Position(), stream.Bytes().size());

    // And through the field value the dataset holds.
    TQvdFactVal* field = Value(def, 3);
    field->SetValue(0, 0, QString(), 0);
    field->SetData(v->GetData());
    EXPECT_EQ(Get(field), c.Out);
  }
}

TEST_F(FactTypes, DefinitionsKeepTheirOwnItemsThroughTheStream) {
  auto* text = Define<TQvdFactDefStr>(2101, quint8(3), quint16(77));
  auto* indicator = Define<TQvdFactDefIndicator>(2102);
  indicator->IndicatorParam1 = 12;
  indicator->IndicatorParam2 = -9;
  indicator->FactParam = 31;
  auto* boolean = Define<TQvdFactDefBool>(2103);
  boolean->FactParam = 4;
  auto* dec = Define<TQvdFactDefDec>(2104);
  dec->SetDisplayFormat(QStringLiteral("#,##0.00"));
  auto* stamp = Define<TQvdFactDefStamp>(2105);
  stamp->SetDisplayFormat(QString(300, QLatin1Char('d')));
  EXPECT_EQ(stamp->DisplayFormat.size(), 255);
  TRCacheStream stream;
  for (TQvdFactDef* d : std::initializer_list<TQvdFactDef*>{text, indicator, boolean, dec, stamp}) d->WriteSelf(stream);
  stream.SetPosition(0);
  auto* text2 = Define<TQvdFactDefStr>(2201);
  auto* indicator2 = Define<TQvdFactDefIndicator>(2202);
  auto* boolean2 = Define<TQvdFactDefBool>(2203);
  auto* dec2 = Define<TQvdFactDefDec>(2204);
  auto* stamp2 = Define<TQvdFactDefStamp>(2205);
  for (TQvdFactDef* d : std::initializer_list<TQvdFactDef*>{text2, indicator2, boolean2, dec2, stamp2})
    d->ReadSelf(stream);
  EXPECT_EQ(text2->MaxLength, 77);
  EXPECT_EQ(std::tuple(indicator2->IndicatorParam1, indicator2->IndicatorParam2, indicator2->FactParam),
            std::tuple(quint16(12), -9, 31));
  EXPECT_EQ(boolean2->FactParam, 4);
  EXPECT_EQ(dec2->DisplayFormat, QStringLiteral("#,##0.00"));
  EXPECT_EQ(stamp2->DisplayFormat, stamp->DisplayFormat);
  EXPECT_EQ(stream.Position(), stream.Bytes().size());
}

TEST_F(FactTypes, TypedTextIsValidOnlyInTheTypesOwnForm) {
  const struct {
    quint8 Type;
    const char* Text;
    bool Valid;
  } cases[] = {
      {1, "1", true},    {1, "0", true},    {1, " 1", false},  {1, "", false},   {1, "yes", false},
      {1, "2", false},   {2, "-17", true},  {2, "12a", false}, {2, "", false},   {2, "1.5", false},
      {6, "1.5", true},  {6, "x", false},   {7, "-3", true},   {8, "2e3", true}, {10, "1w 2d", true},
      {10, "3x", false}, {3, "12a", true},  {13, "", true},    {18, "x", true},
  };
  int key = 2300;
  std::map<quint8, TQvdFactDef*> defs;
  for (const auto& c : cases) {
    if (!defs.count(c.Type)) defs[c.Type] = Make(c.Type, ++key);
    EXPECT_EQ(defs[c.Type]->IsValidStr(QString::fromUtf8(c.Text)), c.Valid) << int(c.Type) << " '" << c.Text << "'";
  }
  // What a period field lets the user type.
  QString typed;
  for (QChar ch : QStringLiteral("1 2dhmwxs.-W")) if (TQvdFactDefPeriod::IsValidChar(ch)) typed += ch;
  EXPECT_EQ(typed, QStringLiteral("1 2dhmw"));
}

TEST_F(FactTypes, ValuesCompareByTheirOwnData) {
  const struct {
    quint8 Type;
    Triple A, B;
    int Result;
  } cases[] = {
      {2, {5, "", 0}, {7, "", 0}, -2},
      {2, {INT32_MIN, "", 0}, {1, "", 0}, INT32_MAX},  // 32 bits wrap, as the server's do
      {18, {9, "", 0}, {2, "", 0}, 7},
      {6, {0, "", 5.0}, {0, "", 7.0}, -1},
      {7, {0, "", 7.0}, {0, "", 5.0}, 1},
      {9, {0, "", 46000.5}, {0, "", 46000.5}, 0},
      {10, {0, "", 1}, {0, "", 2}, -1},
      {1, {1, "", 0}, {5, "", 0}, 0},  // any integer but 0 counts true
      {1, {1, "", 0}, {0, "", 0}, 1},
      {1, {-3, "", 0}, {1, "", 0}, -1},
      {3, {0, "b", 0}, {0, "a", 0}, 1},
      {3, {0, "x", 0}, {0, "x", 0}, 0},
  };
  int key = 2400;
  for (const auto& c : cases) {
    TQvdFactDef* def = Make(c.Type, ++key);
    TQvdFactVal* a = Value(def, 1);
    TQvdFactVal* b = Value(def, 2);
    a->SetValue(0, c.A.N, c.A.S, c.A.D);
    b->SetValue(0, c.B.N, c.B.S, c.B.D);
    const int r = a->Compare(*b);
    if (c.Type == 3)
      EXPECT_EQ((r > 0) - (r < 0), c.Result) << c.A << c.B;
    else
      EXPECT_EQ(r, c.Result) << int(c.Type) << c.A << c.B;
  }
  // Case counts; which comes first is the locale's.
  TQvdFactDef* text = Make(3, 2499);
  Value(text, 1)->SetValue(0, 0, QStringLiteral("a"), 0);
  Value(text, 2)->SetValue(0, 0, QStringLiteral("A"), 0);
  EXPECT_NE(Value(text, 1)->Compare(*Value(text, 2)), 0);
}

TEST_F(FactTypes, NullsAndZerosInEachTypesOwnWay) {
  // A null text fills the field with the empty text, and an empty one makes the value null.
  TQvdFactVal* text = Value(Make(3, 2501));
  text->SetValue(qvd::vsNull, 0, QStringLiteral("kept"), 0);
  EXPECT_EQ(text->GetData(), QVariant(QStringLiteral("")));
  EXPECT_FALSE(text->GetData().isNull());
  text->SetData(QStringLiteral("typed"));
  EXPECT_FALSE(text->IsNull());
  text->SetData(QString());
  EXPECT_TRUE(text->IsNull());

  // A date-time of 0 from the server is null with an empty display text.
  TQvdFactVal* stamp = Value(Make(9, 2502));
  stamp->SetValue(0, 0, QString(), 0);
  EXPECT_TRUE(stamp->IsNull());
  EXPECT_FALSE(stamp->IsUnknown());
  EXPECT_EQ(stamp->AsStr(), QString());
  stamp->SetValue(0, 0, QString(), 1.0);
  stamp->SetData(QDateTime());
  EXPECT_TRUE(stamp->IsNull());

  // Booleans: above 0 is true; reads back as 1 or 0.
  TQvdFactDef* boolean = Make(1, 2503);
  for (auto [sent, read] : {std::pair{0, 0}, {-5, 0}, {1, 1}, {7, 1}}) {
    TQvdFactVal* b = Value(boolean);
    b->SetValue(0, sent, QString(), 0);
    EXPECT_EQ(Get(b).N, read) << sent;
    EXPECT_EQ(b->GetData(), QVariant(read == 1));
    EXPECT_EQ(b->AsStr(), read ? BoolTrueText : BoolFalseText);
  }

  // A null period shows the days it holds; text that is no period changes nothing.
  TQvdFactVal* period = Value(Make(10, 2504));
  EXPECT_EQ(period->AsStr(), QStringLiteral("0d"));
  period->SetData(QStringLiteral("2d 3h"));
  EXPECT_EQ(period->GetData(), QVariant(QStringLiteral("2d 3h")));
  EXPECT_EQ(MsgNoOf([&] { period->SetData(QStringLiteral("2 parsecs")); }), 40973);
  EXPECT_FALSE(period->IsNull());
  EXPECT_EQ(period->AsStr(), QStringLiteral("2d 3h"));
  period->SetData(QString());
  EXPECT_TRUE(period->IsNull());
  EXPECT_EQ(period->GetData(), QVariant(QStringLiteral("")));
  EXPECT_EQ(period->AsStr(), QStringLiteral("0d"));
  EXPECT_EQ(Get(period).D, 0.0);
}

TEST_F(FactTypes, DisplayAndEditFormats) {
  auto* percent = Define<TQvdFactDefPercent>(2601);
  percent->SetDisplayFormat(QString());
  EXPECT_EQ(percent->DisplayFormat, QStringLiteral("#0.##%"));
  EXPECT_EQ(percent->EditMask, QStringLiteral("#.##"));
  EXPECT_EQ(percent->EditFormat(), QStringLiteral("#.##"));
  auto* kept = Define<TQvdFactDefPercent>(2602);
  kept->EditMask = QStringLiteral("0.0");
  kept->SetDisplayFormat(QString());
  EXPECT_EQ(kept->EditMask, QStringLiteral("0.0"));
  kept->SetDisplayFormat(QStringLiteral("0%"));
  EXPECT_EQ(kept->DisplayFormat, QStringLiteral("0%"));

  auto* dec = Define<TQvdFactDefDec>(2603);
  dec->SetDisplayFormat(QStringLiteral("#,##0.00 \"EUR\""));
  EXPECT_EQ(dec->EditFormat(), QStringLiteral("###0.00"));

  auto* money = Define<TQvdFactDefCurrency>(2604);
  EXPECT_EQ(money->FieldDisplayFormat(), QStringLiteral("0.00"));
  money->SetDisplayFormat(QStringLiteral("#,##0.00"));
  EXPECT_EQ(money->FieldDisplayFormat(), QStringLiteral("#,##0.00"));
  EXPECT_EQ(money->EditFormat(), QStringLiteral("0.00"));

  // A date-time with the definition's format; minutes as the server writes them.
  auto* stampDef = Define<TQvdFactDefStamp>(2605);
  stampDef->SetDisplayFormat(QStringLiteral("dd/mm/yyyy hh:nn"));
  TQvdFactVal* stamp = Value(stampDef);
  stamp->SetValue(0, 0, QString(), rtl::FromQDateTime(QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7))));
  EXPECT_EQ(stamp->AsStr(), QStringLiteral("04/03/2025 05:06"));
  stampDef->SetDisplayFormat(QStringLiteral("hh:mm d.m.yy"));
  EXPECT_EQ(stamp->AsStr(), QStringLiteral("05:06 4.3.25"));
}

}  // namespace
