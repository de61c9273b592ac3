#include "src/shared/appforms/QvaResolveParam.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

#include "platform/rtl/RtlErrors.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/shared/global/VantorRegistry.h"

namespace {

constexpr int MsgYes = 40895, MsgNo = 40896, MsgCaption = 40717, MsgParamHeading = 40720, MsgValueHeading = 40721,
              MsgCaptionNoParams = 41200;
constexpr int ParamSearchName = 88;
constexpr int TopPanelHeight = 110, BottomPanelHeight = 41;
constexpr int NoParamsClientHeight = 155;

QString Catalogue(int msgNo, const QList<int>& ids = {}, const QStringList& values = {}) {
  QString text;
  qvGetMessage(msgNo, true, ids, values, text);
  return text;
}

// Days since 30 December 1899, as a date-time value is sent.
double DaysSince1899(const QDateTime& dt) {
  static const QDateTime base(QDate(1899, 12, 30), QTime(0, 0));
  return double(base.msecsTo(QDateTime(dt.date(), dt.time()))) / 86400000.0;
}

}  // namespace

TQvafrmResolveParam::TQvafrmResolveParam(QObject* owner) : TForm(owner) {
  setObjectName(QStringLiteral("frmResolveParam"));
  SetCaption(QStringLiteral("frmResolveParam"));
  FValues.resize(FCapacity);
  FNames.resize(FCapacity);
  FPrompts.resize(FCapacity);
  FKeys.resize(FCapacity);

  pnlTop = new TPanel(this);
  pnlTop->setObjectName(QStringLiteral("pnlTop"));
  lblDescription = NewLabel(pnlTop, QStringLiteral("#Search Description#"));
  lblDescription->setObjectName(QStringLiteral("lblDescription"));
  mmoDescription = new TMemo(pnlTop);
  mmoDescription->setObjectName(QStringLiteral("mmoDescription"));
  mmoDescription->SetReadOnly(true);
  mmoDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  lblParamCount = NewLabel(pnlTop, QStringLiteral("#Parameter Count#"));
  lblParamCount->setObjectName(QStringLiteral("lblParamCount"));
  edtParamCount = new TEdit(pnlTop);
  edtParamCount->setObjectName(QStringLiteral("edtParamCount"));
  edtParamCount->setReadOnly(true);
  lblEffectiveDate = NewLabel(pnlTop, QStringLiteral("Effective Date"));
  lblEffectiveDate->setObjectName(QStringLiteral("lblEffectiveDate"));
  lblEffectiveDate->hide();
  dtpEffectiveDate = new QDateTimeEdit(pnlTop);
  dtpEffectiveDate->setObjectName(QStringLiteral("dtpEffectiveDate"));
  dtpEffectiveDate->hide();
  lblDescription->setGeometry(10, 6, 300, 16);
  mmoDescription->setGeometry(10, 24, 300, 40);
  lblParamCount->setGeometry(10, 68, 150, 16);
  edtParamCount->setGeometry(10, 84, 60, 21);
  lblEffectiveDate->setGeometry(180, 68, 150, 16);
  dtpEffectiveDate->setGeometry(180, 84, 160, 21);

  pnlBottom = new TPanel(this);
  pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
  btnOK = new TButton(pnlBottom);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->SetCaption(QStringLiteral("#&OK#"));
  btnOK->SetDefault(true);
  btnOK->OnClick = [this](QObject*) { btnOKClick(); };
  btnCancel = new TButton(pnlBottom);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnCancel->SetCaption(QStringLiteral("#&Cancel#"));
  btnCancel->SetCancel(true);
  btnCancel->SetModalResult(mrCancel);
  btnOK->setGeometry(0, 8, 75, 25);
  btnCancel->setGeometry(0, 8, 75, 25);

  sbxParam = new QScrollArea(this);
  sbxParam->setObjectName(QStringLiteral("sbxParam"));
  FRows = new QWidget;
  sbxParam->setWidget(FRows);
  sbxParam->setWidgetResizable(false);
  resize(560, 360);
  LayOut();
}

void TQvafrmResolveParam::LayOut() {
  pnlTop->setGeometry(0, 0, width(), pnlTop->isVisible() || !isVisible() ? TopPanelHeight : 0);
  pnlBottom->setGeometry(0, height() - BottomPanelHeight, width(), BottomPanelHeight);
  const int top = pnlTop->geometry().bottom() + 1;
  sbxParam->setGeometry(0, top, width(), std::max(0, height() - BottomPanelHeight - top));
  mmoDescription->resize(std::max(100, width() - 20), mmoDescription->height());
  FRows->resize(RowWidth(), std::max(FNextRowTop, sbxParam->maximumViewportSize().height()));
}

// The rows as wide as the scroll box they were laid out for.
int TQvafrmResolveParam::RowWidth() const { return std::max(sbxParam->width(), 320); }

void TQvafrmResolveParam::resizeEvent(QResizeEvent* event) {
  TForm::resizeEvent(event);
  LayOut();
}

void TQvafrmResolveParam::ArrangeButtons() {
  const QFontMetrics metrics(font());
  const int w = std::max(metrics.horizontalAdvance(vcl::WithoutAccelerator(btnOK->Caption())),
                         metrics.horizontalAdvance(vcl::WithoutAccelerator(btnCancel->Caption())));
  btnOK->resize(w + 12, btnOK->height());
  btnCancel->resize(w + 12, btnCancel->height());
  int half = width() / 2;
  if (half - 12 < w + 12) {
    resize(2 * w + 48, height());
    half = width() / 2;
  }
  btnOK->move(half - (w + 12), btnOK->y());
  btnCancel->move(half, btnCancel->y());
}

void TQvafrmResolveParam::SetNameDesc(const QString& name, const QString& description) {
  FSearchName = name;
  FSearchDescription = description;
}

void TQvafrmResolveParam::AddParam(int key, int dataType, const QString& entryText, const QString& name) {
  if (GetIndexByKey(key) >= 0) return;
  if (FCount >= FCapacity) {
    FCapacity += 3;
    FValues.resize(FCapacity);
    FNames.resize(FCapacity);
    FPrompts.resize(FCapacity);
    FKeys.resize(FCapacity);
  }
  const int n = FCount++;
  FKeys[n] = key;
  FNames[n] = name;
  FPrompts[n] = entryText;

  const int rowWidth = RowWidth();
  const int rowHeight = edtParamCount->height();
  auto* memo = new TMemo(FRows);
  memo->setObjectName(QStringLiteral("mmoParam%1").arg(n));
  memo->SetReadOnly(true);
  memo->setFocusPolicy(Qt::NoFocus);
  memo->setBackgroundRole(QPalette::Button);
  memo->SetTag(n);
  memo->SetText(entryText);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo->document()->setDocumentMargin(2);
  memo->setVerticalScrollBarPolicy(entryText.contains(QLatin1Char('\n')) ? Qt::ScrollBarAlwaysOn
                                                                         : Qt::ScrollBarAlwaysOff);
  memo->setGeometry(10, FNextRowTop, std::max(40, rowWidth - 300), rowHeight);
  memo->show();

  QWidget* control = nullptr;
  const int left = rowWidth - 280;
  if (dataType == TypeBoolean) {
    auto* group = new TGroupBox(FRows);
    auto* layout = new QHBoxLayout(group);
    layout->setContentsMargins(6, 2, 6, 2);
    for (int msg : {MsgYes, MsgNo}) {
      auto* radio = new TRadioButton(group);
      radio->setText(Catalogue(msg));
      radio->installEventFilter(this);
      layout->addWidget(radio);
    }
    group->setGeometry(left, FNextRowTop - 10, 250, rowHeight + 13);
    control = group;
  } else if (dataType == TypeDateTime) {
    auto* picker = new QDateTimeEdit(QDateTime::currentDateTime(), FRows);
    picker->setCalendarPopup(true);
    picker->setGeometry(left, FNextRowTop, 250, rowHeight);
    picker->installEventFilter(this);
    control = picker;
  } else if (dataType == TypeReference) {
    auto* combo = new TComboBox(FRows);
    combo->SetSorted(true);
    combo->Items().AddObject(QString(), 0);
    combo->setGeometry(left, FNextRowTop, 250, rowHeight);
    combo->installEventFilter(this);
    control = combo;
  } else {
    auto* edit = new TEdit(FRows);
    edit->setGeometry(left, FNextRowTop, 250, rowHeight);
    edit->installEventFilter(this);
    control = edit;
  }
  control->setObjectName(QStringLiteral("ctlParam%1").arg(n));
  control->show();
  FControls.append(control);
  FNextRowTop += memo->height() + 10;
  FRows->resize(rowWidth, std::max(FNextRowTop, sbxParam->maximumViewportSize().height()));
}

void TQvafrmResolveParam::AddRefParamString(int index, const QString& text, int refKey) {
  if (auto* combo = dynamic_cast<TComboBox*>(FControls.value(index))) combo->Items().AddObject(text, refKey);
}

int TQvafrmResolveParam::GetIndexByKey(int key) const {
  for (int i = 0; i < FCount; ++i)
    if (FKeys[i] == key) return i;
  return -1;
}

QString TQvafrmResolveParam::GetParamValue(int index) const {
  if (index < 0 || index >= FCount) throw EAssertionFailed(QStringLiteral("index out of bounds"), QString());
  return FValues[index];
}

bool TQvafrmResolveParam::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    auto* w = qobject_cast<QWidget*>(watched);
    // A radio button stands for its group.
    if (w && !FControls.contains(w) && w->parentWidget() && FControls.contains(w->parentWidget()))
      w = w->parentWidget();
    // Leaving one radio button for the other stays inside the group.
    if (w && FControls.contains(w) && !(QApplication::focusWidget() && w->isAncestorOf(QApplication::focusWidget())))
      ControlLeft(w);
  }
  return TForm::eventFilter(watched, event);
}

void TQvafrmResolveParam::ControlLeft(QWidget* control) {
  if (dynamic_cast<TGroupBox*>(control))
    RadioBoxOnExit(control);
  else if (qobject_cast<QDateTimeEdit*>(control))
    DTPBoxOnExit(control);
  else if (dynamic_cast<TComboBox*>(control))
    ComboBoxOnExit(control);
  else
    EditBoxOnExit(control);
}

void TQvafrmResolveParam::EditBoxOnExit(QWidget* control) {
  if (auto* edit = dynamic_cast<TEdit*>(control)) FValues[FControls.indexOf(control)] = edit->Text();
}

void TQvafrmResolveParam::RadioBoxOnExit(QWidget* control) {
  const QList<TRadioButton*> radios = control->findChildren<TRadioButton*>();
  FValues[FControls.indexOf(control)] =
      !radios.isEmpty() && radios.first()->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

void TQvafrmResolveParam::ComboBoxOnExit(QWidget* control) {
  auto* combo = dynamic_cast<TComboBox*>(control);
  if (!combo) return;
  const int i = combo->ItemIndex();
  // The empty entry stands for no object.
  FValues[FControls.indexOf(control)] =
      i < 0 || combo->Items().Strings(i).isEmpty() ? QString() : QString::number(combo->Items().Objects(i));
}

void TQvafrmResolveParam::DTPBoxOnExit(QWidget* control) {
  auto* picker = qobject_cast<QDateTimeEdit*>(control);
  if (!picker) return;
  const QDateTime dt = picker->dateTime();
  FValues[FControls.indexOf(control)] =
      picker->text().trimmed().isEmpty() || !dt.isValid() ? QString() : QString::number(DaysSince1899(dt), 'g', 15);
}

void TQvafrmResolveParam::showEvent(QShowEvent* event) {
  FormShow();
  TForm::showEvent(event);
}

void TQvafrmResolveParam::FormShow() {
  SetCaption(Catalogue(MsgCaption, {ParamSearchName}, {FSearchName}));
  mmoDescription->SetText(FSearchDescription);
  mmoDescription->setVerticalScrollBarPolicy(mmoDescription->Lines().size() > 2 ? Qt::ScrollBarAlwaysOn
                                                                               : Qt::ScrollBarAlwaysOff);
  edtParamCount->setText(QString::number(FCount));
  if (!FRows->findChild<QLabel*>(QStringLiteral("lblParamHeading"))) {
    TLabel* param = NewLabel(FRows, Catalogue(MsgParamHeading));
    param->setObjectName(QStringLiteral("lblParamHeading"));
    param->move(10, 10);
    param->show();
    TLabel* value = NewLabel(FRows, Catalogue(MsgValueHeading));
    value->setObjectName(QStringLiteral("lblValueHeading"));
    value->move(RowWidth() - 280, 10);
    value->show();
  }
  if (FCount == 0) {
    SetCaption(Catalogue(MsgCaptionNoParams, {ParamSearchName}, {FSearchName}));
    edtParamCount->hide();
    lblParamCount->hide();
    sbxParam->hide();
    lblEffectiveDate->move(lblParamCount->x(), lblEffectiveDate->y());
    dtpEffectiveDate->move(edtParamCount->x(), dtpEffectiveDate->y());
    resize(width(), NoParamsClientHeight);
  }
}

void TQvafrmResolveParam::LeaveActiveControl() {
  QWidget* focus = QApplication::focusWidget();
  for (QWidget* w = focus; w; w = w->parentWidget())
    if (FControls.contains(w)) {
      ControlLeft(w);
      return;
    }
}

void TQvafrmResolveParam::btnOKClick() {
  SetModalResult(mrOk);
  if (QApplication::focusWidget() != btnOK) LeaveActiveControl();
  const QString key = QStringLiteral("Searches\\%1 (%2)").arg(FRememberedName).arg(FRememberedKey);
  VantorDeleteKey(key);
  for (int i = 0; i < FCount; ++i)
    VantorStringValueWrite(key, QStringLiteral("%1 (%2)").arg(FNames[i]).arg(FKeys[i]), FValues[i]);
}

void TQvafrmResolveParam::btnCancelClick() { SetModalResult(mrCancel); }

void TQvafrmResolveParam::FormClose() { btnOK->setFocus(); }
