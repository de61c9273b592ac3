#include "src/tools/mergedef/MergeDefTool.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHeaderView>
#include <QScopedValueRollback>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/FileDialogs.h"
#include "src/comm/QvcConnection.h"
#include "src/comp/DunmoreStringGrid.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgLibrary.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/toolkit/FlatDetailFields.h"
#include "src/tools/mergedef/MergeEditor.h"

namespace {

constexpr int MaxNameLength = 40;
constexpr int ClassOfClasses = 1, ClassOfFacts = 2, UserClass = 56;
constexpr int ClassNameAttr = 10001, FactNameAttr = 20001, FactFlagsAttr = 20015;
constexpr int FileParam = 40, FileNotWritten = 40366;
constexpr int DeleteKey = Qt::Key_Delete;
constexpr int ClassCol = 0, FactCol = 1;

bool Positive(int key) { return key > 0 && key != IntNull; }

QString ObjName(int classKey, int key) {
  TRDataMan* dm = GetDataMan();
  if (!Positive(key) || dm->ObjNotFound(classKey, key)) return {};
  if (!dm->IsFull(classKey, key)) dm->GetFullObject(classKey, key, false, false);
  QString name;
  dm->GetObjStrVal(classKey, key, classKey == ClassOfClasses ? ClassNameAttr : FactNameAttr, name);
  return name.trimmed();
}

int ChosenKey(TComboBox* combo) {
  const int i = combo->ItemIndex();
  return i < 0 ? 0 : static_cast<int>(combo->Items().Objects(i));
}

}  // namespace

TfrmMergDef::TfrmMergDef(QObject* owner)
    : TfrmFlatObjectsMaint(owner, {MergeClass, NameFact, DisplayNameFact}), ProgramFolder(qvglib::ProgramFolder()) {
  Traced trace(this, "FormCreate");
  TRDataMan* dm = GetDataMan();
  dm->LoadClass(MergeClass);
  setObjectName(QStringLiteral("frmMergDef"));
  SetCaption(QStringLiteral("Merge Definition Tool"));
  HelpContext = 10020;
  TabSheet1->SetCaption(QStringLiteral("Merge Definition"));
  TabSheet2->SetCaption(QStringLiteral("Detail"));

  QWidget* p = DetailPanel;
  pnlTemplateDetail = Named(new TPanel(p), "pnlTemplateDetail");
  QWidget* d = pnlTemplateDetail;
  const TFlatDetailFields fields(d, {.Name = "edtTemplate_Name",
                                     .NameLength = MaxNameLength,
                                     .DisplayNameLength = MaxNameLength,
                                     .Description = "edtTemplate_Description",
                                     .DescriptionLength = 100,
                                     .LastModified = "edtTemplate_LastMod",
                                     .LastModifiedUser = "edtTemplate_ModUser",
                                     .LastModifiedLabel = "lblLastMod"});
  fields.Take(edtTemplate_Name, edtDisplayName, edtTemplate_Description, edtObjKey, edtTemplate_LastMod,
              edtTemplate_ModUser, lblLastMod);
  FitDateTimeField(edtTemplate_LastMod);
  FDateLabel = lblLastMod;
  edtTemplate_MainDoc = Named(new TEdit(d), "edtTemplate_MainDoc");
  edtTemplate_MainDoc->SetMaxLength(255);
  btnTemplate_BrowseForMainDoc = Named(new TButton(d), "btnTemplate_BrowseForMainDoc");
  btnTemplate_BrowseForMainDoc->SetCaption(QStringLiteral("Browse"));
  btnTemplate_OpenMain = Named(new TButton(d), "btnTemplate_OpenMain");
  btnTemplate_OpenMain->SetCaption(QStringLiteral("Open"));
  for (TButton* b : {btnTemplate_BrowseForMainDoc, btnTemplate_OpenMain}) b->SetEnabled(false);

  auto* grid = new QGridLayout(d);
  int row = 0;
  auto put = [&](QWidget* label, QWidget* w, int col) {
    grid->addWidget(label, row, col * 2);
    grid->addWidget(w, row, col * 2 + 1);
  };
  put(NewLabel(d, QStringLiteral("Name")), edtTemplate_Name, 0);
  put(NewLabel(d, QStringLiteral("Display Name")), edtDisplayName, 1);
  ++row;
  put(NewLabel(d, QStringLiteral("Key")), edtObjKey, 0);
  put(lblLastMod, edtTemplate_LastMod, 1);
  ++row;
  put(NewLabel(d, QStringLiteral("Description")), edtTemplate_Description, 0);
  put(NewLabel(d, QStringLiteral("Last Modified User")), edtTemplate_ModUser, 1);
  ++row;
  grid->addWidget(NewLabel(d, QStringLiteral("Merge Main Document")), row, 0);
  auto* doc = new QHBoxLayout;
  doc->addWidget(edtTemplate_MainDoc, 1);
  doc->addWidget(btnTemplate_BrowseForMainDoc);
  doc->addWidget(btnTemplate_OpenMain);
  grid->addLayout(doc, row++, 1, 1, 3);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  // Room for a description and a date beside their captions.
  pnlTemplateDetail->setMinimumWidth(720);

  // ---- The merge-field grid: a row selector, "Class" and "Fact".
  grdTemplate = Named(new TDunmoreStringGrid(p), "grdTemplate");
  grdTemplate->SetColCount(2);
  grdTemplate->SetFixedCols(0);
  grdTemplate->SetRowCount(2);
  grdTemplate->SetFixedRows(1);
  grdTemplate->SetResGridOptions({goShowRowSelector});
  grdTemplate->SetCellText(ClassCol, 0, QStringLiteral("Class"));
  grdTemplate->SetCellText(FactCol, 0, QStringLiteral("Fact"));
  cmbTemplate_Class = Named(new TQvComboBox(p), "cmbTemplate_Class");
  cmbTemplate_Fact = Named(new TQvComboBox(p), "cmbTemplate_Fact");
  for (auto [combo, col] : {std::pair{cmbTemplate_Class, ClassCol}, {cmbTemplate_Fact, FactCol}}) {
    combo->SetStyle(csDropDownList);
    combo->SetSorted(true);
    TSGColumn* c = grdTemplate->ColumnControls()->Add();
    c->SetColumn(col);
    c->SetControl(combo);
  }
  grdTemplate->Loaded();

  auto* box = new QVBoxLayout(p);
  box->addWidget(pnlTemplateDetail);
  box->addWidget(grdTemplate, 1);
  if (auto* split = qobject_cast<QBoxLayout*>(TabSheet1->layout())) {
    split->setStretch(0, 1);
    split->setStretch(1, 2);
  }
  grdTemplate->installEventFilter(this);

  // ---- Tags: the field each control writes.
  tvCurrent->SetTag(TagName);
  UseNameEdit(edtTemplate_Name, TagName);
  edtTemplate_Name->SetTag(TagName);
  edtDisplayName->SetTag(TagDisplayName);
  edtTemplate_Description->SetTag(TagDescription);
  edtTemplate_MainDoc->SetTag(TagMainDoc);
  cmbTemplate_Class->SetTag(TagClass);
  cmbTemplate_Fact->SetTag(TagFact);
  FPendingTag = 0;

  // ---- Events: texts are written on leaving, a choice in the grid at once.
  for (TEdit* e : {edtTemplate_Name, edtDisplayName, edtTemplate_Description, edtTemplate_MainDoc}) {
    e->OnChange = [this](QObject* s) { AllControlOnChange(s); };
    e->OnExit = [this](QObject* s) { AllControlOnExit(s); };
    e->OnEnter = [this](QObject*) { UpdateOpButtons(); };
  }
  for (TQvComboBox* c : {cmbTemplate_Class, cmbTemplate_Fact})
    c->OnChange = [this](QObject* s) { AllControlModifyOnChange(s); };
  cmbTemplate_Fact->OnDropDown = [this](QObject*) {
    // The list of the row's class, the cell's fact chosen in it.
    const int row = grdTemplate->Row();
    FillFactList(CellKey(ClassCol, row));
    const QScopedValueRollback displaying(FDisplaying, true);
    cmbTemplate_Fact->SetItemIndex(cmbTemplate_Fact->Items().IndexOf(grdTemplate->GetCellText(FactCol, row)));
  };
  grdTemplate->OnSelectCell = [this](QObject*, int col, int row, TCellOptions& options) {
    // A fact needs its class first.
    if (col != FactCol) return;
    const int classKey = CellKey(ClassCol, row);
    if (classKey <= 0)
      options << coReadOnly;
    else
      FillFactList(classKey);
  };
  grdTemplate->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) { grdTemplateKeyDown(key); };
  grdTemplate->OnRowMoved = [this](QObject*, int from, int to) { grdTemplateRowMoved(from, to); };
  btnTemplate_OpenMain->OnClick = [this](QObject*) {
    try {
      btnTemplate_OpenMainClick();
    } catch (...) {
      vcl::HandleException(std::current_exception());
    }
  };
  btnTemplate_BrowseForMainDoc->OnClick = [this](QObject*) { btnTemplate_BrowseForMainDocClick(); };


  dm->ReloadNames(MergeClass);
  for (int cls : {100, 56, 102, 101}) dm->LoadClassFacts(cls, false);
  setMinimumWidth(885);
  resize(std::max(width(), 885), 540);
  move(100, 150);
  FitGridColumns();
}

void TfrmMergDef::FitGridColumns() {
  const int width = std::max((grdTemplate->viewport()->width() - 25) / 2, 60);
  grdTemplate->SetColWidth(ClassCol, width);
  grdTemplate->SetColWidth(FactCol, width);
}

bool TfrmMergDef::eventFilter(QObject* watched, QEvent* event) {
  // The two columns share the grid's width, also after the window is resized.
  if (watched == grdTemplate && event->type() == QEvent::Resize) FitGridColumns();
  return TfrmFlatObjectsMaint::eventFilter(watched, event);
}

TfrmMergDef::~TfrmMergDef() = default;

void TfrmMergDef::InitialiseTool() { edtDisplayName->setFont(GlobalFont()); }

// ---- Lists

void TfrmMergDef::FillClassList() {
  TRDataMan* dm = GetDataMan();
  const QScopedValueRollback displaying(FDisplaying, true);
  cmbTemplate_Class->Items().Clear();
  dm->GetNames(ClassOfClasses);
  for (int cls : {56, 100, 101, 102, 103})
    if (!dm->ObjNotFound(ClassOfClasses, cls)) cmbTemplate_Class->Items().AddObject(ObjName(ClassOfClasses, cls), cls);
}

void TfrmMergDef::FillFactList(int classKey) {
  TRDataMan* dm = GetDataMan();
  const QScopedValueRollback displaying(FDisplaying, true);
  cmbTemplate_Fact->Items().Clear();
  if (!Positive(classKey) || !dm->LoadClassFacts(classKey, false)) return;
  int cursor = 0, fact = 0;
  dm->FactIterInit(classKey, cursor);
  while (dm->FactIterNext(classKey, cursor, fact)) {
    if (dm->IsObsolete(ClassOfFacts, fact)) continue;
    if (!(dm->GetObjIntVal(ClassOfFacts, fact, FactFlagsAttr) & 3)) continue;
    cmbTemplate_Fact->Items().AddObject(ObjName(ClassOfFacts, fact), fact);
  }
}

// ---- Trees

// ---- Details

int TfrmMergDef::FieldCount() {
  if (NoCurrentObject()) return 0;
  const int count = GetDataMan()->GetObjIntVal(MergeClass, GetObjectKey(), FieldCountFact);
  return count == IntNull ? 0 : count;
}

int TfrmMergDef::CellKey(int col, int row) const {
  if (row < 1 || row >= grdTemplate->RowCount()) return 0;
  return static_cast<int>(grdTemplate->Objects(col + grdTemplate->ColOffset(), row));
}

int TfrmMergDef::FieldOfRow(int row) {
  return row >= 1 && row <= FieldCount() ? row - 1 : -1;
}

void TfrmMergDef::ShowDetails() {
  TRDataMan* dm = GetDataMan();
  const QScopedValueRollback displaying(FDisplaying, true);
  if (NoCurrentObject()) {
    for (TEdit* e : {edtTemplate_Name, edtDisplayName, edtTemplate_Description, edtTemplate_LastMod,
                     edtTemplate_ModUser, edtTemplate_MainDoc, edtObjKey})
      e->SetText(QString());
  } else {
    const int key = GetObjectKey();
    auto text = [&](int fact) {
      QString value;
      dm->GetObjStrVal(MergeClass, key, fact, value);
      return value;
    };
    edtTemplate_Name->SetText(text(NameFact));
    if (FCurrentNode && FToolMode) FCurrentNode->SetText(edtTemplate_Name->Text());
    edtDisplayName->SetText(text(DisplayNameFact));
    edtTemplate_Description->SetText(text(DescriptionFact));
    edtObjKey->SetText(QString::number(key));
    ShowLastModified(key, edtTemplate_LastMod, ObsoleteDateFact, LastModifiedFact);
    const int user = dm->GetObjRefKey(MergeClass, key, LastModUserFact);
    if (Positive(user)) dm->GetNames(UserClass);
    edtTemplate_ModUser->SetText(Positive(user) ? UserLogin(user) : QString());
    edtTemplate_MainDoc->SetText(text(MainDocFact));
  }
  FillGrid();
  UpdateEnabled();
}

void TfrmMergDef::FillGrid() {
  TDunmoreStringGrid* g = grdTemplate;
  const QScopedValueRollback displaying(FDisplaying, true);
  for (int r = 1; r < g->RowCount(); ++r) g->ClearRow(r);
  g->SetRowCount(2);
  g->HideColumnControl();
  cmbTemplate_Class->SetItemIndex(-1);
  cmbTemplate_Fact->SetItemIndex(-1);
  if (NoCurrentObject()) return;
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  const int count = FieldCount();
  for (int i = 0; i < count; ++i) {
    const int row = g->RowCount() - 1;
    const int cls = dm->GetObjChildRefKey(MergeClass, key, FieldClassFact, i);
    const int fact = dm->GetObjChildRefKey(MergeClass, key, FieldFactFact, i);
    if (Positive(cls)) {
      g->SetCellText(ClassCol, row, ObjName(ClassOfClasses, cls));
      g->SetObjects(ClassCol + g->ColOffset(), row, cls);
    }
    if (Positive(fact)) {
      g->SetCellText(FactCol, row, ObjName(ClassOfFacts, fact));
      g->SetObjects(FactCol + g->ColOffset(), row, fact);
    }
    g->SetRowCount(row + 2);
  }
}

void TfrmMergDef::UpdateEnabled() {
  TRDataMan* dm = GetDataMan();
  const bool exists = !NoCurrentObject();
  const int key = GetObjectKey();
  const bool readOnly = FReadOnly || !FEditMode ||
                        (exists && (dm->IsObsolete(MergeClass, key) || dm->IsSystemObject(MergeClass, key, true)));
  for (TEdit* e : {edtTemplate_Name, edtDisplayName, edtObjKey, edtTemplate_LastMod, edtTemplate_Description,
                   edtTemplate_ModUser, edtTemplate_MainDoc}) {
    e->SetEnabled(exists);
    e->SetReadOnly(readOnly || e == edtObjKey || e == edtTemplate_LastMod || e == edtTemplate_ModUser);
  }
  grdTemplate->SetEnabled(exists);
  grdTemplate->SetReadOnly(readOnly);
  TResGridOptions options = grdTemplate->ResGridOptions();
  if (exists && !readOnly)
    options << goAllowMoveRows;
  else
    options >> goAllowMoveRows;
  grdTemplate->SetResGridOptions(options);
  btnTemplate_BrowseForMainDoc->SetEnabled(exists && !readOnly);
  btnTemplate_OpenMain->SetEnabled(exists && !readOnly && CanBeOpened());
}

bool TfrmMergDef::CanBeOpened() {
  if (NoCurrentObject() || IsObsoletePageActive()) return false;
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  QString doc;
  dm->GetObjStrVal(MergeClass, key, MainDocFact, doc);
  const int count = FieldCount();
  if (doc.isEmpty() || count < 1) return false;
  for (int i = 0; i < count; ++i)
    if (!Positive(dm->GetObjChildRefKey(MergeClass, key, FieldFactFact, i)) ||
        !Positive(dm->GetObjChildRefKey(MergeClass, key, FieldClassFact, i)))
      return false;
  return true;
}

// ---- Writes

bool TfrmMergDef::DataChangeControl(QObject* control) {
  Traced trace(this, "DataChangeControl");
  if (NoCurrentObject()) return true;
  TDunmoreStringGrid* g = grdTemplate;
  const int row = g->Row();
  bool done = true;
  switch (vcl::TagOf(control)) {
    case TagName: {
      if (control != edtTemplate_Name) return true;  // the tree's label edit writes itself
      const QString name = edtTemplate_Name->Text().trimmed();
      done = SetObjectText(TagName, name, 0);
      if (done && tvCurrent->Selected()) tvCurrent->Selected()->SetText(name);
      break;
    }
    case TagDisplayName: done = SetObjectText(TagDisplayName, edtDisplayName->Text(), 0); break;
    case TagDescription: done = SetObjectText(TagDescription, edtTemplate_Description->Text(), 0); break;
    case TagMainDoc:
      done = SetObjectText(TagMainDoc, edtTemplate_MainDoc->Text(), 0);
      if (done) btnTemplate_OpenMain->SetEnabled(CanBeOpened() && !edtTemplate_MainDoc->ReadOnly());
      break;
    case TagClass: {
      const int cls = ChosenKey(cmbTemplate_Class);
      if (cls <= 0 || row < 1) return true;
      const int before = CellKey(ClassCol, row);
      if (before == cls) return true;
      if (FieldOfRow(row) < 0) {
        // The empty last row: a field appended, and a new empty row below.
        if (GetDataMan()->AddTemplateItem(MergeClass, GetObjectKey()) < 0) return false;
        if (row == g->RowCount() - 1) g->SetRowCount(g->RowCount() + 1);
      } else if (before > 0) {
        g->SetCellText(FactCol, row, QString());
        g->SetObjects(FactCol + g->ColOffset(), row, 0);
        done = SetObjectText(TagFact, QString(), 0);
      }
      g->SetCellText(ClassCol, row, cmbTemplate_Class->Items().Strings(cmbTemplate_Class->ItemIndex()));
      g->SetObjects(ClassCol + g->ColOffset(), row, cls);
      done = done && SetObjectText(TagClass, QString(), cls);
      btnTemplate_OpenMain->SetEnabled(CanBeOpened() && !grdTemplate->ReadOnly());
      break;
    }
    case TagFact: {
      const int fact = ChosenKey(cmbTemplate_Fact);
      if (fact <= 0 || FieldOfRow(row) < 0) return true;
      g->SetCellText(FactCol, row, cmbTemplate_Fact->Items().Strings(cmbTemplate_Fact->ItemIndex()));
      g->SetObjects(FactCol + g->ColOffset(), row, fact);
      done = SetObjectText(TagFact, QString(), fact);
      btnTemplate_OpenMain->SetEnabled(CanBeOpened() && !grdTemplate->ReadOnly());
      break;
    }
    default: return true;
  }
  return done;
}

bool TfrmMergDef::SetObjectText(int tag, const QString& text, int value) {
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  bool done = true;
  switch (tag) {
    case TagName: {
      QString old;
      if (dm->GetObjStrValRC(MergeClass, key, NameFact, old) != 0) return true;
      QString display;
      dm->GetObjStrVal(MergeClass, key, DisplayNameFact, display);
      done = dm->SetObjVal(MergeClass, key, NameFact, 0, text);
      if (done && display == old) {
        dm->SetObjVal(MergeClass, key, DisplayNameFact, 0, text);
        const QScopedValueRollback displaying(FDisplaying, true);
        edtDisplayName->SetText(text);
      }
      break;
    }
    case TagDisplayName: done = dm->SetObjVal(MergeClass, key, DisplayNameFact, 0, text); break;
    case TagDescription:
    case TagMainDoc: {
      const int fact = tag == TagDescription ? DescriptionFact : MainDocFact;
      done = text.isEmpty() ? dm->SetNull(MergeClass, key, fact, true) : dm->SetObjVal(MergeClass, key, fact, 0, text);
      break;
    }
    case TagClass:
    case TagFact: {
      const int index = grdTemplate->Row() - 1;
      done = index >= 0 && index < FieldCount() &&
             dm->SetChildObjVal(MergeClass, key, tag == TagClass ? FieldClassFact : FieldFactFact, index, value,
                                QString());
      break;
    }
    default: return true;
  }
  if (!done) FValidationError = WriteErrorKind(ErrValue);
  return done;
}

void TfrmMergDef::ShowToolError(int kind) {
  switch (kind) {
    case ErrFact: ShowPlainAt(QStringLiteral("Error: A fact must be selected."), grdTemplate); break;
    case ErrFile: ShowPlainAt(QStringLiteral("Error: A file must be entered."), edtTemplate_MainDoc); break;
    case ErrValue: treetool::ShowPlain(QStringLiteral("Validation Error : Invalid value.")); break;
    default: break;
  }
}

bool TfrmMergDef::ValidateChanges() {
  Traced trace(this, "ValidateChanges");
  if (NoCurrentObject()) return true;
  bool ok = true;
  if (FPendingTag)
    if (QWidget* control = ActiveControl(); control && vcl::TagOf(control) == FPendingTag) {
      ok = DataChangeControl(control);
      if (ok) FPendingTag = 0;
    }
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  if (ok && dm->IsModified(MergeClass, key)) {
    FPendingTag = 0;
    QString doc;
    dm->GetObjStrVal(MergeClass, key, MainDocFact, doc);
    if (doc.isEmpty()) {
      FValidationError = ErrFile;
      ok = false;
    }
    for (int i = 0; ok && i < FieldCount(); ++i)
      if (!Positive(dm->GetObjChildRefKey(MergeClass, key, FieldFactFact, i)) ||
          !Positive(dm->GetObjChildRefKey(MergeClass, key, FieldClassFact, i))) {
        FValidationError = ErrFact;
        grdTemplate->SetCol(FactCol + grdTemplate->ColOffset());
        grdTemplate->SetRow(i + 1);
        ok = false;
      }
  }
  if (FValidationError) ShowValidationError();
  return ok;
}

// ---- Grid

bool TfrmMergDef::GridRowFocused() {
  QWidget* active = ActiveControl();
  return active && (active == grdTemplate || active == cmbTemplate_Class || active == cmbTemplate_Fact ||
                    grdTemplate->isAncestorOf(active));
}

void TfrmMergDef::AfterGridChange() {
  ShowDetails();
  UpdateOpButtons();
}

bool TfrmMergDef::DeleteField(int row) {
  const int index = FieldOfRow(row);
  if (index < 0 || CellKey(ClassCol, row) <= 0) return false;
  GetDataMan()->DeleteTemplateItem(MergeClass, GetObjectKey(), index);
  return true;
}

void TfrmMergDef::grdTemplateKeyDown(int& key) {
  if (key != DeleteKey || NoCurrentObject() || grdTemplate->ReadOnly()) return;
  const int row = grdTemplate->Row();
  if (FieldOfRow(row) < 0 || CellKey(ClassCol, row) <= 0) return;  // the empty last row: nothing to delete
  key = 0;
  const int begun = BeginUpdates(MergeClass, GetObjectKey());
  if (begun == 0) ShowDetails();
  if (begun != 1) return;
  DeleteField(row);
  AfterGridChange();
  grdTemplate->SetRow(std::min(row, grdTemplate->RowCount() - 1));
}

void TfrmMergDef::grdTemplateRowMoved(int fromIndex, int toIndex) {
  if (NoCurrentObject()) return;
  // The grid has moved its row already; the data decide what is shown.
  const int count = FieldCount();
  if (fromIndex == toIndex || fromIndex < 1 || toIndex < 1 || fromIndex > count || toIndex > count) {
    ShowDetails();
    return;
  }
  const int begun = BeginUpdates(MergeClass, GetObjectKey());
  if (begun == 1) GetDataMan()->MoveTemplateItem(MergeClass, GetObjectKey(), fromIndex, toIndex);
  AfterGridChange();
}

// ---- Open and Browse

bool TfrmMergDef::BuildMergeFieldList(QStringList* list) {
  if (!list) return false;
  list->clear();
  for (int r = 1; r < grdTemplate->RowCount(); ++r) {
    const QString cls = grdTemplate->GetCellText(ClassCol, r).trimmed();
    const QString fact = grdTemplate->GetCellText(FactCol, r).trimmed();
    if (!cls.isEmpty() && !fact.isEmpty()) *list << cls + QLatin1Char(' ') + fact;
  }
  return !list->isEmpty();
}

bool TfrmMergDef::CreateBlankMainDocFile(const QString& path) {
  QString error;
  if (mergefiles::CreateBlankMainDocFile(path, error)) return true;
  qvMessageDlg(FileNotWritten, mtError, {mbOK},
               new TQvgMsgDebug(true, FormClassName(), QStringLiteral("CreateBlankMainDocFile"), QString(), error),
               true, {FileParam}, {path});
  return false;
}

bool TfrmMergDef::CreateTemplateMergeFile(const QString& path, const QStringList& fields) {
  QString error;
  if (mergefiles::CreateTemplateMergeFile(path, fields, error)) return true;
  qvMessageDlg(FileNotWritten, mtError, {mbOK},
               new TQvgMsgDebug(true, FormClassName(), QStringLiteral("CreateTemplateMergeFile"), QString(), error),
               true, {FileParam}, {path});
  return false;
}

bool TfrmMergDef::OpenInWordProcessor(const mergefiles::TMergePaths& paths) {
  // No editor, or a broken link: the exception goes on, nothing asked, the blank document kept.
  mergeeditor::TEditorLink link(mergeeditor::SocketName());
  bool opened = false;
  try {
    opened = mergeeditor::RunSequence(link, paths);
  } catch (const mergeeditor::EEditorReported& e) {
    MessageDlg(e.Text, mtInformation, {mbOK}, 0);
  }
  MessageDlg(QStringLiteral("Press OK when finished editing and file saved"), mtCustom, {mbOK}, 0);
  if (QFile::exists(paths.BlankDoc)) QFile::remove(paths.BlankDoc);
  return opened;
}

void TfrmMergDef::btnTemplate_OpenMainClick() {
  Traced trace(this, "btnTemplate_OpenMainClick");
  vcl::TWaitCursor hourglass;
  btnTemplate_OpenMain->SetEnabled(false);
  struct Restore {
    TfrmMergDef* Form;
    ~Restore() { Form->btnTemplate_OpenMain->SetEnabled(Form->CanBeOpened() && !Form->edtTemplate_MainDoc->ReadOnly()); }
  } restore{this};
  TRDataMan* dm = GetDataMan();
  const QString docs = dm->Connection ? dm->Connection->GetDocsFolder() : QString();
  mergefiles::TMergePaths paths;
  if (!mergefiles::DerivePaths(edtTemplate_MainDoc->Text(), ProgramFolder, docs, paths)) {
    MessageDlg(QStringLiteral("Error: A file must be entered."), mtError, {mbOK}, 0);
    return;
  }
  QStringList fields;
  if (!BuildMergeFieldList(&fields)) return;
  if (!CreateBlankMainDocFile(paths.BlankDoc)) return;
  if (!CreateTemplateMergeFile(paths.DataSource, fields)) return;
  OpenInWordProcessor(paths);
}

void TfrmMergDef::btnTemplate_BrowseForMainDocClick() {
  Traced trace(this, "btnTemplate_BrowseForMainDocClick");
  if (NoCurrentObject()) return;
  const int begun = BeginUpdates(MergeClass, GetObjectKey());
  if (begun == 0) ShowDetails();
  if (begun != 1) return;
  TRDataMan* dm = GetDataMan();
  TOpenDialog dialog(this);
  dialog.FileMustExist = true;
  dialog.Filter = QStringLiteral("Main Doc files (*.doc)|*.doc|All files (*.*)|*.*");
  const QString docs = dm->Connection ? dm->Connection->GetDocsFolder() : QString();
  dialog.InitialDir = QDir(ProgramFolder).absoluteFilePath(docs);
  if (!dialog.Execute(this)) return;
  const QString chosen = dialog.FileName.trimmed();
  if (chosen.isEmpty() || !edtTemplate_MainDoc->isEnabled()) return;
  {
    const QScopedValueRollback displaying(FDisplaying, true);
    edtTemplate_MainDoc->SetText(chosen.left(255));
  }
  if (!DataChangeControl(edtTemplate_MainDoc)) ShowValidationError();
  UpdateOpButtons();
}

// ---- Display set-up

void TfrmMergDef::SetModalDisplay(int classKey, int& objKey) {
  const bool created = objKey < 1;
  TfrmMaint::SetModalDisplay(classKey, objKey);
  TRDataMan* dm = GetDataMan();
  if (!created) {
    LoadCurrentObject();
  } else {
    const QString name = NewObjectName(objKey);
    dm->SetObjVal(MergeClass, objKey, NameFact, 0, name);
    dm->SetObjVal(MergeClass, objKey, DisplayNameFact, 0, name);
    WriteNewObject(objKey, name);
    dm->SetFull(MergeClass, objKey);
    dm->SetModified(MergeClass, objKey);
    FModalObj = objKey;
  }
  FillClassList();
  ShowDetails();
}

// ---- Commands

void TfrmMergDef::ToggleObsolete() {
  Traced trace(this, "ToggleObsolete");
  if (NoCurrentObject()) return;
  if (GridRowFocused() && !IsObsoletePageActive()) {
    // Make Obsolete in the grid takes the current merge field away instead.
    const int row = grdTemplate->Row();
    if (FieldOfRow(row) < 0 || CellKey(ClassCol, row) <= 0) return;
    if (!LockStillCurrent() || NoCurrentObject()) return;
    DeleteField(row);
    AfterGridChange();
    return;
  }
  TfrmFlatObjectsMaint::ToggleObsolete();
}

QString TfrmMergDef::NewObjectName(int key) {
  return UniqueNewName(MergeClass, key, QStringLiteral("New Merge Definition %1"));
}

void TfrmMergDef::WriteNewObject(int key, const QString& name) {
  GetDataMan()->SetObjVal(MergeClass, key, DescriptionFact, 0, QStringLiteral("%1 Description").arg(name));
}

QString TfrmMergDef::CopyObjectName(int, int copy, const QString& sourceName) {
  return UniqueCopyName(MergeClass, copy, sourceName, MaxNameLength, false);
}

void TfrmMergDef::ReloadNames() {
  TRDataMan* dm = GetDataMan();
  dm->GetNames(MergeClass);
  for (int cls : {100, 56, 102, 101}) dm->LoadClassFacts(cls, false);
}

void RegisterMergeDefinitionTool() {
  RegisterToolWindow(TfrmMergDef::MergeClass, [](QObject* owner, int classKey, int tabClass, int& objKey, int mode) {
    return TfrmMaint::Create<TfrmMergDef>(owner, classKey, tabClass, objKey, {static_cast<quint8>(mode)});
  });
}
