// The field kinds beyond text and numbers: what each takes from a typed
// text, what it shows, that a text it cannot read keeps the old value, and
// that an entry goes through OnSetText when that is set.
#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

#include <QDateTime>
#include <limits>
#include <string>

#include "platform/rtl/TypedText.h"
#include "tests/platform/db/DbTestSupport.h"

namespace {

struct KindCase {
  TFieldType Type;
  QString Typed;
  QString Shown;    // after the typed text was taken
  QString Refused;  // a text the kind cannot read
};

TEST(FieldKindsTest, EachKindTakesItsTextShowsItAndKeepsItsValueOnABadText) {
  const QDateTime moment(QDate(2026, 3, 4), QTime(5, 6));
  const QString momentText = QLocale().toString(moment, QLocale::ShortFormat);
  const KindCase cases[] = {
      {TFieldType::Boolean, QStringLiteral("true"), QStringLiteral("True"), QStringLiteral("maybe")},
      {TFieldType::Boolean, QStringLiteral("0"), QStringLiteral("False"), QStringLiteral("2x")},
      {TFieldType::DateTime, momentText, momentText, QStringLiteral("not a date")},
      {TFieldType::DateTime, QStringLiteral("2026-03-04T05:06:00"), momentText, QStringLiteral("31.31.31")},
      {TFieldType::Currency, QLocale().toString(12.5), QLocale().toString(12.5, 'f', 2), QStringLiteral("12 euro")},
      {TFieldType::Memo, QStringLiteral("line one"), QStringLiteral("line one"), QString()},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.Typed.toStdString());
    TMemoryDataSet ds;
    ds.FieldDefs() = {{QStringLiteral("V"), c.Type}};
    ds.Open();
    TField* field = ds.FieldByName(QStringLiteral("V"));
    EXPECT_EQ(field->DataType(), c.Type);
    ds.Append();
    field->SetText(c.Typed);
    EXPECT_EQ(field->DisplayText(), c.Shown);
    if (!c.Refused.isEmpty()) {
      EXPECT_THROW(field->SetText(c.Refused), EConvertError);
      EXPECT_EQ(field->DisplayText(), c.Shown);
    }
    ds.Post();
    EXPECT_EQ(field->DisplayText(), c.Shown);
    // An empty text clears the value (a memo, like any text, keeps an empty text).
    ds.Edit();
    field->SetText(QString());
    EXPECT_EQ(field->IsNull(), c.Type != TFieldType::Memo);
    EXPECT_EQ(field->DisplayText(), QString());
    ds.Cancel();
    EXPECT_EQ(field->DisplayText(), c.Shown);
  }
}

TEST(FieldKindsTest, AGraphicShowsAPlaceholderAndDateTimesReadAsDays) {
  TMemoryDataSet ds;
  ds.FieldDefs() = {{QStringLiteral("G"), TFieldType::Graphic}, {QStringLiteral("D"), TFieldType::DateTime}};
  ds.Open();
  ds.Append();
  TField* graphic = ds.FieldByName(QStringLiteral("G"));
  EXPECT_EQ(graphic->DisplayText(), QString());
  graphic->SetValue(QByteArray("\x89PNG", 4));
  EXPECT_EQ(graphic->DisplayText(), QStringLiteral("(Graphic)"));
  EXPECT_EQ(graphic->Value().toByteArray(), QByteArray("\x89PNG", 4));
  TField* date = ds.FieldByName(QStringLiteral("D"));
  date->SetAsFloat(46000.5);  // days since 1899-12-30, noon
  EXPECT_EQ(date->Value().toDateTime(), QDateTime(QDate(2025, 12, 9), QTime(12, 0)));
  EXPECT_DOUBLE_EQ(date->AsFloat(), 46000.5);
}

// A picture control's load: the bytes of a picture file, null as no
// picture; bytes that are no picture, or a field of another kind, raise and
// leave the picture as it was.
TEST(FieldKindsTest, AGraphicLoadsIntoAPictureOrRaisesKeepingIt) {
  QImage image(4, 3, QImage::Format_RGB32);
  image.fill(Qt::red);
  QBuffer png;
  png.open(QIODevice::WriteOnly);
  image.save(&png, "PNG");
  TMemoryDataSet ds;
  ds.FieldDefs() = {{QStringLiteral("G"), TFieldType::Graphic}, {QStringLiteral("S"), TFieldType::String}};
  ds.Open();
  ds.Append();
  TField* graphic = ds.FieldByName(QStringLiteral("G"));
  QImage picture(1, 1, QImage::Format_RGB32);
  graphic->AssignTo(picture);
  EXPECT_TRUE(picture.isNull());
  graphic->SetValue(png.data());
  graphic->AssignTo(picture);
  EXPECT_EQ(picture.size(), QSize(4, 3));
  graphic->SetValue(QByteArray("\x89PNG broken", 11));
  EXPECT_THROW(graphic->AssignTo(picture), EConvertError);
  EXPECT_EQ(picture.size(), QSize(4, 3));
  ds.FieldByName(QStringLiteral("S"))->SetAsString(QStringLiteral("text"));
  EXPECT_THROW(ds.FieldByName(QStringLiteral("S"))->AssignTo(picture), EConvertError);
  EXPECT_EQ(picture.size(), QSize(4, 3));
}

TEST(FieldKindsTest, OnSetTextDecidesWhatAnEntryWritesAndAsStringPassesItBy) {
  auto ds = MakeItems(1);
  TField* name = ds->FieldByName(QStringLiteral("NAME"));
  QStringList heard;
  name->OnSetText = [&](TField* f, const QString& text) {
    heard << text;
    if (text == QLatin1String("refused")) throw EDatabaseError(QStringLiteral("no"));
    f->SetAsString(text.toUpper());
  };
  ds->Edit();
  name->SetText(QStringLiteral("typed"));
  EXPECT_EQ(name->AsString(), QStringLiteral("TYPED"));
  EXPECT_THROW(name->SetText(QStringLiteral("refused")), EDatabaseError);
  EXPECT_EQ(name->AsString(), QStringLiteral("TYPED"));
  name->SetAsString(QStringLiteral("plain"));  // code, not the user: no handler
  EXPECT_EQ(name->AsString(), QStringLiteral("plain"));
  EXPECT_EQ(heard, (QStringList{QStringLiteral("typed"), QStringLiteral("refused")}));
}

}  // namespace

// A number written into a text field is kept in one form, read alike by every locale and by the
// server, whichever locale wrote it. Slips: "2,125" written in de_DE and read in en_US as 2125, or
// "1234567,5" refused there.
TEST(FieldKindsTest, ANumberInATextFieldHasOneFormInEveryLocale) {
  const QLocale locales[] = {QLocale(QLocale::German, QLocale::Germany),
                             QLocale(QLocale::English, QLocale::UnitedStates),
                             QLocale(QLocale::English, QLocale::UnitedKingdom)};
  const struct {
    double Value;
    QString Kept;
  } cases[] = {{2.125, QStringLiteral("2.125")}, {1234567.5, QStringLiteral("1234567.5")}, {-1.7e-05, QStringLiteral("-1.7e-05")}};
  for (const QLocale& writer : locales)
    for (const auto& c : cases) {
      SCOPED_TRACE(writer.name().toStdString() + " " + c.Kept.toStdString());
      QLocale::setDefault(writer);
      TMemoryDataSet ds;
      ds.FieldDefs() = {{QStringLiteral("T"), TFieldType::String}};
      ds.Open();
      ds.Append();
      TField* field = ds.FieldByName(QStringLiteral("T"));
      field->SetAsFloat(c.Value);
      EXPECT_EQ(field->AsString(), c.Kept);
      for (const QLocale& reader : locales) {
        QLocale::setDefault(reader);
        EXPECT_DOUBLE_EQ(field->AsFloat(), c.Value) << reader.name().toStdString();
      }
      double server = 0;
      EXPECT_TRUE(rtl::ReadStoredNumberText(field->AsString(), server));
      EXPECT_DOUBLE_EQ(server, c.Value);
    }
  QLocale::setDefault(QLocale::c());
}

// Infinity and NaN given as numbers are refused by a text and a number field alike, the value kept.
// Slip: "nan" kept as the text, or NaN as the number, which the server keeps as no value.
TEST(FieldKindsTest, NoFieldTakesInfinityOrNaN) {
  for (const TFieldType type : {TFieldType::String, TFieldType::Float, TFieldType::Currency})
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()}) {
      SCOPED_TRACE(std::to_string(int(type)) + " " + std::to_string(bad));
      TMemoryDataSet ds;
      ds.FieldDefs() = {{QStringLiteral("V"), type}};
      ds.Open();
      ds.Append();
      TField* field = ds.FieldByName(QStringLiteral("V"));
      field->SetAsFloat(2.5);
      EXPECT_THROW(field->SetAsFloat(bad), EConvertError);
      EXPECT_THROW(field->SetValue(bad), EConvertError);
      EXPECT_DOUBLE_EQ(field->AsFloat(), 2.5);
    }
}
