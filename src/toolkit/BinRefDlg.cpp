#include "src/toolkit/BinRefDlg.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "platform/vcl/Dialogs.h"
#include "src/layout/LayoutDataSet.h"

namespace {

constexpr int FormWidth = 385, FormHeight = 400;

// The two pictures: a green tick for a data set that may be chosen, a grey cross for one that may not.
TImageList MakeImages() {
  TImageList images;
  for (int i = 0; i < 2; ++i) {
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(i == 0 ? QColor(0, 128, 0) : QColor(128, 128, 128), 2.2));
    if (i == 0) {
      p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
    } else {
      p.drawLine(QPointF(4, 4), QPointF(12, 12));
      p.drawLine(QPointF(12, 4), QPointF(4, 12));
    }
    images.append(picture);
  }
  return images;
}

// Draws each item with the picture its image index names.
class TImageIndexDelegate : public QStyledItemDelegate {
 public:
  TImageIndexDelegate(const TImageList& images, QObject* parent) : QStyledItemDelegate(parent), FImages(images) {}

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    const QVariant image = index.data(layout::ImageIndexRole);
    if (!image.isValid() || image.toInt() < 0 || image.toInt() >= FImages.size()) return;
    option->icon = QIcon(FImages.at(image.toInt()));
    option->decorationSize = QSize(16, 16);
    option->features |= QStyleOptionViewItem::HasDecoration;
  }

 private:
  const TImageList& FImages;
};

}  // namespace

TfrmBinRefDlg::TfrmBinRefDlg(QObject* owner) : TForm(owner), ImageList1(MakeImages()) {
  setObjectName(QStringLiteral("frmBinRefDlg"));
  SetCaption(QStringLiteral("Select Reference Subset"));
  resize(FormWidth, FormHeight);
  setMinimumSize(FormWidth, FormHeight);
  auto* main = new QVBoxLayout(this);
  main->setContentsMargins(0, 0, 0, 0);
  main->setSpacing(0);

  auto* body = new QVBoxLayout;
  body->setContentsMargins(8, 8, 8, 8);
  QFont bold = font();
  bold.setBold(true);
  Label1 = new TLabel(this);
  Label1->SetCaption(QStringLiteral("Target Class"));
  Label1->setFont(bold);
  body->addWidget(Label1);
  edtSlaveClass = new TEdit(this);
  edtSlaveClass->setObjectName(QStringLiteral("edtSlaveClass"));
  edtSlaveClass->SetReadOnly(true);
  edtSlaveClass->setFont(bold);
  body->addWidget(edtSlaveClass);

  Bevel1 = new QFrame(this);
  Bevel1->setFrameShape(QFrame::StyledPanel);
  auto* framed = new QVBoxLayout(Bevel1);
  framed->setContentsMargins(4, 4, 4, 4);
  tvBinRefs = new TTreeViewDrag(Bevel1);
  tvBinRefs->setObjectName(QStringLiteral("tvBinRefs"));
  tvBinRefs->setHeaderHidden(true);
  tvBinRefs->SetReadOnly(true);
  tvBinRefs->SetAllowDragScroll(false);
  tvBinRefs->setFont(bold);
  tvBinRefs->setIconSize(QSize(16, 16));
  tvBinRefs->setItemDelegate(new TImageIndexDelegate(ImageList1, tvBinRefs));
  tvBinRefs->OnChange = [this](QObject*, TTreeNode* node) { tvBinRefsChange(node); };
  tvBinRefs->OnDblClick = [this](QObject*) { tvBinRefsDblClick(); };
  framed->addWidget(tvBinRefs);
  body->addWidget(Bevel1, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  OKBtn = new TButton(this);
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  OKBtn->SetCaption(QStringLiteral("OK"));
  OKBtn->SetDefault(true);
  OKBtn->SetModalResult(mrOk);
  buttons->addWidget(OKBtn);
  CancelBtn = new TButton(this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  CancelBtn->SetCaption(QStringLiteral("Cancel"));
  CancelBtn->SetCancel(true);
  CancelBtn->SetModalResult(mrCancel);
  buttons->addWidget(CancelBtn);
  body->addLayout(buttons);
  main->addLayout(body, 1);

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setSizeGripEnabled(true);
  main->addWidget(StatusBar1);

  OnShow = [this](QObject*) {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
      move(screen->availableGeometry().center() - rect().center());
  };
}

void TfrmBinRefDlg::SetTargetClass(const QString& text) { edtSlaveClass->SetText(text); }

int TfrmBinRefDlg::ImageIndexOf(const TTreeNode* node) {
  const QVariant image = node ? node->data(0, layout::ImageIndexRole) : QVariant();
  return image.isValid() ? image.toInt() : -1;
}

TRLayoutDataSet* TfrmBinRefDlg::SelectedDataSet() const {
  const TTreeNode* node = tvBinRefs->Selected();
  return node ? reinterpret_cast<TRLayoutDataSet*>(node->Data()) : nullptr;
}

void TfrmBinRefDlg::tvBinRefsChange(TTreeNode* node) {
  if (node) OKBtn->setEnabled(ImageIndexOf(node) == 0);
}

void TfrmBinRefDlg::tvBinRefsDblClick() {
  const TTreeNode* node = tvBinRefs->Selected();
  if (node && ImageIndexOf(node) == 0) SetModalResult(mrOk);
}
