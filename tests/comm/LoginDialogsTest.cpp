#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gmock/gmock.h>

#include "comm/DialogTestSupport.h"
#include "platform/win/VersionResource.h"
#include "src/comm/QvcDatabaseConfigDlg.h"
#include "src/comm/QvcLoginDlg.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgLabel.h"

static auto* const kEnv = ::testing::AddGlobalTestEnvironment(new DialogTestEnvironment);

namespace {

using LoginDialogTest = DialogTest;

TEST_F(LoginDialogTest, OkNeedsAConfigurationAndAUserNameAndFocusStartsOnTheList) {
  AddConfig(QStringLiteral("beta"));
  AddConfig(QStringLiteral("Alpha"));
  TQvcfrmLogin dlg;
  dlg.show();
  EXPECT_EQ(dlg.cmbConfig->currentIndex(), -1);
  EXPECT_EQ(dlg.cmbConfig->itemText(0), QStringLiteral("Alpha"));
  EXPECT_EQ(dlg.cmbConfig->itemText(1), QStringLiteral("beta"));
  EXPECT_FALSE(dlg.btnOK->isEnabled());
  EXPECT_EQ(dlg.focusWidget(), dlg.cmbConfig);

  dlg.edtUsername->setText(QStringLiteral("admin"));
  EXPECT_FALSE(dlg.btnOK->isEnabled());
  dlg.SelectConfig(QStringLiteral("beta"));
  EXPECT_TRUE(dlg.btnOK->isEnabled());
  dlg.edtUsername->clear();
  EXPECT_FALSE(dlg.btnOK->isEnabled());
  dlg.edtUsername->setText(QStringLiteral("admin"));
  dlg.SelectConfig(QStringLiteral("Missing"));
  EXPECT_EQ(dlg.cmbConfig->currentIndex(), -1);
  EXPECT_FALSE(dlg.btnOK->isEnabled());

  // The connection reads the results: OK and Cancel as modal results.
  dlg.SelectConfig(QStringLiteral("Alpha"));
  dlg.btnOK->click();
  EXPECT_EQ(dlg.result(), mrOk);
  dlg.show();
  dlg.btnCancel->click();
  EXPECT_EQ(dlg.result(), mrCancel);

  // With a configuration chosen the focus goes to the user name.
  TQvcfrmLogin chosen;
  chosen.SelectConfig(QStringLiteral("beta"));
  chosen.show();
  EXPECT_EQ(chosen.focusWidget(), chosen.edtUsername);
}

TEST_F(LoginDialogTest, KerberosConfigurationHidesThePasswordRowAndDisablesTheUserName) {
  AddConfig(QStringLiteral("Kerb"), QStringLiteral("  HTTP/host@REALM "));
  AddConfig(QStringLiteral("Plain"));
  AddConfig(QStringLiteral("Blank"), QStringLiteral("   "));
  TQvcfrmLogin dlg;
  dlg.edtUsername->setText(QStringLiteral("admin"));
  dlg.show();
  const int fullHeight = Height(dlg);

  dlg.SelectConfig(QStringLiteral("Kerb"));
  EXPECT_FALSE(dlg.edtUsername->isEnabled());
  EXPECT_TRUE(dlg.edtPassword->isHidden());
  EXPECT_TRUE(dlg.lblPassword->isHidden());
  EXPECT_TRUE(dlg.lblInstruction->isHidden());
  EXPECT_LT(Height(dlg), fullHeight);
  EXPECT_TRUE(dlg.btnOK->isEnabled());

  for (const char* name : {"Plain", "Blank"}) {
    SCOPED_TRACE(name);
    dlg.SelectConfig(QString::fromLatin1(name));
    EXPECT_TRUE(dlg.edtUsername->isEnabled());
    EXPECT_FALSE(dlg.edtPassword->isHidden());
    EXPECT_FALSE(dlg.lblInstruction->isHidden());
    EXPECT_EQ(Height(dlg), fullHeight);
  }

  // Chosen before showing: user name and password are out of reach, OK takes the focus.
  TQvcfrmLogin kerb;
  kerb.edtUsername->setText(QStringLiteral("admin"));
  kerb.SelectConfig(QStringLiteral("Kerb"));
  kerb.show();
  EXPECT_EQ(kerb.focusWidget(), kerb.btnOK);
}

TEST_F(LoginDialogTest, CaptionNamesTheProductOrTheMarkedPlaceholder) {
  win::VersionResource res;
  ASSERT_TRUE(win::GetFileVersionInfo(res));
  {
    TQvcfrmLogin dlg;
    EXPECT_THAT(dlg.windowTitle().toStdString(), testing::HasSubstr(res.Items.value("ProductName").toStdString()));
    EXPECT_THAT(dlg.windowTitle().toStdString(), testing::HasSubstr(res.Items.value("ProductVersion").toStdString()));
  }
  res.Items.insert(QStringLiteral("ProductName"), QString());
  win::SetVersionResource(&res);
  ResetVersionCache();
  {
    TQvcfrmLogin dlg;
    EXPECT_THAT(dlg.windowTitle().toStdString(),
                testing::HasSubstr(QStringLiteral("## %1 ##").arg(Text(40806)).toStdString()));
    EXPECT_THAT(dlg.lblFullVersion->text().toStdString(),
                testing::HasSubstr(res.Items.value("FileVersion").toStdString()));
  }
  win::ResetVersionResource();
  ResetVersionCache();
}

TEST_F(LoginDialogTest, DoubleClickTogglesTheFullVersionStrip) {
  TQvcfrmLogin dlg;
  dlg.show();
  const int height = Height(dlg);
  EXPECT_FALSE(dlg.lblFullVersion->isVisible());
  for (QWidget* target : {static_cast<QWidget*>(dlg.lblInstruction), static_cast<QWidget*>(&dlg)}) {
    QTest::mouseDClick(target, Qt::LeftButton);
    EXPECT_TRUE(dlg.FullVersionShown());
    EXPECT_TRUE(dlg.lblFullVersion->isVisible());
    EXPECT_GT(Height(dlg), height);
    QTest::mouseDClick(target, Qt::LeftButton);
    EXPECT_FALSE(dlg.FullVersionShown());
    EXPECT_FALSE(dlg.lblFullVersion->isVisible());
    EXPECT_EQ(Height(dlg), height);
  }
}

TEST_F(LoginDialogTest, BannerPictureIsShownOrReportedOnce) {
  const QString good = TempPath(QStringLiteral("banner.png"));
  QImage picture(120, 40, QImage::Format_RGB32);
  picture.fill(Qt::darkBlue);
  ASSERT_TRUE(picture.save(good));
  const QString bad = MakeFile(QStringLiteral("banner.jpg"));  // not a picture

  BannerFileName = good;
  {
    TQvcfrmLogin dlg;
    EXPECT_FALSE(dlg.pnlLogo->isHidden());
    EXPECT_FALSE(dlg.imgLogo->pixmap().isNull());
  }
  EXPECT_TRUE(Answerer.Shown.empty());

  BannerFileName = bad;
  {
    TQvcfrmLogin dlg;
    EXPECT_TRUE(dlg.pnlLogo->isHidden());
  }
  BannerFileName.clear();
  ASSERT_EQ(Answerer.Shown.size(), 1u);
  EXPECT_EQ(Answerer.Shown[0].DlgType, mtError);
  EXPECT_THAT(Answerer.Shown[0].Text.toStdString(), testing::HasSubstr(bad.toStdString()));
}

TEST_F(LoginDialogTest, ServerConfigurationDialogChoiceComesBackToTheList) {
  AddConfig(QStringLiteral("Alpha"));
  TQvcfrmLogin dlg;
  dlg.edtUsername->setText(QStringLiteral("admin"));
  Answerer.OnDialog = [](const DialogRequest& req) {
    auto* config = qobject_cast<TQvcfrmDatabaseConfig*>(req.Dialog);
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->UserName, QStringLiteral("admin"));
    config->edtName->setText(QStringLiteral("Zeta"));
    config->btnNew->click();
    config->edtName->setText(QStringLiteral("Beta"));
    config->btnNew->click();
  };
  dlg.btnOpenDatabaseConfig->click();
  ASSERT_EQ(dlg.cmbConfig->count(), 3);
  EXPECT_EQ(dlg.cmbConfig->currentText(), QStringLiteral("Beta"));
  EXPECT_TRUE(dlg.btnOK->isEnabled());
}

struct PasswordCase {
  const char* Old;
  const char* New;
  const char* Confirm;
  int Message;  // 0: accepted
  const char* Refused;
};

TEST_F(LoginDialogTest, NewPasswordChecksComeInOrder) {
  const PasswordCase cases[] = {
      {"Secret1", "Secret1", "other", 40832, ""},   // same as old, whatever the confirmation
      {"Secret1", "Secret2", "Secret3", 40833, ""},  // confirmation differs
      {"a", "b@c\"", "x", 40833, ""},               // the confirmation is checked before the characters
      {"a", "b@c", "b@c", 41545, "@"},
      {"a", "b\"c", "b\"c", 41545, "\""},
      {"secret", "SECRET", "SECRET", 0, ""},        // case alone makes it a new password
  };
  TQvcfrmChangePwd dlg;  // one dialog for every attempt, as the connection keeps it
  dlg.show();
  for (const PasswordCase& c : cases) {
    SCOPED_TRACE(c.New);
    Answerer.Shown.clear();
    dlg.setResult(mrNone);
    dlg.edtOldPassword->setText(QString::fromUtf8(c.Old));
    dlg.edtNewPassword->setText(QString::fromUtf8(c.New));
    dlg.edtCfmPassword->setText(QString::fromUtf8(c.Confirm));
    dlg.edtOldPassword->setFocus();
    EXPECT_TRUE(dlg.btnOk->isEnabled());
    dlg.btnOk->click();
    if (c.Message == 0) {
      EXPECT_TRUE(Answerer.Shown.empty());
      EXPECT_EQ(dlg.result(), mrOk);
      continue;
    }
    ASSERT_EQ(Answerer.Shown.size(), 1u);
    EXPECT_EQ(Answerer.Shown[0].DlgType, mtError);
    QString expected;
    BuildMessage(c.Message, {224}, {QString::fromUtf8(c.Refused)}, false, expected);
    EXPECT_THAT(Answerer.Shown[0].Text.toStdString(), testing::HasSubstr(expected.toStdString()));
    EXPECT_EQ(dlg.result(), mrNone);  // stays open
    EXPECT_EQ(dlg.focusWidget(), dlg.edtNewPassword);
    EXPECT_EQ(dlg.edtNewPassword->selectedText(), QString::fromUtf8(c.New));
  }
  dlg.btnCancel->click();
  EXPECT_EQ(dlg.result(), mrCancel);
}

TEST_F(LoginDialogTest, Screenshots) {
  AddConfig(QStringLiteral("Production"));
  AddConfig(QStringLiteral("Test"));
  QImage banner(360, 60, QImage::Format_RGB32);
  banner.fill(QColor(40, 70, 120));
  BannerFileName = TempPath(QStringLiteral("banner.png"));
  ASSERT_TRUE(banner.save(BannerFileName));
  TQvcfrmLogin login;
  BannerFileName.clear();
  login.edtUsername->setText(QStringLiteral("admin"));
  login.SelectConfig(QStringLiteral("Production"));
  login.FormDblClick();
  Grab(login, QStringLiteral("login.png"));
  TQvcfrmChangePwd change;
  Grab(change, QStringLiteral("change-password.png"));
  // Nothing shown reaches beyond the form.
  for (QWidget* w : login.findChildren<QWidget*>()) {
    if (!w->isVisible()) continue;
    EXPECT_TRUE(login.rect().contains(w->mapTo(&login, w->rect().bottomRight()))) << w->objectName().toStdString();
  }
}

}  // namespace
