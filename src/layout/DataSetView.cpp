#include "src/layout/DataSetView.h"

#include <QFont>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "platform/rtl/Exception.h"
#include "platform/vcl/Dialogs.h"
#include "src/data/RDataMan.h"
#include "src/layout/LayoutDataSet.h"

namespace {
constexpr int ClassClass = 1, FactClass = 2, TemplateClass = 159;

// The name of an object; empty for a key that is not positive or does not exist.
QString NameOf(int classKey, int key) {
  QString name;
  if (key > 0 && !GetDataMan()->ObjNotFound(classKey, key)) GetDataMan()->GetObjectName(classKey, key, name);
  return name;
}

// A bold caption above a tree, both in a column of their own.
TTreeView* CaptionedTree(QWidget* parent, QBoxLayout* into, const QString& caption, const QString& name) {
  auto* column = new QWidget(parent);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(2, 2, 2, 2);
  if (!caption.isEmpty()) {
    auto* label = new TLabel(column);
    label->setText(caption);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    layout->addWidget(label);
  }
  auto* tree = new TTreeView(column);
  tree->setObjectName(name);
  tree->setHeaderHidden(true);
  layout->addWidget(tree);
  into->addWidget(column);
  return tree;
}
}  // namespace

TfrmDataSetView::TfrmDataSetView(QObject* owner) : TForm(owner) {
  setObjectName(QStringLiteral("frmDataSetView"));
  SetCaption(QStringLiteral("Instantiated Data Set View"));
  resize(687, 570);
  auto* main = new QVBoxLayout(this);
  main->setContentsMargins(0, 0, 0, 0);
  main->setSpacing(0);

  auto* upper = new QHBoxLayout;
  tvGroups = CaptionedTree(this, upper, QStringLiteral("Layout Groups"), QStringLiteral("tvGroups"));
  tvGroups->parentWidget()->setFixedWidth(230);
  tvDataSets = CaptionedTree(this, upper, QStringLiteral("Corresponding DataSets"), QStringLiteral("tvDataSets"));
  main->addLayout(upper, 1);

  auto* lowerPanel = new TPanel(this);
  lowerPanel->setFixedHeight(237);
  auto* lower = new QHBoxLayout(lowerPanel);
  lower->setContentsMargins(0, 0, 0, 0);
  ttvLayoutGroups = CaptionedTree(lowerPanel, lower, QString(), QStringLiteral("ttvLayoutGroups"));
  ttvLayoutGroups->parentWidget()->setFixedWidth(230);
  ttvResizeGroups = CaptionedTree(lowerPanel, lower, QString(), QStringLiteral("ttvResizeGroups"));
  main->addWidget(lowerPanel);

  auto* bottom = new TPanel(this);
  bottom->setFixedHeight(41);
  auto* buttons = new QHBoxLayout(bottom);
  buttons->addStretch();
  btnClose = new TButton(bottom);
  btnClose->setObjectName(QStringLiteral("btnClose"));
  btnClose->SetCaption(QStringLiteral("Close"));
  btnClose->SetModalResult(mrOk);
  btnClose->SetCancel(true);  // Esc closes the view
  btnClose->OnClick = [this](QObject*) { Close(); };
  buttons->addWidget(btnClose);
  buttons->addStretch();
  main->addWidget(bottom);
}

void TfrmDataSetView::FillGroups(const std::vector<int>& templateKeys) {
  for (int i = 0; i < int(templateKeys.size()); ++i) {
    const int key = templateKeys[i];
    if (key <= 0 || GetDataMan()->ObjNotFound(TemplateClass, key)) continue;
    tvGroups->Items().AddChild(nullptr, QStringLiteral("%1 : %2").arg(i).arg(NameOf(TemplateClass, key)));
  }
}

void TfrmDataSetView::FillDataSets(const std::vector<TRLayoutDataSet*>& dataSets) {
  for (int i = 0; i < int(dataSets.size()); ++i)
    if (dataSets[i]) AddDataSetItem(dataSets[i], nullptr, i);
}

void TfrmDataSetView::AddDataSetItem(const TRLayoutDataSet* d, TTreeNode* parent, int index) {
  TTreeNodes& items = tvDataSets->Items();
  const QString refFact = QString::number(d->RefFact) + QLatin1Char(' ') + NameOf(FactClass, d->RefFact);
  const QString text =
      parent ? QStringLiteral("%1 : %2").arg(index).arg(refFact)
             : QStringLiteral("%1 : %2 Reference Subset: %3").arg(index).arg(NameOf(ClassClass, d->MasterClass), refFact);
  TTreeNode* item = items.AddChild(parent, text);
  if (d->AssocClassA > 0) items.AddChild(item, QStringLiteral("Assoc A : ") + NameOf(ClassClass, d->AssocClassA));
  if (d->AssocClassB > 0) items.AddChild(item, QStringLiteral("Assoc B : ") + NameOf(ClassClass, d->AssocClassB));
  int child = -1;
  try {
    TTreeNode* dependents = items.AddChild(item, QStringLiteral("Dependents : %1").arg(d->LinkedChildCount()));
    for (child = 0; child < d->ChildCount(); ++child) {
      const TRLayoutDataSet* e = d->Child(child);
      if (!e->IsLinked()) continue;
      const bool fromB = (d->AssocClassA == e->MasterClass || d->AssocClassA == 0) && d->AssocClassB != 0;
      const QString origin = fromB ? QStringLiteral("(RefB: %1 class)").arg(NameOf(ClassClass, d->AssocClassB))
                                   : QStringLiteral("(RefA: %1 class)").arg(NameOf(ClassClass, d->AssocClassA));
      items.AddChild(dependents, QStringLiteral("%1 - Reference Subset: %2 (%3) from %4")
                                     .arg(NameOf(ClassClass, e->MasterClass), NameOf(FactClass, e->RefFact))
                                     .arg(e->RefFact)
                                     .arg(origin));
    }
    for (child = 0; child < d->ChildCount(); ++child) AddDataSetItem(d->Child(child), item, child);
  } catch (const Exception&) {
    MessageDlg(QStringLiteral("Error while processing %1 for parent :%2").arg(child).arg(item->Text()), mtError,
               {mbOK}, 0);
  }
}
