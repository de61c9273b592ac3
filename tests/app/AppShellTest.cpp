// The splash window, the about box, the web-page window and the message-text
// functions.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QTextBrowser>
#include <QScreen>
#include <gtest/gtest.h>
#include <memory>

#include "comm/DialogTestSupport.h"
#include "platform/vcl/Dialogs.h"
#include "src/app/QvaAboutBox.h"
#include "src/app/QvaSplash.h"
#include "src/app/QvaWebPage.h"
#include "src/comm/QvcConnection.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/shared/global/QvgResStrings.h"
#include "src/toolkit/QvaMsgTextFuncs.h"
#include "support/Screenshots.h"

namespace {

[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new DialogTestEnvironment);

class ShellTest : public DialogTest {
 protected:
  void TearDown() override {
    SplashScreenFileName.clear();
    BannerFileName.clear();
    ShowMessageKeys = false;
    DialogTest::TearDown();
  }

  QString Picture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 90));
    const QString file = TempPath(QStringLiteral("picture%1x%2.png").arg(width).arg(height));
    EXPECT_TRUE(image.save(file));
    return file;
  }
  // Whether a message box showed the catalogue text of msgNo.
  bool ShownMessage(int msgNo, const QList<int>& ids = {}, const QStringList& values = {}) const {
    QString text;
    qvGetMessage(msgNo, true, ids, values, text);
    const std::vector<QString> shown = Answerer.Texts();
    return !text.isEmpty() && std::any_of(shown.begin(), shown.end(), [&](const QString& s) { return s.contains(text); });
  }
  static void SendMouse(QWidget* target, QEvent::Type type) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), button, button, Qt::NoModifier);
    QApplication::sendEvent(target, &e);
  }
};

// ---- Splash window ----

using SplashTest = ShellTest;

TEST_F(SplashTest, APictureOfAboutTheWindowsSizeResizesItAndASmallOneIsStretched) {
  constexpr int W = TQvafrmSplashScreen::DefaultClientWidth, H = TQvafrmSplashScreen::DefaultClientHeight;
  struct Case {
    QSize Picture;
    QSize Image;  // the picture panel
    bool Stretched;
  };
  const Case cases[] = {
      {{640, 480}, {640, 480}, false},
      {{400, 300}, {W, H - 64 - 10}, true},
      {{700, 300}, {W, H - 64 - 10}, true},  // low is enough
      {{900, 700}, {W, H - 64 - 10}, false},  // too large: centred as it is
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.Picture.width()).arg(c.Picture.height()).toStdString());
    SplashScreenFileName = Picture(c.Picture.width(), c.Picture.height());
    TQvafrmSplashScreen splash(nullptr);
    EXPECT_TRUE(splash.isVisible());
    EXPECT_EQ(splash.pnlImage->size(), c.Image);
    // Details hidden: the picture and the 10-pixel progress panel below it.
    EXPECT_EQ(splash.size(), QSize(c.Image.width(), c.Image.height() + 10));
    EXPECT_EQ(splash.imgVantor->hasScaledContents(), c.Stretched);
    EXPECT_EQ(splash.imgVantor->pixmap().size(), c.Picture);
    EXPECT_TRUE(Answerer.Shown.empty());
  }
}

TEST_F(SplashTest, AClickOnThePictureTogglesTheDetailsBetweenPictureAndProgress) {
  TQvafrmSplashScreen splash(nullptr);
  const int hidden = splash.height();
  EXPECT_FALSE(splash.pnlDetails->isVisible());
  SendMouse(splash.imgVantor, QEvent::MouseButtonPress);
  EXPECT_TRUE(splash.DetailsShown());
  EXPECT_EQ(splash.height(), hidden + 64);
  EXPECT_TRUE(splash.pnlDetails->isVisible());
  EXPECT_EQ(splash.pnlDetails->y(), splash.pnlImage->height());
  EXPECT_EQ(splash.pnlProgressDetails->y(), splash.pnlDetails->y() + splash.pnlDetails->height());
  EXPECT_EQ(splash.pnlProgressDetails->geometry().bottom(), splash.height() - 1);
  EXPECT_FALSE(splash.lblVersion->text().isEmpty());
  EXPECT_FALSE(splash.CopyRight->text().isEmpty());
  // The cancel button stays in the picture's corner.
  EXPECT_TRUE(splash.pnlImage->rect().contains(splash.btnCancel->geometry()));

  SendMouse(splash.imgVantor, QEvent::MouseButtonPress);
  EXPECT_EQ(splash.height(), hidden);
  splash.ShowDetails(false);  // already hidden: nothing moves
  EXPECT_EQ(splash.height(), hidden);
}

TEST_F(SplashTest, AMissingPictureIsReportedAndTheStartGoesOn) {
  SplashScreenFileName = TempPath(QStringLiteral("missing.bmp"));
  TQvafrmSplashScreen splash(nullptr);
  EXPECT_TRUE(ShownMessage(41480, {40}, {SplashScreenFileName}));
  EXPECT_TRUE(splash.isVisible());
  EXPECT_FALSE(splash.imgVantor->pixmap().isNull());  // the program's own picture
}

TEST_F(SplashTest, TheBarGrowsWithEveryStepOrOnceEveryStepsPerPixel) {
  TQvafrmSplashScreen splash(nullptr);
  const int width = splash.pnlProgressDetails->width();
  ASSERT_EQ(width, TQvafrmSplashScreen::DefaultClientWidth - 3);
  struct Case {
    int Count;
    QList<QPair<int, int>> Widths;  // (steps taken, bar width)
  };
  const Case cases[] = {
      {10, {{1, width / 10}, {2, width / 5}, {10, width}}},  // every step widens the bar
      {3 * width, {{1, 0}, {2, 0}, {3, 1}, {5, 1}, {6, 2}, {3 * width, width}}},  // once every 3 steps
      {3 * width + 2, {{3, 0}, {6, 1}, {3 * width + 2, width - 1}}},  // the last two steps show no more
      {0, {{1, width}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Count);
    splash.pnlProgressBar->resize(0, splash.pnlProgressBar->height());
    splash.SetSteps(c.Count);
    int taken = 0;
    for (const auto& [steps, barWidth] : c.Widths) {
      while (taken < steps) {
        splash.NextStep();
        ++taken;
      }
      EXPECT_EQ(splash.pnlProgressBar->width(), barWidth) << "after " << steps << " steps";
    }
  }
}

TEST_F(SplashTest, StagesShowInTheStatusLineAndAConfirmedCancelCallsItsHandler) {
  TQvafrmSplashScreen splash(nullptr);
  splash.NextStage(QStringLiteral("Loading the classes"));
  EXPECT_EQ(splash.CurrentStage(), QStringLiteral("Loading the classes"));
  EXPECT_EQ(splash.lblCurrentStatus->text(), QStringLiteral("Loading the classes"));
  EXPECT_EQ(splash.btnCancel->Caption(), QStringLiteral("&Cancel"));

  int cancels = 0;
  splash.OnCancel = [&](QObject*) { ++cancels; };
  Answerer.Default = mrNo;
  splash.btnCancel->Click();
  EXPECT_TRUE(ShownMessage(41579));
  EXPECT_EQ(cancels, 0);
  EXPECT_EQ(splash.ModalResult(), mrNone);
  Answerer.Default = mrYes;
  splash.btnCancel->Click();
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(splash.ModalResult(), mrCancel);
  splash.OnCancel = nullptr;  // the main window assigns none
  splash.btnCancel->Click();
  EXPECT_EQ(splash.ModalResult(), mrCancel);

  // Hover: bold over the button, plain again over the picture.
  SendMouse(splash.imgVantor, QEvent::MouseMove);
  EXPECT_FALSE(splash.btnCancel->font().bold());
  SendMouse(splash.btnCancel, QEvent::MouseMove);
  EXPECT_TRUE(splash.btnCancel->font().bold());
}

TEST_F(SplashTest, Screenshot) {
  TQvafrmSplashScreen splash(nullptr);
  SendMouse(splash.imgVantor, QEvent::MouseButtonPress);  // with the details
  splash.SetSteps(20);
  for (int i = 0; i < 12; ++i) splash.NextStep();
  splash.NextStage(QStringLiteral("Loading the fact list"));
  EXPECT_TRUE(splash.grab().save(ScreenshotPath(QStringLiteral("splash.png"))));
}

// ---- About box ----

class AboutBoxTest : public ShellTest {
 protected:
  // The box as the Help menu shows it, without the modal loop.
  std::unique_ptr<TQvafrmAboutBox> Shown_(TQvcConnection* connection) {
    auto box = std::make_unique<TQvafrmAboutBox>(nullptr);
    box->Connection = connection;
    box->LoadTexts(0);
    box->show();
    return box;
  }
};

TEST_F(AboutBoxTest, AKnownServerVersionShowsTheServerLines) {
  TQvcConnection connection;
  connection.ServerVersionShort = QStringLiteral("9.00.16");
  connection.ServerVersionFull = QStringLiteral("9.00.16.07");
  auto box = Shown_(&connection);
  EXPECT_EQ(box->Caption(), QStringLiteral("About Configuration Loomstead"));
  EXPECT_EQ(box->lblVersionLabel->text(), QStringLiteral("Version"));
  EXPECT_EQ(box->lblBuild->text(), QStringLiteral("Build 9.00.16.0"));
  EXPECT_EQ(box->lblSvrVersionLabel->text(), QStringLiteral("Server Version"));
  EXPECT_EQ(box->lblSvrVersion->text(), QStringLiteral("9.00.16"));
  EXPECT_EQ(box->lblSvrBuild->text(), QStringLiteral("Server Build 9.00.16.07"));
  EXPECT_TRUE(box->lblSvrBuild->isVisible());
  EXPECT_EQ(box->pnlVersion->height(), 60);
  // Both versions start 5 pixels right of the wider label.
  const int right = std::max(box->lblVersionLabel->geometry().right(), box->lblSvrVersionLabel->geometry().right()) + 1;
  EXPECT_EQ(box->lblVersion->x(), right + 5);
  EXPECT_EQ(box->lblSvrVersion->x(), right + 5);
  EXPECT_EQ(box->btnOk->Caption(), QStringLiteral("OK"));
  EXPECT_EQ(box->btnOk->width(), 75);
  EXPECT_EQ(box->btnOk->x(), (box->width() - 75) / 2);
  EXPECT_FALSE(box->memLegalNotice->Text().isEmpty());
  EXPECT_TRUE(box->memLegalNotice->ReadOnly());
  EXPECT_TRUE(box->grab().save(ScreenshotPath(QStringLiteral("about-box.png"))));
}

TEST_F(AboutBoxTest, WithoutAServerVersionTheServerLinesGoAndThePanelShrinks) {
  TQvcConnection connection;  // knows no version
  for (TQvcConnection* c : {static_cast<TQvcConnection*>(nullptr), &connection}) {
    auto box = Shown_(c);
    EXPECT_FALSE(box->lblSvrVersionLabel->isVisible());
    EXPECT_FALSE(box->lblSvrVersion->isVisible());
    EXPECT_FALSE(box->lblSvrBuild->isVisible());
    EXPECT_EQ(box->pnlVersion->height(), 50);
    EXPECT_EQ(box->lblVersionLabel->y(), box->lblVersion->y());
    EXPECT_EQ(box->lblVersion->x(), box->lblVersionLabel->geometry().right() + 1 + 5);
    const int top = box->lblVersion->y();
    box->hide();
    box->show();  // shown again: nothing moves twice
    EXPECT_EQ(box->pnlVersion->height(), 50);
    EXPECT_EQ(box->lblVersion->y(), top);
  }
}

TEST_F(AboutBoxTest, TheBannerComesFromTheSettingsAndAFailureIsReported) {
  BannerFileName = Picture(200, 80);
  auto box = Shown_(nullptr);
  EXPECT_EQ(box->ProductLogo->pixmap().size(), QSize(200, 80));
  EXPECT_TRUE(Answerer.Shown.empty());

  BannerFileName = TempPath(QStringLiteral("missing.png"));
  box = Shown_(nullptr);
  EXPECT_TRUE(ShownMessage(41479, {40}, {BannerFileName}));
  EXPECT_TRUE(box->isVisible());
}

// ---- Web page ----

class WebPageTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    FOldCurrent = QDir::currentPath();
    QDir::setCurrent(TempPath(QString()));
    QDir().mkpath(QStringLiteral("help"));
    Write(QStringLiteral("help/index.htm"), QStringLiteral("Help Index"));
    Write(QStringLiteral("here.htm"), QStringLiteral("Here"));
  }
  void TearDown() override {
    delete QvafrmWebPage;
    QDir::setCurrent(FOldCurrent);
    ShellTest::TearDown();
  }
  static void Write(const QString& file, const QString& title) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("<html><head><title>%1</title></head><body>%1</body></html>").arg(title).toUtf8());
  }
  QString FOldCurrent;
};

TEST_F(WebPageTest, RelativeNamesAreTakenInTheFolderUnlessTheyAreWebAddressesOrFilesHere) {
  const QString folder = TempPath(QStringLiteral("help"));
  const QString slashed = folder + QStringLiteral("/");
  struct Case {
    QString Url;
    const QString* Folder;
    QString Navigated;
    QString Title;
  };
  const Case cases[] = {
      {"index.htm", &folder, folder + "\\index.htm", "Help Index"},
      {"index.htm", &slashed, slashed + "index.htm", "Help Index"},
      {"index.htm?10000", &folder, folder + "\\index.htm?10000", "Help Index"},  // a help context
      {"here.htm", &folder, "here.htm", "Here"},  // a file of that name here
      {"help/index.htm", nullptr, "help/index.htm", "Help Index"},
      {"hTTp://help.invalid/index.htm", &folder, "hTTp://help.invalid/index.htm", "hTTp://help.invalid/index.htm"},
      {"HTTPS://help.invalid/a?b=1", &folder, "HTTPS://help.invalid/a?b=1", "HTTPS://help.invalid/a?b=1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Url.toStdString());
    ShowWebPage(nullptr, c.Url, c.Folder);
    ASSERT_NE(QvafrmWebPage, nullptr);
    EXPECT_EQ(QvafrmWebPage->URL(), c.Navigated);
    EXPECT_EQ(QvafrmWebPage->Caption(), c.Title);
    EXPECT_TRUE(QvafrmWebPage->isVisible());
  }
  // A web address (the last case) is offered as a link, never fetched by the window itself.
  EXPECT_TRUE(QvafrmWebPage->webHTML->toHtml().contains(QStringLiteral("href=\"HTTPS://help.invalid/a?b=1\"")));
}

TEST_F(WebPageTest, AHelpContextLeadsToThePageItsTopicLinkNamesWhenThatPageExists) {
  QFile topics(QStringLiteral("help/topics.htm"));
  ASSERT_TRUE(topics.open(QIODevice::WriteOnly));
  topics.write("<html><body><ul><li><a name=\"10000\" href=\"index.htm\">main</a></li>"
               "<li><a name=\"10004\" href=\"gone.htm\">gone</a></li>"
               "<li><a name=\"x10005\" href=\"index.htm\">other</a></li></ul></body></html>");
  topics.close();
  const QString topicPage = TempPath(QStringLiteral("help\\topics.htm"));
  const QString index = QFileInfo(QStringLiteral("help/index.htm")).absoluteFilePath();
  const struct {
    QString Topics;
    int Context;
    QString Page;
  } cases[] = {
      {topicPage, 10000, index},
      {topicPage, 10004, QString()},  // the page is not there
      {topicPage, 10005, QString()},  // no anchor of that name
      {TempPath(QStringLiteral("help/none.htm")), 10000, QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Context);
    EXPECT_EQ(HelpTopicPage(c.Topics, c.Context), c.Page);
  }
}

TEST_F(WebPageTest, OneWindowServesEveryPageAndClosingItFreesIt) {
  QWidget owner;
  ShowWebPage(&owner, QStringLiteral("here.htm"), nullptr);
  TQvafrmWebPage* first = QvafrmWebPage;
  ShowWebPage(&owner, QStringLiteral("index.htm"), nullptr);
  EXPECT_EQ(QvafrmWebPage, first);
  // A page that is not there says so by its name rather than showing nothing.
  EXPECT_TRUE(first->webHTML->toPlainText().endsWith(QStringLiteral("index.htm could not be found.")))
      << first->webHTML->toPlainText().toStdString();
  EXPECT_TRUE(first->isWindow());
  EXPECT_EQ(first->parentWidget(), nullptr);  // a window of its own
  // As large as it asks where the screen has the room (a frame not yet drawn
  // counted as a usual title bar and border), and whole on the screen.
  const QRect available = first->screen()->availableGeometry();
  EXPECT_EQ(first->size(), QSize(950, 750).boundedTo(available.size().shrunkBy(QMargins(4, 28, 4, 4))));
  EXPECT_TRUE(available.contains(first->frameGeometry()));

  first->Close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(QvafrmWebPage, nullptr);

  // The owner frees a window still open, and the pointer goes with it.
  {
    QWidget other;
    ShowWebPage(&other, QStringLiteral("here.htm"), nullptr);
    EXPECT_NE(QvafrmWebPage, nullptr);
  }
  EXPECT_EQ(QvafrmWebPage, nullptr);
}

// ---- Message-text functions ----

using MsgTextTest = ShellTest;

TEST_F(MsgTextTest, TextsWithKeysAndParameters) {
  QString text;
  GetMsgText(40704, text);
  EXPECT_EQ(text, QStringLiteral("Version"));
  GetMsgTextKeyed(40704, false, text);
  EXPECT_EQ(text, QStringLiteral("Version"));
  GetMsgTextKeyed(40704, true, text);
  EXPECT_EQ(text, GetMessageKey(40704, true) + QStringLiteral("Version"));
  FormatMsgTextEx(40703, {90}, {QStringLiteral("1.2.3")}, false, text);
  EXPECT_EQ(text, QStringLiteral("Build 1.2.3"));
  FormatMsgText(40703, {90}, {QStringLiteral("1.2.3")}, text);
  EXPECT_TRUE(text.endsWith(QStringLiteral("Build 1.2.3")));
  ShowMessageKeys = true;
  GetMsgText(40704, text);
  EXPECT_EQ(text, GetMessageKey(40704, true) + QStringLiteral("Version"));
}

TEST_F(MsgTextTest, AFailingLookUpLeavesTheTextEmptyAndNeverRaises) {
  QString text = QStringLiteral("stale");
  NoOp(7);
  EXPECT_NO_THROW(GetMsgText(44999, text));
  EXPECT_TRUE(text.isEmpty());
  text = QStringLiteral("stale");
  EXPECT_NO_THROW(GetMsgTextKeyed(44999, true, text));
  EXPECT_TRUE(text.isEmpty());
  text = QStringLiteral("stale");
  EXPECT_NO_THROW(FormatMsgText(44999, {90}, {QStringLiteral("x")}, text));
  EXPECT_TRUE(text.isEmpty());
  // Parameter arrays of different lengths.
  text = QStringLiteral("stale");
  EXPECT_NO_THROW(FormatMsgTextEx(40703, {90, 89}, {QStringLiteral("x")}, false, text));
  EXPECT_TRUE(text.isEmpty());
}

}  // namespace
