#pragma once
// A record navigator: first, previous, next and last buttons around a
// caption "<current> <divider> <count>" that its owner keeps up to date.
#include <QFrame>
#include <QIcon>
#include <QImage>
#include <QList>
#include <array>
#include <functional>

class QToolButton;

enum TNavbtn { nbFirst, nbPrev, nbNext, nbLast };

class TStaticNav : public QFrame {
  Q_OBJECT
 public:
  using TNavBtnClick = std::function<void(TNavbtn navBtn)>;
  explicit TStaticNav(QWidget* parent = nullptr);

  TNavBtnClick OnNavButtonClick;

  const QList<QIcon>& ImageList() const { return FImageList; }
  // Button i shows image i; without images, the drawn arrows.
  void SetImageList(const QList<QIcon>& images);
  bool ShowCaptions() const { return FShowCaptions; }
  void SetShowCaptions(bool show);
  int NumItems() const { return FNumItems; }
  void SetNumItems(int count);
  QString DividerText() const { return FDividerText; }
  // An empty text is ignored.
  void SetDividerText(const QString& text);
  int ButtonWidth() const { return FButtonWidth; }
  void SetButtonWidth(int width);

  int CurrentItem() const { return FCurrentItem; }
  // A number above NumItems is kept but the caption goes on showing the old one.
  void SetCurrentItem(int number);
  QString Caption() const;

  QToolButton* Button(TNavbtn button) const { return FButtons.at(static_cast<size_t>(button)); }
  // The arrow drawn for a button when there is no image list (14 x 14).
  static QImage DrawnGlyph(TNavbtn button);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void SetGlyphs();
  void LayoutButtons();

  QList<QIcon> FImageList;
  bool FShowCaptions = false;
  int FNumItems = 10;
  int FButtonWidth = 50;
  int FCurrentItem = 1;
  QString FDividerText;
  QString FCurrentText;
  QString FNumItemsText;
  std::array<QToolButton*, 4> FButtons{};
};
