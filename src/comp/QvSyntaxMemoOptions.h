#pragma once
// The memo's "Editor Options" dialog: font, tab width, the colour, bold and
// italic of every token class of the memo's language and the keys of its
// editor commands.
#include <QColor>
#include <QDialog>
#include <vector>

#include "src/comp/QvSyntaxMemo.h"

class QCheckBox;
class QFontComboBox;
class QKeySequenceEdit;
class QPushButton;
class QSpinBox;

class TQvSyntaxMemoOptionsDlg : public QDialog {
  Q_OBJECT
 public:
  // Shows the memo's settings (the styles of its first parser, when it has one).
  explicit TQvSyntaxMemoOptionsDlg(const TQvSyntaxMemo& memo, QWidget* parent = nullptr);

  void ApplyTo(TQvSyntaxMemo& memo) const;

  struct TStyleRow {
    TSyntaxStyle Style;
    QPushButton* btnColor;
    QCheckBox* chkBold;
    QCheckBox* chkItalic;
  };

  QFontComboBox* cmbFont;
  QSpinBox* spnFontSize;
  QSpinBox* spnTabWidth;
  std::vector<TStyleRow> Rows;
  struct TKeyRow {
    QString Command;
    QKeySequenceEdit* edtKeys;
  };
  std::vector<TKeyRow> KeyRows;
  QPushButton* btnOK;
  QPushButton* btnCancel;

  // Sets a row's colour (the colour button asks through the dialog seam).
  void SetRowColor(size_t row, const QColor& color);

 private:
  void PickColor(size_t row);
};
