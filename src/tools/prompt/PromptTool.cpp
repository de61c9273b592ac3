#include "src/tools/prompt/PromptTool.h"

#include <QApplication>
#include <QGridLayout>
#include <QScopedValueRollback>

#include "platform/rtl/TypedText.h"
#include "platform/vcl/Dialogs.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/RAdminObject.h"
#include "src/data/RDataMan.h"
#include "src/data/RNodeRegistry.h"
#include "src/data/kinds/RAdminObjPrompt.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/toolkit/FlatDetailFields.h"

// The window: controls, trees, details and the commands. The writes, the
// checks of the default value and the test are in PromptToolEdit.cpp.

using namespace prompt;

namespace {
constexpr int UserClass = 56;
}  // namespace

TfrmPrompt::TfrmPrompt(QObject* owner) : TfrmFlatObjectsMaint(owner, {PromptClass, NameFact, DisplayName}) {
  Traced trace(this, "FormCreate");
  setObjectName(QStringLiteral("frmPrompt"));
  SetCaption(QStringLiteral("User Prompt Tool"));
  HelpContext = 10017;
  TabSheet1->SetCaption(QStringLiteral("User Prompt"));
  TabSheet2->SetCaption(QStringLiteral("Detail"));

  QWidget* p = DetailPanel;
  auto edit = [&](const char* name, int maxLength = 0) {
    auto* e = Named(new TEdit(p), name);
    if (maxLength) e->SetMaxLength(maxLength);
    return e;
  };
  const TFlatDetailFields fields(p, {.DescriptionLength = 100});
  fields.Take(edtName, edtDisplayName, edtDesc, edtObjKey, edtLastMod, edtLastModUser, lblLastMod);
  FitDateTimeField(edtLastMod);
  FDateLabel = lblLastMod;
  edtPString = edit("edtPString", 128);
  edtPDefault = edit("edtPDefault");
  edtWidth = edit("edtWidth");
  edtScale = edit("edtScale");
  grpPolicy = Named(new TGroupBox(p), "grpPolicy");
  grpPolicy->SetCaption(QStringLiteral("Policy"));
  auto radio = [&](const char* name, const char* caption) {
    auto* r = Named(new TRadioButton(grpPolicy), name);
    r->SetCaption(QString::fromLatin1(caption));
    return r;
  };
  rdbPolicyLogin = radio("rdbPolicyLogin", "On Login");
  rdbPolicyFirst = radio("rdbPolicyFirst", "On First Call");
  rdbPolicyEach = radio("rdbPolicyEach", "On Each Call");
  cmbDataType = Named(new TQvComboBox(p), "cmbDataType");
  cmbDataType->SetSorted(true);
  cmbDataType->SetStyle(csDropDownList);
  chkMand = Named(new TQvCheckBox(p), "chkMand");
  chkMand->SetCaption(QStringLiteral("Mandatory?"));
  btnTest = Named(new TButton(p), "btnTest");
  btnTest->SetCaption(QStringLiteral("Test"));
  lblDefault = NewLabel(p, QStringLiteral("Default Value"));

  // ---- Layout: labels left of their controls.
  auto* grid = new QGridLayout(p);
  int row = 0;
  auto put = [&](TLabel* label, QWidget* w) {
    grid->addWidget(label, row, 0);
    grid->addWidget(w, row++, 1);
  };
  fields.PutNames(grid, row);
  {
    auto* box = new QHBoxLayout(grpPolicy);
    for (TRadioButton* r : {rdbPolicyLogin, rdbPolicyFirst, rdbPolicyEach}) box->addWidget(r);
    box->addStretch(1);
    grid->addWidget(grpPolicy, row++, 0, 1, 2);
  }
  put(NewLabel(p, QStringLiteral("Entry Text")), edtPString);
  grid->addWidget(lblDefault, row++, 0, 1, 2);
  grid->addWidget(edtPDefault, row++, 0, 1, 2);
  {
    auto* line = new QHBoxLayout;
    line->addWidget(cmbDataType, 1);
    line->addWidget(chkMand);
    grid->addWidget(NewLabel(p, QStringLiteral("Data Type")), row, 0);
    grid->addLayout(line, row++, 1);
  }
  {
    auto* line = new QHBoxLayout;
    line->addWidget(edtWidth);
    line->addWidget(NewLabel(p, QStringLiteral("Decimal Places")));
    line->addWidget(edtScale);
    line->addStretch(1);
    grid->addWidget(NewLabel(p, QStringLiteral("Width")), row, 0);
    grid->addLayout(line, row++, 1);
  }
  fields.PutKey(grid, row);
  grid->addWidget(btnTest, row++, 1, Qt::AlignRight);
  grid->setRowStretch(row, 1);
  grid->setColumnStretch(1, 1);
  grid->setColumnMinimumWidth(0, 110);
  for (TEdit* e : {edtWidth, edtScale}) e->setMaximumWidth(90);

  // ---- Tags: the field each control writes.
  tvCurrent->SetTag(1);
  UseNameEdit(edtName, 1);
  edtName->SetTag(1);
  edtDisplayName->SetTag(2);
  edtDesc->SetTag(4);
  for (TRadioButton* r : {rdbPolicyLogin, rdbPolicyFirst, rdbPolicyEach}) r->SetTag(5);
  edtPString->SetTag(6);
  edtPDefault->SetTag(7);
  cmbDataType->SetTag(8);
  chkMand->SetTag(9);
  edtWidth->SetTag(10);
  edtScale->SetTag(11);

  // ---- Events
  for (TEdit* e : {edtName, edtDisplayName, edtDesc, edtPString, edtPDefault, edtWidth, edtScale}) {
    e->OnChange = [this](QObject* s) { ControlOnChange(s); };
    e->OnExit = [this](QObject* s) { ControlOnExit(s); };
    e->OnEnter = [this](QObject*) { UpdateOpButtons(); };
  }
  for (TRadioButton* r : {rdbPolicyLogin, rdbPolicyFirst, rdbPolicyEach}) {
    r->OnClick = [this](QObject* s) { ControlOnChange(s); };
    r->OnExit = [this](QObject* s) { ControlOnExit(s); };
  }
  chkMand->OnClick = [this](QObject* s) { ControlOnChange(s); };
  chkMand->OnExit = [this](QObject* s) { ControlOnExit(s); };
  cmbDataType->OnChange = [this](QObject* s) { ControlOnChange(s); };
  cmbDataType->OnExit = [this](QObject* s) { ControlOnExit(s); };
  btnTest->OnClick = [this](QObject*) { btnTestClick(); };

  for (TTreeViewDrag* tree : {tvCurrent, tvObsolete}) {
    tree->OnChanging = [this](QObject*, TTreeNode*, bool& allow) {
      Traced trace(this, "tvCurrentChanging");
      FLabelEditing = false;
      if (!FFilling && !TreeChangeAllowed()) allow = false;
    };
  }
  pgcListView->OnChanging = [this](QObject*, bool& allow) {
    if (!TreeChangeAllowed()) allow = false;
  };
  pgcMain->OnChanging = [this](QObject*, bool& allow) {
    if (!TreeChangeAllowed()) allow = false;
  };

  // ---- Starting values
  FDefaultCaption = lblDefault->Caption();
  FillDataTypes();
  TRDataMan* dm = GetDataMan();
  dm->ReloadNames(PromptClass);
  dm->GetNames(MessageClass);  // the test dialog's texts
  resize(620, 560);
}

TfrmKLSResolvePrompt::TfrmKLSResolvePrompt(QObject* owner) : TQvafrmResolvePrompt(owner) {
  setObjectName(QStringLiteral("frmKLSResolvePrompt"));
}

void TfrmPrompt::InitialiseTool() {
  const QFont font = GlobalFont();
  for (TEdit* e : {edtDisplayName, edtPString, edtPDefault}) e->setFont(font);
}

// ---- Values

int TfrmPrompt::IntOf(int fact) { return NoCurrentObject() ? 0 : GetDataMan()->GetObjIntVal(PromptClass, Key(), fact); }

QString TfrmPrompt::TextOf(int fact) {
  QString text;
  if (!NoCurrentObject()) GetDataMan()->GetObjStrVal(PromptClass, Key(), fact, text);
  return text;
}

int TfrmPrompt::ItemIndexOfObject(TComboBox* combo, int value) { return combo->Items().IndexOfObject(value); }

void TfrmPrompt::FillDataTypes() {
  const QScopedValueRollback displaying(FDisplaying, true);
  const int chosen = cmbDataType->ItemIndex() < 0 ? -1 : static_cast<int>(cmbDataType->Items().Objects(cmbDataType->ItemIndex()));
  cmbDataType->Items().Clear();
  for (int code = 1; code <= 6; ++code)
    cmbDataType->Items().AddObject(QString::fromLatin1(TRAdminPromptDataTypeList[size_t(code)]), code);
  cmbDataType->SetItemIndex(ItemIndexOfObject(cmbDataType, chosen));
}

// ---- Trees

bool TfrmPrompt::TreeChangeAllowed() {
  if (NoCurrentObject() || (!FPendingTag && !IsCurrentModified())) return true;
  if (ValidateChanges()) return true;
  ShowValidationError();
  return false;
}

// ---- Details

void TfrmPrompt::MaskDefault(bool mask) {
  // A Password prompt's default is a password too.
  edtPDefault->SetPasswordChar(mask ? TQvafrmResolvePrompt::PasswordCharacter() : QChar());
}

void TfrmPrompt::ShowDetails() {
  TRDataMan* dm = GetDataMan();
  const QScopedValueRollback displaying(FDisplaying, true);
  if (NoCurrentObject()) {
    for (TEdit* e : {edtName, edtDisplayName, edtDesc, edtPString, edtPDefault, edtWidth, edtScale, edtObjKey,
                     edtLastMod, edtLastModUser})
      e->SetText(QString());
    lblDefault->SetCaption(FDefaultCaption);
    for (TRadioButton* r : {rdbPolicyLogin, rdbPolicyFirst, rdbPolicyEach}) r->SetChecked(false);
    cmbDataType->SetItemIndex(-1);
    chkMand->SetChecked(false);
    MaskDefault(false);
  } else {
    const int key = Key();
    const QString name = TextOf(NameFact);
    edtName->SetText(name);
    if (FCurrentNode && FToolMode) FCurrentNode->SetText(name);
    edtDisplayName->SetText(TextOf(DisplayName));
    edtDesc->SetText(TextOf(Description));
    edtObjKey->SetText(QString::number(key));
    ShowLastModified(key, edtLastMod, ObsoleteDate, LastModified);
    const int user = dm->GetObjRefKey(PromptClass, key, ModUser);
    if (user >= 1) dm->GetNames(UserClass);
  edtLastModUser->SetText(user >= 1 ? UserLogin(user) : QString());
    edtPString->SetText(TextOf(EntryText));
    const int type = IntOf(DataType);
    MaskDefault(type == pdtPassword);
    // A DateTime default not in the stored form is shown as stored, never another prompt's value.
    const QString stored = TextOf(DefaultValue);
    QString shown;
    edtPDefault->SetText(DefaultToDisplay(stored, type, shown) ? shown : stored);
    edtWidth->SetText(QString::number(IntOf(Width)));
    edtScale->SetText(QString::number(IntOf(Decimals)));
    const int policy = IntOf(Policy);
    rdbPolicyLogin->SetChecked(policy == 1);
    rdbPolicyFirst->SetChecked(policy == 2);
    rdbPolicyEach->SetChecked(policy == 3);
    if (policy < 1 || policy > 3) {
      // No button stands for the stored policy.
      for (TRadioButton* r : {rdbPolicyLogin, rdbPolicyFirst, rdbPolicyEach}) {
        r->setAutoExclusive(false);
        r->SetChecked(false);
        r->setAutoExclusive(true);
      }
    }
    cmbDataType->SetItemIndex(ItemIndexOfObject(cmbDataType, type));
    chkMand->SetChecked(IntOf(Mandatory) == 1);
  }
  UpdateControlStates();
}

void TfrmPrompt::UpdateControlStates() {
  const bool shown = !NoCurrentObject();
  const int key = shown ? Key() : 0;
  TRDataMan* dm = GetDataMan();
  const bool lockedOut = FReadOnly || !FEditMode ||
                         (shown && (dm->IsObsolete(PromptClass, key) || dm->IsSystemObject(PromptClass, key, true)));
  for (QWidget* w : std::initializer_list<QWidget*>{edtName, edtDisplayName, edtDesc, edtPString, edtPDefault,
                                                  cmbDataType, edtWidth, chkMand, edtObjKey, edtLastMod,
                                                  edtLastModUser, btnTest})
    w->setEnabled(shown);
  for (TRadioButton* r : {rdbPolicyLogin, rdbPolicyFirst, rdbPolicyEach}) r->setEnabled(shown && !lockedOut);
  for (TEdit* e : {edtName, edtDisplayName, edtDesc, edtPString, edtPDefault, edtWidth, edtScale}) e->SetReadOnly(lockedOut);
  cmbDataType->SetReadOnly(lockedOut);
  chkMand->SetReadOnly(lockedOut);
  const QString type = cmbDataType->Text();
  const bool isDouble = type == QLatin1String("Double");
  edtScale->setEnabled(shown && isDouble);
  QPalette palette = edtScale->palette();
  palette.setColor(QPalette::Base, isDouble ? QApplication::palette().color(QPalette::Base)
                                            : QApplication::palette().color(QPalette::Midlight));
  edtScale->setPalette(palette);
  QString caption = FDefaultCaption;
  if (isDouble) {
    caption += QStringLiteral(" (floating-point number,eg %1 or %2)")
                   .arg(rtl::NumberExampleText(QStringLiteral("19.3")), rtl::NumberExampleText(QStringLiteral("1.7e-5")));
  } else if (type == QLatin1String("DateTime")) {
    const QLocale locale;
    caption += QStringLiteral(" (") + ShortDateFormat(locale) + QLatin1Char(' ') + LongTimeFormat(locale) +
               QLatin1Char(')');
  } else if (type == QLatin1String("Binary")) {
    caption += QStringLiteral(" (hexadecimal digits, eg 12 9a ff)");
  }
  lblDefault->SetCaption(caption);
}

// ---- Display set-up

void TfrmPrompt::SetModalDisplay(int classKey, int& objKey) {
  const bool created = objKey < 1;
  TfrmMaint::SetModalDisplay(classKey, objKey);
  TRDataMan* dm = GetDataMan();
  if (!created) {
    LoadCurrentObject();
  } else {
    const QString name = UniqueNewName(PromptClass, objKey, QStringLiteral("New User Prompt %1"));
    dm->SetObjVal(PromptClass, objKey, NameFact, 0, name);
    dm->SetObjVal(PromptClass, objKey, DisplayName, 0, name);
    dm->SetObjVal(PromptClass, objKey, Description, 0, QStringLiteral("%1 Description").arg(name));
    dm->SetObjVal(PromptClass, objKey, Policy, 1, QString());
    dm->SetObjVal(PromptClass, objKey, EntryText, 0, QStringLiteral("%1 Value").arg(name));
    dm->SetNull(PromptClass, objKey, DefaultValue, true);
    dm->SetObjVal(PromptClass, objKey, DataType, pdtString, QString());
    for (int fact : {int(Mandatory), int(Width), int(Decimals), int(HelpContextFact)}) dm->SetObjVal(PromptClass, objKey, fact, 0, QString());
    dm->SetFull(PromptClass, objKey);
    dm->SetModified(PromptClass, objKey);
  }
  FillDataTypes();
  ShowDetails();
}

// ---- Commands

quint16 TfrmPrompt::AddedOpButtons() {
  if (!FEditMode || !FToolMode || NoCurrentObject()) return 0;
  return GetDataMan()->IsLocked(PromptClass, Key()) ? obUndo : 0;
}

QString TfrmPrompt::NewObjectName(int key) {
  return UniqueNewName(PromptClass, key, QStringLiteral("New User Prompt %1"));
}

void TfrmPrompt::WriteNewObject(int key, const QString& name) {
  TRDataMan* dm = GetDataMan();
  dm->SetObjVal(PromptClass, key, Description, 0, QStringLiteral("%1 Description").arg(name));
  dm->SetObjVal(PromptClass, key, Policy, 1, QString());
  dm->SetObjVal(PromptClass, key, EntryText, 0, QStringLiteral("%1 Value").arg(name));
  dm->SetNull(PromptClass, key, DefaultValue, true);
  dm->SetObjVal(PromptClass, key, DataType, pdtString, QString());
  for (int fact : {int(Mandatory), int(Width), int(Decimals), int(HelpContextFact)}) dm->SetObjVal(PromptClass, key, fact, 0, QString());
}

QString TfrmPrompt::CopyObjectName(int, int copy, const QString& sourceName) {
  return UniqueCopyName(PromptClass, copy, sourceName, 1 << 20, false);
}

void RegisterPromptTool() {
  RegisterToolWindow(TfrmPrompt::PromptClass, [](QObject* owner, int classKey, int tabClass, int& objKey, int mode) {
    return TfrmMaint::Create<TfrmPrompt>(owner, classKey, tabClass, objKey, {static_cast<quint8>(mode)});
  });
}
