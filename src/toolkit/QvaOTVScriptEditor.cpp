#include "src/toolkit/QvaOTVScriptEditor.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "platform/vcl/Dialogs.h"
#include "src/comp/QvSyntaxMemo.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/shared/global/QvgTrace.h"
#include "src/toolkit/QvaMsgTextFuncs.h"

namespace {

constexpr int MsgOk = 40715, MsgCancel = 40716, MsgDiscardChanges = 41632;

const TraceContext& Context() {
  static const TraceContext context{nullptr, nullptr, tcVisualComponents};
  return context;
}

QString CatalogueCaption(int msgNo) {
  QString text;
  GetMsgText(msgNo, text);
  return MakeMenuCaption(text);
}

bool IsCtrlKey(const QKeyEvent* key, int code) {
  return key->key() == code && (key->modifiers() & Qt::ControlModifier) && !(key->modifiers() & Qt::AltModifier);
}

// A key that types a character (a control character with Ctrl) or deletes one.
bool ChangesText(const QKeyEvent* key) {
  if (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) return true;
  if (key->key() == Qt::Key_Escape) return false;  // the Cancel button's
  if ((key->modifiers() & Qt::ControlModifier) && key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z) return true;
  return !key->text().isEmpty();
}

}  // namespace

TQvafrmOTVScriptEditor::TQvafrmOTVScriptEditor(QObject* owner) : TForm(owner) {
  setObjectName(QStringLiteral("QvafrmOTVScriptEditor"));
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  setSizeGripEnabled(true);

  parOTVScriptParser = new TQvSyntaxMemoParser(this);
  mmoOTVScript = Named(new TQvSyntaxMemo(this), "mmoOTVScript");
  mmoOTVScript->SetParser1(parOTVScriptParser);
  mmoOTVScript->SetRightMargin(80);
  mmoOTVScript->SetTabWidth(4);

  pnlStatus = Named(new TPanel(this), "pnlStatus");
  auto* status = new QHBoxLayout(pnlStatus);
  status->setContentsMargins(6, 2, 6, 2);
  auto label = [&](const QString& caption) {
    auto* l = new TLabel(pnlStatus);
    l->SetCaption(caption);
    status->addWidget(l);
    return l;
  };
  label(QStringLiteral("Ln"));
  lblLine = Named(label(QStringLiteral("1")), "lblLine");
  lblLine->setMinimumWidth(40);
  label(QStringLiteral("Col"));
  lblCol = Named(label(QStringLiteral("1")), "lblCol");
  lblCol->setMinimumWidth(40);
  status->addStretch(1);

  // The buttons are placed by ArrangeButtons, not by a layout.
  pnlButtons = Named(new TPanel(this), "pnlButtons");
  pnlButtons->setFixedHeight(41);
  btnOK = Named(new TButton(pnlButtons), "btnOK");
  btnOK->SetModalResult(mrOk);
  btnOK->SetDefault(true);
  btnCancel = Named(new TButton(pnlButtons), "btnCancel");
  btnCancel->SetCancel(true);
  btnFindDialog = Named(new TButton(pnlButtons), "btnFindDialog");
  btnFindDialog->SetCaption(QStringLiteral("Find"));

  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(0);
  box->addWidget(mmoOTVScript, 1);
  box->addWidget(pnlStatus);
  box->addWidget(pnlButtons);

  btnCancel->OnClick = [this](QObject*) { btnCancelClick(); };
  btnFindDialog->OnClick = [this](QObject*) { btnFindDialogClick(); };
  connect(mmoOTVScript, &QPlainTextEdit::cursorPositionChanged, this, [this] { ShowCursorPosition(); });
  // Keys reach the form first.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

  resize(640, 480);
  FormCreate();
}

void TQvafrmOTVScriptEditor::FormCreate() {
  TraceScope trace("FormCreate", Context());
  parOTVScriptParser->SetRegistryKey(OTVSyntaxRegistryKey);
  parOTVScriptParser->ReadSettings();
  btnOK->SetCaption(CatalogueCaption(MsgOk));
  btnCancel->SetCaption(CatalogueCaption(MsgCancel));
  ArrangeButtons();
  FEditGranted = false;
}

void TQvafrmOTVScriptEditor::ArrangeButtons() {
  const QFontMetrics metrics(font());
  const int glyph = btnOK->icon().isNull() ? 0 : btnOK->iconSize().width();
  auto captionWidth = [&](const TButton* b) { return metrics.horizontalAdvance(b->Caption().remove(QLatin1Char('&'))); };
  const int widest = std::max(captionWidth(btnOK) + glyph, captionWidth(btnCancel) + glyph);
  const int w = 12 + widest;
  if (width() / 2 < widest + 57) resize(2 * w + 90, height());
  const int half = width() / 2;
  const int height = btnOK->sizeHint().height();
  btnOK->setGeometry(half - w - 5, 8, w, height);
  btnCancel->setGeometry(half + 5, 8, w, height);
  const int findWidth = std::max(75, btnFindDialog->sizeHint().width());
  btnFindDialog->setGeometry(width() - findWidth - 8, 8, findWidth, height);
}

void TQvafrmOTVScriptEditor::resizeEvent(QResizeEvent* event) {
  TForm::resizeEvent(event);
  ArrangeButtons();
}

int TQvafrmOTVScriptEditor::EditExpression(const QString& caption, const QString& script, QString& edited) {
  QvgTrace()->EnterFmt("EditExpression", QStringLiteral("sCaption: %1, sExprIn: %2").arg(caption, script), Context());
  SetCaption(caption);
  mmoOTVScript->SetText(script);
  const int result = ShowModal();
  edited = mmoOTVScript->Text();
  QvgTrace()->Leave("EditExpression", Context());
  return result;
}

bool TQvafrmOTVScriptEditor::AskForEdit() {
  auto* request = dynamic_cast<IQvaEditRequest*>(Owner());
  if (!request || !request->RequestEdit()) return false;
  mmoOTVScript->SetReadOnly(false);
  mmoOTVScript->viewport()->update();
  return true;
}

bool TQvafrmOTVScriptEditor::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (IsCtrlKey(key, Qt::Key_F)) {
      btnFindDialog->Click();
      return true;
    }
    // Copying never asks; any other key that would change the text asks
    // before the memo takes it, so a granted edit takes this key too.
    if (watched == mmoOTVScript && mmoOTVScript->ReadOnly() && !IsCtrlKey(key, Qt::Key_C) && ChangesText(key) &&
        AskForEdit())
      FEditGranted = true;
  }
  return TForm::eventFilter(watched, event);
}

void TQvafrmOTVScriptEditor::btnCancelClick() {
  if (FEditGranted && qvMessageDlg(MsgDiscardChanges, mtConfirmation, {mbYes, mbNo}, nullptr, true) != mrYes) return;
  SetModalResult(mrCancel);
}

void TQvafrmOTVScriptEditor::closeEvent(QCloseEvent* event) {
  event->ignore();
  btnCancelClick();  // a granted edit is not dropped without the user's word
}

void TQvafrmOTVScriptEditor::btnFindDialogClick() { mmoOTVScript->ShowFindDialog(); }

void TQvafrmOTVScriptEditor::ShowCursorPosition() {
  const QTextCursor cursor = mmoOTVScript->textCursor();
  lblLine->SetCaption(QString::number(cursor.blockNumber() + 1));
  lblCol->SetCaption(QString::number(cursor.positionInBlock() + 1));
}
