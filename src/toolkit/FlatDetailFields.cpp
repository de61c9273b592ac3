#include "src/toolkit/FlatDetailFields.h"

#include <QGridLayout>

#include "platform/vcl/Controls.h"
#include "platform/vcl/StdCtrls.h"
#include "src/comp/QvStdCtrls.h"

TFlatDetailFields::TFlatDetailFields(QWidget* panel, const TFlatDetailNames& names,
                                     const std::function<TEdit*(QWidget*)>& newEdit)
    : FPanel(panel) {
  auto edit = [&](const char* name, int maxLength) {
    TEdit* e = Named(newEdit ? newEdit(panel) : new TEdit(panel), name);
    if (maxLength > 0) e->SetMaxLength(maxLength);
    return e;
  };
  Name = edit(names.Name, names.NameLength);
  DisplayName = edit(names.DisplayName, names.DisplayNameLength);
  Description = edit(names.Description, names.DescriptionLength);
  Key = edit(names.Key, 0);
  LastModified = edit(names.LastModified, 0);
  LastModifiedUser = edit(names.LastModifiedUser, 0);
  for (TEdit* e : {Key, LastModified, LastModifiedUser}) e->SetReadOnly(true);
  LastModifiedLabel = NewLabel(panel, QStringLiteral("Last Modified"));
  if (names.LastModifiedLabel) Named(LastModifiedLabel, names.LastModifiedLabel);
  if (names.SecurityGroup) {
    SecurityGroup = Named(new TQvComboBox(panel), names.SecurityGroup);
    SecurityGroup->SetSorted(true);
    SecurityGroup->SetStyle(csDropDownList);
  }
}

void TFlatDetailFields::Put(QGridLayout* grid, int& row, const QString& label, QWidget* control) const {
  grid->addWidget(NewLabel(FPanel, label), row, 0);
  grid->addWidget(control, row++, 1);
}

void TFlatDetailFields::PutNames(QGridLayout* grid, int& row) const {
  Put(grid, row, QStringLiteral("Name"), Name);
  Put(grid, row, QStringLiteral("Display Name"), DisplayName);
  Put(grid, row, QStringLiteral("Description"), Description);
}

void TFlatDetailFields::PutKey(QGridLayout* grid, int& row) const {
  auto* line = new QHBoxLayout;
  line->addWidget(Key);
  line->addWidget(LastModifiedLabel);
  line->addWidget(LastModified, 1);
  grid->addWidget(NewLabel(FPanel, QStringLiteral("Key")), row, 0);
  grid->addLayout(line, row++, 1);
  Put(grid, row, QStringLiteral("Last Modified User"), LastModifiedUser);
  Key->setMaximumWidth(90);
}
