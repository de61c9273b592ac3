#include "src/app/QvaSplash.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/shared/global/VantorRegistry.h"
#include "src/toolkit/QvaMsgTextFuncs.h"

TClass TQvafrmSplashScreen::StaticClass() {
  static const rtl::TClass cls{"TQvafrmSplashScreen", nullptr};
  return &cls;
}

namespace {

constexpr int kDetailsHeight = 64;
constexpr int kProgressHeight = 10;
constexpr int kCancelHeight = 23;
const QColor kSkyBlue(166, 202, 240);

// The product picture drawn when the settings name none.
QPixmap DefaultPicture(const QSize& size) {
  QPixmap picture(size);
  QPainter p(&picture);
  QLinearGradient g(0, 0, 0, size.height());
  g.setColorAt(0, QColor(32, 64, 112));
  g.setColorAt(1, QColor(96, 144, 200));
  p.fillRect(picture.rect(), g);
  QFont f = p.font();
  f.setPointSize(28);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  QString product;
  VantorProductName(product);
  p.drawText(picture.rect(), Qt::AlignCenter | Qt::TextWordWrap, product);
  return picture;
}

}  // namespace

TQvafrmSplashScreen::TQvafrmSplashScreen(TComponent* owner) : TForm(owner) {
  setObjectName(QStringLiteral("QvafrmSplashScreen"));
  setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
  resize(DefaultClientWidth, DefaultClientHeight);

  pnlImage = Named(new TPanel(this), "pnlImage");
  imgVantor = Named(new TLabel(pnlImage), "imgVantor");
  imgVantor->setAlignment(Qt::AlignCenter);
  imgVantor->setCursor(Qt::BusyCursor);
  imgVantor->setMouseTracking(true);
  imgVantor->installEventFilter(this);
  btnCancel = Named(new TButton(pnlImage), "btnCancel");
  btnCancel->setMouseTracking(true);
  btnCancel->installEventFilter(this);
  btnCancel->OnClick = [this](QObject*) { btnCancelClick(); };

  pnlDetails = Named(new TPanel(this), "pnlDetails");
  pnlDetails->resize(DefaultClientWidth, kDetailsHeight);
  auto* details = new QVBoxLayout(pnlDetails);
  details->setContentsMargins(6, 2, 6, 2);
  details->setSpacing(0);
  CopyRight = Named(new TLabel(pnlDetails), "CopyRight");
  ReasonLbl = Named(new TLabel(pnlDetails), "ReasonLbl");
  lblCacheDir = Named(new TLabel(pnlDetails), "lblCacheDir");
  pnlStatus = Named(new TPanel(pnlDetails), "pnlStatus");
  for (QWidget* w : std::initializer_list<QWidget*>{CopyRight, ReasonLbl, lblCacheDir, pnlStatus})
    details->addWidget(w);
  auto* status = new QHBoxLayout(pnlStatus);
  status->setContentsMargins(0, 0, 0, 0);
  status->setSpacing(12);
  lblVersion = Named(new TLabel(pnlStatus), "lblVersion");
  lblCurrentStatus = Named(new TLabel(pnlStatus), "lblCurrentStatus");
  status->addWidget(lblVersion);
  status->addWidget(lblCurrentStatus, 1);

  pnlProgressDetails = Named(new TPanel(this), "pnlProgressDetails");
  pnlProgressDetails->resize(DefaultClientWidth, kProgressHeight);
  pnlProgressBar = Named(new TPanel(pnlProgressDetails), "pnlProgressBar");
  pnlProgressBar->setAutoFillBackground(true);
  QPalette bar = pnlProgressBar->palette();
  bar.setColor(QPalette::Window, kSkyBlue);
  pnlProgressBar->setPalette(bar);

  OnShow = [this](QObject*) { FormShow(); };
  FormCreate();
  show();
}

void TQvafrmSplashScreen::FormCreate() {
  setFont(GlobalFont());
  QFont bold = font();
  bold.setBold(true);
  btnCancel->setFont(bold);
  FDetailsShown = false;
  Arrange();
  LoadSplashScreenImage();
  QString caption;
  GetMsgTextKeyed(40689, ShowMessageKeys, caption);
  btnCancel->SetCaption(MakeMenuCaption(caption));
  QString text;
  VantorVersion(text);
  lblVersion->SetCaption(text);
  VantorCopyright(text);
  CopyRight->SetCaption(text);
  lblCurrentStatus->SetCaption(QString());
  FStepCount = 0;
  FDetailsHeight = pnlDetails->height();
  FProgressLeft = pnlImage->x() + 3;
  pnlProgressBar->setGeometry(0, 0, 0, kProgressHeight);

  const QPixmap picture = imgVantor->pixmap();
  const int w = picture.width(), h = picture.height();
  if (w > 500 && h > 375 && w < 800 && h < 600) {
    resize(w, h + FDetailsHeight + pnlProgressDetails->height());
  } else if (w < 500 || h < 375) {
    imgVantor->setScaledContents(true);  // without keeping the proportions
  }
  Arrange();
  ShowDetails(false);
}

void TQvafrmSplashScreen::LoadSplashScreenImage() {
  if (SplashScreenFileName.isEmpty()) {
    imgVantor->setPixmap(DefaultPicture(pnlImage->size()));
    return;
  }
  const QImage image = QImageReader(SplashScreenFileName).read();
  if (image.isNull()) {
    imgVantor->setPixmap(DefaultPicture(pnlImage->size()));
    qvMessageDlg(41480, mtError, {mbOK},
                 CreateMsgDebug(QString::fromLatin1(StaticClass()->Name), QStringLiteral("LoadSplashScreenImage"),
                                QStringLiteral("Startup"), true, QString(), QString()),
                 true, {40}, {SplashScreenFileName});
    return;
  }
  imgVantor->setPixmap(QPixmap::fromImage(image));
}

void TQvafrmSplashScreen::FormShow() { PlaceCancelButton(); }

void TQvafrmSplashScreen::PlaceCancelButton() {
  const int w = fontMetrics().horizontalAdvance(btnCancel->Caption());
  const int margin = w / 10 > 11 ? w / 10 : 12;
  btnCancel->resize(w + 2 * margin, kCancelHeight);
  // The button lies inside the picture's bottom-right corner, 3 pixels from both edges.
  btnCancel->move(pnlImage->width() - btnCancel->width() - 3, pnlImage->height() - btnCancel->height() - 3);
  btnCancel->raise();
}

void TQvafrmSplashScreen::NextStage(const QString& text) {
  QvgTrace()->EnterFmt("NextStage", QStringLiteral("sText: %1").arg(text), GetTraceContext());
  lblCurrentStatus->SetCaption(text);
  lblCurrentStatus->repaint();
  QvgTrace()->Leave("NextStage", GetTraceContext());
}

void TQvafrmSplashScreen::SetSteps(int count) {
  FStepCount = 0;
  const int width = pnlProgressDetails->width();
  if (count <= 0) {
    FPixelsPerStep = width;
    FStepsPerPixel = 1;
  } else {
    FPixelsPerStep = static_cast<double>(width) / count;
    FStepsPerPixel = width > 0 ? count / width : count;
  }
  FNextThreshold = FStepsPerPixel;
  FPixelCount = 1;
}

void TQvafrmSplashScreen::NextStep() {
  ++FStepCount;
  if (FStepCount < FNextThreshold) return;
  ++FPixelCount;
  pnlProgressBar->resize(static_cast<int>(FStepCount * FPixelsPerStep), pnlProgressBar->height());
  FNextThreshold = FStepsPerPixel * FPixelCount;
  pnlProgressBar->repaint();
}

void TQvafrmSplashScreen::ShowDetails(bool Show) {
  // Only a change moves anything: hiding twice must not shrink the window twice.
  if (Show == (pnlDetails->height() > 0)) return;
  const int change = Show ? FDetailsHeight : -FDetailsHeight;
  pnlDetails->resize(pnlDetails->width(), Show ? FDetailsHeight : 0);
  resize(width(), height() + change);
  Arrange();
  repaint();
}

void TQvafrmSplashScreen::btnDetailsClick() {
  FDetailsShown = !FDetailsShown;
  ShowDetails(FDetailsShown);
}

void TQvafrmSplashScreen::btnCancelMouseMove() {
  QFont f = btnCancel->font();
  f.setBold(true);
  btnCancel->setFont(f);
}

void TQvafrmSplashScreen::imgVantorMouseMove() {
  QFont f = btnCancel->font();
  f.setBold(false);
  btnCancel->setFont(f);
}

void TQvafrmSplashScreen::btnCancelClick() {
  const int answer =
      qvMessageDlg(41579, mtConfirmation, {mbYes, mbNo},
                   CreateMsgDebug(QString::fromLatin1(StaticClass()->Name), QStringLiteral("CancelCacheUpdate"),
                                  QStringLiteral("Startup"), true, QString(), QString()),
                   true);
  if (answer != mrYes) return;
  if (OnCancel) OnCancel(this);
  SetModalResult(mrCancel);
}

void TQvafrmSplashScreen::Arrange() {
  const int w = width(), h = height();
  const int progressH = pnlProgressDetails->height(), detailsH = pnlDetails->height();
  const int imageH = qMax(0, h - detailsH - progressH);
  pnlImage->setGeometry(0, 0, w, imageH);
  imgVantor->setGeometry(0, 0, w, imageH);
  pnlDetails->setGeometry(0, imageH, w, detailsH);
  pnlDetails->setVisible(detailsH > 0);
  pnlProgressDetails->setGeometry(FProgressLeft, imageH + detailsH, qMax(0, w - FProgressLeft), progressH);
  PlaceCancelButton();
}

void TQvafrmSplashScreen::resizeEvent(QResizeEvent* event) {
  TForm::resizeEvent(event);
  Arrange();
}

bool TQvafrmSplashScreen::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseMove) {
    if (watched == btnCancel) btnCancelMouseMove();
    if (watched == imgVantor) imgVantorMouseMove();
  } else if (event->type() == QEvent::MouseButtonPress && watched == imgVantor) {
    btnDetailsClick();
  }
  return TForm::eventFilter(watched, event);
}
