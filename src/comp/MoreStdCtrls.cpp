#include "src/comp/MoreStdCtrls.h"

#include <QRadioButton>
#include <QVBoxLayout>

namespace {
constexpr int kObjectRole = Qt::UserRole + 1;
}

TListBox::TListBox(QObject* owner) : TWinControl(owner) {
  connect(this, &QListWidget::itemClicked, this, [this] {
    if (OnClick) OnClick(this);
  });
}

TRadioGroup::TRadioGroup(QObject* owner) : TWinControl(owner), FGroup(new QButtonGroup(this)) {
  new QVBoxLayout(this);
  connect(FGroup, &QButtonGroup::idClicked, this, [this] {
    if (OnClick) OnClick(this);
  });
}

void TRadioGroup::SetItems(const QStringList& items) {
  for (QAbstractButton* b : FGroup->buttons()) delete b;
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], this);
    FGroup->addButton(button, i);
    layout()->addWidget(button);
  }
}

void TRadioGroup::SetItemIndex(int index) {
  if (QAbstractButton* b = FGroup->button(index)) {
    b->setChecked(true);
    return;
  }
  // No item: a checked button of an exclusive group cannot be unchecked directly.
  FGroup->setExclusive(false);
  for (QAbstractButton* b : FGroup->buttons()) b->setChecked(false);
  FGroup->setExclusive(true);
}

QString TListBox::Strings(int index) const {
  const QListWidgetItem* it = item(index);
  if (!it) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  return it->text();
}

TItemObject TListBox::Objects(int index) const {
  const QListWidgetItem* it = item(index);
  if (!it) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  return static_cast<TItemObject>(it->data(kObjectRole).toLongLong());
}

int TListBox::AddObject(const QString& text, TItemObject object) {
  auto* it = new QListWidgetItem(text, this);
  it->setData(kObjectRole, qlonglong(object));
  return count() - 1;
}

TRichEdit::TRichEdit(QObject* owner) : TWinControl(owner) {
  setTabChangesFocus(true);
  connect(this, &QTextEdit::textChanged, this, [this] {
    if (OnChange) OnChange(this);
  });
}

void TMaskEdit::ValidateEdit() {
  if (!inputMask().isEmpty() && !hasAcceptableInput()) ValidateError();
}

void TMaskEdit::DoExit() {
  ValidateEdit();
  TEdit::DoExit();
}

void TMaskEdit::ValidateError() {
  SetFocus();
  throw EDBEditError(QStringLiteral("Invalid input value.  Use escape key to abandon changes"));
}
