// The search-parameter dialog: rows by data type, values taken when a control
// is left, OK remembering them under "Searches\".
#include <QApplication>
#include <QDateTimeEdit>
#include <QImage>
#include <QScrollArea>
#include <gtest/gtest.h>

#include "platform/rtl/RtlErrors.h"
#include "shared/appforms/MsgTestSupport.h"
#include "src/shared/appforms/QvaMsgHandler.h"
#include "src/shared/appforms/QvaResolveParam.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgResStrings.h"
#include "src/shared/global/VantorRegistry.h"
#include "support/Screenshots.h"
#include "support/TempEnv.h"

namespace {

class ResolveParam : public TempEnvTest {
 protected:
  void SetUp() override {
    ResetGlobals();
    ResetMessageLibraries();
    FHandler = std::make_unique<TQvaMsgHandler>();
  }
  void TearDown() override {
    FHandler.reset();
    ResetGlobals();
  }
  // Enters a control and leaves it for the OK button, as the user's Tab would.
  static void EnterAndLeave(TQvafrmResolveParam& form, QWidget* control) {
    control->setFocus();
    form.btnOK->setFocus();
  }
  std::unique_ptr<TQvaMsgHandler> FHandler;
  RecordingAnswerer Answers;
};

TEST_F(ResolveParam, RowsGrowByThreeAndAKeyCountsOnce) {
  TfrmKLSResolveParam form;
  EXPECT_EQ(form.Capacity(), 3);
  const struct {
    int Key, Type;
    int Count, Capacity;
  } steps[] = {{10, 3, 1, 3}, {11, 1, 2, 3}, {10, 9, 2, 3},  // the same key again: no row
               {12, 11, 3, 3}, {13, 3, 4, 6}};               // the fourth grows the room to 6
  for (const auto& s : steps) {
    form.AddParam(s.Key, s.Type, QStringLiteral("Param %1").arg(s.Key));
    EXPECT_EQ(form.ParamCount(), s.Count) << s.Key;
    EXPECT_EQ(form.Capacity(), s.Capacity) << s.Key;
  }
  EXPECT_EQ(form.GetIndexByKey(12), 2);
  EXPECT_EQ(form.GetIndexByKey(99), -1);
  EXPECT_EQ(form.GetParamKey(3), 13);
  EXPECT_TRUE(dynamic_cast<TEdit*>(form.ParamControl(0)));
  EXPECT_TRUE(dynamic_cast<TGroupBox*>(form.ParamControl(1)));
  EXPECT_TRUE(dynamic_cast<TComboBox*>(form.ParamControl(2)));
  EXPECT_THROW(form.GetParamValue(4), EAssertionFailed);
}

TEST_F(ResolveParam, ValuesComeFromTheControlsLeftAndOkRemembersThem) {
  TfrmKLSResolveParam form;
  form.AddParam(20, 3, QStringLiteral("Name"), QStringLiteral("name"));
  form.AddParam(21, TQvafrmResolveParam::TypeBoolean, QStringLiteral("Active"), QStringLiteral("active"));
  form.AddParam(22, TQvafrmResolveParam::TypeBoolean, QStringLiteral("Left alone"), QStringLiteral("none"));
  form.AddParam(23, TQvafrmResolveParam::TypeReference, QStringLiteral("Region"), QStringLiteral("region"));
  form.AddParam(24, TQvafrmResolveParam::TypeReference, QStringLiteral("Blank"), QStringLiteral("blank"));
  form.AddParam(25, 3, QStringLiteral("Never entered"), QStringLiteral("never"));
  form.AddRefParamString(3, QStringLiteral("North"), 7);
  form.AddRefParamString(3, QStringLiteral("East"), 8);
  form.AddRefParamString(4, QStringLiteral("North"), 7);
  form.AddRefParamString(0, QStringLiteral("ignored"), 9);  // not a list
  form.show();
  QApplication::setActiveWindow(&form);

  static_cast<TEdit*>(form.ParamControl(0))->setText(QStringLiteral("Smith"));
  EnterAndLeave(form, form.ParamControl(0));
  QList<TRadioButton*> radios = form.ParamControl(1)->findChildren<TRadioButton*>();
  radios.first()->setChecked(true);
  EnterAndLeave(form, radios.first());
  EnterAndLeave(form, form.ParamControl(2)->findChildren<TRadioButton*>().first());
  auto* region = static_cast<TComboBox*>(form.ParamControl(3));
  region->SetItemIndex(region->Items().IndexOf(QStringLiteral("North")));
  EnterAndLeave(form, region);
  auto* blank = static_cast<TComboBox*>(form.ParamControl(4));
  blank->SetItemIndex(0);
  EnterAndLeave(form, blank);

  const QStringList expected{"Smith", "1", "0", "7", "", ""};
  for (int i = 0; i < expected.size(); ++i) EXPECT_EQ(form.GetParamValue(i), expected[i]) << i;

  // OK with the focus still in an edit takes its value first.
  auto* name = static_cast<TEdit*>(form.ParamControl(0));
  name->setFocus();
  name->setText(QStringLiteral("Jones"));
  VantorStringValueWrite(QStringLiteral("Searches\\Unknown (0)"), QStringLiteral("stale (1)"), QStringLiteral("x"));
  form.btnOK->Click();
  EXPECT_EQ(form.ModalResult(), mrOk);
  EXPECT_EQ(form.GetParamValue(0), QStringLiteral("Jones"));
  const QString key = QStringLiteral("Searches\\Unknown (0)");
  EXPECT_EQ(VantorStringValue(key, QStringLiteral("name (20)")), QStringLiteral("Jones"));
  EXPECT_EQ(VantorStringValue(key, QStringLiteral("active (21)")), QStringLiteral("1"));
  EXPECT_EQ(VantorStringValue(key, QStringLiteral("region (23)")), QStringLiteral("7"));
  EXPECT_EQ(VantorStringValue(key, QStringLiteral("stale (1)")), QString());  // the key was emptied first
}

TEST_F(ResolveParam, WithoutParametersOnlyTheDescriptionAndButtonsShow) {
  TfrmKLSResolveParam form;
  form.SetNameDesc(QStringLiteral("CustomersByName"), QStringLiteral("Every customer"));
  form.show();
  EXPECT_EQ(form.height(), 155);
  EXPECT_FALSE(form.sbxParam->isVisible());
  EXPECT_FALSE(form.edtParamCount->isVisible());
  EXPECT_EQ(form.mmoDescription->Text(), QStringLiteral("Every customer"));
}

TEST_F(ResolveParam, ScreenshotOfFourParameters) {
  TfrmKLSResolveParam form;
  form.btnOK->SetCaption(QStringLiteral("&OK"));
  form.btnCancel->SetCaption(QStringLiteral("&Cancel"));
  form.ArrangeButtons();
  form.SetNameDesc(QStringLiteral("CustomersByName"), QStringLiteral("Customers by name and region"));
  form.AddParam(1, 3, QStringLiteral("Surname starts with"));
  form.AddParam(2, TQvafrmResolveParam::TypeBoolean, QStringLiteral("Active only"));
  form.AddParam(3, TQvafrmResolveParam::TypeDateTime, QStringLiteral("Joined after"));
  form.AddParam(4, TQvafrmResolveParam::TypeReference, QStringLiteral("Region"));
  form.AddRefParamString(3, QStringLiteral("North"), 7);
  form.setGeometry(100, 100, 560, 400);
  form.show();
  const QImage shot = form.grab().toImage();
  ASSERT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(ScreenshotPath("resolve-param.png")));
  EXPECT_EQ(form.edtParamCount->text(), QStringLiteral("4"));
}

}  // namespace
