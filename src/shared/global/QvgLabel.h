#pragma once
// A text label that ends an over-long text in an ellipsis and then shows the
// whole text as its hint (tool tip), optionally without the accelerator "&".
#include <QLabel>

enum TQvgLabelOption { sloRemoveSingleAmpersand = 1 };
using TQvgLabelOptions = int;

class TQvgLabel : public QLabel {
  Q_OBJECT
 public:
  explicit TQvgLabel(QWidget* parent = nullptr);
  explicit TQvgLabel(const QString& caption, QWidget* parent = nullptr);

  bool UseEllipsis = true;
  bool AutoPopulateHint = true;
  TQvgLabelOptions Options = sloRemoveSingleAmpersand;
  bool ShowAccelChar = true;
  // The hint switch and text (ShowHint is switched on while the text does not fit).
  bool ShowHint = false;
  QString Hint;

  // Takes the hint switch as designed; later drawing returns to it whenever the text fits.
  void Loaded();
  // What the label draws at its current width.
  QString DisplayedText() const;
  // The hint shown for the label (the text itself while it does not fit).
  QString HintText() const;
  // Removes single "&" accelerators; "&&" becomes "&".
  static QString StripHotkey(const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* e) override;

 private:
  void UpdateHintSwitch();
  bool FDesignedShowHint = false;
};
