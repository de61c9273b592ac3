#include "src/shared/appforms/QvaMsgDlgHelp.h"

#include <QFontMetrics>
#include <QMap>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/vcl/Dialogs.h"
#include "src/shared/appforms/QvaMsgHandler.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgMsgConnection.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/shared/global/QvgResStrings.h"
#include "src/shared/global/VantorRegistry.h"

TClass TQvaMsgDlgHelp::StaticClass() {
  static const rtl::TClass cls{"TQvaMsgDlgHelp", nullptr};
  return &cls;
}

namespace {

const QString kCrLf = QStringLiteral("\r\n");

const QRegularExpression& PlaceholderPattern() {
  static const QRegularExpression pattern(QStringLiteral("\\{([^{}]*)\\}"));
  return pattern;
}

// The values that the text the message box showed gives the placeholders
// ("{Name}") of the message's stored text; none when the two do not match.
QMap<QString, QString> PlaceholderValues(const QString& stored, const QString& shown) {
  QString pattern = QStringLiteral("^.*?");  // a message key may stand in front
  QStringList names;
  qsizetype from = 0;
  for (const QRegularExpressionMatch& m : PlaceholderPattern().globalMatch(stored)) {
    pattern += QRegularExpression::escape(stored.mid(from, m.capturedStart() - from)) + QStringLiteral("(.*?)");
    names << m.captured(1);
    from = m.capturedEnd();
  }
  pattern += QRegularExpression::escape(stored.mid(from)) + QStringLiteral("$");
  QMap<QString, QString> values;
  if (names.isEmpty()) return values;
  const QRegularExpressionMatch m =
      QRegularExpression(pattern, QRegularExpression::DotMatchesEverythingOption).match(shown);
  if (!m.hasMatch()) return values;
  for (int i = 0; i < names.size(); ++i)
    if (!values.contains(names[i])) values.insert(names[i], m.captured(i + 1));
  return values;
}

// Every placeholder filled with its value, or an ellipsis where none is known:
// the help never shows a placeholder as written.
QString FillPlaceholders(const QString& text, const QMap<QString, QString>& values) {
  QString result;
  qsizetype from = 0;
  for (const QRegularExpressionMatch& m : PlaceholderPattern().globalMatch(text)) {
    result += text.mid(from, m.capturedStart() - from) + values.value(m.captured(1), QStringLiteral("\u2026"));
    from = m.capturedEnd();
  }
  return result + text.mid(from);
}

QPlainTextEdit* DetailMemo(QWidget* parent, const char* name) {
  auto* m = new QPlainTextEdit(parent);
  m->setObjectName(QString::fromLatin1(name));
  m->setReadOnly(true);
  m->setFrameShape(QFrame::NoFrame);
  m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  return m;
}

QLabel* NamedLabel(QWidget* parent, const char* name, const QString& text = QString()) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QString::fromLatin1(name));
  return l;
}

QString Catalogue(int msgNo) { return LoadResourceString(msgNo, false, false); }

IQvgMsgConnection* ConnectedConnection() {
  IQvgMsgConnection* c = GlobalMsgConnection();
  return c && c->IsConnected() ? c : nullptr;
}

}  // namespace

TQvaMsgDlgHelp::TQvaMsgDlgHelp(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  TraceScope ts("Create", GetTraceContext());
  setObjectName(QStringLiteral("QvaMsgDlgHelp"));
  setFont(GlobalFont());
  QPalette pal = palette();
  pal.setColor(QPalette::Window, pal.color(QPalette::Base));
  setPalette(pal);
  setAutoFillBackground(true);
  setMinimumSize(400, 250);
  setMaximumSize(800, 800);

  pnlDetail = new QWidget(this);
  pnlDetail->setObjectName(QStringLiteral("pnlDetail"));
  lblMsgID = NamedLabel(pnlDetail, "lblMsgID");
  lblCause = NamedLabel(pnlDetail, "lblCause", Catalogue(41442));
  lblAction = NamedLabel(pnlDetail, "lblAction", Catalogue(41443));
  lblVersion = NamedLabel(pnlDetail, "lblVersion", Catalogue(40237));
  mmoMsg = DetailMemo(pnlDetail, "mmoMsg");
  mmoCause = DetailMemo(pnlDetail, "mmoCause");
  mmoAction = DetailMemo(pnlDetail, "mmoAction");
  mmoVersion = DetailMemo(pnlDetail, "mmoVersion");
  QFont bold = font();
  bold.setBold(true);
  lblMsgID->setFont(bold);
  mmoMsg->setFont(bold);

  const QString ok = MsgButtonCaptions()[mbOK];
  btnOK = new QPushButton(ok.isEmpty() ? vcl::StandardButtonCaption(mbOK) : ok, pnlDetail);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
  btnAdvanced = new QPushButton(pnlDetail);
  btnAdvanced->setObjectName(QStringLiteral("btnAdvanced"));
  btnAdvanced->setAutoDefault(false);
  connect(btnAdvanced, &QPushButton::clicked, this, [this] {
    try {
      btnAdvancedClick();
    } catch (const EQvgException& e) {
      qvShowException(e);  // nothing may cross the event loop
    }
  });

  pnlAdvanced = new QWidget(this);
  pnlAdvanced->setObjectName(QStringLiteral("pnlAdvanced"));
  auto* advLayout = new QVBoxLayout(pnlAdvanced);
  advLayout->setContentsMargins(10, 0, 10, 10);
  spltClientServer = new QSplitter(Qt::Vertical, pnlAdvanced);
  spltClientServer->setObjectName(QStringLiteral("spltClientServer"));
  spltClientServer->setChildrenCollapsible(false);
  advLayout->addWidget(spltClientServer);

  pnlAdvancedClient = new QWidget(spltClientServer);
  pnlAdvancedClient->setObjectName(QStringLiteral("pnlAdvancedClient"));
  pnlAdvancedClient->setMinimumHeight(80);
  auto* clientLayout = new QVBoxLayout(pnlAdvancedClient);
  clientLayout->setContentsMargins(0, 0, 0, 0);
  lblAdvanced = NamedLabel(pnlAdvancedClient, "lblAdvanced", QStringLiteral("Advanced"));
  lblAdvanced->setFont(bold);
  lblClientTrace = NamedLabel(pnlAdvancedClient, "lblClientTrace", QStringLiteral("Client Error Trace"));
  mmoClientTrace = new QPlainTextEdit(pnlAdvancedClient);
  mmoClientTrace->setObjectName(QStringLiteral("mmoClientTrace"));
  mmoClientTrace->setReadOnly(true);
  mmoClientTrace->setLineWrapMode(QPlainTextEdit::NoWrap);
  clientLayout->addWidget(lblAdvanced);
  clientLayout->addWidget(lblClientTrace);
  clientLayout->addWidget(mmoClientTrace, 1);

  pnlAdvancedSvr = new QWidget(spltClientServer);
  pnlAdvancedSvr->setObjectName(QStringLiteral("pnlAdvancedSvr"));
  pnlAdvancedSvr->setMinimumHeight(80);
  auto* svrLayout = new QVBoxLayout(pnlAdvancedSvr);
  svrLayout->setContentsMargins(0, 0, 0, 0);
  lblServerTrace = NamedLabel(pnlAdvancedSvr, "lblServerTrace", QStringLiteral("Server Error Trace"));
  mmoServerTrace = new QPlainTextEdit(pnlAdvancedSvr);
  mmoServerTrace->setObjectName(QStringLiteral("mmoServerTrace"));
  mmoServerTrace->setReadOnly(true);
  mmoServerTrace->setLineWrapMode(QPlainTextEdit::NoWrap);
  svrLayout->addWidget(lblServerTrace);
  svrLayout->addWidget(mmoServerTrace, 1);
  pnlAdvanced->hide();

  setWindowTitle(Catalogue(41441));
  SetGlyph(0);
  resize(720, 260);
}

TQvaMsgDlgHelp::~TQvaMsgDlgHelp() = default;

int TQvaMsgDlgHelp::ShowModal() {
  if (TestPlayback) {
    show();
    return mrOk;
  }
  return vcl::ShowModal(this);
}

void TQvaMsgDlgHelp::SetGlyph(int index) {
  GlyphIndex = index;
  static const QStyle::StandardPixmap kGlyphs[] = {QStyle::SP_ArrowDown, QStyle::SP_ArrowUp,
                                                   QStyle::SP_DialogSaveButton};
  btnAdvanced->setIcon(style()->standardIcon(kGlyphs[index]));
}

bool TQvaMsgDlgHelp::HasHelp(int msgNo) {
  try {
    if (HelpSource == 1) return false;  // the runtime data layer's cache never exists here
    if (HelpSource == 2) {
      QString text;
      if (MessageFormatHook) MessageFormatHook(msgNo, false, {}, {}, text);
      return !text.isEmpty();
    }
    if (IQvgMsgConnection* conn = ConnectedConnection()) {
      QString m, c, a, d;
      if (conn->GetMessageHelp(QString(), msgNo, m, c, a, d)) return true;
    }
    return !LoadResourceString(msgNo, false, false).isEmpty();
  } catch (...) {
    return false;
  }
}

bool TQvaMsgDlgHelp::ClientMessageHelp(QString& message, QString& cause, QString& action) {
  Description.clear();
  if (HelpSource == 1 || HelpSource == 2) {
    auto fact = [this](int factKey) {
      return HelpSource == 2 && MessageStrValueHook ? MessageStrValueHook(50, MsgNo, factKey) : QString();
    };
    const QString key = fact(905);
    if (KeyText.isEmpty() && !key.isEmpty()) lblMsgID->setText(key);
    message = fact(194);
    cause = fact(690);
    action = fact(896);
    Description = fact(192);
    if (fact(897) == QLatin1String("2")) ClientOnly = true;
  } else {
    bool fromServer = false;
    if (IQvgMsgConnection* conn = ConnectedConnection())
      fromServer = conn->GetMessageHelp(QString(), MsgNo, message, cause, action, Description);
    if (!fromServer) {
      try {
        message = LoadResourceString(MsgNo, false, false);
        LoadMessageCause(MsgNo, cause);
        LoadMessageAction(MsgNo, action);
        Description.clear();
        ClientOnly = true;
      } catch (const EQvgException&) {
        if (MsgNo == NoHelpMessage) {
          // Not even the no-help text can be read: show what there is.
          cause.clear();
          action.clear();
        } else {
          MsgNo = NoHelpMessage;
          ShowMessageDetails();
          return false;
        }
      }
    }
  }
  message = ConstructMessage(message);
  cause = ConstructMessage(cause);
  action = ConstructMessage(action);
  return true;
}

bool TQvaMsgDlgHelp::ServerMessageHelp(QString& message, QString& cause, QString& action) {
  if (HelpSource == 0 || HelpSource == 3 || !MessageStrValueHook) {
    MsgNo = NoHelpMessage;
    ShowMessageDetails();
    return false;
  }
  const QString key = MessageStrValueHook(71, MsgNo, 965);
  if (KeyText.isEmpty() && !key.isEmpty()) lblMsgID->setText(key);
  message = MessageStrValueHook(71, MsgNo, 970);
  cause = MessageStrValueHook(71, MsgNo, 964);
  action = MessageStrValueHook(71, MsgNo, 963);
  Description = MessageStrValueHook(71, MsgNo, 966);
  if (Debug.Message.isEmpty()) Debug.Message = QStringLiteral("The error message was raised from the Drastel Billing application");
  return true;
}

void TQvaMsgDlgHelp::ShowMessageDetails() {
  TraceScope ts("ShowMessageDetails", GetTraceContext());
  if (MsgNo == -512) {
    QString key;
    TQvaMsgHandler::ExtractMessageKey(MessageText, MsgNo, true, key);
    KeyText = key;
  }
  if (MsgNo <= 0) MsgNo = NoHelpMessage;
  if (MsgNo == NoHelpMessage)
    lblMsgID->clear();
  else
    lblMsgID->setText(KeyText.isEmpty() ? GetMessageKey(MsgNo, true) : KeyText);

  HelpSource = MessageLookupMode;
  TQvgBaseMsgHandler* handler = InstalledMsgHandler();
  const bool serverHelp = ConnectedConnection() && handler && handler->ServerHelp && MessageLookupMode != 1;
  if (!serverHelp || IsLocalOnlyMessage(MsgNo)) HelpSource = 0;

  QString message, cause, action;
  const bool serverNumber = IsServerMessageNo(MsgNo) || (!IsClientMessageNo(MsgNo) && !HasHelp(MsgNo));
  const bool filled = serverNumber ? ServerMessageHelp(message, cause, action) : ClientMessageHelp(message, cause, action);
  if (!filled) return;  // restarted with the no-help message
  // The stored texts' placeholders take the values the message box showed.
  const QMap<QString, QString> values = PlaceholderValues(message, MessageText);
  const bool unmatched = values.isEmpty() && PlaceholderPattern().match(message).hasMatch();
  message = unmatched && !MessageText.isEmpty() ? MessageText : FillPlaceholders(message, values);
  cause = FillPlaceholders(cause, values);
  action = FillPlaceholders(action, values);
  mmoMsg->setPlainText(vcl::WithLineFeeds(message));
  mmoCause->setPlainText(vcl::WithLineFeeds(cause));
  mmoAction->setPlainText(vcl::WithLineFeeds(action));

  QvgTrace();  // before the version items: see ServerVersionBelow
  QString versions = Catalogue(40238) + QLatin1Char('\t') + VantorFullVersion();
  IQvgMsgConnection* conn = ConnectedConnection();
  if (conn && !conn->ServerVersion().isEmpty())
    versions += kCrLf + Catalogue(40239) + QLatin1Char('\t') + conn->ServerVersion();
  if (!TargetVersion.isEmpty()) versions += kCrLf + Catalogue(41330) + QLatin1Char('\t') + TargetVersion;
  mmoVersion->setPlainText(vcl::WithLineFeeds(versions));

  // Help source 1 without the right to read the server trace offers "Send Trace"
  // instead; that source is never active here.
  btnAdvanced->setText(MakeMenuCaption(Catalogue(41444)));
  SetGlyph(0);

  const QFontMetrics fm(font());
  int widest = 0;
  for (QLabel* l : {lblCause, lblAction, lblVersion}) {
    const int tw = fm.horizontalAdvance(l->text());
    const int w = tw < 50 ? 60 : tw + 10;
    l->resize(w, fm.height() + 4);
    widest = std::max(widest, w);
  }
  const int textAndGlyph = fm.horizontalAdvance(btnAdvanced->text().remove(QLatin1Char('&'))) + 16;
  btnAdvanced->resize(textAndGlyph < 85 ? 95 : textAndGlyph + 10, fm.height() + 12);
  btnOK->resize(std::max(75, fm.horizontalAdvance(btnOK->text()) + 30), fm.height() + 12);
  const int memoLeft = 10 + widest + 10;
  for (QPlainTextEdit* m : {mmoMsg, mmoCause, mmoAction, mmoVersion}) m->move(memoLeft, m->y());

  if (!pnlAdvanced->isHidden()) btnAdvancedClick();
  ClientTraceBuilt = false;
  ServerTraceLoaded = false;
  SizeDialog(nullptr);
}

void TQvaMsgDlgHelp::btnAdvancedClick() {
  // Lookup mode 1 (the runtime data layer) would send the trace here instead.
  if (ClientOnly || ServerSystemState == 2 || ServerSystemState == 3 || MsgNo == 41599) {
    pnlAdvancedSvr->hide();
  } else {
    pnlAdvancedSvr->show();
  }
  const bool opening = pnlAdvanced->isHidden();
  if (opening) {
    BuildClientTrace();
    if (!pnlAdvancedSvr->isHidden()) LoadServerTrace();
    pnlAdvanced->show();
    SetGlyph(1);
  } else {
    pnlAdvanced->hide();
    SetGlyph(0);
  }
  SizeDialog(btnAdvanced);
}

void TQvaMsgDlgHelp::BuildClientTrace() {
  if (ClientTraceBuilt) return;
  QString trace;
  if (ErrorLoggingEnabled == 2) {
    trace = MessageText + kCrLf + kCrLf;
  } else {
    QString versions = mmoVersion->toPlainText();
    versions.replace(QLatin1Char('\n'), QStringLiteral("; "));
    versions.replace(QLatin1Char('\t'), QLatin1Char(' '));
    QString source = Debug.ClientError ? QStringLiteral("CLIENT") : QStringLiteral("SERVER");
    if (!Debug.Area.isEmpty()) source += QStringLiteral("  [") + Debug.Area + QLatin1Char(']');
    QString func = Debug.UnitName;
    if (!Debug.MethodName.isEmpty()) func += QStringLiteral(" => ") + Debug.MethodName;
    QString data;
    for (const QString& line : vcl::WithLineFeeds(Debug.Data).split(QLatin1Char('\n')))
      data += QStringLiteral("   ") + line + kCrLf;
    trace += QStringLiteral("Message:\t") + MessageText + kCrLf;
    trace += QStringLiteral("Severity: \t") + SeverityText + kCrLf;
    trace += QStringLiteral("Versions: \t") + versions + kCrLf;
    trace += QStringLiteral("Source:\t") + source + kCrLf;
    trace += QStringLiteral("Desc:\t") + Description + kCrLf;
    trace += QStringLiteral("Func:\t") + func + kCrLf;
    trace += QStringLiteral("Input Data: ") + kCrLf + data;
    trace += QStringLiteral("Info:\t") + Debug.Message + kCrLf;
  }
  mmoClientTrace->setPlainText(vcl::WithLineFeeds(trace));
  ClientTraceBuilt = true;
}

void TQvaMsgDlgHelp::LoadServerTrace() {
  if (ServerTraceLoaded) return;
  IQvgMsgConnection* conn = ConnectedConnection();
  if (!conn) {
    mmoServerTrace->setPlainText(QStringLiteral("<The client is not connected to the server at this time.>"));
    return;  // tried again next time
  }
  mmoServerTrace->clear();
  QStringList lines;
  if (conn->GetMsgTrace(conn->UserId(), conn->SessionId(), false, lines))
    mmoServerTrace->setPlainText(lines.join(QLatin1Char('\n')));
  else
    mmoServerTrace->setPlainText(QStringLiteral("<Error occurred loading server trace.>"));
  ServerTraceLoaded = true;
}

bool TQvaMsgDlgHelp::WriteClientTrace(int level, int count) {
  IQvgMsgConnection* conn = ConnectedConnection();
  if (!conn) return false;
  BuildClientTrace();
  const QStringList lines = mmoClientTrace->toPlainText().split(QLatin1Char('\n'));
  const bool written = conn->WriteClientTrace(&lines, count, level == 1 ? 4 : 1);
  bool traced = false;
  if (level == 2 && !ClientOnly) {
    QStringList serverLines;
    traced = conn->GetMsgTrace(conn->UserId(), conn->SessionId(), true, serverLines);
    if (traced) ServerTraceLoaded = true;
  }
  return written && (traced || ClientOnly || level == 1 || level == 3);
}

namespace {
int MemoHeight(const QPlainTextEdit* memo) {
  const QFontMetrics fm(memo->font());
  const int textWidth = std::max(10, memo->width() - 8);
  int lines = 0;
  for (const QString& para : memo->toPlainText().split(QLatin1Char('\n'))) {
    const QRect r = fm.boundingRect(QRect(0, 0, textWidth, 0), Qt::TextWordWrap | Qt::TextExpandTabs,
                                    para.isEmpty() ? QStringLiteral(" ") : para);
    lines += std::max(1, r.height() / std::max(1, fm.lineSpacing()));
  }
  return lines * fm.lineSpacing() + 10;
}
}  // namespace

int TQvaMsgDlgHelp::DetailHeight() const { return FDetailHeight; }

void TQvaMsgDlgHelp::UpdateMinimumHeight() {
  const int wanted = pnlAdvanced->isHidden() ? FDetailHeight : FDetailHeight + 250;
  setMinimumHeight(std::clamp(wanted, 250, 800));
}

void TQvaMsgDlgHelp::SizeDialog(QObject* sender) {
  if (Sizing) return;
  Sizing = true;
  const int w = width();
  if (sender != btnAdvanced) {
    const QFontMetrics fm(font());
    const int left = mmoMsg->x() > 0 ? mmoMsg->x() : 80;
    lblMsgID->setGeometry(10, 10, w - 20, fm.height() + 4);
    int top = lblMsgID->geometry().bottom() + 6;
    mmoMsg->setGeometry(left, top, w - left - 10, mmoMsg->height());
    mmoMsg->resize(mmoMsg->width(), MemoHeight(mmoMsg));
    top = mmoMsg->geometry().bottom() + 1 + 15;
    for (auto [label, memo] : {std::pair{lblCause, mmoCause}, std::pair{lblAction, mmoAction},
                               std::pair{lblVersion, mmoVersion}}) {
      label->move(10, top);
      memo->setGeometry(left, top, w - left - 10, memo->height());
      memo->resize(memo->width(), MemoHeight(memo));
      top = memo->geometry().bottom() + 1 + 15;
    }
    btnAdvanced->move(w - 10 - btnAdvanced->width(), 0);
    btnOK->move(btnAdvanced->x() - 10 - btnOK->width(), 0);
    FDetailHeight = mmoVersion->geometry().bottom() + 1 + btnOK->height() + 30;
    const int buttonTop = FDetailHeight - 10 - btnOK->height();
    btnOK->move(btnOK->x(), buttonTop);
    btnAdvanced->move(btnAdvanced->x(), buttonTop);
  }
  pnlDetail->setGeometry(0, 0, w, FDetailHeight);
  int h = height();
  if (pnlAdvanced->isHidden()) {
    h = FDetailHeight;
  } else if (sender == btnAdvanced) {
    h = FDetailHeight + AdvancedHeight;
  } else {
    h = std::max(h, FDetailHeight + 250);
    AdvancedHeight = std::max(80, h - FDetailHeight);
  }
  UpdateMinimumHeight();
  resize(w, std::clamp(h, minimumHeight(), maximumHeight()));
  pnlAdvanced->setGeometry(0, FDetailHeight, width(), height() - FDetailHeight);
  Sizing = false;
}

void TQvaMsgDlgHelp::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  SizeDialog(this);
}
