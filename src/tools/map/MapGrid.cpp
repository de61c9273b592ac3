#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include "platform/vcl/Dialogs.h"
#include "src/data/PasswordFact.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/FlagScope.h"
#include "src/tools/map/MapTool.h"
#include "src/toolkit/StoredState.h"

// The field grid: one row per field of the map shown, in file order; the
// editors the grid lays over the selected cell; adding, deleting and moving
// fields; what a change of format does to them.

using namespace maptool;

namespace {
constexpr int DeleteKey = 46;
constexpr int MaxWidthDigits = 9;
// A field without a fact shows an empty Fact cell, and the list's first item, empty, takes the fact away.
const QString NullText;

TRDataMan* DMan() { return GetDataMan(); }

QString FactName(int factKey) {
  QString name;
  DMan()->GetObjStrVal(ClassOfFacts, factKey, FactNameAttr, name);
  return name;
}

bool IsKey(int value) { return value != 0 && value != IntNull && value != ShortIntNull; }

// The item a fact name typed in the Fact cell stands for: the name in any case, else the first item that
// starts with it (the list is sorted, as the completion shows it); the empty text is the empty item. -1: none.
int TypedFactIndex(const TQvComboBox* combo, const QString& typed) {
  const QString text = typed.trimmed();
  const int exact = combo->findText(text, Qt::MatchFixedString);
  if (exact >= 0 || text.isEmpty()) return exact;
  return combo->findText(text, Qt::MatchStartsWith);
}

int ChosenKey(TQvComboBox* combo) {
  const int i = combo->ItemIndex();
  return i < 0 ? 0 : int(combo->Items().Objects(i));
}

// The key image: a small golden key drawn once.
QPixmap KeyImage() {
  QPixmap image(16, 16);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(120, 90, 0), 1.5));
  p.setBrush(QColor(230, 180, 30));
  p.drawEllipse(QRectF(1.5, 4.5, 7, 7));
  p.drawLine(QPointF(8.5, 8), QPointF(14.5, 8));
  p.drawLine(QPointF(12.5, 8), QPointF(12.5, 11));
  p.drawLine(QPointF(14.5, 8), QPointF(14.5, 11));
  return image;
}
}  // namespace

void TfrmMapMaint::BuildGrid() {
  QWidget* p = DetailPanel;
  grdMapFields = Named(new TDunmoreStringGrid(p), "grdMapFields");
  grdMapFields->SetColCount(5);
  grdMapFields->SetFixedCols(0);
  grdMapFields->SetRowCount(2);
  grdMapFields->SetFixedRows(1);
  grdMapFields->SetOptions({goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goColSizing, goRowMoving, goTabs});
  grdMapFields->SetResGridOptions({goAllowNewRows, goShowRowSelector, goAllowMoveRows});
  const struct {
    const char* Title;
    int Width;
  } columns[] = {{"Key", 25}, {"Fact", 130}, {"Header Text", 130}, {"Reference", 130}, {"Width", 44}};
  for (int c = 0; c < 5; ++c) {
    grdMapFields->SetCellText(c, 0, QString::fromLatin1(columns[c].Title));
    grdMapFields->SetColWidth(c, columns[c].Width);
  }
  grdMapFields->setMinimumHeight(150);
  grdMapFields->ImageList = {KeyImage()};

  cbMapFieldKey = Named(new TQvCheckBox(p), "cbMapFieldKey");
  cmbMapFieldFact = Named(new TQvComboBox(p), "cmbMapFieldFact");
  edtMapFieldHdrText = Named(new TQvEdit(p), "edtMapFieldHdrText");
  cmbMapFieldReference = Named(new TQvComboBox(p), "cmbMapFieldReference");
  edtMapFieldWidth = Named(new TQvEdit(p), "edtMapFieldWidth");
  cbMapFieldKey->SetTag(8);
  cmbMapFieldFact->SetTag(9);
  edtMapFieldHdrText->SetTag(10);
  cmbMapFieldReference->SetTag(11);
  edtMapFieldWidth->SetTag(12);
  const std::pair<QWidget*, int> editors[] = {{cbMapFieldKey, colKey},
                                              {cmbMapFieldFact, colFact},
                                              {edtMapFieldHdrText, colHeader},
                                              {cmbMapFieldReference, colReference},
                                              {edtMapFieldWidth, colWidth}};
  for (auto [control, column] : editors) {
    TSGColumn* c = grdMapFields->ColumnControls()->Add();
    c->SetColumn(column);
    c->SetControl(control);
    if (control == edtMapFieldHdrText || control == edtMapFieldWidth) c->PropertyName = QStringLiteral("text");
  }
  grdMapFields->Loaded();
  for (TQvComboBox* c : {cmbMapFieldFact, cmbMapFieldReference}) {
    c->SetSorted(true);
    c->OnChange = [this](QObject* s) { AllControlModifyOnChange(s); };
  }
  // The Fact cell takes a fact's name typed (or its start) as well as a pick from the list. A pick is written
  // at once; the typed name is read when the cell is left or Return ends the edit, as a whole.
  cmbMapFieldFact->SetStyle(csDropDown);
  cmbMapFieldFact->OnChange = [this](QObject* s) {
    if (cmbMapFieldFact->lineEdit()->isModified()) AllControlOnChange(s);
    else AllControlModifyOnChange(s);
  };
  cmbMapFieldFact->OnExit = [this](QObject* s) { ControlOnExit(s); };
  cmbMapFieldFact->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) {
    if (cmbMapFieldFact->view()->isVisible()) return;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      key = 0;
      grdMapFields->setFocus(Qt::OtherFocusReason);  // leaving the editor reads the name
    }
  };
  cbMapFieldKey->OnClick = [this](QObject* s) { AllControlModifyOnChange(s); };
  for (TQvEdit* e : {edtMapFieldHdrText, edtMapFieldWidth}) {
    // The grid puts the cell's text into the editor: only typing is a change.
    e->OnChange = [this, e](QObject* s) {
      if (e->isModified()) AllControlOnChange(s);
    };
    e->OnExit = [this](QObject* s) { ControlOnExit(s); };
  }
  // Esc takes the cell's value back: what was typed is not written as the editor is left.
  grdMapFields->OnCancelControl = [this](QWidget* control) {
    if (auto* c = dynamic_cast<TControl*>(control); c && FPendingTag == c->Tag()) FPendingTag = 0;
  };
  grdMapFields->OnSelectCell = [this](QObject*, int col, int row, TCellOptions& options) {
    grdMapFieldsSelectCell(col, row, options);
  };
  grdMapFields->OnTopLeftChanged = [this](QObject*) { grdMapFieldsTopLeftChanged(); };
  grdMapFields->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) { grdMapFieldsKeyDown(key); };
  grdMapFields->OnRowMoved = [this](QObject*, int from, int to) { grdMapFieldsRowMoved(from, to); };
  grdMapFields->OnNeedCellImage = [this](TDunmoreStringGrid*, int col, int row, int& image) {
    image = -1;
    if (col != colKey || row < 1 || !MapExists() || (FToolMode && !FCurrentNode)) return;
    if (MapInt(TRAdminList_Map::KeyFieldAttr) == row && FieldCount() >= row) image = 0;
  };
  grdMapFields->OnGetColumnText = [](QObject*, int col, QString& text) {
    if (col == colKey) text.clear();
  };
  grdMapFields->OnFormatCell = [this](int col, int row, TGridDrawState, QBrush&, QPen& pen, QFont&, TFontAlign&) {
    if (row < 1 || (col != colKey && col != colWidth)) return;
    const bool grey = FEditMode && MapExists() && MapInt(TRAdminList_Map::FormatAttr) == FormatXml;
    pen.setColor(palette().color(grey ? QPalette::Disabled : QPalette::Active, QPalette::WindowText));
  };
  if (auto* box = qobject_cast<QVBoxLayout*>(DetailPanel->layout())) box->addWidget(grdMapFields, 1);
}

bool TfrmMapMaint::FieldControlActive() {
  QWidget* active = ActiveControl();
  return active && (active == grdMapFields || active == cbMapFieldKey || active == cmbMapFieldFact ||
                    active == edtMapFieldHdrText || active == cmbMapFieldReference || active == edtMapFieldWidth ||
                    grdMapFields->isAncestorOf(active));
}

// ---- Filling

void TfrmMapMaint::RefreshFieldGrid() {
  const FlagScope busy(FGridBusy);
  TDunmoreStringGrid* g = grdMapFields;
  g->HideColumnControl();
  for (int r = 1; r < g->RowCount(); ++r) g->ClearRow(r);
  g->SetRowCount(2);
  g->SetFixedRows(1);
  if (MapExists()) {
    const int format = MapInt(TRAdminList_Map::FormatAttr);
    g->SetCellText(colWidth, 0,
                   format == FormatCsv || format == FormatTsv ? QStringLiteral("Skip") : QStringLiteral("Width"));
    const int count = FieldCount();
    if (count > 0) g->SetRowCount(count + 1);
    const int top = g->TopRow();
    for (int r = top; r <= top + g->VisibleRowCount() && r < g->RowCount(); ++r) FillFieldRow(r);
  } else {
    g->SetCellText(colWidth, 0, QStringLiteral("Width"));
  }
  g->viewport()->update();
}

void TfrmMapMaint::FillFieldRow(int row) {
  TDunmoreStringGrid* g = grdMapFields;
  if (row < 1 || row >= g->RowCount() || row > FieldCount()) return;
  TRDataMan* dm = DMan();
  const int key = GetObjectKey(), i = row - 1;
  QString header;
  if (!dm->IsChildNull(MapClass, key, TRAdminList_Map::FieldHeaderAttr, i))
    dm->GetObjChildStrVal(MapClass, key, TRAdminList_Map::FieldHeaderAttr, i, header);
  g->SetCellText(colHeader, row, header);
  g->SetCellText(colWidth, row, QString::number(FieldInt(TRAdminList_Map::FieldWidthAttr, i)));
  const int fact = FieldInt(TRAdminList_Map::FieldFactAttr, i);
  int refClass = 0;
  if (IsKey(fact)) {
    dm->GetFullObject(ClassOfFacts, fact, false, false);
    g->SetCellText(colFact, row, FactName(fact));
    refClass = dm->GetObjRefKey(ClassOfFacts, fact, FactRefClassAttr);
  } else {
    g->SetCellText(colFact, row, NullText);
  }
  const int lookup = FieldInt(TRAdminList_Map::FieldLookupAttr, i);
  QString reference;
  if (lookup != 0 && !dm->IsChildNull(MapClass, key, TRAdminList_Map::FieldLookupAttr, i)) {
    if (refClass < 1 || refClass == IntNull) {
      reference = QStringLiteral("Name");
    } else if (dm->IsClassFactBased(refClass)) {
      dm->GetFullObject(ClassOfFacts, lookup, false, false);
      reference = FactName(lookup);
    } else {
      reference = QStringLiteral("Name");
    }
  }
  g->SetCellText(colReference, row, reference);
}

void TfrmMapMaint::grdMapFieldsTopLeftChanged() {
  TDunmoreStringGrid* g = grdMapFields;
  const int top = g->TopRow();
  for (int r = top; r <= top + g->VisibleRowCount() && r < g->RowCount(); ++r)
    if (g->GetCellText(colFact, r).isEmpty()) FillFieldRow(r);
}

bool TfrmMapMaint::FillFactCombo(int classKey, TQvComboBox* combo, bool forFacts) {
  if (classKey <= 0 || classKey == IntNull) return false;
  TRDataMan* dm = DMan();
  if (!dm->IsClassFactBased(classKey)) {
    combo->Items().Clear();
    combo->Items().AddObject(QStringLiteral("Name"), 0);
    return true;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  dm->LoadClassFacts(classKey, false);
  int cursor = 0, fact = 0;
  dm->FactIterInit(classKey, cursor);
  while (dm->FactIterNext(classKey, cursor, fact)) {
    if (dm->IsObsolete(ClassOfFacts, fact)) continue;
    const int type = dm->GetObjIntVal(ClassOfFacts, fact, FactTypeAttr);
    const int derivation = dm->GetObjIntVal(ClassOfFacts, fact, FactDerivationAttr);
    const int refClass = dm->GetObjRefKey(ClassOfFacts, fact, FactRefClassAttr);
    if (derivation >= 6 && derivation <= 9) continue;
    // A password is kept hashed: no object is found by one, nor is it written out.
    if (!forFacts && IsPasswordFact(dm, fact)) continue;
    if (forFacts && (type == 12 || type == 13 || dm->IsBinFact(fact) ||
                     (type == 11 && refClass > 0 && !dm->IsClassFactBased(refClass))))
      continue;
    combo->Items().AddObject(FactName(fact), fact);
  }
  QApplication::restoreOverrideCursor();
  return true;
}

int TfrmMapMaint::FindFactInOtherField(int factKey) {
  if (factKey <= 0 || factKey == IntNull) return -1;
  const int current = grdMapFields->Row() - 1;
  for (int i = 0; i < FieldCount(); ++i)
    if (i != current && FieldInt(TRAdminList_Map::FieldFactAttr, i) == factKey) return i;
  return -1;
}

// ---- Selecting a cell

void TfrmMapMaint::grdMapFieldsSelectCell(int col, int row, TCellOptions& options) {
  TDunmoreStringGrid* g = grdMapFields;
  // A fact name refused stays in its cell until it names a fact, is emptied or Esc takes it back.
  if (!FGridBusy && FPendingTag == cmbMapFieldFact->Tag() && cmbMapFieldFact->isVisible() &&
      (col + g->ColOffset() != g->Col() || row != g->Row()) &&
      TypedFactIndex(cmbMapFieldFact, cmbMapFieldFact->Text()) < 0) {
    options = options - TCellOptions{coAllowSelect};
    return;
  }
  options = FCellOptions;
  SelectFieldCell(col, row, options);
  // Every cell is edited through its editor: one that takes none takes no
  // typing either, or the keys would land in the grid's own text editor.
  if (!options.Contains(coShowCtrl)) options << coReadOnly;
}

void TfrmMapMaint::SelectFieldCell(int col, int row, TCellOptions& options) {
  if (FGridBusy || !MapExists()) return;
  const FlagScope displaying(FDisplaying);
  const int i = row - 1;
  // The empty row past the last field offers a new field's Fact, Header Text and Width on a map that may
  // change; the field is made by the first value written there, not by looking at the row.
  if (row > FieldCount()) {
    if (!options.Contains(coShowCtrl) || row != FieldCount() + 1 ||
        (col != colFact && col != colHeader && col != colWidth)) {
      options = options - TCellOptions{coShowCtrl};
      return;
    }
  }
  TRDataMan* dm = DMan();
  const int fact = i < FieldCount() ? FieldInt(TRAdminList_Map::FieldFactAttr, i) : 0;
  switch (col) {
    case colKey: {
      const int keyField = MapInt(TRAdminList_Map::KeyFieldAttr);
      if (keyField == 0 || keyField == row) options = options - TCellOptions{coShowCtrl};
      else cbMapFieldKey->SetChecked(false);
      break;
    }
    case colFact:
      cmbMapFieldFact->Items().Clear();
      cmbMapFieldFact->Items().AddObject(NullText, 0);
      FillFactCombo(MapInt(TRAdminList_Map::ClassAttr), cmbMapFieldFact, true);
      break;
    case colHeader:
      if (MapInt(TRAdminList_Map::HeaderAttr) == 0) options = options - TCellOptions{coShowCtrl};
      break;
    case colReference: {
      cmbMapFieldReference->Items().Clear();
      const int refClass = IsKey(fact) ? dm->GetObjRefKey(ClassOfFacts, fact, FactRefClassAttr) : 0;
      if (!IsKey(refClass)) options = options - TCellOptions{coShowCtrl};
      else FillFactCombo(refClass, cmbMapFieldReference, false);
      break;
    }
    case colWidth: {
      const int format = MapInt(TRAdminList_Map::FormatAttr);
      if ((format == FormatCsv || format == FormatTsv) && IsKey(fact)) options = options - TCellOptions{coShowCtrl};
      break;
    }
    default: break;
  }
}

// ---- Keys, moves, new fields

void TfrmMapMaint::grdMapFieldsKeyDown(int& key) {
  if (key != DeleteKey && key != Qt::Key_Delete) return;
  key = 0;
  if (StartUpdate(MapClass, GetObjectKey()) && MapExists() &&
      !Maps()->DeleteChildObj(GetObjectKey(), grdMapFields->Row()))
    ShowErrorMessage(QStringLiteral("Cannot remove this field from the map"));
  ShowDetails();
  UpdateOpButtons();
}

void TfrmMapMaint::grdMapFieldsRowMoved(int from, int to) {
  if (MapExists() && DMan()->IsClassLocked(MapClass) && StartUpdate(MapClass, GetObjectKey()))
    Maps()->MoveChildObj(GetObjectKey(), from, to);
  ShowDetails();
  UpdateOpButtons();
}

void TfrmMapMaint::AddField() {
  if (!StartUpdate(MapClass, GetObjectKey()) || !MapExists()) {
    ShowDetails();
    return;
  }
  const int index = Maps()->AddMapField(GetObjectKey());
  if (index < 0) return;
  TDunmoreStringGrid* g = grdMapFields;
  {
    const FlagScope busy(FGridBusy);
    g->SetRowCount(std::max(g->RowCount(), index + 2));
    FillFieldRow(index + 1);
  }
  g->FocusCell(colFact + g->ColOffset(), index + 1);
  g->viewport()->update();
}

// ---- Writing the editors

// The empty row past the last field becomes a field when a value is written there: a fact chosen, a
// header or a width typed. False when nothing was given or the map may not change.
bool TfrmMapMaint::AddTypedField(int tag) {
  const bool given = (tag == 9 && ChosenKey(cmbMapFieldFact) > 0) ||
                     (tag == 10 && !edtMapFieldHdrText->Text().isEmpty()) ||
                     (tag == 12 && !edtMapFieldWidth->Text().trimmed().isEmpty());
  if (!given || !StartUpdate(MapClass, GetObjectKey()) || !MapExists()) return false;
  return Maps()->AddMapField(GetObjectKey()) >= 0;
}

bool TfrmMapMaint::TakeTypedFact() {
  TQvComboBox* c = cmbMapFieldFact;
  const QString typed = c->Text();
  if (c->ItemIndex() >= 0 && c->itemText(c->ItemIndex()) == typed) return true;
  const int index = TypedFactIndex(c, typed);
  if (index < 0) {
    FUnknownFact = typed.trimmed();
    SetValidationError(15);
    return false;
  }
  c->SetItemIndex(index);
  return true;
}

namespace {
// A refused text reopened in its editor is selected whole, so that what is typed next replaces it. The
// editor takes the focus only once the exit handling that refused it has ended, and the selection may
// be lost on the way (a refusal's box takes the activation and gives it back): it is selected again
// then, unless the text was changed meanwhile.
void SelectForMending(QLineEdit* line) {
  if (!line) return;
  line->selectAll();
  const QPointer<QLineEdit> guard = line;
  QMetaObject::invokeMethod(
      line, [guard, text = line->text()] { if (guard && guard->text() == text) guard->selectAll(); },
      Qt::QueuedConnection);
}
}  // namespace

void TfrmMapMaint::ReopenFactCell(int row) {
  TDunmoreStringGrid* g = grdMapFields;
  if (row < 1 || row >= g->RowCount()) return;
  const QString typed = FUnknownFact;
  {
    const FlagScope busy(FGridBusy);
    g->FocusCell(colFact + g->ColOffset(), row);
  }
  TCellOptions options{coShowCtrl, coAllowSelect};
  grdMapFieldsSelectCell(colFact, row, options);
  if (!options.Contains(coShowCtrl) || options.Contains(coReadOnly)) return;
  g->ShowColumnControl(g->Col());
  cmbMapFieldFact->setEditText(typed);
  if (cmbMapFieldFact->CanFocus()) cmbMapFieldFact->SetFocus();
  SelectForMending(cmbMapFieldFact->lineEdit());
  // A Tab that left the cell moves on no further.
  TDunmoreStringGrid::TabPending = false;
  FPendingTag = cmbMapFieldFact->Tag();
}

void TfrmMapMaint::ReopenTextCell(int col, int row, const QString& typed) {
  TDunmoreStringGrid* g = grdMapFields;
  if (row < 1 || row >= g->RowCount()) return;
  {
    const FlagScope busy(FGridBusy);
    g->FocusCell(col + g->ColOffset(), row);
  }
  TCellOptions options{coShowCtrl, coAllowSelect};
  grdMapFieldsSelectCell(col, row, options);
  if (!options.Contains(coShowCtrl) || options.Contains(coReadOnly)) return;
  g->ShowColumnControl(g->Col());
  TQvEdit* edit = col == colWidth ? edtMapFieldWidth : edtMapFieldHdrText;
  {
    const FlagScope displaying(FDisplaying);
    edit->SetText(typed);
  }
  if (edit->CanFocus()) edit->SetFocus();
  SelectForMending(edit);
  TDunmoreStringGrid::TabPending = false;
  // Written again only once typed into (its change makes it pending).
  FReopenedTag = edit->Tag();
}

bool TfrmMapMaint::GridDataChange(QObject*, int tag) {
  TDunmoreStringGrid* g = grdMapFields;
  const int row = g->Row();
  const int i = row - 1;
  if (!MapExists() || i < 0 || i > FieldCount()) return true;
  if (tag == 9 && !TakeTypedFact()) return false;
  if (i == FieldCount() && !AddTypedField(tag)) return true;
  switch (tag) {
    case 8:
      if (!cbMapFieldKey->Checked()) return true;
      if (!SetObjectText(8, QString(), row)) return false;
      g->viewport()->update();
      return true;
    case 9: {
      const int fact = ChosenKey(cmbMapFieldFact);
      g->SetCellText(colFact, row, cmbMapFieldFact->Text());
      if (FindFactInOtherField(fact) >= 0) {
        SetValidationError(7);
        ShowValidationError();
        FillFieldRow(row);  // the cell shows the field's own fact again
        return false;
      }
      // A fact names its field's header; taking the fact away leaves the header as it is.
      bool ok = SetObjectText(9, QString(), fact) && (fact <= 0 || SetObjectText(10, cmbMapFieldFact->Text(), 0));
      const int format = MapInt(TRAdminList_Map::FormatAttr);
      if (ok && (format == FormatCsv || format == FormatTsv)) {
        if (fact > 0) ok = SetObjectText(12, QString(), 0);
        else if (FieldInt(TRAdminList_Map::FieldWidthAttr, i) == 0) ok = SetObjectText(12, QString(), 1);
      } else if (ok && format == FormatXml) {
        ok = SetObjectText(12, QString(), 0);
      }
      if (ok && fact > 0) {
        TRDataMan* dm = DMan();
        const int refClass = dm->GetObjRefKey(ClassOfFacts, fact, FactRefClassAttr);
        if (refClass < 1 || refClass == IntNull) {
          ok = SetObjectText(11, QString(), refClass);
        } else {
          ReadAfresh(ClassOfClasses, refClass);
          ok = SetObjectText(11, QString(), dm->GetObjRefKey(ClassOfClasses, refClass, ClassNameFactAttr));
        }
      }
      if (FValidationError != 0) {
        ShowValidationError();
        return false;
      }
      FillFieldRow(row);
      return ok;
    }
    case 10: {
      const QString text = edtMapFieldHdrText->Text();
      g->SetCellText(colHeader, row, text);
      const bool useFact = MapInt(TRAdminList_Map::HeaderAttr) != 0 && text.isEmpty();
      if (!SetObjectText(10, useFact ? g->GetCellText(colFact, row) : text, 0)) return false;
      FillFieldRow(row);
      return true;
    }
    case 11:
      g->SetCellText(colReference, row, cmbMapFieldReference->Text());
      if (!SetObjectText(11, QString(), ChosenKey(cmbMapFieldReference))) return false;
      FillFieldRow(row);
      return true;
    case 12: {
      const QString text = edtMapFieldWidth->Text().trimmed();
      g->SetCellText(colWidth, row, text);
      bool number = true;
      const int width = text.isEmpty() ? 0 : text.toInt(&number);
      QString digits = text;
      if (digits.startsWith(u'-') || digits.startsWith(u'+')) digits.remove(0, 1);
      if (!number || digits.size() > MaxWidthDigits) {
        SetValidationError(12);
        return false;
      }
      if (!SetObjectText(12, QString(), width)) return false;
      FillFieldRow(row);
      return true;
    }
    default: return true;
  }
}

// ---- A change of format

void TfrmMapMaint::FormatChanged(int format) {
  TDunmoreStringGrid* g = grdMapFields;
  const int key = GetObjectKey();
  if (format == FormatCsv || format == FormatTsv) {
    g->SetCellText(colWidth, 0, QStringLiteral("Skip"));
    for (int i = 0; i < FieldCount(); ++i) {
      if (IsKey(FieldInt(TRAdminList_Map::FieldFactAttr, i)))
        DMan()->SetChildObjVal(MapClass, key, TRAdminList_Map::FieldWidthAttr, i, 0, QString());
      else if (FieldInt(TRAdminList_Map::FieldWidthAttr, i) == 0)
        DMan()->SetChildObjVal(MapClass, key, TRAdminList_Map::FieldWidthAttr, i, 1, QString());
    }
    for (int r = 1; r < g->RowCount(); ++r) FillFieldRow(r);
  } else {
    g->SetCellText(colWidth, 0, QStringLiteral("Width"));
  }
  if (format == FormatXml) {
    if (rgImportRule->ItemIndex() != -1) {
      const FlagScope displaying(FDisplaying);
      rgImportRule->SetItemIndex(-1);
      DataChangeControl(rgImportRule);
    }
  } else if (rgImportRule->ItemIndex() == -1) {
    const FlagScope displaying(FDisplaying);
    rgImportRule->SetItemIndex(0);
    DataChangeControl(rgImportRule);
  }
  const bool notXml = format != FormatXml;
  edtMapFieldWidth->setEnabled(notXml);
  rgImportRule->setEnabled(notXml);
  g->viewport()->update();
}
