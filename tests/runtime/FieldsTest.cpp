// The fact dataset's fields: how they take typed text (and refuse it, keeping
// the old value), how they show values in the facts' display formats, and
// what they tell about the fact behind them.
#include <QBuffer>
#include <QImage>

#include "runtime/DataSetTestSupport.h"
#include "platform/rtl/RtlErrors.h"
#include "src/shared/global/QvgMsgFunctions.h"

using namespace dstest;

namespace {

class Fields : public FactDataSetFixture {
 protected:
  void SetUp() override {
    FactDataSetFixture::SetUp();
    Put(1, Name, QStringLiteral("Sprocket"));
    Put(1, Count, QString(), 7);
    Put(1, Weight, QString(), 0, 1234.5);
    Put(1, Share, QString(), 0, 12.5);
    Put(1, Price, QString(), 0, 3.2);
    Put(1, Made, QString(), 0, 46000.5);
    Put(1, Notes, QStringLiteral("a\r\nb"));
    OpenWith({Name, Count, Weight, Share, Price, Made, Notes}, {1});
    Data.Edit();
  }
};

TEST_F(Fields, TypedTextIsTakenOrRefusedKeepingTheOldValue) {
  const struct {
    int Fact;
    const char* Text;
    int Msg;          // 0: taken
    const char* Shown;  // the field's text afterwards
  } cases[] = {
      {Count, "", 0, ""},                    // empty clears to null, not 0
      {Count, "12", 0, "12"},
      {Count, "1.5", 41547, "7"},
      {Weight, "1,5", 41548, "1,234.50"},     // a comma where the point separates decimals
      {Weight, "2.25", 0, "2.25"},
      {Price, "x", 41548, "3.20"},
      {Made, "1899-12-31", 40882, "09/12/2025 12:00"},
      {Made, "no date", 40419, "09/12/2025 12:00"},
      {Made, "1900-01-02", 0, "02/01/1900 00:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    Data.Cancel();
    Data.Edit();
    TField* field = F(c.Fact);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(MsgNoOf([&] { field->SetText(QString::fromLatin1(c.Text)); }), c.Msg);
    EXPECT_EQ(field->DisplayText(), QString::fromLatin1(c.Shown));
    if (c.Msg == 0 && !*c.Text) {
      EXPECT_TRUE(field->IsNull());
    }
    Put(1, Count, QString(), 7);
    Put(1, Weight, QString(), 0, 1234.5);
    Put(1, Price, QString(), 0, 3.2);
    Put(1, Made, QString(), 0, 46000.5);
  }
}

TEST_F(Fields, ARefusalNamesTheTextAndTheField) {
  try {
    F(Weight)->SetText(QStringLiteral("1,5"));
    FAIL() << "taken";
  } catch (const EQvgException& e) {
    EXPECT_EQ(e.MsgNo, 41548);
    EXPECT_EQ(e.ParamValues, (QStringList{QStringLiteral("1,5"), QStringLiteral("Widget Weight")}));
    EXPECT_EQ(e.ParamIds, (QList<int>{134, 225}));
  }
}

TEST_F(Fields, ValuesShowInTheFactsFormatsAndMemosOnOneLine) {
  EXPECT_EQ(F(Weight)->DisplayText(), QStringLiteral("1,234.50"));
  EXPECT_EQ(F(Share)->DisplayText(), QStringLiteral("12.5%"));
  EXPECT_EQ(F(Price)->DisplayText(), QStringLiteral("3.20"));
  EXPECT_EQ(F(Made)->DisplayText(), QStringLiteral("09/12/2025 12:00"));
  EXPECT_EQ(F(Notes)->DisplayText(), QStringLiteral("a b"));
  EXPECT_EQ(F(Count)->EditMask, QStringLiteral("#####"));
  EXPECT_TRUE(F(Weight)->EditMask.isEmpty());
}

TEST_F(Fields, CurrencyRoundsHalvesAwayFromZero) {
  for (auto [in, out] : {std::pair{12.345, 12.35}, {-12.345, -12.35}, {0.0, 0.0}, {2.004, 2.0}}) {
    F(Price)->SetAsFloat(in);
    GetFieldIntf(F(Price))->NormaliseValue();
    EXPECT_DOUBLE_EQ(F(Price)->AsFloat(), out) << in;
  }
}

TEST_F(Fields, EachFieldKnowsItsFactAndAPlainFieldNone) {
  TField* weight = F(Weight);
  EXPECT_EQ(weight->Name, QStringLiteral("Field14"));
  EXPECT_EQ(weight->FieldName(), QStringLiteral("Widget Weight"));
  ASSERT_NE(GetFieldInfo(weight), nullptr);
  EXPECT_EQ(GetFieldInfo(weight)->FactKey, Weight);
  EXPECT_EQ(GetFieldInfo(weight)->GetFactDef(), Cache.GetFactDef(Weight));
  EXPECT_EQ(GetFieldIntf(weight)->GetFactDef(), Cache.GetFactDef(Weight));
  EXPECT_EQ(std::string(weight->ClassName()), "TQvdFloatField");
  EXPECT_EQ(std::string(F(Price)->ClassName()), "TQvdCurrencyField");
  EXPECT_EQ(std::string(F(Notes)->ClassName()), "TQvdMemoField");
  TQvgCtrlDebugInfoList details;
  GetFieldInfo(weight)->AddDebugInfo(details);
  ASSERT_GE(details.Count(), 1);

  TStringField plain(QStringLiteral("Plain"));
  EXPECT_EQ(GetFieldInfo(&plain), nullptr);
  EXPECT_EQ(GetFieldIntf(nullptr), nullptr);
  // A data-layer field on another kind of dataset has no definition to give.
  TQvdStringField loose(QStringLiteral("Loose"));
  EXPECT_EQ(GetFieldInfo(&loose)->GetFactDef(), nullptr);
  EXPECT_THROW(GetFieldIntf(&loose)->GetFactDef(), EInvalidCast);
}

// The message boxes asked for, with their parameters; the handler while it lives.
class RecordingMsgHandler : public TQvgBaseMsgHandler {
 public:
  RecordingMsgHandler() : FBefore(InstalledMsgHandler()) { SetInstalledMsgHandler(this); }
  ~RecordingMsgHandler() override { SetInstalledMsgHandler(FBefore); }
  struct Shown {
    int MsgNo;
    TMsgDlgType DlgType;
    TMsgDlgButtons Buttons;
    QList<int> Ids;
    QStringList Values;
  };
  int PostDialog(const QString&, TMsgDlgType, TMsgDlgButtons, int, TQvgMsgDebug* debug) override {
    delete debug;
    return mrOk;
  }
  int ShowMessageNo(int msgNo, TMsgDlgType type, TMsgDlgButtons buttons, TQvgMsgDebug* debug, bool) override {
    delete debug;
    Messages.push_back({msgNo, type, buttons, {}, {}});
    return mrOk;
  }
  int ShowMessageParams(int msgNo, TMsgDlgType type, TMsgDlgButtons buttons, TQvgMsgDebug* debug, bool,
                        const QList<int>& ids, const QStringList& values) override {
    delete debug;
    Messages.push_back({msgNo, type, buttons, ids, values});
    return mrOk;
  }
  int DisplayException(const Exception&) override { return mrOk; }
  int MessageNoFromText(const QString&) override { return 0; }
  void GetMessageKey(int, bool, QString&) override {}
  void GetMessage(int, bool, const QList<int>&, const QStringList&, QString&) override {}
  int MessageNoFromServerText(const QString&) override { return 0; }
  EQvgException* GetCallStack(Exception&, std::unique_ptr<EQvgException>&) override { return nullptr; }
  EQvgException* GetActiveControlTrace(Exception&, std::unique_ptr<EQvgException>&) override { return nullptr; }
  bool IsSessionLostError(const QString&, int, int) override { return false; }
  std::vector<Shown> Messages;

 private:
  TQvgBaseMsgHandler* FBefore;
};

// A picture's bytes as a PNG file.
QByteArray Png(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return buffer.data();
}

// A picture control loading an image fact: a damaged picture is reported
// naming the fact and the object, raises nothing, and leaves the control's
// picture as it was.
using Pictures = FactDataSetFixture;

TEST_F(Pictures, APictureThatCannotBeReadIsReportedNotRaised) {
  constexpr int Picture = 19;
  MakeFact<TQvdFactDefImage>(Cache, Picture, Widget, "Picture");
  Put(1, Name, QStringLiteral("Sprocket"));
  Put(1, Picture, QString::fromLatin1(Png(3, 2).toBase64()));
  Put(2, Name, QStringLiteral("Cog"));
  Put(2, Picture, QString::fromLatin1(QByteArray("\x89PNG damaged").toBase64()));
  OpenWith({Name, Picture}, {1, 2});
  TField* field = F(Picture);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(std::string(field->ClassName()), "TQvdGraphicField");
  RecordingMsgHandler handler;
  ASSERT_EQ(InstalledMsgHandler(), &handler);

  QImage shown;
  EXPECT_NO_THROW(field->AssignTo(shown));
  EXPECT_EQ(shown.size(), QSize(3, 2));
  EXPECT_TRUE(handler.Messages.empty());

  Data.Next();
  EXPECT_NO_THROW(field->AssignTo(shown));
  EXPECT_EQ(shown.size(), QSize(3, 2));  // the picture before stays
  ASSERT_EQ(handler.Messages.size(), 1u);
  const auto& m = handler.Messages[0];
  EXPECT_EQ(m.MsgNo, 40873);
  EXPECT_EQ(m.DlgType, mtError);
  EXPECT_EQ(m.Buttons, TMsgDlgButtons{mbOK});
  EXPECT_EQ(m.Ids, (QList<int>{117, 118, 116, 114, 23, 2}));
  EXPECT_EQ(m.Values, (QStringList{QStringLiteral("Picture"), QStringLiteral("19"), QStringLiteral("Widget"),
                                   QStringLiteral("1700"), Widgets->FactObj(2, false)->GetDisplayName(),
                                   QStringLiteral("2")}));
}

}  // namespace
