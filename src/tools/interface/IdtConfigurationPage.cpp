// The Interface Design Tool's Configuration page: the items of the system
// configuration (object 1 of class 3) in one grid, a value editor whose kind
// the item's type decides, the check of a value against the item's data type
// before it is stored, and the item's categories.
#include <algorithm>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStatusBar>

#include "src/comp/DunmoreStringGrid.h"
#include "src/comp/IconCombo.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/RAttrTable.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgTrace.h"
#include "src/toolkit/QvaCategories.h"
#include "src/tools/interface/IdtConfigTool.h"
#include "src/tools/interface/IdtPageSupport.h"

using namespace idt;
using namespace idtpage;

namespace {

constexpr int IconClass = 70, UserClass = 56, ConfigCategoryClass = 4;
// Item facts of the configuration (class 3), by child index.
constexpr int ItemType = 30008, ItemValue = 30009, ItemRange = 30010, ItemName = 30011, ItemDataType = 30012,
              ItemDescription = 30013, ItemRestart = 30014, ItemRefresh = 30015, ItemCategories = 30016,
              ItemLastModified = 30017, ItemLastModUser = 30018, ItemVersion = 30019;
// Item types that decide the value editor.
constexpr int TypeIcon = 3, TypeIconToo = 26, TypeNoEditor = 14, TypeValueRange = 54, TypeMayBeEmpty = 56,
              TypeHidden = 38;
constexpr std::initializer_list<int> BooleanListTypes = {5, 6, 42, 51, 52, 57};
constexpr std::initializer_list<int> ListTypes = {3, 5, 6, 51, 26, 42, 52, 57, 54};
constexpr int EditorMaxLength = 50;
// Data types a value is checked against.
constexpr int DtBoolean = 1, DtInteger = 2, DtText = 3, DtDateTime = 9;

bool In(int v, std::initializer_list<int> set) { return std::find(set.begin(), set.end(), v) != set.end(); }

QString ItemText(int config, int index, int factKey) {
  QString s;
  DM()->GetObjChildStrVal(ClsConfig, config, factKey, index, s);
  return s;
}

// The name of the icon a value names by its key; the value itself when it names none.
QString IconShown(const QString& value) {
  int key = 0;
  if (!TfrmConfig::IsDigitsText(value, key) || DM()->ObjNotFound(IconClass, key)) return value;
  QString name;
  DM()->GetObjectName(IconClass, key, name);
  return name;
}

// Up and Down do not step through the items of an edit-line editor.
class TSwallowArrows : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* combo = qobject_cast<QComboBox*>(watched);
    if (combo && combo->isEditable() && event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Up || key == Qt::Key_Down) return true;
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

void TfrmConfig::WireConfigurationPage() {
  // The value editor over column 1; it loads and gives the cell as its current text.
  TSGColumn* value = grdConfig->ColumnControls()->Add();
  value->SetColumn(1);
  value->SetControl(cmbConfigEditField);
  value->PropertyName = QStringLiteral("currentText");
  TSGColumn* description = grdConfig->ColumnControls()->Add();
  description->SetColumn(4);
  description->SetControl(mmoConfigItemDesc);
  TSGColumn* categories = grdConfig->ColumnControls()->Add();
  categories->SetColumn(5);
  categories->SetControl(btnConfigItemCategories);
  grdConfig->Loaded();
  cmbConfigEditField->installEventFilter(new TSwallowArrows(cmbConfigEditField));
  cmbConfigEditField->OnChange = [this](QObject* s) { AllControlOnChange(s); };
  cmbConfigEditField->OnDropDown = [this](QObject*) { cmbConfigEditFieldDropDown(); };
  cmbConfigEditField->OnDrawItem = [this](TComboBox*, int index, const QRect& rect, TOwnerDrawState) {
    cmbConfigEditFieldDrawItem(index, rect);
  };
  grdConfig->OnSelectCell = [this](QObject*, int col, int row, TCellOptions& options) {
    grdConfigSelectCell(col, row, options);
  };
  // Return writes the value; a refused one stays in the editor for mending, the status line saying why.
  grdConfig->OnWriteControl = [this](QWidget* control) {
    if (control != cmbConfigEditField || FPendingTag != fact::CfgItemValue) return true;
    const QString typed = cmbConfigEditField->Text();
    if (DataChangeControl(cmbConfigEditField)) {
      FPendingTag = 0;
      return true;
    }
    FlagScope displaying(FDisplaying);
    cmbConfigEditField->SetText(typed);  // the refusal put the stored value back
    return false;
  };
  grdConfig->OnExitCell = [this](int col, int row, const QString&, const QString&, bool& allow) {
    grdConfigExitCell(col, row, allow);
  };
  connect(btnConfigItemCategories, &QPushButton::clicked, this,
          [this] { btnConfigItemCategoriesClick(btnConfigItemCategories); });
}

void TfrmConfig::ShowConfigurationPage() {
  TraceScope trace("ShowConfigurationPage", ContextOf(this));
  UpdateLockButton();
  FlagScope filling(FFillingConfig);
  DM()->LoadClass(IconClass);
  DM()->GetAllFull(IconClass);
  const TRConfigNode* r = CurrentRecord();
  const int config = r && r->ConfigKey > 0 ? r->ConfigKey : 1;
  DM()->GetFullObject(ClsConfig, config, false, false);
  FillConfigGrid();
}

void TfrmConfig::FillConfigGrid() {
  TraceScope trace("FillConfigGrid", ContextOf(this));
  grdConfig->HideColumnControl();
  FillConfigNames();
  grdConfig->SetOptions(grdConfig->Options() - TGridOptions{goRangeSelect, goColMoving, goEditing});
  const TRConfigNode* r = CurrentRecord();
  if (!r || r->ConfigKey <= 0 || DM()->ObjNotFound(ClsConfig, r->ConfigKey)) return;
  const int config = r->ConfigKey;
  DM()->GetNames(UserClass);
  const int count = DM()->GetObjIntVal(ClsConfig, config, fact::CfgItemCount);
  int row = 1;
  for (int i = 0; i < count; ++i) {
    const int type = DM()->GetObjChildIntVal(ClsConfig, config, ItemType, i);
    if (FHideType38 && type == TypeHidden) continue;
    const QString value = ItemText(config, i, ItemValue);
    grdConfig->SetCellText(1, row, type == TypeIcon || type == TypeIconToo ? IconShown(value) : value);
    grdConfig->SetObjects(1, row, type);
    grdConfig->SetCellText(2, row, ItemText(config, i, ItemRestart));
    grdConfig->SetCellText(3, row, ItemText(config, i, ItemRefresh));
    grdConfig->SetCellText(4, row, ItemText(config, i, ItemDescription));
    grdConfig->SetCellText(5, row, StripCategoryDelimiters(ItemText(config, i, ItemCategories)));
    const double modified = DM()->GetObjChildDblVal(ClsConfig, config, ItemLastModified, i);
    grdConfig->SetCellText(6, row, modified > 0 ? attr::FormatDate(modified) : QString());
    const int user = DM()->GetObjChildIntVal(ClsConfig, config, ItemLastModUser, i);
    QString userName;
    if (user > 0) DM()->GetObjectName(UserClass, user, userName);
    grdConfig->SetCellText(7, row, userName);
    grdConfig->SetCellText(8, row, ItemText(config, i, ItemVersion));
    ++row;
  }
  grdConfig->SetRowCount(std::max(2, row));
  FitConfigDescriptions();
}

void TfrmConfig::FitConfigDescriptions() {
  // The descriptions are the long texts: their column takes the longest whole,
  // short of the grid's view, which scrolls to a column but never within one.
  constexpr int Description = 4, Least = 300, Margins = 6;
  const QFontMetrics metrics = grdConfig->fontMetrics();
  int widest = 0;
  for (int row = 1; row < grdConfig->RowCount(); ++row)
    widest = std::max(widest, metrics.horizontalAdvance(grdConfig->GetCellText(Description, row)));
  int width = std::max(Least, widest + Margins);
  if (const int view = grdConfig->viewport()->width(); view > Least) width = std::min(width, view);
  if (width != grdConfig->GetColWidth(Description)) grdConfig->SetColWidth(Description, width);
}

bool TfrmConfig::IsConfigRowType(int row, std::initializer_list<int> types) const {
  const TRConfigNode* r = CurrentRecord();
  if (row < 1 || row >= grdConfig->RowCount() || !r || r->ConfigKey <= 0) return false;
  if (grdConfig->GetCellText(0, row).isEmpty()) return false;
  return In(int(grdConfig->Objects(1, row)), types);
}

void TfrmConfig::SetConfigEditStyle(int row, int column) {
  if (column != 1) return;
  const bool list = IsConfigRowType(row, ListTypes);
  cmbConfigEditField->SetStyle(list ? csOwnerDrawFixed : csDropDown);
  cmbConfigEditField->SetSorted(list);
  if (QLineEdit* edit = cmbConfigEditField->lineEdit()) SetMaxCharacters(edit, EditorMaxLength);
}

void TfrmConfig::FillValueRangeList(TComboBox* list, int index) {
  const TRConfigNode* r = CurrentRecord();
  list->Items().Clear();
  if (!r || r->ConfigKey <= 0) return;
  for (const QString& entry : ItemText(r->ConfigKey, index, ItemRange).split(QLatin1Char(','), Qt::SkipEmptyParts))
    list->Items().Add(entry.trimmed());
}

bool TfrmConfig::FillConfigEditItems(int row, int column) {
  if (column != 1) return false;
  FlagScope displaying(FDisplaying);
  TComboBox* combo = cmbConfigEditField;
  combo->Items().Clear();
  if (!IsConfigRowType(row, ListTypes)) return true;
  const bool icons = IsConfigRowType(row, {TypeIcon, TypeIconToo});
  if (icons) {
    FillIconCombo(combo);
    combo->Items().Delete(0);  // the page offers no empty entry
  } else if (IsConfigRowType(row, {TypeValueRange})) {
    FillValueRangeList(combo, int(grdConfig->Objects(0, row)));
  } else {
    combo->Items().Add(QStringLiteral("0"));
    combo->Items().Add(QStringLiteral("1"));
  }
  const QString cell = grdConfig->GetCellText(1, row);
  int key = 0, index = -1;
  if (icons && IsDigitsText(cell, key)) index = combo->Items().IndexOfObject(key);
  else index = combo->Items().IndexOf(cell);
  combo->SetItemIndex(index >= 0 ? index : 0);
  return true;
}

void TfrmConfig::cmbConfigEditFieldDropDown() {
  if (!cmbConfigEditField->isEditable() && cmbConfigEditField->isVisible())
    FillConfigEditItems(grdConfig->Row(), 1);
}

void TfrmConfig::cmbConfigEditFieldDrawItem(int index, const QRect& rect) {
  QPainter* canvas = cmbConfigEditField->Canvas();
  if (!canvas || index < 0 || index >= cmbConfigEditField->Items().Count()) return;
  canvas->fillRect(rect, canvas->brush());
  const TItemObject key = cmbConfigEditField->Items().Objects(index);
  const QString text = cmbConfigEditField->Items().Strings(index);
  if (key != 0 && IsConfigRowType(grdConfig->Row(), {TypeIcon, TypeIconToo})) {
    const QList<QImage>& pictures = IconRegistry().Pictures();
    const int picture = GetIconImageIndex(int(key));
    if (picture < pictures.size()) canvas->drawImage(rect.topLeft(), pictures[picture]);
    canvas->drawText(rect.adjusted(24, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
  } else {
    canvas->drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
  }
}

void TfrmConfig::grdConfigSelectCell(int column, int row, TCellOptions& options) {
  FConfigRow = row, FConfigCol = column;
  const bool locked = DM()->IsClassLocked(ClsConfig);
  bool editable = false;
  if (row > 0 && column == 1) {
    SetConfigEditStyle(row, 1);
    if (!IsConfigRowType(row, {TypeNoEditor})) {
      editable = locked;
      FillConfigEditItems(row, 1);
    }
  } else if (row > 0 && column == 5) {
    editable = locked;
  }
  if (editable) options << coShowCtrl;
  else options >> coShowCtrl;
}

void TfrmConfig::grdConfigExitCell(int column, int, bool& allow) {
  // The description memo and the categories button never change their cells.
  if (grdConfig->ShownControl() == mmoConfigItemDesc || grdConfig->ShownControl() == btnConfigItemCategories)
    allow = false;
  if (grdConfig->ShownControl() == cmbConfigEditField && column == 1) {
    // Leaving the value editor writes what waits in it; the page shows the cell itself.
    allow = false;
    if (FPendingTag == fact::CfgItemValue) {
      DataChangeControl(cmbConfigEditField);
      FPendingTag = 0;
    }
    return;
  }
  if (FFillingConfig) return;
  if (!ValidateChanges()) ShowValidationError();
}

bool TfrmConfig::ValidateConfigValue(const QString& value, int& dataType, int index, QString& message) {
  const TRConfigNode* r = CurrentRecord();
  const int config = r ? r->ConfigKey : 0;
  dataType = DM()->GetObjChildIntVal(ClsConfig, config, ItemDataType, index);
  int number = 0;
  bool ok = false;
  switch (dataType) {
    case DtBoolean: ok = IsDigitsText(value, number) && (number == 0 || number == 1); break;
    case DtInteger: ok = IsDigitsText(value, number); break;
    case DtText: ok = true; break;
    case DtDateTime: ok = IsDateTimeText(value); break;
    default: ok = false; break;
  }
  if (!ok) {
    // A data type without an identifier is named by its number.
    const QString typeName = dataType >= 0 && dataType < int(FactTypeIdentifiers.size())
                                 ? QString::fromLatin1(FactTypeIdentifiers[size_t(dataType)]).mid(2)
                                 : QString::number(dataType);
    message = QStringLiteral("%1  must be  %2. Data not saved.").arg(ItemText(config, index, ItemName), typeName);
    return false;
  }
  // Items 0 and 1 are the soft and the hard row limit: the soft one may not exceed the hard one.
  if (index == 0 || index == 1) {
    const int soft = index == 0 ? value.toInt() : ItemText(config, 0, ItemValue).toInt();
    const int hard = index == 1 ? value.toInt() : ItemText(config, 1, ItemValue).toInt();
    if (hard < soft) {
      message = QStringLiteral("Soft row limit cannot be greater than hard row limit.  Data not saved.");
      SetPendingError(-1);
      return false;
    }
  }
  return true;
}

bool TfrmConfig::ConfigTab_UpdateScreenDetails(QObject*) {
  TraceScope trace("ConfigTab_UpdateScreenDetails", ContextOf(this));
  const TRConfigNode* r = CurrentRecord();
  if (FFillingConfig || !r || r->Kind != nkSystem || !DM()->IsClassLocked(ClsConfig) || GetObjectKey() <= 0)
    return true;
  try {
    const int config = r->ConfigKey, row = grdConfig->Row();
    const int index = row >= 1 ? int(grdConfig->Objects(0, row)) : -1;
    if (index < 0 || index >= DM()->GetObjIntVal(ClsConfig, config, fact::CfgItemCount)) return true;
    const int type = DM()->GetObjChildIntVal(ClsConfig, config, ItemType, index);
    const bool icon = type == TypeIcon || type == TypeIconToo;
    QString value = cmbConfigEditField->Text().trimmed();
    if (icon) {
      int key = 0;
      const int chosen = IsDigitsText(value, key) ? cmbConfigEditField->ItemIndex()
                                                  : cmbConfigEditField->Items().IndexOf(value);
      value = chosen >= 0 ? QString::number(int(cmbConfigEditField->Items().Objects(chosen))) : QString();
    }
    const QString stored = ItemText(config, index, ItemValue);
    const auto showStored = [&] { grdConfig->SetCellText(1, row, icon ? IconShown(stored) : stored); };
    int dataType = 0;
    QString message;
    const bool valid = ValidateConfigValue(value, dataType, index, message);
    const bool editorShown = cmbConfigEditField->isVisible();
    if (valid && editorShown) {
      if (value != stored && (!value.isEmpty() || type == TypeMayBeEmpty)) {
        if (!SetObjectText(fact::CfgItemValue, value, 0)) {
          showStored();
          return false;
        }
        grdConfig->SetCellText(1, row, icon ? IconShown(value) : value);
      }
      return true;
    }
    FPendingTag = 0;
    showStored();
    if (!editorShown) {
      SetPendingError(0);
      return true;
    }
    SayRefusal(message);
    QApplication::beep();
    return false;
  } catch (const std::exception&) {
    ShowErrorMessage(QStringLiteral("ConfigTab_UpdateScreenDetails: An unknown exception occurred."));
    return false;
  }
}

void TfrmConfig::btnConfigItemCategoriesClick(QObject* sender) {
  if (!dynamic_cast<QAbstractButton*>(sender)) return;
  const TRConfigNode* r = CurrentRecord();
  const int row = grdConfig->Row();
  if (!r || r->ConfigKey <= 0 || row < 1 || grdConfig->GetCellText(0, row).isEmpty()) return;
  const int config = r->ConfigKey, index = int(grdConfig->Objects(0, row));
  const QString before = grdConfig->GetCellText(5, row);
  QStringList list;
  for (const QString& c : before.split(QLatin1Char(','), Qt::SkipEmptyParts)) list << c.trimmed();
  const auto store = [&](const QStringList& categories) {
    if (BeginUpdates(ClsConfig, config) != 1) return false;
    const QString text = categories.join(QLatin1Char(','));
    if (!DM()->SetChildObjVal(ClsConfig, config, ItemCategories, index, 0, WrapCategoryDelimiters(text)))
      return false;
    grdConfig->SetCellText(5, row, text);
    return true;
  };
  if (!TQvafrmCategories::IsCategoryEdited(ConfigCategoryClass, index) && !DefaultCategory.isEmpty()) {
    const QString category = StripCategoryDelimiters(DefaultCategory);
    if (!list.contains(category, Qt::CaseInsensitive)) {
      list << category;
      store(list);
    }
  }
  QStringList chosen;
  TQvafrmCategories dialog(this);
  if (dialog.EditCategories(list, chosen, ConfigCategoryClass, index) == mrOk && chosen.join(QLatin1Char(',')) != before)
    store(chosen);
}
