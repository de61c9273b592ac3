#include "src/toolkit/DetailGrid.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QWidget>

#include "platform/vcl/Controls.h"
#include "src/comp/QvStdCtrls.h"

TDetailGrid::TDetailGrid(QWidget* panel) : FPanel(panel), FGrid(new QGridLayout(panel)) {}

void TDetailGrid::Put(QWidget* l1, QWidget* c1, QWidget* l2, QWidget* c2) {
  if (l1) FGrid->addWidget(l1, FRow, 0);
  if (c1) FGrid->addWidget(c1, FRow, 1, 1, l2 || c2 ? 1 : 3);
  if (l2) FGrid->addWidget(l2, FRow, 2);
  if (c2) FGrid->addWidget(c2, FRow, l2 ? 3 : 2, 1, l2 ? 1 : 2);
  ++FRow;
}

void TDetailGrid::PutWide(QWidget* w) { FGrid->addWidget(w, FRow++, 0, 1, 4); }

void TDetailGrid::PutHalves(QWidget* left, QWidget* right) {
  FGrid->addWidget(left, FRow, 0, 1, 2);
  FGrid->addWidget(right, FRow++, 2, 1, 2);
}

QWidget* TDetailGrid::Pair(QWidget* a, QWidget* b) {
  auto* box = new QWidget(FPanel);
  auto* h = new QHBoxLayout(box);
  h->setContentsMargins(0, 0, 0, 0);
  h->addWidget(a, 1);
  h->addWidget(b);
  return box;
}

TQvCheckBox* TDetailGrid::Check(QWidget* parent, const char* name, const QString& caption) {
  auto* c = Named(new TQvCheckBox(parent), name);
  c->SetCaption(caption);
  return c;
}

void TDetailGrid::Finish() {
  FGrid->setRowStretch(FRow, 1);
  FGrid->setColumnStretch(1, 1);
  FGrid->setColumnStretch(3, 1);
}
