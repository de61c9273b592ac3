#include "src/comp/ComboBox98.h"

#include <QLineEdit>
#include <QLocale>

TComboBox98::TComboBox98(QObject* owner) : TComboBox(owner) {}

void TComboBox98::KeyDown(int& key, Qt::KeyboardModifiers shift) {
  // Our own completion only: the edit's completer would race it.
  if (lineEdit() && lineEdit()->completer()) lineEdit()->setCompleter(nullptr);
  TComboBox::KeyDown(key, shift);
  FLastKey = key;
}

void TComboBox98::Change() {
  TComboBox::Change();
  if (!FComplete || Style() != csDropDown || FLastKey == Qt::Key_Backspace || FLastKey == Qt::Key_Delete) return;
  QLineEdit* edit = lineEdit();
  const QString typed = edit->text();
  // An emptied box stays empty: every item would match nothing typed.
  if (typed.isEmpty() || typed.size() < FMinLengthComplete || count() == 0) return;
  const QLocale locale;
  const QString wanted = locale.toUpper(typed);
  for (int i = 0; i < count(); ++i) {
    const QString item = itemText(i);
    if (item.size() < typed.size() || locale.toUpper(item.left(typed.size())) != wanted) continue;
    QString completeWith = item.mid(typed.size());
    bool doComplete = true;
    if (OnComplete) OnComplete(this, FLastKey, completeWith, doComplete);
    if (!doComplete) return;
    setCurrentIndex(i);
    edit->setSelection(int(typed.size()), int(item.size() - typed.size()));
    return;
  }
}
