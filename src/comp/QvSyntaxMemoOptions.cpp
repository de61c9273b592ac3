#include "src/comp/QvSyntaxMemoOptions.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/vcl/Dialogs.h"

TQvSyntaxMemoOptionsDlg::TQvSyntaxMemoOptionsDlg(const TQvSyntaxMemo& memo, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("QvSyntaxMemoOptionsDlg"));
  setWindowTitle(QStringLiteral("Editor Options"));
  auto* root = new QVBoxLayout(this);

  auto* editor = new QFormLayout;
  cmbFont = new QFontComboBox(this);
  cmbFont->setObjectName(QStringLiteral("cmbFont"));
  cmbFont->setFontFilters(QFontComboBox::MonospacedFonts);
  spnFontSize = new QSpinBox(this);
  spnFontSize->setObjectName(QStringLiteral("spnFontSize"));
  spnFontSize->setRange(6, 72);
  spnTabWidth = new QSpinBox(this);
  spnTabWidth->setObjectName(QStringLiteral("spnTabWidth"));
  spnTabWidth->setRange(1, 32);
  editor->addRow(QStringLiteral("&Font:"), cmbFont);
  editor->addRow(QStringLiteral("&Size:"), spnFontSize);
  editor->addRow(QStringLiteral("&Tab width:"), spnTabWidth);
  root->addLayout(editor);

  cmbFont->setCurrentFont(memo.font());
  spnFontSize->setValue(memo.font().pointSize() > 0 ? memo.font().pointSize() : 10);
  spnTabWidth->setValue(memo.TabWidth());

  if (memo.Parser1()) {
    auto* styles = new QGroupBox(QStringLiteral("Highlighting"), this);
    auto* grid = new QGridLayout(styles);
    for (const TSyntaxStyle& s : memo.Parser1()->Styles()) {
      const size_t row = Rows.size();
      TStyleRow r{s, new QPushButton(styles), new QCheckBox(QStringLiteral("Bold"), styles),
                  new QCheckBox(QStringLiteral("Italic"), styles)};
      r.chkBold->setChecked(s.Bold);
      r.chkItalic->setChecked(s.Italic);
      grid->addWidget(new QLabel(s.Name, styles), int(row), 0);
      grid->addWidget(r.btnColor, int(row), 1);
      grid->addWidget(r.chkBold, int(row), 2);
      grid->addWidget(r.chkItalic, int(row), 3);
      connect(r.btnColor, &QPushButton::clicked, this, [this, row] { PickColor(row); });
      Rows.push_back(r);
      SetRowColor(row, s.Color);
    }
    root->addWidget(styles);

    auto* keys = new QGroupBox(QStringLiteral("Key Assignments"), this);
    auto* keyForm = new QFormLayout(keys);
    for (const TSyntaxKeyAssignment& k : memo.Parser1()->KeyAssignments()) {
      auto* edit = new QKeySequenceEdit(k.Keys, keys);
      edit->setObjectName(QStringLiteral("edtKeys") + QString(k.Command).remove(QLatin1Char(' ')));
      edit->setClearButtonEnabled(true);
      keyForm->addRow(k.Command + QLatin1Char(':'), edit);
      KeyRows.push_back({k.Command, edit});
    }
    root->addWidget(keys);
  }

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnOK->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  root->addLayout(buttons);
  connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

void TQvSyntaxMemoOptionsDlg::SetRowColor(size_t row, const QColor& color) {
  TStyleRow& r = Rows.at(row);
  r.Style.Color = color;
  r.btnColor->setText(color.name());
  r.btnColor->setStyleSheet(QStringLiteral("color: %1").arg(color.name()));
}

void TQvSyntaxMemoOptionsDlg::PickColor(size_t row) {
  QColorDialog dlg(Rows.at(row).Style.Color, this);
  dlg.setObjectName(QStringLiteral("ColorDialog"));
  if (vcl::ShowModal(&dlg) == mrOk) SetRowColor(row, dlg.currentColor());
}

void TQvSyntaxMemoOptionsDlg::ApplyTo(TQvSyntaxMemo& memo) const {
  QFont f = cmbFont->currentFont();
  f.setPointSize(spnFontSize->value());
  f.setStyleHint(QFont::TypeWriter);
  memo.setFont(f);
  memo.SetTabWidth(spnTabWidth->value());
  if (!memo.Parser1() || Rows.empty()) return;
  std::vector<TSyntaxStyle> styles;
  for (const TStyleRow& r : Rows) {
    TSyntaxStyle s = r.Style;
    s.Bold = r.chkBold->isChecked();
    s.Italic = r.chkItalic->isChecked();
    styles.push_back(s);
  }
  memo.Parser1()->SetStyles(styles);
  std::vector<TSyntaxKeyAssignment> keys;
  for (const TKeyRow& r : KeyRows) {
    // A command takes one key: the first of a sequence typed.
    const QKeySequence typed = r.edtKeys->keySequence();
    keys.push_back({r.Command, typed.isEmpty() ? QKeySequence() : QKeySequence(typed[0])});
  }
  memo.Parser1()->SetKeyAssignments(keys);
}
