#include "src/tools/fact/FactDialogs.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QFormLayout>

#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgTrace.h"
#include "src/toolkit/QvaMsgTextFuncs.h"

namespace {
constexpr int CancelledCode = 999;
}  // namespace

// ---- Fact type

TfrmFactType::TfrmFactType(QObject* owner) : TForm(owner) {
  setObjectName(QStringLiteral("frmFactType"));
  SetCaption(QStringLiteral("Fact Type"));
  auto* box = new QVBoxLayout(this);
  auto* prompt = new TLabel(this);
  prompt->SetCaption(QStringLiteral("Select fact type for new fact:"));
  box->addWidget(prompt);
  auto* group = Named(new TGroupBox(this), "grpFactType");
  auto* grid = new QGridLayout(group);
  const std::pair<TRadioButton**, std::pair<const char*, const char*>> buttons[] = {
      {&rdbFactTypeBoolean, {"rdbFactTypeBoolean", "Boolean"}},
      {&rdbFactTypeInteger, {"rdbFactTypeInteger", "Integer"}},
      {&rdbFactTypeText, {"rdbFactTypeText", "Text"}},
      {&rdbFactTypeMemo, {"rdbFactTypeMemo", "Memo"}},
      {&rdbFactTypeImage, {"rdbFactTypeImage", "Image"}},
      {&rdbFactTypeDecimal, {"rdbFactTypeDecimal", "Decimal"}},
      {&rdbFactTypePercent, {"rdbFactTypePercent", "Percent"}},
      {&rdbFactTypeCurrency, {"rdbFactTypeCurrency", "Currency"}},
      {&rdbFactTypeDateTime, {"rdbFactTypeDateTime", "Date Time"}},
      {&rdbFactTypeDuration, {"rdbFactTypeDuration", "Duration"}},
      {&rdbFactTypeReference, {"rdbFactTypeReference", "Reference"}},
      {&rdbFactTypeReferenceSubset, {"rdbFactTypeReferenceSubset", "Reference subset"}},
  };
  int i = 0;
  for (const auto& [field, names] : buttons) {
    *field = Named(new TRadioButton(group), names.first);
    (*field)->SetCaption(QLatin1String(names.second));
    grid->addWidget(*field, i % 6, i / 6);
    ++i;
  }
  box->addWidget(group);
  auto* strip = new QHBoxLayout;
  BtnOK = Named(new TButton(this), "BtnOK");
  BtnOK->SetCaption(QStringLiteral("OK"));
  BtnOK->SetDefault(true);
  BtnCancel = Named(new TButton(this), "BtnCancel");
  BtnCancel->SetCaption(QStringLiteral("Cancel"));
  BtnCancel->SetCancel(true);
  strip->addStretch();
  strip->addWidget(BtnOK);
  strip->addWidget(BtnCancel);
  box->addLayout(strip);
  rdbFactTypeBoolean->OnClick = [this](QObject*) { ComputeCode(); };
  BtnOK->OnClick = [this](QObject*) { BtnOKClick(); };
  BtnCancel->OnClick = [this](QObject*) { BtnCancelClick(); };
}

void TfrmFactType::ComputeCode() {
  const std::pair<TRadioButton*, int> codes[] = {
      {rdbFactTypeBoolean, 1}, {rdbFactTypeInteger, 2},   {rdbFactTypeText, 3},     {rdbFactTypeMemo, 4},
      {rdbFactTypeImage, 5},   {rdbFactTypeDecimal, 6},   {rdbFactTypePercent, 7},  {rdbFactTypeCurrency, 8},
      {rdbFactTypeDateTime, 9}, {rdbFactTypeDuration, 10}, {rdbFactTypeReference, 11},
      {rdbFactTypeReferenceSubset, 14}};
  for (const auto& [button, code] : codes)
    if (button->Checked()) {
      FCode = code;
      return;
    }
  rdbFactTypeText->SetChecked(true);
}

void TfrmFactType::showEvent(QShowEvent* event) {
  TForm::showEvent(event);
  ComputeCode();
}

void TfrmFactType::BtnOKClick() {
  ComputeCode();
  SetModalResult(FCode);
}

void TfrmFactType::BtnCancelClick() { SetModalResult(CancelledCode); }

// ---- Edit mask test

TQvafrmEditMaskTest::TQvafrmEditMaskTest(QObject* owner) : TForm(owner) {
  setObjectName(QStringLiteral("QvafrmEditMaskTest"));
  SetCaption(QStringLiteral("Edit Mask Test"));
  auto* box = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  edtEditMask = Named(new TEdit(this), "edtEditMask");
  medtTest = Named(new TQvvMaskEdit(this), "medtTest");
  form->addRow(QStringLiteral("Edit Mask"), edtEditMask);
  form->addRow(QStringLiteral("Edit Mask Test"), medtTest);
  box->addLayout(form);
  auto* strip = new QWidget(this);
  strip->setMinimumHeight(33);
  btnOK = Named(new TButton(strip), "btnOK");
  btnOK->SetModalResult(mrOk);
  btnOK->SetDefault(true);
  btnCancel = Named(new TButton(strip), "btnCancel");
  btnCancel->SetModalResult(mrCancel);
  btnCancel->SetCancel(true);
  box->addWidget(strip);
  resize(300, 120);
  medtTest->OnEnter = [this](QObject*) { medtTestEnter(); };
  OnActivate = [this](QObject*) { FormActivate(); };
  FormCreate();
}

void TQvafrmEditMaskTest::FormCreate() {
  const TraceContext context{nullptr, nullptr, tcVisualComponents};
  QvgTrace()->Enter("FormCreate", context);
  QString text;
  GetMsgText(40715, text);
  btnOK->SetCaption(MakeMenuCaption(text));
  GetMsgText(40716, text);
  btnCancel->SetCaption(MakeMenuCaption(text));
  // Both buttons as wide as the wider caption; they meet at the centre.
  const QFontMetrics metrics(btnOK->font());
  const int width = std::max(metrics.horizontalAdvance(btnOK->Caption()) + btnOK->iconSize().width() * !btnOK->icon().isNull(),
                             metrics.horizontalAdvance(btnCancel->Caption()) +
                                 btnCancel->iconSize().width() * !btnCancel->icon().isNull()) +
                    12;
  btnOK->resize(std::max(width, 75), 25);
  btnCancel->resize(btnOK->size());
  if (this->width() / 2 - 12 < btnOK->width()) resize(btnOK->width() * 2 + 48, height());
  btnOK->move(this->width() / 2 - btnOK->width(), 4);
  btnCancel->move(this->width() / 2, 4);
  QvgTrace()->Leave("FormCreate", context);
}

int TQvafrmEditMaskTest::EditEditMask(QObject* owner, const QString& mask, QString& newMask) {
  TQvafrmEditMaskTest dialog(owner);
  return dialog.EditEditMask(mask, newMask);
}

int TQvafrmEditMaskTest::EditEditMask(const QString& mask, QString& newMask) {
  const TraceContext context{nullptr, nullptr, tcVisualComponents};
  QvgTrace()->Enter("EditEditMask", context);
  QvgTrace()->WriteMsg(QStringLiteral("sEditMaskIn: %1").arg(mask), context);
  edtEditMask->SetText(mask);
  const int result = ShowModal();
  newMask = edtEditMask->Text();
  QvgTrace()->Leave("EditEditMask", context);
  return result;
}

void TQvafrmEditMaskTest::FormActivate() {
  if (medtTest->CanFocus()) medtTest->SetFocus();
}

void TQvafrmEditMaskTest::medtTestEnter() {
  if (edtEditMask->Text().isEmpty()) return;
  medtTest->SetEditMask(QString());
  medtTest->SetText(QString());
  // The stored mask is in the edit-mask syntax of the configuration; the field takes its own.
  medtTest->SetEditMask(EditMaskToInputMask(edtEditMask->Text()));
}
