#include "src/app/QvaAboutBox.h"

#include <QImageReader>
#include <QPixmap>

#include "src/comm/QvcConnection.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/shared/global/VantorRegistry.h"
#include "src/toolkit/QvaMsgTextFuncs.h"

TClass TQvafrmAboutBox::StaticClass() {
  static const rtl::TClass cls{"TQvafrmAboutBox", nullptr};
  return &cls;
}

namespace {

constexpr int kWidth = 400;
constexpr int kMargin = 12;
constexpr int kLogoHeight = 100;
constexpr int kVersionTop = 2 * kMargin + kLogoHeight;
constexpr int kVersionHeight = 60;
constexpr int kRowHeight = 18;

template <class C>
C* Placed(C* control, const char* name, int left, int top, int width, int height) {
  control->setObjectName(QString::fromLatin1(name));
  control->setGeometry(left, top, width, height);
  return control;
}

// A label as wide as its caption.
void SetAutoSizedCaption(TLabel* label, const QString& caption) {
  label->SetCaption(caption);
  label->adjustSize();
}

}  // namespace

TQvafrmAboutBox::TQvafrmAboutBox(TComponent* owner) : TForm(owner) {
  setObjectName(QStringLiteral("QvafrmAboutBox"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  const int inner = kWidth - 2 * kMargin;
  ProductLogo = Placed(new TLabel(this), "ProductLogo", kMargin, kMargin, inner, kLogoHeight);
  ProductLogo->setAlignment(Qt::AlignCenter);

  pnlVersion = Placed(new TPanel(this), "pnlVersion", kMargin, kVersionTop, inner, kVersionHeight);
  const int row1 = 8, row2 = row1 + kRowHeight + 6, buildLeft = inner / 2 + 20;
  lblVersionLabel = Placed(new TLabel(pnlVersion), "lblVersionLabel", 8, row1, 80, kRowHeight);
  lblVersion = Placed(new TLabel(pnlVersion), "lblVersion", 96, row1, 80, kRowHeight);
  lblBuild = Placed(new TLabel(pnlVersion), "lblBuild", buildLeft, row1, 80, kRowHeight);
  lblSvrVersionLabel = Placed(new TLabel(pnlVersion), "lblSvrVersionLabel", 8, row2, 80, kRowHeight);
  lblSvrVersion = Placed(new TLabel(pnlVersion), "lblSvrVersion", 96, row2, 80, kRowHeight);
  lblSvrBuild = Placed(new TLabel(pnlVersion), "lblSvrBuild", buildLeft, row2, 80, kRowHeight);

  int top = kVersionTop + kVersionHeight + 8;
  lblCopyright = Placed(new TLabel(this), "lblCopyright", kMargin, top, inner, 34);
  lblCopyright->setAlignment(Qt::AlignCenter);
  lblCopyright->setWordWrap(true);
  top += 34 + 4;
  memLegalNotice = Placed(new TMemo(this), "memLegalNotice", kMargin, top, inner, 90);
  memLegalNotice->SetReadOnly(true);
  memLegalNotice->SetWordWrap(true);
  memLegalNotice->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  top += 90 + 6;
  lbl3rdPartyCopyright = Placed(new TLabel(this), "lbl3rdPartyCopyright", kMargin, top, inner, 34);
  lbl3rdPartyCopyright->setWordWrap(true);
  top += 34 + 8;
  btnOk = Placed(new TButton(this), "btnOk", (kWidth - 75) / 2, top, 75, 25);
  btnOk->SetDefault(true);
  btnOk->SetModalResult(mrOk);
  btnOk->SetCancel(true);  // Esc closes the box too
  setFixedSize(kWidth, top + 25 + kMargin);

  OnShow = [this](QObject*) { FormShow(); };
  FormCreate();
}

void TQvafrmAboutBox::FormCreate() {
  setFont(GlobalFont());
  LoadBannerImage();
}

void TQvafrmAboutBox::LoadBannerImage() {
  if (BannerFileName.isEmpty()) return;
  const QImage image = QImageReader(BannerFileName).read();
  if (image.isNull()) {
    qvMessageDlg(41479, mtError, {mbOK},
                 CreateMsgDebug(QString::fromLatin1(StaticClass()->Name), QStringLiteral("LoadBannerImage"),
                                QStringLiteral("Operations"), true, QString(), QString()),
                 true, {40}, {BannerFileName});
    return;
  }
  // Centred, scaled down in proportion when larger than its place.
  QPixmap logo = QPixmap::fromImage(image);
  if (logo.width() > ProductLogo->width() || logo.height() > ProductLogo->height())
    logo = logo.scaled(ProductLogo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
  ProductLogo->setPixmap(logo);
}

void TQvafrmAboutBox::LoadTexts(int value) {
  NoOp(value);
  QString product, copyright, version, fullVersion, text;
  VantorProductName(product);
  VantorCopyright(copyright);
  VantorVersion(version);
  VantorFullVersion(fullVersion);
  FormatMsgTextEx(40702, {89}, {product}, false, text);
  SetCaption(text);
  if (ProductLogo->pixmap().isNull()) {
    QFont f = font();
    f.setPointSize(f.pointSize() * 2);
    f.setBold(true);
    ProductLogo->setFont(f);
    ProductLogo->SetCaption(product);
  }
  lblCopyright->SetCaption(copyright);
  GetMsgText(40411, text);
  lbl3rdPartyCopyright->SetCaption(text);
  GetMsgText(41892, text);
  memLegalNotice->SetText(text);
  SetAutoSizedCaption(lblVersion, version);
  GetMsgText(40704, text);
  SetAutoSizedCaption(lblVersionLabel, text);
  FormatMsgTextEx(40703, {90}, {fullVersion}, false, text);
  SetAutoSizedCaption(lblBuild, text);
  GetMsgText(40715, text);
  btnOk->SetCaption(MakeMenuCaption(text));
  PlaceOkButton();
}

void TQvafrmAboutBox::PlaceOkButton() {
  int w = fontMetrics().horizontalAdvance(btnOk->Caption());
  w = w > 50 ? w + 24 : 75;
  btnOk->resize(w, btnOk->height());
  if (width() - 24 < w) {
    setFixedWidth(w + 24);
    btnOk->move(12, btnOk->y());
  } else {
    btnOk->move((width() - w) / 2, btnOk->y());
  }
}

void TQvafrmAboutBox::FormShow() { ShowServerVersion(); }

void TQvafrmAboutBox::ShowServerVersion() {
  const bool known = Connection && !Connection->ServerVersionShort.isEmpty();
  if (known) {
    QString text;
    GetMsgTextKeyed(40705, ShowMessageKeys, text);
    SetAutoSizedCaption(lblSvrVersionLabel, text);
    SetAutoSizedCaption(lblSvrVersion, Connection->ServerVersionShort);
    FormatMsgTextEx(40706, {141}, {Connection->ServerVersionFull}, ShowMessageKeys, text);
    SetAutoSizedCaption(lblSvrBuild, text);
  } else if (lblSvrVersionLabel->Visible()) {
    // Once only: the box may be shown again.
    pnlVersion->resize(pnlVersion->width(), pnlVersion->height() - 10);
    for (TLabel* label : {lblVersion, lblVersionLabel, lblBuild}) label->move(label->x(), label->y() + 5);
    for (TLabel* label : {lblSvrVersionLabel, lblSvrVersion, lblSvrBuild}) label->SetVisible(false);
  }
  int left = lblVersionLabel->x() + lblVersionLabel->width();
  if (!lblSvrVersionLabel->text().isEmpty())
    left = qMax(left, lblSvrVersionLabel->x() + lblSvrVersionLabel->width());
  lblVersion->move(left + 5, lblVersion->y());
  lblSvrVersion->move(left + 5, lblSvrVersion->y());
}
