#include "src/comp/RConfigObjGrid.h"

#include <QLineEdit>
#include <QMenu>
#include <QStyledItemDelegate>

#include "platform/db/DataSource.h"
#include "src/comp/RConfigObjSet.h"
#include "src/data/RDataMan.h"

namespace {

enum : int { ClassOfClasses = 1, ClassOfFacts = 2, FactNameAttr = 20001, FactUsageAttr = 20015 };
enum : int { UsageSummary = 1, UsageDetail = 2, FactsPerMenuColumn = 30 };

// A password's cell editor hides what is typed and what is stored.
class TPasswordDelegate : public TQvvDBGridDelegate {
 public:
  explicit TPasswordDelegate(TRConfigObjGrid* grid) : TQvvDBGridDelegate(grid), FGrid(grid) {}
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* editor = TQvvDBGridDelegate::createEditor(parent, option, index);
    const TColumn* column = FGrid->Columns(index.column());
    if (auto* line = qobject_cast<QLineEdit*>(editor); line && column && dynamic_cast<TRPasswordField*>(column->Field()))
      line->setEchoMode(QLineEdit::Password);
    return editor;
  }

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    TQvvDBGridDelegate::initStyleOption(option, index);
    if (FGrid->CellGreyed && FGrid->CellGreyed(index.row(), index.column())) {
      if (option->state & QStyle::State_Selected) option->palette.setColor(QPalette::HighlightedText, FGrid->palette().color(QPalette::Midlight));
      else option->backgroundBrush = FGrid->palette().brush(QPalette::Midlight);
    }
  }

 private:
  TRConfigObjGrid* FGrid;
};

}  // namespace

TRConfigObjGrid::TRConfigObjGrid(QObject* owner) : TRObjGrid(owner) { setItemDelegate(new TPasswordDelegate(this)); }

QString TRConfigObjGrid::FactFieldName(int fact) {
  QString name;
  GetDataMan()->GetObjStrVal(ClassOfFacts, fact, FactNameAttr, name);
  return name;
}

TColumn* TRConfigObjGrid::CreateObjectColumn(TItemObject fact) {
  if (fact <= 0 || GetDataMan()->ObjNotFound(ClassOfFacts, static_cast<int>(fact))) return nullptr;
  const QString name = FactFieldName(static_cast<int>(fact));
  TColumn* column = AddColumn(name);
  column->Title = name;
  return column;
}

void TRConfigObjGrid::RemoveObjectColumn(TItemObject fact) {
  const QString name = FactFieldName(static_cast<int>(fact));
  for (int i = 0; i < ColumnCount(); ++i)
    if (Columns(i)->FieldName == name) return RemoveColumn(Columns(i));
}

void TRConfigObjGrid::SortColumns() {
  if (!OnSortColumn) return;
  if (TDataSet* dataSet = DataSet(); dataSet && (dataSet->State() == dsEdit || dataSet->State() == dsInsert))
    dataSet->Post();
  if (TColumn* column = SortColumn()) OnSortColumn(column);
}

void TRConfigObjGrid::CreatePopupMenu() {
  auto* menu = new QMenu;
  TRDataMan* dm = GetDataMan();
  const int usageBit = SummaryFactsOnly ? UsageSummary : UsageDetail;
  bool firstHeader = true;
  for (int classKey : {MainClassKey, SecondClassKey, ThirdClassKey}) {
    if (classKey <= 0 || dm->ObjNotFound(ClassOfClasses, classKey)) continue;
    QString className;
    dm->GetObjectName(ClassOfClasses, classKey, className);
    int taken = 0;
    int cursor = 0, fact = 0;
    dm->FactIterInit(classKey, cursor);
    while (dm->FactIterNext(classKey, cursor, fact)) {
      if (!(dm->GetObjIntVal(ClassOfFacts, fact, FactUsageAttr) & usageBit)) continue;
      if (taken % FactsPerMenuColumn == 0) {
        // A header (and, after the first, a new menu column) every 30 facts of a class.
        if (!firstHeader) menu->addSeparator();
        firstHeader = false;
        menu->addSection(className);
      }
      ++taken;
      QAction* item = menu->addAction(FactFieldName(fact));
      item->setCheckable(true);
      item->setData(QVariant::fromValue<TItemObject>(fact));
      for (int i = 0; i < ColumnCount(); ++i)
        if (Columns(i)->FieldName == FactFieldName(fact)) item->setChecked(true);
      // The grid's handler flips the mark itself: keep Qt's own toggle out of it.
      QObject::connect(item, &QAction::triggered, this, [this, item] {
        item->setChecked(!item->isChecked());
        PopupMenuItemClick(item);
      });
    }
  }
  SetPopupMenu(menu);
}
