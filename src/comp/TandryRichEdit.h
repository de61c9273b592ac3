#pragma once
// A column of four formatting buttons (bold, italic, underline, font) docked
// at the right edge of a rich edit; they change its selection's attributes.
#include <QFrame>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <array>

class QTextCharFormat;
class QTextEdit;
class QToolButton;

class TTandryRichEdit : public QFrame {
  Q_OBJECT
 public:
  explicit TTandryRichEdit(QWidget* parent = nullptr);

  QTextEdit* RichEdit() const { return FRichEdit; }
  // Serves the edit: it becomes ButtonWidth narrower and leaves its parent's
  // layout, and the panel takes the strip to its right.
  void SetRichEdit(QTextEdit* edit);
  // Glyphs: button i shows image i (an empty list: no glyphs).
  const QList<QIcon>& ImageList() const { return FImageList; }
  void SetImageList(const QList<QIcon>& images);
  int ButtonWidth() const { return FButtonWidth; }
  void SetButtonWidth(int width);

  QToolButton* Button(int index) const { return FButtons.at(static_cast<size_t>(index)); }

  // Bold (0), italic (1) and underline (2) on or off for the whole selection:
  // off when all of it has the attribute, else on.
  void ToggleAttribute(int button);
  // The font dialog (through the dialog seam); on OK the selection takes its font.
  bool ChooseFont();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool SelectionHas(bool (*has)(const QTextCharFormat&)) const;
  void LayoutButtons();
  void FitCaptions();

  QPointer<QTextEdit> FRichEdit;
  QList<QIcon> FImageList;
  int FButtonWidth = 50;
  std::array<QToolButton*, 4> FButtons{};
};
