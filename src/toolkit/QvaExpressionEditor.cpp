#include "src/toolkit/QvaExpressionEditor.h"

#include <QKeyEvent>
#include <algorithm>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/vcl/Dialogs.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/shared/global/QvgTrace.h"
#include "src/toolkit/QvaMsgTextFuncs.h"

namespace {

constexpr int MsgOk = 40715, MsgCancel = 40716, MsgDiscardChanges = 41632;
constexpr QChar CtrlC(3);

const TraceContext& Context() {
  static const TraceContext context{nullptr, nullptr, tcVisualComponents};
  return context;
}

QString CatalogueCaption(int msgNo) {
  QString text;
  GetMsgText(msgNo, text);
  return MakeMenuCaption(text);
}

// The character a key types, as the memo's key-press sees it; none for keys
// that type nothing (arrows, Delete, function keys) and for Esc, which the
// Cancel button takes.
QChar TypedChar(const QKeyEvent* key) {
  const bool ctrl = (key->modifiers() & Qt::ControlModifier) && !(key->modifiers() & Qt::AltModifier);
  if (ctrl && key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z) return QChar(key->key() - Qt::Key_A + 1);
  switch (key->key()) {
    case Qt::Key_Backspace: return QChar(8);
    case Qt::Key_Return:
    case Qt::Key_Enter: return QChar(13);
    case Qt::Key_Escape:
    case Qt::Key_Delete: return {};
    default: break;
  }
  const QString text = key->text();
  return text.isEmpty() || !text[0].isPrint() ? QChar() : text[0];
}

}  // namespace

TQvafrmExpressionEditor::TQvafrmExpressionEditor(QObject* owner) : TForm(owner) {
  setObjectName(QStringLiteral("QvafrmExpressionEditor"));
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setSizeGripEnabled(true);
  SetCaption(QStringLiteral("frmExpressionEditor"));

  Panel1 = Named(new TPanel(this), "Panel1");
  mmoExpression = Named(new TMemo(Panel1), "mmoExpression");
  mmoExpression->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* inner = new QVBoxLayout(Panel1);
  inner->setContentsMargins(0, 0, 0, 0);
  inner->addWidget(mmoExpression);

  // The buttons are placed by ArrangeButtons, not by a layout.
  Panel2 = Named(new TPanel(this), "Panel2");
  Panel2->setFixedHeight(41);
  btnOK = Named(new TButton(Panel2), "btnOK");
  btnOK->SetModalResult(mrOk);
  btnOK->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
  btnCancel = Named(new TButton(Panel2), "btnCancel");
  btnCancel->SetModalResult(mrCancel);
  btnCancel->SetCancel(true);
  btnCancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
  for (TButton* b : {btnOK, btnCancel}) b->setAutoDefault(false);  // Return belongs to the memo

  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(0);
  box->addWidget(Panel1, 1);
  box->addWidget(Panel2);

  mmoExpression->installEventFilter(this);
  // Cancel, Esc and the close box drop typed text only once the user says so.
  OnCloseQuery = [this](QObject*, bool& canClose) {
    canClose = ModalResult() == mrOk || mmoExpression->Text() == FOpenedWith ||
               qvMessageDlg(MsgDiscardChanges, mtConfirmation, {mbYes, mbNo}, nullptr, true) == mrYes;
  };
  resize(502, 298);
  FormCreate();
}

void TQvafrmExpressionEditor::FormCreate() {
  TraceScope trace("FormCreate", Context());
  setFont(GlobalFont());
  btnOK->SetCaption(CatalogueCaption(MsgOk));
  btnCancel->SetCaption(CatalogueCaption(MsgCancel));
  ArrangeButtons();
}

void TQvafrmExpressionEditor::ArrangeButtons() {
  const QFontMetrics metrics(font());
  auto need = [&](const TButton* b) {
    return metrics.horizontalAdvance(b->Caption()) + (b->icon().isNull() ? 0 : b->iconSize().width());
  };
  const int w = std::max(need(btnOK), need(btnCancel)) + 12;
  for (TButton* b : {btnOK, btnCancel}) b->setFixedWidth(w);
  int h = width() / 2;
  if (w + 45 > h) {
    resize(2 * w + 90, height());
    h = width() / 2;
  }
  btnOK->setGeometry(h - w - 5, 6, w, 27);
  btnCancel->setGeometry(h + 5, 6, w, 27);
}

void TQvafrmExpressionEditor::resizeEvent(QResizeEvent* event) {
  TForm::resizeEvent(event);
  ArrangeButtons();
}

int TQvafrmExpressionEditor::EditExpression(const QString& caption, const QString& text, QString& result) {
  QvgTrace()->EnterFmt("EditExpression", QStringLiteral("sCaption: %1, sExprIn: %2").arg(caption, text), Context());
  SetCaption(caption);
  mmoExpression->SetText(text);
  FOpenedWith = mmoExpression->Text();
  const int answer = ShowModal();
  result = mmoExpression->Text();
  QvgTrace()->Leave("EditExpression", Context());
  return answer == mrOk ? mrOk : mrCancel;
}

void TQvafrmExpressionEditor::mmoExpressionKeyPress(QChar key) {
  if (key == CtrlC) return;  // copying stays possible in a read-only memo
  auto* access = dynamic_cast<IToolEditAccess*>(Owner());
  if (access && access->RequestEdit()) mmoExpression->SetReadOnly(false);
}

bool TQvafrmExpressionEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == mmoExpression && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const QChar typed = TypedChar(key);
    if (!typed.isNull()) mmoExpressionKeyPress(typed);
    // A memo left read-only still keeps Return: it never reaches the dialog as OK.
    if (typed == QChar(13) && mmoExpression->ReadOnly()) return true;
  }
  return TForm::eventFilter(watched, event);
}
