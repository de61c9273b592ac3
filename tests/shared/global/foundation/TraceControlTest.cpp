#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "support/Screenshots.h"

#include "GuiApp.h"
#include "platform/vcl/Dialogs.h"
#include "platform/win/Registry.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgTrace.h"
#include "src/shared/global/QvgTraceControl.h"
#include "src/shared/global/VantorRegistry.h"
#include "support/TempEnv.h"

namespace {

QStringList Items(QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

class TraceControlTest : public TempEnvTest {
 protected:
  void SetUp() override {
    GuiApp();
    TRegistry reg;
    reg.OpenKey(VantorKey(QString()), true);  // the trace saves only under an existing program key
    FreeQvgTrace();
    QvgAssertInfo()->Loaded = false;
  }
  void TearDown() override {
    vcl::SetDialogAnswerer({});
    FreeQvgTrace();
    QvgAssertInfo()->Loaded = false;
  }
  // Shows the panel; `edit` changes it and returns the modal result.
  void Show(const std::function<int(TQvgfrmTraceOptions&)>& edit) {
    vcl::SetDialogAnswerer([&](const DialogRequest& r) {
      EXPECT_EQ(r.Caption, QStringLiteral("Trace Control Panel"));
      return edit(*static_cast<TQvgfrmTraceOptions*>(r.Dialog));
    });
    QvgTraceControl()->ShowOptions();
    EXPECT_EQ(QvgTraceControl()->Form(), nullptr);
  }
};

TEST_F(TraceControlTest, EditedCategoriesAndClassListsPersist) {
  const QString traceFile = TempPath(QStringLiteral("trace.log"));
  QvgTrace()->SetFlags(DefaultTraceFlags | (1u << 10) | (1u << 31));
  Show([&](TQvgfrmTraceOptions& f) {
    EXPECT_TRUE(f.cbPerformance->isChecked());
    EXPECT_FALSE(f.cbEnableTrace->isChecked());
    QTest::mouseClick(f.cbEnableTrace, Qt::LeftButton);
    f.cbClasses->click();
    f.cbAll->click();   // all thirteen class boxes
    f.cbFact->click();  // and one off again
    f.cbExceptions->click();
    f.cbDisplayAsserts->click();
    f.cbLocalFile->click();
    EXPECT_TRUE(f.edtLocalFileName->isEnabled());
    f.edtLocalFileName->setText(traceFile);
    f.cbPrintTime->click();
    for (const char* name : {"TFrmOne", "tfrmtwo", "TFrmOne"}) {
      f.edtClass->setText(QString::fromLatin1(name));
      f.btnAddClass->click();
    }
    EXPECT_EQ(Items(f.lstClasses).size(), 3);  // the list box keeps the duplicate
    EXPECT_TRUE(f.lstClasses->selectedItems().isEmpty());
    f.edtAncestor->setText(QStringLiteral("TQvgBase"));
    f.btnAncestorAdd->click();
    return static_cast<int>(mrOk);
  });

  quint32 expected = (1u << 14) | (1u << 15) | (1u << 10) | (1u << 31) | (1u << 6);
  for (int bit = 17; bit <= 29; ++bit)
    if (bit != 18) expected |= 1u << bit;
  // A fresh trace reads what the panel saved.
  FreeQvgTrace();
  TQvgTrace* t = QvgTrace();
  EXPECT_TRUE(t->Active());
  EXPECT_EQ(t->Flags(), expected);
  EXPECT_TRUE(t->OutputToFile);
  EXPECT_EQ(t->LocalFilename, traceFile);
  EXPECT_FALSE(t->PrintTime);
  EXPECT_EQ(t->ClassList(), (QStringList{"TFrmOne", "tfrmtwo"}));
  EXPECT_EQ(t->ClassAndAncestorList(), (QStringList{"TQvgBase"}));
  EXPECT_TRUE(VantorBoolValue(QStringLiteral("Trace Configuration"), QStringLiteral("Assert Active")));

  // Shown again: lists in reverse order; Cancel changes nothing.
  Show([](TQvgfrmTraceOptions& f) {
    EXPECT_EQ(Items(f.lstClasses), (QStringList{"tfrmtwo", "TFrmOne"}));
    EXPECT_TRUE(f.cbClass->isChecked());
    EXPECT_FALSE(f.cbFact->isChecked());
    f.cbEnableTrace->click();
    f.btnDeleteClass->click();
    return static_cast<int>(mrCancel);
  });
  EXPECT_TRUE(QvgTrace()->Active());
  EXPECT_EQ(QvgTrace()->ClassList().size(), 2);
}

TEST_F(TraceControlTest, EnablingFollowsTheSwitches) {
  Show([](TQvgfrmTraceOptions& f) {
    f.cbEnableTrace->click();
    EXPECT_TRUE(f.grpTraceLayers->isEnabled());
    EXPECT_FALSE(f.grpTraceClasses->isEnabled());  // neither Classes nor Objects
    f.cbObjects->click();
    EXPECT_TRUE(f.grpTraceClasses->isEnabled());
    EXPECT_TRUE(f.cbAll->isEnabled());
    f.cbVisualComponents->click();

    f.cbEnableTrace->click();  // off: everything but output and debugging
    for (QGroupBox* g : {f.grpTraceLayers, f.grpTraceClasses, f.grpTraceLevel, f.grpSpecific, f.grpAncestors})
      EXPECT_FALSE(g->isEnabled()) << g->objectName().toStdString();
    EXPECT_FALSE(f.btnAddClass->isEnabled());
    EXPECT_TRUE(f.grpTraceOutput->isEnabled());
    EXPECT_TRUE(f.grpTrace->isEnabled());
    EXPECT_TRUE(f.cbVisualComponents->isChecked());  // states are kept
    return static_cast<int>(mrOk);
  });
  EXPECT_FALSE(QvgTrace()->Active());
  EXPECT_EQ(QvgTrace()->Flags(), DefaultTraceFlags | 1u | (1u << 7));  // saved as they are
}

TEST_F(TraceControlTest, DeletingKeepsAUsefulSelection) {
  TQvgfrmTraceOptions f;
  struct Case {
    int items, selected;
    QStringList left;
    int selectedAfter;
  } cases[] = {
      {3, 2, {"c0", "c1"}, 1},  // the last: the new last is selected
      {3, 0, {"c1", "c2"}, 0},  // the same index stays selected
      {1, 0, {}, -1},           // the only one: nothing is selected
      {2, -1, {"c0", "c1"}, -1},  // nothing selected: nothing deleted
  };
  for (const Case& c : cases) {
    f.lstClasses->clear();
    for (int i = 0; i < c.items; ++i) f.lstClasses->addItem(QStringLiteral("c%1").arg(i));
    f.lstClasses->setCurrentRow(c.selected);
    f.btnDeleteClassClick();
    EXPECT_EQ(Items(f.lstClasses), c.left);
    const auto sel = f.lstClasses->selectedItems();
    EXPECT_EQ(sel.isEmpty() ? -1 : f.lstClasses->row(sel.first()), c.selectedAfter);
  }
}

TEST_F(TraceControlTest, KeysAndDefaultButton) {
  TQvgfrmTraceOptions f;
  EXPECT_TRUE(f.btnOK->isDefault());
  QTest::keyClicks(f.edtClass, QStringLiteral("TFrmX"));
  EXPECT_TRUE(f.btnAddClass->isDefault());
  EXPECT_FALSE(f.btnOK->isDefault());
  QTest::keyClick(&f, Qt::Key_Return);
  EXPECT_EQ(Items(f.lstClasses), (QStringList{"TFrmX"}));
  EXPECT_EQ(f.result(), 0);
  QTest::keyClick(&f, Qt::Key_Escape);
  EXPECT_EQ(f.result(), static_cast<int>(QDialog::Rejected));
}

TEST_F(TraceControlTest, ClientAssertFollowsDisplayAsserts) {
  EXPECT_NO_THROW(ClientAssert(false, QStringLiteral("off")));
  QvgAssertInfo()->SetActive(true);
  EXPECT_NO_THROW(ClientAssert(true, QStringLiteral("holds")));
  try {
    ClientAssert(false, QStringLiteral("x > 0"));
    ADD_FAILURE() << "no assertion";
  } catch (const EQvgAssert& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("ASSERTION FAILURE: x > 0"));
    EXPECT_EQ(e.MsgNo, -256);
    ASSERT_TRUE(e.Debug);
    EXPECT_TRUE(e.Debug->ClientError);
    EXPECT_EQ(e.Debug->Area, QStringLiteral("Core Client Error"));
  }
  QvgAssertInfo()->Loaded = false;
  EXPECT_TRUE(QvgAssertInfo()->GetActive());  // read back from the store
  QvgAssertInfo()->SetActive(false);
  EXPECT_NO_THROW(ClientAssert(false, QStringLiteral("silent")));
}

TEST_F(TraceControlTest, ScreenshotOffscreen) {
  TQvgfrmTraceOptions f;
  QvgTraceControl();
  f.cbEnableTrace->setChecked(true);
  f.cbClasses->setChecked(true);
  f.UpdateEnabling();
  f.lstClasses->addItem(QStringLiteral("TfrmConfigLoomstead"));
  f.adjustSize();
  const QImage shot = f.grab().toImage();
  ASSERT_FALSE(shot.isNull());
  EXPECT_GT(shot.width(), 400);
  EXPECT_GT(shot.height(), 300);
  EXPECT_TRUE(shot.save(ScreenshotPath(QStringLiteral("trace-control-panel.png"))));
}

}  // namespace
