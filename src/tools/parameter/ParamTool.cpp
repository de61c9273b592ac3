#include "src/tools/parameter/ParamTool.h"

#include <QApplication>
#include <QGridLayout>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QShortcut>

#include "platform/rtl/TypedText.h"
#include "platform/vcl/Dialogs.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/AdminEnums.h"
#include "src/data/RAdminObject.h"
#include "src/data/RDataMan.h"
#include "src/data/RNodeRegistry.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/toolkit/DetailMouseFilter.h"
#include "src/toolkit/FlatDetailFields.h"
#include "src/toolkit/QvaCategories.h"

// The window: controls, trees, details and the commands. The writes and the
// checks are in ParamToolEdit.cpp.

using namespace param;

namespace {
constexpr int UserClass = 56;
constexpr int ClassClass = 1, SearchClass = 7;
constexpr double InfiniteDate = 10000000;
}  // namespace

TfrmParam::TfrmParam(QObject* owner) : TfrmFlatObjectsMaint(owner, {ParamClass, NameFact, DisplayName}) {
  Traced trace(this, "FormCreate");
  FUndoAnswerWhenRefused = false;
  setObjectName(QStringLiteral("frmParam"));
  SetCaption(QStringLiteral("Parameter Tool"));
  HelpContext = 10008;
  TabSheet1->SetCaption(QStringLiteral("Parameter"));
  TabSheet2->SetCaption(QStringLiteral("Detail"));

  QWidget* p = DetailPanel;
  auto edit = [&](const char* name) { return Named(new TEdit(p), name); };
  auto combo = [&](const char* name) {
    auto* c = Named(new TQvComboBox(p), name);
    c->SetSorted(true);
    c->SetStyle(csDropDownList);
    return c;
  };
  auto check = [&](const char* name, const char* caption) {
    auto* c = Named(new TCheckBox(p), name);
    c->SetCaption(QString::fromLatin1(caption));
    return c;
  };
  const TFlatDetailFields fields(
      p, {.Name = "edtParamName", .Description = "edtParamDesc", .LastModified = "edtLastModified"});
  fields.Take(edtParamName, edtDisplayName, edtParamDesc, edtObjKey, edtLastModified, edtLastModUser, lblLastModified);
  FDateLabel = lblLastModified;
  cmbParamIMeth = combo("cmbParamIMeth");
  cmbFactType = combo("cmbFactType");
  cmbParamRefC = combo("cmbParamRefC");
  memParamExpr = Named(new TMemo(p), "memParamExpr");
  memParamExpr->setMinimumHeight(56);
  edtVersion = edit("edtVersion");
  edtVersion->SetReadOnly(true);
  lbxCategories = Named(new TQvListBox(p), "lbxCategories");
  lbxCategories->setMaximumHeight(70);
  btnEditCateg = Named(new TButton(p), "btnEditCateg");
  btnEditCateg->SetCaption(QStringLiteral("Edit categories"));
  lblExpression = NewLabel(p, QStringLiteral("Expression"));

  lblObsolete = NewLabel(p, QStringLiteral("Obsoleted Date"));
  edtObsolete = edit("edtObsolete");
  edtRefClass = edit("edtRefClass");
  for (TEdit* e : {edtObsolete, edtRefClass}) e->SetReadOnly(true);
  chkValidate = check("chkValidate", "Validate Data");
  chkValidate->SetChecked(true);
  chkLocked = check("chkLocked", "Class Locked");
  chkModified = check("chkModified", "Modified");
  chkCreated = check("chkCreated", "Created");
  chkObsolete = check("chkObsolete", "Obsolete");
  for (TCheckBox* c : {chkLocked, chkModified, chkCreated, chkObsolete}) c->setAttribute(Qt::WA_TransparentForMouseEvents);
  lblIconMode = NewLabel(p, QStringLiteral("Icon Modal Mode Test"));
  lblIconMode->setCursor(Qt::PointingHandCursor);
  tZoomButton1 = Named(new tZoomButton(p), "tZoomButton1");

  // ---- Layout: labels left of their controls.
  auto* grid = new QGridLayout(p);
  int row = 0;
  auto put = [&](const QString& label, QWidget* w) { fields.Put(grid, row, label, w); };
  put(QStringLiteral("Name"), edtParamName);
  put(QStringLiteral("Display Name"), edtDisplayName);
  put(QStringLiteral("Entry Text"), edtParamDesc);
  put(QStringLiteral("Fact Type"), cmbFactType);
  put(QStringLiteral("Reference Class"), cmbParamRefC);
  put(QStringLiteral("Parameter Type"), cmbParamIMeth);
  grid->addWidget(lblExpression, row, 0, Qt::AlignTop);
  grid->addWidget(memParamExpr, row++, 1);
  fields.PutKey(grid, row);
  put(QStringLiteral("Version"), edtVersion);
  {
    auto* categories = new QHBoxLayout;
    categories->addWidget(lbxCategories, 1);
    categories->addWidget(btnEditCateg, 0, Qt::AlignTop);
    grid->addWidget(NewLabel(p, QStringLiteral("Categories")), row, 0, Qt::AlignTop);
    grid->addLayout(categories, row++, 1);
  }
  grid->addWidget(lblObsolete, row, 0);
  {
    auto* line = new QHBoxLayout;
    line->addWidget(edtObsolete, 1);
    line->addWidget(edtRefClass);
    grid->addLayout(line, row++, 1);
  }
  {
    auto* boxes = new QGridLayout;
    int i = 0;
    for (TCheckBox* c : {chkValidate, chkLocked, chkModified, chkCreated, chkObsolete}) boxes->addWidget(c, i / 3, i % 3), ++i;
    grid->addLayout(boxes, row++, 1);
  }
  grid->addWidget(lblIconMode, row, 0);
  grid->addWidget(tZoomButton1, row++, 1);
  grid->setRowStretch(row, 1);
  grid->setColumnStretch(1, 1);
  grid->setColumnMinimumWidth(0, 110);
  edtRefClass->setMaximumWidth(90);
  edtLastModified->setMinimumWidth(130);
  // The details need more room than the trees.
  if (auto* split = qobject_cast<QBoxLayout*>(TabSheet1->layout())) {
    split->setStretch(0, 1);
    split->setStretch(1, 2);
  }

  // ---- Tags: the field each control writes.
  tvCurrent->SetTag(1);
  UseNameEdit(edtParamName, 1);
  edtParamName->SetTag(1);
  edtDisplayName->SetTag(2);
  edtParamDesc->SetTag(3);
  cmbParamIMeth->SetTag(4);
  cmbFactType->SetTag(5);
  cmbParamRefC->SetTag(6);
  memParamExpr->SetTag(7);
  lbxCategories->SetTag(8);

  // ---- Events
  for (TEdit* e : {edtParamName, edtDisplayName, edtParamDesc}) {
    e->OnChange = [this](QObject* s) { AllControlOnChange(s); };
    e->OnExit = [this](QObject* s) { AllControlOnExit(s); };
  }
  memParamExpr->OnChange = [this](QObject* s) { AllControlOnChange(s); };
  memParamExpr->OnExit = [this](QObject* s) { AllControlOnExit(s); };
  for (TQvComboBox* c : {cmbParamIMeth, cmbFactType, cmbParamRefC}) {
    c->OnChange = [this](QObject* s) { AllControlOnChange(s); };
    c->OnExit = [this](QObject* s) { AllControlOnExit(s); };
  }
  for (TControl* c : std::initializer_list<TControl*>{edtParamName, edtDisplayName, edtParamDesc, cmbParamIMeth,
                                                      cmbFactType, cmbParamRefC, memParamExpr, lbxCategories})
    c->OnEnter = [this](QObject*) { UpdateOpButtons(); };
  btnEditCateg->OnClick = [this](QObject*) { btnEditCategClick(); };
  chkValidate->OnClick = [this](QObject*) { FValidate = chkValidate->Checked(); };
  tZoomButton1->OnButtonClick = [this](QObject*) { ZoomButtonClick(); };
  lblIconMode->installEventFilter(this);
  // The diagnostics: Ctrl+Alt and a double click on the details, or the keys.
  // (The panel fills the scroll box: an event it leaves unhandled must not reach a second filter.)
  DetailPanel->installEventFilter(new TDetailMouseFilter(
      this, [this](Qt::KeyboardModifiers keys) { FMouseModifiers = keys; },
      [this] {
        const Qt::KeyboardModifiers both = Qt::ControlModifier | Qt::AltModifier;
        if ((QApplication::keyboardModifiers() & both) == both || (FMouseModifiers & both) == both)
          ShowDiagnostics(!FDiagnostics);
      }));
  auto* diagnostics = new QShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D), this);
  connect(diagnostics, &QShortcut::activated, this, [this] { ShowDiagnostics(!FDiagnostics); });

  for (TTreeViewDrag* tree : {tvCurrent, tvObsolete}) {
    tree->OnChanging = [this](QObject*, TTreeNode*, bool& allow) {
      Traced trace(this, "tvCurrentChanging");
      FLabelEditing = false;
      ShowClassLocked();
      if (!FFilling && !TreeChangeAllowed()) allow = false;
    };
  }
  pgcListView->OnChanging = [this](QObject*, bool& allow) {
    Traced trace(this, "pgcListViewChanging");
    ShowClassLocked();
    if (!TreeChangeAllowed()) allow = false;
  };
  pgcListView->OnChange = [this](QObject*) {
    Traced trace(this, "pgcListViewChange");
    FillFactTypes();
    ShowDateCaption(IsObsoletePageActive());
    tvCurrentChange(GetActiveTree()->Selected());
    UpdateOpButtons();
  };
  pgcMain->OnChanging = [this](QObject*, bool& allow) {
    if (!TreeChangeAllowed()) allow = false;
  };

  // ---- Starting values
  GetDataMan()->GetNames(ParamClass);
  ShowDiagnostics(false);
  resize(760, 540);
}

void TfrmParam::InitialiseTool() {
  const QFont font = GlobalFont();
  for (QWidget* w : std::initializer_list<QWidget*>{edtDisplayName, edtParamDesc, memParamExpr}) w->setFont(font);
}

bool TfrmParam::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lblIconMode && event->type() == QEvent::MouseButtonRelease) {
    ZoomButtonClick();
    return true;
  }
  return TfrmFlatObjectsMaint::eventFilter(watched, event);
}

void TfrmParam::ShowDiagnostics(bool show) {
  FDiagnostics = show;
  for (QWidget* w : std::initializer_list<QWidget*>{lblObsolete, edtObsolete, edtRefClass, chkValidate, chkLocked,
                                                  chkModified, chkCreated, chkObsolete, lblIconMode, tZoomButton1})
    w->setVisible(show);
}

void TfrmParam::ZoomButtonClick() {
  IRMainWindowServices* host = ToolHost();
  if (!host) return;
  const int i = tZoomButton1->ItemIndex();
  const int key = i < 0 ? 0 : static_cast<int>(tZoomButton1->Items().Objects(i));
  host->CreateConfigToolExt2(IconClass, key, 0, {});
}

void TfrmParam::ShowClassLocked() { chkLocked->SetChecked(GetDataMan()->IsClassLocked(ParamClass)); }

// ---- Values

int TfrmParam::IntOf(int fact) { return NoCurrentObject() ? 0 : GetDataMan()->GetObjIntVal(ParamClass, Key(), fact); }

QString TfrmParam::TextOf(int fact) {
  QString text;
  if (!NoCurrentObject()) GetDataMan()->GetObjStrVal(ParamClass, Key(), fact, text);
  return text;
}

int TfrmParam::RefClassOf(int key) {
  const int v = GetDataMan()->GetObjRefKey(ParamClass, key, RefClass);
  return v < 1 ? 0 : v;
}

bool TfrmParam::IsInternal() { return cmbParamIMeth->Text() == QLatin1String(ParameterTypeNames[Internal]); }

bool TfrmParam::IsReferenceClassAllowed(int classKey) {
  return classKey == ClassClass || classKey == SearchClass || (classKey > 0 && GetDataMan()->IsClassFactBased(classKey));
}

int TfrmParam::ItemIndexOfObject(TComboBox* combo, int value) { return combo->Items().IndexOfObject(value); }

// ---- Item lists

void TfrmParam::FillFactTypes() {
  const QScopedValueRollback displaying(FDisplaying, true);
  cmbFactType->Items().Clear();
  for (int code = 1; code <= ReferenceType; ++code)
    if (code != 5) cmbFactType->Items().AddObject(QString::fromLatin1(FactTypeNames[size_t(code)]), code);
  const bool currentPage = !IsObsoletePageActive();
  TRDataMan* dm = GetDataMan();
  FillObjectCombo(
      cmbParamRefC, ClassClass,
      [dm, currentPage](int classKey, int key) {
        if (currentPage && dm->IsObsolete(classKey, key)) return false;
        return IsReferenceClassAllowed(key);
      },
      true, false);
}

void TfrmParam::FillInputMethods(int method) {
  const QScopedValueRollback displaying(FDisplaying, true);
  cmbParamIMeth->Items().Clear();
  if (method > ByExpression) {
    cmbParamIMeth->Items().AddObject(QLatin1String(ParameterTypeNames[Internal]), Internal);
    return;
  }
  for (int m : {Input, ByExpression}) cmbParamIMeth->Items().AddObject(QLatin1String(ParameterTypeNames[size_t(m)]), m);
}

// ---- Trees

void TfrmParam::FillListView() {
  tZoomButton1->Items().Clear();
  TfrmFlatObjectsMaint::FillListView();
  tZoomButton1->Items().AddObject(QStringLiteral("<new>"), 0);
}

bool TfrmParam::TreeChangeAllowed() {
  if (NoCurrentObject() || (!FPendingTag && !IsCurrentModified())) return true;
  if (ValidateChanges() || !FValidate) return true;
  ShowValidationError();
  return false;
}

// ---- Details

void TfrmParam::ShowDetails() {
  TRDataMan* dm = GetDataMan();
  const QScopedValueRollback displaying(FDisplaying, true);
  ShowClassLocked();
  if (NoCurrentObject()) {
    for (TEdit* e : {edtParamName, edtDisplayName, edtParamDesc, edtObjKey, edtLastModified, edtLastModUser,
                     edtVersion, edtObsolete, edtRefClass})
      e->SetText(QString());
    memParamExpr->SetText(QString());
    for (TQvComboBox* c : {cmbParamIMeth, cmbFactType, cmbParamRefC}) c->SetItemIndex(-1);
    for (TCheckBox* c : {chkModified, chkCreated, chkObsolete}) c->SetChecked(false);
    lbxCategories->Clear();
    UpdateControlStates();
    return;
  }
  const int key = Key();
  FillInputMethods(IntOf(InputMethod));
  if (cmbFactType->Items().Count() == 0) FillFactTypes();
  const QString name = TextOf(NameFact);
  edtParamName->SetText(name);
  if (FCurrentNode && FToolMode) FCurrentNode->SetText(name);
  edtDisplayName->SetText(TextOf(DisplayName));
  edtParamDesc->SetText(TextOf(EntryText));
  // A default in the user's form; stored, it has the form every locale reads alike.
  memParamExpr->SetText(IntOf(InputMethod) == Input ? ShownDefaultText(IntOf(FactType), TextOf(Expression))
                                                    : TextOf(Expression));
  cmbParamIMeth->SetItemIndex(ItemIndexOfObject(cmbParamIMeth, IntOf(InputMethod)));
  cmbFactType->SetItemIndex(ItemIndexOfObject(cmbFactType, IntOf(FactType)));
  const int refClass = RefClassOf(key);
  cmbParamRefC->SetItemIndex(ItemIndexOfObject(cmbParamRefC, refClass > 0 ? refClass : NullInteger));
  edtObjKey->SetText(QString::number(key));
  ShowLastModified(key, edtLastModified, ObsoleteDate, LastModified);
  const int user = dm->GetObjRefKey(ParamClass, key, ModUser);
  if (user >= 1) dm->GetNames(UserClass);
  edtLastModUser->SetText(user >= 1 ? UserLogin(user) : QString());
  edtVersion->SetText(TextOf(Version));
  FillCategoryListBox(lbxCategories, ParamClass, key);
  ShowDiagnosticValues();
  UpdateControlStates();
}

void TfrmParam::ShowDiagnosticValues() {
  TRDataMan* dm = GetDataMan();
  const int key = Key();
  if (dm->IsNull(ParamClass, key, ObsoleteDate)) {
    edtObsolete->SetText(QStringLiteral("<Null>"));
  } else if (dm->GetObjDblVal(ParamClass, key, ObsoleteDate) >= InfiniteDate) {
    edtObsolete->SetText(QStringLiteral("<Infinite Date>"));
  } else {
    edtObsolete->SetText(TextOf(ObsoleteDate));
  }
  const int refClass = RefClassOf(key);
  edtRefClass->SetText(refClass > 0 ? QString::number(refClass) : QString());
  chkModified->SetChecked(dm->IsModified(ParamClass, key));
  chkCreated->SetChecked(dm->IsCreated(ParamClass, key));
  chkObsolete->SetChecked(dm->IsObsolete(ParamClass, key));
}

void TfrmParam::UpdateControlStates() {
  const bool shown = !NoCurrentObject();
  const int key = shown ? Key() : 0;
  TRDataMan* dm = GetDataMan();
  const bool lockedOut = FReadOnly || !FEditMode || (shown && dm->IsObsolete(ParamClass, key));
  const bool system = shown && dm->IsSystemObject(ParamClass, key, true);
  const bool internal = IsInternal();
  lblExpression->SetCaption(cmbParamIMeth->Text() == QLatin1String(ParameterTypeNames[Input])
                                ? QStringLiteral("Default Value")
                                : QStringLiteral("Expression"));
  for (QWidget* w : std::initializer_list<QWidget*>{edtParamName, memParamExpr, cmbParamIMeth, cmbFactType,
                                                  edtParamDesc, edtDisplayName, lbxCategories})
    w->setEnabled(shown);
  cmbParamRefC->setEnabled(shown && cmbFactType->Text() == QLatin1String(FactTypeNames[ReferenceType]));
  btnEditCateg->setEnabled(shown && !lockedOut);
  const bool fixed = lockedOut || system || internal;
  edtParamName->SetReadOnly(fixed);
  memParamExpr->SetReadOnly(fixed);
  for (TQvComboBox* c : {cmbParamIMeth, cmbFactType, cmbParamRefC}) c->SetReadOnly(fixed);
  edtParamDesc->SetReadOnly(lockedOut);
  edtDisplayName->SetReadOnly(lockedOut);
  lbxCategories->SetReadOnly(lockedOut);
  for (TEdit* e : {edtObjKey, edtLastModified, edtLastModUser, edtVersion}) e->setEnabled(shown);
}

// ---- Display set-up

void TfrmParam::SetModalDisplay(int classKey, int& objKey) {
  const bool created = objKey < 1;
  TfrmMaint::SetModalDisplay(classKey, objKey);
  TRDataMan* dm = GetDataMan();
  if (!created) {
    LoadCurrentObject();
  } else {
    const QString name = MakeNewName(objKey);
    dm->SetObjVal(ParamClass, objKey, NameFact, 0, name);
    dm->SetObjVal(ParamClass, objKey, DisplayName, 0, name);
    dm->SetObjVal(ParamClass, objKey, EntryText, 0, QStringLiteral("Description"));
    dm->SetObjVal(ParamClass, objKey, FirstRef, 0, QString());
    dm->SetObjVal(ParamClass, objKey, FactType, TextType, QString());
    dm->SetFull(ParamClass, objKey);
  }
  FillFactTypes();
  ShowDetails();
}

// ---- Commands

bool TfrmParam::HasCustomOpButtons(int, int classKey, int objKey) {
  return GetDataMan()->GetObjIntVal(classKey, objKey, InputMethod) == Internal;
}

quint16 TfrmParam::CustomOpButtons(int state, int classKey, int objKey) {
  const bool modified = GetDataMan()->IsModified(classKey, objKey);
  switch (state) {
    case 1: return 770;                    // in a tree, obsolete
    case 2: return modified ? 834 : 770;   // in a tree, current
    case 3: return 782;                    // elsewhere, obsolete
    default: return modified ? 862 : 798;  // elsewhere, current
  }
}

QString TfrmParam::MakeNewName(int key) {
  const QString base = QStringLiteral("New_Parameter");
  QString name = base;
  for (int n = 2; !GetDataMan()->IsNameUnique(ParamClass, key, name); ++n) name = base + QLatin1Char('_') + QString::number(n);
  return name;
}

QString TfrmParam::MakeCopyName(int key, const QString& source) {
  QString name = QStringLiteral("Copy_of_") + source;
  for (int n = 2; !GetDataMan()->IsNameUnique(ParamClass, key, name); ++n)
    name = QStringLiteral("Copy_") + QString::number(n) + QStringLiteral("_of_") + source;
  return name;
}

int TfrmParam::BeginUpdates(int classKey, int objKey) {
  const int r = TfrmFlatObjectsMaint::BeginUpdates(classKey, objKey);
  ShowClassLocked();
  return r;
}

void TfrmParam::WriteNewObject(int key, const QString& name) {
  TRDataMan* dm = GetDataMan();
  dm->SetObjVal(ParamClass, key, EntryText, 0, name + QStringLiteral(" Description"));
  dm->SetObjVal(ParamClass, key, InputMethod, Input, QString());
  dm->SetObjVal(ParamClass, key, FactType, TextType, QString());
  for (int fact : {FirstRef, RefClass, SecondInt}) dm->SetObjVal(ParamClass, key, fact, 0, QString());
  dm->SetNull(ParamClass, key, Expression, true);
  dm->SetObjVal(ParamClass, key, Version, 0, QString());
  if (IRMainWindowServices* host = ToolHost(); host && !host->DefaultCategoryText().trimmed().isEmpty())
    dm->SetObjVal(ParamClass, key, Categories, 0, host->DefaultCategoryText().trimmed());
}

bool TfrmParam::NameFixed() {
  if (!IsInternal()) return false;
  if (ActiveControl() != tvCurrent) treetool::ShowPlain(QStringLiteral("The ActiveControl is incorrect"));
  return true;
}

void TfrmParam::LockRequested() {
  TfrmFlatObjectsMaint::LockRequested();
  FillFactTypes();
  ShowDetails();
}

void TfrmParam::btnEditCategClick() { EditCategories(lbxCategories, true); }

void RegisterParameterTool() {
  RegisterToolWindow(TfrmParam::ParamClass, [](QObject* owner, int classKey, int tabClass, int& objKey, int mode) {
    return TfrmMaint::Create<TfrmParam>(owner, classKey, tabClass, objKey, {static_cast<quint8>(mode)});
  });
}
