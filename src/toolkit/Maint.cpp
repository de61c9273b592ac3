#include "src/toolkit/Maint.h"

#include "platform/vcl/MessageBoxCount.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTabBar>
#include <QResizeEvent>
#include <optional>

#include "platform/rtl/Characters.h"
#include "platform/rtl/Exception.h"
#include "platform/vcl/FieldCaption.h"
#include "src/comp/GridColumnControls.h"
#include "src/comp/QvvDateTimePicker.h"
#include "src/comp/QvStdCtrls.h"
#include "src/comp/ReadOnlyLook.h"
#include "src/data/RAdminObjList.h"
#include "src/data/RAdminObject.h"
#include "src/data/RDataMan.h"
#include "src/data/RNodeRegistry.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/shared/global/QvgNQW.h"
#include "src/toolkit/FormManager.h"
#include "src/toolkit/QvaAppMain.h"
#include "src/toolkit/TreeMarks.h"

RTL_CLASS_IMPL(TfrmMaint, TObject)

namespace {
constexpr int FactClass = 2, FactFlagsFact = 20015, FactReadOnlyFlag = 512;
constexpr int MsgNowObsolete = 41708, MsgReloaded = 41707;

// Keys that would change a field's text.
bool Edits(const QKeyEvent* key) {
  if (key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Cut)) return true;
  if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete) return true;
  const QString text = key->text();
  return !text.isEmpty() && text.at(0).isPrint() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

// The fields a window shows but does not let the user change: they look
// read-only, and a key that would change one says on the status line why not.
class TReadOnlyFields : public QObject {
 public:
  explicit TReadOnlyFields(TfrmMaint* form) : QObject(form), Form(form) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* field = qobject_cast<QWidget*>(watched);
    const QEvent::Type type = event->type();
    if (!field || field->window() != Form ||
        (type != QEvent::ReadOnlyChange && type != QEvent::EnabledChange && type != QEvent::KeyPress))
      return false;
    bool readOnly;
    if (const auto* edit = qobject_cast<QLineEdit*>(field))
      readOnly = edit->isReadOnly();
    else if (const auto* memo = qobject_cast<QPlainTextEdit*>(field))
      readOnly = memo->isReadOnly();
    else
      return false;
    if (type != QEvent::KeyPress)
      ApplyReadOnlyLook(field, readOnly, false);
    else if (readOnly && Edits(static_cast<QKeyEvent*>(event)) && !Form->NoCurrentObject())
      Form->sbMaintForm->showMessage(WhyReadOnly(field));
    return false;
  }

 private:
  QString WhyReadOnly(const QWidget* field) const {
    const int classKey = Form->GetClassKey(), objKey = Form->GetObjectKey();
    if (Form->FReadOnly) return QStringLiteral("This window shows objects only; they cannot be changed here");
    if (!Form->EditMode()) return LockToEditText;
    if (Form->IsObsolete(classKey, objKey)) return QStringLiteral("An obsolete object cannot be changed: restore it first");
    if (GetDataMan()->IsSystemObject(classKey, objKey, true))
      return QStringLiteral("A system object: this field cannot be changed");
    for (const QLabel* label : Form->findChildren<QLabel*>())
      if (label->buddy() == field) return label->text().remove(QLatin1Char('&')) + QStringLiteral(" is shown only; it cannot be changed");
    return QStringLiteral("This field is shown only; it cannot be changed");
  }

  TfrmMaint* Form;
};

TTabSheet* AddPage(TPageControl* pages, const char* name, const QString& caption) {
  auto* sheet = Named(new TTabSheet(pages), name);
  sheet->SetCaption(caption);
  sheet->SetPageControl(pages);
  return sheet;
}
}  // namespace

TfrmMaint::TfrmMaint(QObject* owner) : TfrmBaseMaint(owner) {
  setObjectName(QStringLiteral("frmMaint"));
  resize(640, 440);

  pgcMain = Named(new TPageControl(this), "pgcMain");
  TabSheet1 = AddPage(pgcMain, "TabSheet1", QStringLiteral("TabSheet1"));
  pgcListView = Named(new TPageControl(TabSheet1), "pgcListView");
  pgcListView->tabBar()->setUsesScrollButtons(false);  // the pane is as wide as its tabs
  tsCurrent = AddPage(pgcListView, "tsCurrent", QStringLiteral("Current"));
  tsObsolete = AddPage(pgcListView, "tsObsolete", QStringLiteral("Obsolete"));
  tvCurrent = Named(new TTreeViewDrag(tsCurrent), "tvCurrent");
  tvObsolete = Named(new TTreeViewDrag(tsObsolete), "tvObsolete");
  for (auto [sheet, tree] : {std::pair{tsCurrent, tvCurrent}, std::pair{tsObsolete, tvObsolete}}) {
    auto* box = new QVBoxLayout(sheet);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(tree);
    tree->setHeaderHidden(true);
  }
  pgcDetail = Named(new TPageControl(TabSheet1), "pgcDetail");
  TabSheet2 = AddPage(pgcDetail, "TabSheet2", QStringLiteral("TabSheet2"));
  scbDetailView = Named(new QScrollArea(TabSheet2), "scbDetailView");
  scbDetailView->setWidgetResizable(true);
  DetailPanel = new QWidget;
  scbDetailView->setWidget(DetailPanel);
  auto* detailBox = new QVBoxLayout(TabSheet2);
  detailBox->setContentsMargins(0, 0, 0, 0);
  detailBox->addWidget(scbDetailView);
  auto* split = new QHBoxLayout(TabSheet1);
  split->addWidget(pgcListView, 2);
  split->addWidget(pgcDetail, 3);

  pnlModal = Named(new TPanel(this), "pnlModal");
  pnlModal->setFixedHeight(41);
  btnOk = Named(new TButton(pnlModal), "btnOk");
  btnOk->SetCaption(QStringLiteral("OK"));
  btnOk->setGeometry(0, 8, 75, 25);
  btnCancel = Named(new TButton(pnlModal), "btnCancel");
  btnCancel->SetCaption(QStringLiteral("Cancel"));
  btnCancel->setGeometry(96, 8, 75, 25);
  btnCancel->SetCancel(true);
  btnOk->OnClick = [this](QObject*) { btnOKClick(); };
  btnCancel->OnClick = [this](QObject*) { btnCancelClick(); };

  sbMaintForm = Named(new QStatusBar(this), "sbMaintForm");
  auto* main = new QVBoxLayout(this);
  main->setContentsMargins(0, 0, 0, 0);
  main->setSpacing(0);
  main->addWidget(pgcMain, 1);
  main->addWidget(pnlModal);
  main->addWidget(sbMaintForm);

  WireTree(tvCurrent);
  WireTree(tvObsolete);
  // Every window's fields pass through the application: the filter takes this window's.
  qApp->installEventFilter(new TReadOnlyFields(this));
  OnActivate = [this](QObject*) { FormActivate(); };
  OnDeactivate = [this](QObject*) { FormDeactivate(); };
  OnClose = [this](QObject*, TCloseAction& action) { FormClose(action); };
  FormCreate();
}

TfrmMaint::~TfrmMaint() { NodeRegistry().ForgetOwner(this); }

bool TfrmMaint::NodeObject(const TTreeNode* node, int& classKey, int& objKey) {
  classKey = GetClassKey();
  objKey = int(node->Data());
  return classKey > 0 && objKey > 0;
}

void TfrmMaint::WireTree(TTreeViewDrag* tree) {
  // The objects this session holds locked, and those changed since the last Save, are marked.
  ShowObjectMarks(tree, [this](const TTreeNode* node) {
    int classKey = 0, objKey = 0;
    return NodeObject(node, classKey, objKey) ? TNodeObject{classKey, objKey} : TNodeObject{};
  });
  tree->OnEditing = [this](QObject*, TTreeNode*, bool&) { FLabelEditing = true; };
  tree->OnEdited = [this](QObject*, TTreeNode*, QString&) { FLabelEditing = false; };
  tree->OnChanging = [this](QObject*, TTreeNode*, bool&) { FLabelEditing = false; };
  tree->OnClick = [this](QObject*) { FLabelEditing = false; };
  tree->OnExit = [this](QObject*) { FLabelEditing = false; };
}

void TfrmMaint::FormCreate() {
  // A page control of one page shows that page without its tab bar.
  for (TPageControl* pages : {pgcMain, pgcDetail})
    if (pages->PageCount() == 1) pages->SetActivePage(pages->Pages(0));
  FFirstActivate = true;
}

void TfrmMaint::Open(int classKey, int, int& objKey, const std::vector<quint8>& modes) {
  FIgnoreCheckBoxChange = false;
  InitialiseTool();
  FReadOnly = false;
  for (quint8 mode : modes) switch (mode) {
      case mmTool:
        SetDisplay(classKey, objKey);
        FToolMode = true;
        break;
      case mmModal:
        SetModalDisplay(classKey, objKey);
        FToolMode = false;
        break;
      case mmDetails: pgcListView->SetVisible(false); break;
      default: throw Exception(QStringLiteral("Error! Opened using no known mode! (mode %1)").arg(mode));
    }
}

void TfrmMaint::SetDisplay(int, int) {
  pnlModal->SetVisible(false);
  pgcListView->SetVisible(true);
}

void TfrmMaint::SetModalDisplay(int classKey, int& objKey) {
  pnlModal->SetVisible(true);
  pgcListView->SetVisible(false);
  FModalClass = classKey;
  // A new modal object: the caller learns its key.
  if (objKey <= 0) objKey = GetDataMan()->SetModalObject(classKey, objKey);
  FModalObj = objKey;
  if (toolhost::ToolAccessRight(classKey) == 2) {
    FEditMode = true;
    StartUpdate(classKey, WholeClassKey);
  }
}

void TfrmMaint::GetTraceContext(TraceContext& context) const { context = {StaticClass(), this, 0}; }

// ---- Lock protocol

void TfrmMaint::LockRequested() {
  activateWindow();
  FEditMode = true;
  StartUpdate(GetClassKey(), WholeClassKey);
  UpdateLockButton();
  UpdateOpButtons();
}

int TfrmMaint::BeginUpdates(int classKey, int objKey) {
  FUpdateClass = FUpdateObj = 0;
  FUpdateLastUpdate = 0;
  if (!FEditMode) return 0;
  if (objKey == WholeClassKey) {
    FUpdateClass = classKey;
    return LockForUpdate(classKey, objKey);
  }
  if (objKey <= 0) return objKey == 0 || objKey == NewObjectKey ? 1 : 0;
  TRDataMan* dm = GetDataMan();
  if (!dm->ObjNotFound(classKey, objKey)) {
    FUpdateClass = classKey;
    FUpdateObj = objKey;
    FUpdateLastUpdate = dm->GetObjectLastUpdate(classKey, objKey);
  }
  if (!FToolMode) {
    if (classKey == FModalClass) FModalObj = objKey;
    // The modal lock loads the server's copy when another session saved the
    // object since it was read (the stamp of the copy shown changes):
    // answered 2, as a tool window's lock, so the window says so and shows that copy.
    const auto stamp = [list = dm->GetObjList(classKey), objKey]() -> std::optional<double> {
      const TRAdminObject* o = list ? list->FindObject(objKey) : nullptr;
      return o && o->Full ? std::optional<double>(o->LastUpdate) : std::nullopt;
    };
    const std::optional<double> before = stamp();
    if (dm->SetModalObject(classKey, objKey) <= 0) return 0;
    return before && stamp() != before ? 2 : 1;
  }
  return LockForUpdate(classKey, objKey);
}

int TfrmMaint::LockForUpdate(int classKey, int objKey) {
  return GetDataMan()->LockObjectEx(classKey == 0 ? GetClassKey() : classKey, objKey);
}

bool TfrmMaint::StartUpdate(int classKey, int objKey) {
  const int r = BeginUpdates(classKey, objKey);
  if (r == 2) {
    TraceContext context;
    GetTraceContext(context);
    QvgTrace()->WriteMsg(
        QStringLiteral("BeginUpdates: warning BeginUpdates call that discards outdated state of object"), context);
  }
  return r == 1 || r == 2;
}

void TfrmMaint::ReloadObject(int classKey, int objKey, bool showMessage) {
  TRDataMan* dm = GetDataMan();
  dm->GetFullObject(classKey, objKey, true, false);
  if (showMessage)
    qvMessageDlg(dm->IsObsolete(classKey, objKey) ? MsgNowObsolete : MsgReloaded, mtWarning, {mbOK}, nullptr, false);
}

void TfrmMaint::ClassLocked(int classKey) {
  if (FToolMode && classKey == FUpdateClass) DisplayDetails();
}

void TfrmMaint::CommitComplete() {
  FEditMode = false;
  FPendingTag = 0;
  UpdateLockButton();
}

void TfrmMaint::CancelComplete() { CommitComplete(); }

void TfrmMaint::UpdateLockButton() { toolhost::SetLockButton2(FEditMode); }

// ---- Edit protocol

void TfrmMaint::ChangeRefused() {
  // Without the lock the change is taken back: say so rather than drop the keys without a word.
  if (!FEditMode) sbMaintForm->showMessage(LockToEditText);
  DisplayDetails();
}

void TfrmMaint::SayRefusal(const QString& reason) {
  FRefusalSaid = reason;
  sbMaintForm->showMessage(FRefusalSaid);
}

void TfrmMaint::ValueWritten() {
  if (FRefusalSaid.isEmpty()) return;
  if (sbMaintForm->currentMessage() == FRefusalSaid) sbMaintForm->clearMessage();
  FRefusalSaid.clear();
}

QString TfrmMaint::RefusalReason() const {
  return !FRefusalSaid.isEmpty() && sbMaintForm->currentMessage() == FRefusalSaid ? FRefusalSaid : QString();
}

void TfrmMaint::AllControlOnChange(QObject* sender) {
  if (FDisplaying || NoCurrentObject() || FPendingTag == vcl::TagOf(sender)) return;
  if (!StartUpdate(GetClassKey(), GetObjectKey())) {
    ChangeRefused();  // the typed change is taken back
    return;
  }
  FPendingTag = NoCurrentObject() ? 0 : vcl::TagOf(sender);
}

void TfrmMaint::AllControlOnExit(QObject* sender) {
  if (FPendingTag != vcl::TagOf(sender)) {
    FPendingTag = 0;
  } else if (DataChangeControl(sender)) {
    FPendingTag = 0;
    ValueWritten();
  } else {
    ReportRefusal();
    // A grid's cell editor: the grid keeps the cell's value.
    if (auto* widget = qobject_cast<QWidget*>(sender)) gridctl::TControlWatch::NoteRefused(widget);
    DisplayDetails();
    if (auto* control = dynamic_cast<TControl*>(sender); control && control->CanFocus()) control->SetFocus();
  }
  UpdateOpButtons();
}

void TfrmMaint::AllControlModifyOnChange(QObject* sender) {
  if (FIgnoreCheckBoxChange && dynamic_cast<TCheckBox*>(sender)) return;
  if (!FDisplaying && !NoCurrentObject()) {
    if (!StartUpdate(GetClassKey(), GetObjectKey())) {
      ChangeRefused();
      return;
    }
    if (NoCurrentObject()) {
      FPendingTag = 0;
    } else {
      FPendingTag = vcl::TagOf(sender);
      if (DataChangeControl(sender)) {
        FPendingTag = 0;
        ValueWritten();
      } else {
        ReportRefusal();
      }
    }
  }
  UpdateOpButtons();
}

bool TfrmMaint::TextCarried(const QString& text, QWidget* field) {
  const QString why = TQvgNQW::UncarriedRefusal(text, FieldCaption(field), false);
  if (why.isEmpty()) return true;
  qvMessageDlgText(why, mtError, {mbOK}, 0, nullptr);
  return false;
}

namespace {

// Puts a text typed back into its field (an edit or a memo).
void PutBackTyped(QWidget* control, const QString& text) {
  if (auto* edit = qobject_cast<QLineEdit*>(control))
    edit->setText(text);
  else
    gridctl::SetControlText(control, text, true);
}

}  // namespace

void TfrmMaint::NoteRefused(int tag, const QString& text) {
  FRefusedTag = tag;
  FRefusedText = text;
}

bool TfrmMaint::HoldsRefusedValue() {
  if (FRefusedTag == 0 || FPendingTag != FRefusedTag || NoCurrentObject()) return false;
  QWidget* active = ActiveControl();
  return active && vcl::TagOf(active) == FRefusedTag && gridctl::ControlText(active, true) == FRefusedText;
}

void TfrmMaint::ReportRefusal() {
  if (auto* control = qobject_cast<QWidget*>(PendingControl()); control && FPendingTag != 0)
    NoteRefused(FPendingTag, gridctl::ControlText(control, true));
  // The box deactivates the window; FormDeactivate writes nothing while a box is up.
  ShowValidationError();
}

bool TfrmMaint::ValidateChanges() {
  if (NoCurrentObject() || FPendingTag == 0) return true;
  QWidget* active = ActiveControl();
  return !active || DataChangeControl(active);
}

bool TfrmMaint::WriteTyping() {
  if (!TfrmBaseMaint::WriteTyping()) return false;
  if (NoCurrentObject() || FPendingTag == 0) return true;
  QObject* control = PendingControl();
  if (!control) return true;
  if (!DataChangeControl(control)) {
    ReportRefusal();
    return false;
  }
  FPendingTag = 0;
  ValueWritten();
  UpdateOpButtons();
  return true;
}

// ---- Operation buttons

void TfrmMaint::UpdateOpButtons() {
  // Rows: tree focused obsolete, tree current, other obsolete, other current;
  // columns: created, modified, unchanged.
  static constexpr quint16 Masks[4][3] = {{834, 866, 802}, {970, 1002, 938}, {846, 878, 814}, {990, 1022, 958}};
  quint16 mask;
  if (!FEditMode) {
    mask = obCopy | obExit | obRefresh;
  } else if (!FToolMode) {
    mask = obCut | obCopy | obPaste;
  } else if (NoCurrentObject()) {
    mask = obNew | obExit | obRefresh;
  } else {
    TRDataMan* dm = GetDataMan();
    const int classKey = GetClassKey(), objKey = GetObjectKey();
    const bool treeFocused = dynamic_cast<TTreeView*>(ActiveControl()) && !FLabelEditing;
    const bool obsolete = IsObsolete(classKey, objKey);
    const int row = (treeFocused ? 0 : 2) + (obsolete ? 0 : 1);
    const int state = row + 1;
    if (HasCustomOpButtons(state, classKey, objKey))
      mask = CustomOpButtons(state, classKey, objKey);
    else
      mask = Masks[row][dm->IsCreated(classKey, objKey) ? 0 : IsCurrentModified() ? 1 : 2];
    if (state == 2 && dm->IsSystemObject(classKey, objKey, true)) mask &= ~(obRecycle | obRename);
  }
  mask = (mask | AddedOpButtons()) & ~RemovedOpButtons();
  FOpButtons = mask;
  toolhost::EnableOpButtons(mask);
  EnablePopup(mask);
}

void TfrmMaint::New() { activateWindow(); }
void TfrmMaint::ControlRecycling() { activateWindow(); }
void TfrmMaint::Rename() { activateWindow(); }

// ---- Objects through the data manager

bool TfrmMaint::NoCurrentObject() { return ObjNotFound(GetClassKey(), GetObjectKey()); }
bool TfrmMaint::ObjNotFound(int classKey, int objKey) { return GetDataMan()->ObjNotFound(classKey, objKey); }
bool TfrmMaint::IsObsolete(int classKey, int objKey) { return GetDataMan()->IsObsolete(classKey, objKey); }
bool TfrmMaint::IsCurrentModified() { return GetDataMan()->IsModified(GetClassKey(), GetObjectKey()); }

void TfrmMaint::LoadCurrentObject() {
  if (!NoCurrentObject()) GetDataMan()->GetFullObject(GetClassKey(), GetObjectKey(), false, false);
}

int TfrmMaint::CreateNewObject(int classKey) {
  return FToolMode ? GetDataMan()->NewObject(classKey) : GetDataMan()->SetModalObject(classKey, 0);
}

void FitDateTimeField(QWidget* field) {
  field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("30 May 2026 23:58:58")) + 12);
}

bool TfrmMaint::IsFactReadOnly(int factKey) {
  return (GetDataMan()->GetObjIntVal(FactClass, factKey, FactFlagsFact) & FactReadOnlyFlag) != 0;
}

void TfrmMaint::ShowErrorMessage(const QString& text) {
  if (!text.isEmpty()) MessageDlg(text, mtError, {mbOK}, 0);
}

// ---- Trees

TTreeViewDrag* TfrmMaint::GetTree(int, bool obsolete) { return obsolete ? tvObsolete : tvCurrent; }

bool TfrmMaint::IsObsoletePageActive() { return pgcListView->ActivePage() != tsCurrent; }

TTreeViewDrag* TfrmMaint::GetActiveTree() { return IsObsoletePageActive() ? tvObsolete : tvCurrent; }

TTreeNode* TfrmMaint::AddNodeSorted(TTreeView* tree, TTreeNode* parent, TItemObject data, const QString& text) {
  if (!tree && parent) tree = parent->TreeView();
  tree->Items().BeginUpdate();
  TTreeNode* node = tree->Items().AddChildObjectSorted(parent, text, data);
  tree->Items().EndUpdate();
  return node;
}

TTreeNode* TfrmMaint::GetNeighbourNode(TTreeNode* node) {
  if (!node) return nullptr;
  if (TTreeNode* n = node->GetNextSibling()) return n;
  if (TTreeNode* n = node->GetPrevSibling()) return n;
  if (TTreeNode* n = node->GetPrevVisible()) return n;
  return node->GetNextVisible();
}

TTreeNode* TfrmMaint::MoveNode(TTreeNode* node, TTreeNode* target) {
  TTreeNode* added = AddNodeSorted(target ? target->TreeView() : node->TreeView(), target, node->Data(), node->Text());
  if (node == FCurrentNode) {
    FCurrentNode = GetNeighbourNode(node);
    if (FCurrentNode) SelectNode(FCurrentNode, false);
  }
  // The node and its children go: their ids must not find them any more.
  for (TTreeNode* n : node->Branch()) NodeRegistry().ForgetNode(this, n);
  node->Delete();
  return added;
}

QString TfrmMaint::UniqueNewName(int objClass, int key, const QString& pattern, const QString& numberFormat) {
  for (int n = 1;; ++n) {
    const QString name = pattern.arg(n == 1 ? QString() : numberFormat.arg(n)).trimmed();
    if (GetDataMan()->IsNameUnique(objClass, key, name)) return name;
  }
}

QString TfrmMaint::UniqueCopyName(int objClass, int key, const QString& sourceName, int maxLength, bool tellCut) {
  bool cut = false;
  QString name;
  for (int n = 1;; ++n) {
    name = (n == 1 ? QStringLiteral("Copy of %1").arg(sourceName)
                   : QStringLiteral("Copy %1 of %2").arg(n).arg(sourceName))
               .trimmed();
    if (rtl::CharacterCount(name) > maxLength) {
      name = rtl::LeftCharacters(name, maxLength);
      cut = true;
    }
    if (GetDataMan()->IsNameUnique(objClass, key, name)) break;
  }
  if (cut && tellCut)
    MessageDlg(QStringLiteral("Copied name is more than maximum allowed characters. It has been truncated to %1 "
                              "characters.")
                   .arg(maxLength),
               mtInformation, {mbOK}, 0);
  return name;
}

void TfrmMaint::SelectNode(TTreeNode* node, bool makeVisible) {
  if (!node) return;
  node->TreeView()->SetSelected(node);
  if (makeVisible) node->MakeVisible();
}

void TfrmMaint::ShowObjectPage(int classKey, int objKey) {
  const bool obsolete = IsObsolete(classKey, objKey);
  if (obsolete != IsObsoletePageActive()) pgcListView->SetActivePage(obsolete ? tsObsolete : tsCurrent);
}

TTreeNode* TfrmMaint::FindNode(int classKey, int objKey) {
  const int id = GetDataMan()->GetObjectNode(classKey, objKey, 0);
  return static_cast<TTreeNode*>(NodeRegistry().FindOwned(id, this));
}

void TfrmMaint::FillObjectCombo(QWidget* control, int classKey, const TObjectFilter& filter, bool addNull,
                                bool addNew) {
  TComboBox* combo = dynamic_cast<TComboBox*>(control);
  if (auto* zoom = dynamic_cast<tZoomButton*>(control)) combo = zoom->Combo();
  if (!combo) return;
  TRDataMan* dm = GetDataMan();
  dm->GetNames(classKey);
  TComboItems items = combo->Items();
  items.Clear();
  if (addNull) items.AddObject(QString(), NullInteger);
  if (addNew) items.AddObject(QStringLiteral("<new>"), 0);
  int cursor = 0;
  dm->ObjIterInit(classKey, cursor);
  while (dm->ObjIterNext(classKey, cursor)) {
    if (filter && !filter(classKey, cursor)) continue;
    QString name;
    dm->GetObjectName(classKey, cursor, name);
    items.AddObject(name, cursor);
  }
}

// ---- Modal window

void TfrmMaint::ModalAccept() { GetDataMan()->ModalAccept(GetClassKey()); }

void TfrmMaint::ModalCancel() {
  if (!NoCurrentObject() && FPendingTag != 0 && ActiveControl()) FPendingTag = 0;
  GetDataMan()->ModalCancel(GetClassKey());
}

void TfrmMaint::btnOKClick() {
  if (FReadOnly) {
    SetModalResult(mrCancel);
  } else if (ValidateChanges()) {
    ModalAccept();
    SetModalResult(mrOk);
  }
}

void TfrmMaint::btnCancelClick() {
  ModalCancel();
  SetModalResult(mrAbort);
}

void TfrmMaint::resizeEvent(QResizeEvent* event) {
  TfrmBaseMaint::resizeEvent(event);
  FormResize();
}

void TfrmMaint::FormResize() {
  if (!pnlModal->Visible()) return;
  btnOk->move((width() + btnOk->x() - btnCancel->x() - btnCancel->width()) / 2, btnOk->y());
  btnCancel->move(btnOk->x() + btnOk->width() + 21, btnCancel->y());
}

// ---- Closing and activation

void TfrmMaint::FormClose(TCloseAction& action) {
  action = caFree;
  const int result = ModalResult();
  if (result == mrCancel) {
    ModalCancel();
    return;
  }
  if (result != mrNone) return;
  // The program's end closes the window whatever is pending; else what is typed is written first, as Save
  // writes it: refused, the window stays open with the text to mend.
  if (ApplicationTerminated() || (WriteTyping() && ValidateChanges())) {
    if (FManager) {
      toolhost::SetActiveConfigTool(nullptr);
      FManager->FormClosed(this);
    }
  } else {
    action = caNone;
  }
}

void TfrmMaint::FormActivate() {
  TfrmBaseMaint::FormActivate();
  if (FToolMode) toolhost::SetActiveConfigTool(this);
  if (FFirstActivate) {
    if (tvCurrent->CanFocus()) tvCurrent->SetFocus();
    FFirstActivate = false;
  }
}

void TfrmMaint::FormDeactivate() {
  // A pending change is written through the exit handler of its control; not when a message box
  // (a refusal of that very change, say) took the focus: the user has not left the control. Nor a value
  // refused and left as it was: the refusal was said, and going to another window is not leaving the field.
  QWidget* active = ActiveControl();
  if (!active || vcl::MessageBoxShowing() || MendingTypedValue() || HoldsRefusedValue()) return;
  if (auto* zoom = dynamic_cast<tZoomButton*>(active->parentWidget())) active = zoom;
  auto* control = dynamic_cast<TControl*>(active);
  if (!control) return;
  const QPointer<QWidget> field = active;
  const int tag = FPendingTag;
  const QString typed = gridctl::ControlText(active, true);
  control->DoExit();
  // Refused, the field keeps what was typed for mending (a tool's refusal shows the stored details).
  if (tag == 0 || FPendingTag != tag || !field || gridctl::ControlText(field, true) == typed) return;
  {
    const QScopedValueRollback displaying(FDisplaying, true);
    PutBackTyped(field, typed);
  }
  NoteRefused(tag, gridctl::ControlText(field, true));
}

void TfrmMaint::RefreshUnlessMending() {
  // Nor when a value typed is not stored (leaving the window wrote what it could, so it was refused): a
  // refresh would show the stored value over it.
  if (!BackFromMessageBox() && !MendingTypedValue() && (NoCurrentObject() || FPendingTag == 0)) RefreshOnActivation();
}

bool TfrmMaint::MendingTypedValue() {
  QWidget* active = ActiveControl();
  TQvvDateTimePicker* picker = PickerOf(active);
  return (picker && picker->Typing()) || !UncarriedFieldRefusal(active).isEmpty();
}

TraceContext ContextOf(const TfrmMaint* w) {
  TraceContext context;
  w->GetTraceContext(context);
  return context;
}
