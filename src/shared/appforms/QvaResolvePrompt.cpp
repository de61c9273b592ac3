#include "src/shared/appforms/QvaResolvePrompt.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QLocale>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

#include "platform/rtl/Exception.h"
#include "platform/rtl/TypedText.h"
#include "src/shared/appforms/QvaPromptDefinition.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/shared/global/QvgResStrings.h"

namespace {

constexpr int MsgValueRequired = 40722;
constexpr int MsgNotInteger = 40723;
constexpr int MsgNotNumber = 40724;
constexpr int MsgTooManyDecimals = 40725;
constexpr int MsgNotDateTime = 40726;
constexpr int MsgNotBinary = 40727;
constexpr int MsgPasswordChar = 40823;

constexpr int ParamEntry = 93;
constexpr int ParamDecimalPlaces = 94;
constexpr int ParamDateFormat = 136;
constexpr int ParamTimeFormat = 137;

constexpr int RowMargin = 15;
constexpr int ButtonPanelHeight = 41;

// The user's short date and long time, as a DateTime prompt shows and reads its value.
QString UserDateTimeFormat() {
  const QLocale locale;
  return ShortDateFormat(locale) + QLatin1Char(' ') + LongTimeFormat(locale);
}

// A DateTime default, written "yyyy/mm/dd hh:nn:ss" (the time may be left out).
QDateTime ReadStoredDateTime(const QString& text) {
  if (const QDateTime value = rtl::ReadStoredDateTimeText(text); value.isValid()) return value;
  throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(text));
}

bool IsBlank(QChar c) {
  return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\f') ||
         c == QLatin1Char('\r');
}

bool IsHexDigit(QChar c) {
  return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
         (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

}  // namespace

const QString TQvafrmResolvePrompt::PromptDateTimeFormat = QStringLiteral("yyyy/MM/dd HH:mm:ss");

// The character that hides a password answer: the first of its catalogue
// text. Without one the answer is still hidden, with "*".
QChar TQvafrmResolvePrompt::PasswordCharacter() {
  QString text;
  try {
    text = LoadResourceString(MsgPasswordChar, false, true);
  } catch (const Exception&) {
  }
  const QString key = GetMessageKey(MsgPasswordChar, true);
  if (text.startsWith(key)) text.remove(0, key.size());  // the show-keys switch puts it in front
  return text.isEmpty() ? QLatin1Char('*') : text.at(0);
}

TQvafrmResolvePrompt::TQvafrmResolvePrompt(QObject* owner) : TForm(owner) {
  setObjectName(QStringLiteral("QvafrmResolvePrompt"));
  SetCaption(QStringLiteral("User Prompt Data Entry"));
  setFont(GlobalFont());
  resize(400, 120);

  sbxPrompt = new QScrollArea(this);
  sbxPrompt->setObjectName(QStringLiteral("sbxPrompt"));
  sbxPrompt->setFrameShape(QFrame::NoFrame);
  sbxPrompt->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FRows = new QWidget;
  FRows->setObjectName(QStringLiteral("sbxPromptRows"));
  sbxPrompt->setWidget(FRows);

  pnlBtn = new TPanel(this);
  pnlBtn->setObjectName(QStringLiteral("pnlBtn"));
  btnOK = new TButton(pnlBtn);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->SetCaption(QStringLiteral("OK"));
  btnOK->SetDefault(true);
  btnOK->setAutoDefault(false);
  btnOK->setGeometry(0, (ButtonPanelHeight - 25) / 2, 75, 25);
  btnOK->OnClick = [this](QObject* sender) { btnOKClick(sender); };
  btnCancel = new TButton(pnlBtn);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnCancel->SetCaption(QStringLiteral("Cancel"));
  btnCancel->SetCancel(true);
  btnCancel->setAutoDefault(false);
  btnCancel->setGeometry(0, (ButtonPanelHeight - 25) / 2, 75, 25);
  btnCancel->OnClick = [this](QObject* sender) { btnCancelClick(sender); };

  LayOutPanels();
  ArrangeButtons();
}

void TQvafrmResolvePrompt::LayOutPanels() {
  pnlBtn->setGeometry(0, height() - ButtonPanelHeight, width(), ButtonPanelHeight);
  sbxPrompt->setGeometry(0, 0, width(), height() - ButtonPanelHeight);
  const int rowWidth = sbxPrompt->width() - 2 * RowMargin;
  for (const TPrompt& p : FPrompts) p.Edit->resize(rowWidth, p.Edit->height());
  FitRows();
}

void TQvafrmResolvePrompt::FitRows() {
  // The viewport's own size may not be laid out yet: reckon it from the scroll box's.
  const QSize room = sbxPrompt->maximumViewportSize();
  const int scrollBar = FRowTop > room.height() ? sbxPrompt->verticalScrollBar()->sizeHint().width() : 0;
  FRows->resize(std::max(0, room.width() - scrollBar), FRowTop);
}

void TQvafrmResolvePrompt::resizeEvent(QResizeEvent* event) {
  TForm::resizeEvent(event);
  LayOutPanels();
  FormResize();
}

void TQvafrmResolvePrompt::ArrangeButtons() {
  const QFontMetrics metrics(font());
  const int w = std::max(metrics.horizontalAdvance(vcl::WithoutAccelerator(btnOK->Caption())),
                         metrics.horizontalAdvance(vcl::WithoutAccelerator(btnCancel->Caption())));
  const int buttonWidth = w + 24;
  btnOK->resize(buttonWidth, btnOK->height());
  btnCancel->resize(buttonWidth, btnCancel->height());
  int half = width() / 2;
  if (half - 24 < buttonWidth) {
    resize(2 * buttonWidth + 48, height());
    LayOutPanels();
    half = width() / 2;
  }
  btnOK->move(half - buttonWidth - 12, btnOK->y());
  btnCancel->move(half + 12, btnCancel->y());
}

void TQvafrmResolvePrompt::FormResize() {
  const int half = pnlBtn->width() / 2;
  btnOK->move(half - btnOK->width() - 10, (pnlBtn->height() - btnOK->height()) / 2);
  btnCancel->move(half + 10, (pnlBtn->height() - btnCancel->height()) / 2);
}

void TQvafrmResolvePrompt::DefinePrompts(const QString& definition, bool centre) {
  FRowTop = RowMargin;
  TPromptDefinitionReader reader(definition);
  while (!reader.AtEnd()) {
    TPromptRecord record;
    if (!reader.ReadRecord(record)) {
      FResultState = prsInvalidDefinition;
      FPromptCount = 0;
      break;
    }
    AddPrompt(record);
  }
  if (centre) vcl::CentreOnMainForm(this);
}

void TQvafrmResolvePrompt::AddPrompt(const TPromptRecord& record) {
  const int index = static_cast<int>(FPrompts.size());
  QString shown = record.DefaultValue;
  if (record.DataType == pdtDateTime && !shown.isEmpty())
    shown = QLocale().toString(ReadStoredDateTime(shown), UserDateTimeFormat());
  if (record.DataType == pdtDouble) shown = rtl::StoredToShownNumberText(shown);

  auto* label = new TLabel(FRows);
  label->setObjectName(QStringLiteral("lblPrompt%1").arg(index));
  label->SetCaption(record.EntryText);
  label->move(RowMargin, FRowTop);
  label->adjustSize();
  label->show();
  FRowTop += label->height() + 3;

  auto* edit = new TEdit(FRows);
  edit->setObjectName(QStringLiteral("edtPrompt%1").arg(index));
  edit->SetText(shown);
  edit->SetTag(index);
  edit->SetMaxLength(record.DataType == pdtDateTime && record.Width < 19 ? 19 : record.Width);
  edit->HelpContext = record.HelpContext;
  if (record.DataType == pdtPassword) edit->SetPasswordChar(PasswordCharacter());
  edit->setGeometry(RowMargin, FRowTop, sbxPrompt->width() - 2 * RowMargin, edit->sizeHint().height());
  edit->show();
  // Tab goes through the edits in the order of their prompts, then to the buttons.
  if (index > 0) setTabOrder(FPrompts.back().Edit, edit);
  setTabOrder(edit, btnOK);
  setTabOrder(btnOK, btnCancel);
  FPrompts.push_back(TPrompt{record.Key, record.EntryText, record.DefaultValue, record.DataType,
                             record.Mandatory != 0, record.DecimalPlaces, edit});
  edit->OnChange = [this](QObject* sender) { EditCtlOnChange(sender); };

  FRowTop += edit->height() + 20;
  FitRows();
  int formHeight = edit->y() + edit->height() + pnlBtn->height() + label->height() + 40;
  // Beyond the screen the rows scroll instead.
  if (const QScreen* s = screen()) formHeight = std::min(formHeight, s->availableGeometry().height() * 9 / 10);
  resize(width(), formHeight);
  LayOutPanels();
  FormResize();
  ++FPromptCount;
}

void TQvafrmResolvePrompt::EditCtlOnChange(QObject* Sender) {
  const int index = vcl::TagOf(Sender);
  if (index >= 0 && index < static_cast<int>(FPrompts.size()))
    FPrompts[static_cast<size_t>(index)].Value = FPrompts[static_cast<size_t>(index)].Edit->Text();
}

bool TQvafrmResolvePrompt::Refuse(TEdit* edit, int msgNo, const QList<int>& paramIds,
                                  const QStringList& paramValues) {
  qvMessageDlg(msgNo, mtError, {mbOK}, nullptr, true, paramIds, paramValues);
  edit->SetFocus();
  return false;
}

bool TQvafrmResolvePrompt::CheckEdit(TEdit* edit) {
  TPrompt& p = FPrompts.at(static_cast<size_t>(edit->Tag()));
  p.Value = edit->Text();
  if (p.Value.isEmpty()) {
    if (p.Mandatory) return Refuse(edit, MsgValueRequired, {ParamEntry}, {p.EntryText});
    return true;
  }
  const QString trimmed = p.Value.trimmed();
  switch (p.DataType) {
    case pdtInteger: {
      bool ok = false;
      const int value = trimmed.toInt(&ok, 10);
      if (!ok) return Refuse(edit, MsgNotInteger, {ParamEntry}, {p.EntryText});
      p.Value = QString::number(value);
      return true;
    }
    case pdtDouble: {
      double value = 0;
      if (!rtl::ReadFloatText(trimmed, value)) return Refuse(edit, MsgNotNumber, {ParamEntry}, {p.EntryText});
      // No more digits after the decimal separator than allowed (an exponent form's mantissa), no sign.
      if (!rtl::FitsDecimalPlaces(trimmed, p.DecimalPlaces))
        return Refuse(edit, MsgTooManyDecimals, {ParamDecimalPlaces, ParamEntry},
                      {QString::number(p.DecimalPlaces), p.EntryText});
      p.Value = QString::number(value, 'g', QLocale::FloatingPointShortest);
      return true;
    }
    case pdtDateTime: {
      const QLocale locale;
      QDateTime value;
      if (!rtl::ReadDateTimeText(trimmed, value))
        return Refuse(edit, MsgNotDateTime, {ParamDateFormat, ParamTimeFormat, ParamEntry},
                      {ShortDateFormat(locale), LongTimeFormat(locale), p.EntryText});
      p.Value = value.toString(PromptDateTimeFormat);
      return true;
    }
    case pdtBinary: {
      qsizetype digits = 0;
      for (const QChar c : trimmed) {
        if (IsHexDigit(c))
          ++digits;
        else if (!IsBlank(c))
          return Refuse(edit, MsgNotBinary, {ParamEntry}, {p.EntryText});
      }
      if (digits % 2 != 0) return Refuse(edit, MsgNotBinary, {ParamEntry}, {p.EntryText});
      return true;
    }
    default: return true;  // String, Password and None take the text as typed
  }
}

void TQvafrmResolvePrompt::btnOKClick(QObject*) {
  for (const TPrompt& p : FPrompts)
    if (!CheckEdit(p.Edit)) return;
  if (FResultState == prsOpen) FResultState = prsAccepted;
  SetModalResult(mrOk);
}

void TQvafrmResolvePrompt::btnCancelClick(QObject*) {
  if (FResultState == prsOpen) {
    FResultState = prsCancelled;
    FPromptCount = 0;
  }
  SetModalResult(mrCancel);
}
