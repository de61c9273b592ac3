#include "src/shared/appforms/QvaMsgDlg.h"

#include <QCoreApplication>
#include <QTextCursor>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/rtl/Characters.h"
#include "src/shared/appforms/QvaMsgDlgHelp.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/shared/global/QvgResStrings.h"

TClass TQvaMsgDlg::StaticClass() {
  static const rtl::TClass cls{"TQvaMsgDlg", nullptr};
  return &cls;
}

const TMsgDlgBtn MsgDlgButtonOrder[11] = {mbYes,   mbNo,     mbOK,  mbCancel,  mbAbort,   mbRetry,
                                          mbIgnore, mbAll,   mbNoToAll, mbYesToAll, mbHelp};
const char* const MsgDlgButtonNames[11] = {"Yes",    "No",  "OK",      "Cancel",   "Abort", "Retry",
                                           "Ignore", "All", "NoToAll", "YesToAll", "Help"};

namespace {

int MulDiv(int a, int b, int c) { return c == 0 ? 0 : static_cast<int>(std::lround(double(a) * b / c)); }

QString ButtonCaption(TMsgDlgBtn b) {
  const QString own = MsgButtonCaptions()[b];
  return own.isEmpty() ? vcl::StandardButtonCaption(b) : own;
}

int ButtonResult(TMsgDlgBtn b) {
  switch (b) {
    case mbNoToAll: return mrNoToAll;
    case mbYesToAll: return mrYesToAll;
    default: return vcl::StandardButtonResult(b);
  }
}

QStyle::StandardPixmap IconOf(TMsgDlgType t) {
  switch (t) {
    case mtWarning: return QStyle::SP_MessageBoxWarning;
    case mtError: return QStyle::SP_MessageBoxCritical;
    case mtInformation: return QStyle::SP_MessageBoxInformation;
    default: return QStyle::SP_MessageBoxQuestion;
  }
}

QRect ScreenRect() {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

bool IsCut(const QString& text) {
  return text.size() > TQvaMsgDlg::MaxDisplayChars && rtl::CharacterCount(text) > TQvaMsgDlg::MaxDisplayChars;
}

}  // namespace

TQvaMsgDlg::TQvaMsgDlg(const QString& text, TMsgDlgType dlgType, TMsgDlgButtons buttons, int msgNo)
    : QDialog(nullptr, vcl::MessageBoxWindowFlags()) {
  TraceScope ts("Create", GetTraceContext());
  setObjectName(QStringLiteral("QvaMsgDlg"));
  FReportLevel = 0;
  FFullText = text;
  // Cut at a whole character as users see it, never inside a flag, an emoji or an accented letter.
  FDisplayText = IsCut(text) ? rtl::LeftCharacters(text, MaxDisplayChars) + QStringLiteral("\r\n\r\n...") : text;
  FHasIcon = dlgType != mtCustom;
  FDlgButtons = buttons;
  if (msgNo > 0) FDlgButtons << mbHelp;
  FMsgNo = msgNo;
  FDlgType = dlgType;
  setFont(GlobalFont());

  lblMessage = new QLabel(this);
  lblMessage->setObjectName(QStringLiteral("lblMessage"));
  lblMessage->setWordWrap(true);
  lblMessage->setTextFormat(Qt::PlainText);
  lblMessage->setTextInteractionFlags(Qt::TextSelectableByMouse);
  imgDlgIcon = new QLabel(this);
  imgDlgIcon->setObjectName(QStringLiteral("imgDlgIcon"));

  pnlInfo = new QWidget(this);
  pnlInfo->setObjectName(QStringLiteral("pnlInfo"));
  auto* infoLayout = new QVBoxLayout(pnlInfo);
  infoLayout->setContentsMargins(0, 0, 0, 0);
  pnlAddionalInfo = new QWidget(pnlInfo);
  pnlAddionalInfo->setObjectName(QStringLiteral("pnlAddionalInfo"));
  auto* addLayout = new QVBoxLayout(pnlAddionalInfo);
  addLayout->setContentsMargins(0, 0, 0, 0);
  lblAddionalInfo = new QLabel(pnlAddionalInfo);
  lblAddionalInfo->setObjectName(QStringLiteral("lblAddionalInfo"));
  lblAddionalInfo->setWordWrap(true);
  addLayout->addWidget(lblAddionalInfo);
  memInfo = new QPlainTextEdit(pnlInfo);
  memInfo->setObjectName(QStringLiteral("memInfo"));
  infoLayout->addWidget(pnlAddionalInfo);
  infoLayout->addWidget(memInfo, 1);
  pnlInfo->hide();
  pnlInfo->resize(pnlInfo->width(), 0);

  // What the test answerer is told.
  setProperty("vclText", FDisplayText);
  setProperty("vclDlgType", static_cast<int>(dlgType));
  setProperty("vclButtons", FDlgButtons.Bits());
  setProperty("vclMsgNo", msgNo);
}

TQvaMsgDlg::~TQvaMsgDlg() = default;

void TQvaMsgDlg::BuildLayout() {
  // Average character width and height of the dialog font.
  const QFontMetrics fm(font());
  const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  FCharSize = QSize(fm.horizontalAdvance(letters) / 52, fm.height());
  FHorzMargin = MulDiv(8, FCharSize.width(), 4);
  FVertMargin = MulDiv(8, FCharSize.height(), 8);
  FVertSpacing = MulDiv(10, FCharSize.height(), 8);
  FButtonWidth = MulDiv(50, FCharSize.width(), 4);
  MeasureButtons();
  if (FDlgType == mtCustom) {
    setWindowTitle(ApplicationTitle());
  } else {
    const QString own = MsgDialogCaptions()[FDlgType];
    setWindowTitle(own.isEmpty() ? vcl::StandardDialogCaption(FDlgType) : own);
  }
  SizeToText();
  if (FHasIcon) {
    imgDlgIcon->setPixmap(style()->standardIcon(IconOf(FDlgType)).pixmap(32, 32));
    imgDlgIcon->setGeometry(FHorzMargin, FVertMargin, 32, 32);
  } else {
    imgDlgIcon->hide();
  }
  PlaceMessage();
  CreateButtons();
}

void TQvaMsgDlg::MeasureButtons() {
  const QFontMetrics fm(font());
  FButtonCount = 0;
  for (TMsgDlgBtn b : MsgDlgButtonOrder) {
    if (!FDlgButtons.Contains(b)) continue;
    ++FButtonCount;
    FButtonWidth = std::max(FButtonWidth, fm.horizontalAdvance(vcl::WithoutAccelerator(ButtonCaption(b))) + 40);
  }
  FButtonHeight = MulDiv(14, FCharSize.height(), 8);
  FButtonSpacing = MulDiv(4, FCharSize.width(), 4);
}

void TQvaMsgDlg::SizeToText() {
  const QFontMetrics fm(font());
  FTextRect = fm.boundingRect(QRect(0, 0, ScreenRect().width() / 2, 0),
                              Qt::TextWordWrap | Qt::TextExpandTabs, vcl::WithLineFeeds(FDisplayText));
  FTextRect.moveTo(0, 0);
  FTextWidth = FTextRect.width();
  FTextHeight = FTextRect.height();
  if (FHasIcon) {
    FTextWidth += MulDiv(10, FCharSize.width(), 4) + 32;
    FTextHeight = std::max(FTextHeight, 32);
  }
  FButtonGroupWidth = FButtonCount > 0 ? FButtonWidth * FButtonCount + (FButtonCount - 1) * FButtonSpacing : 0;
  // As wide as the title bar needs for the whole title (the program's name follows the dialog's own) beside
  // the window manager's buttons, in a bold font.
  QFont bold = font();
  bold.setBold(true);
  QString title = windowTitle();
  if (const QString program = QGuiApplication::applicationDisplayName(); !program.isEmpty() && program != title)
    title += QStringLiteral(" \u2014 ") + program;
  const int titleWidth = QFontMetrics(bold).horizontalAdvance(title) + 8 * FCharSize.height();
  const int clientWidth = std::min(std::max({FButtonGroupWidth + 2 * FHorzMargin, FTextWidth + 2 * FHorzMargin, titleWidth}),
                                   ScreenRect().width());
  const int clientHeight = FTextHeight + FButtonHeight + FVertSpacing + 2 * FVertMargin;
  setFixedSize(clientWidth, clientHeight);
  const QRect screen = ScreenRect();
  move(screen.center() - QPoint(clientWidth / 2, clientHeight / 2));
}

void TQvaMsgDlg::PlaceMessage() {
  lblMessage->setText(vcl::WithLineFeeds(FDisplayText));
  QRect r = FTextRect;
  const int left = FTextWidth - FTextRect.right() - 1 + FHorzMargin;
  if (layoutDirection() == Qt::RightToLeft)
    r.moveTo(width() - left - r.width(), FVertMargin);
  else
    r.moveTo(left, FVertMargin);
  lblMessage->setGeometry(r);
}

void TQvaMsgDlg::CreateButtons() {
  int x = (width() - FButtonGroupWidth) / 2;
  const int top = FTextHeight + FVertMargin + FVertSpacing;
  const TMsgDlgBtn defaultButton = vcl::DefaultButton(FDlgButtons);
  for (int i = 0; i < 11; ++i) {
    const TMsgDlgBtn b = MsgDlgButtonOrder[i];
    if (!FDlgButtons.Contains(b)) continue;
    auto* button = new QPushButton(ButtonCaption(b), this);
    button->setObjectName(QString::fromLatin1(MsgDlgButtonNames[i]));
    button->setGeometry(x, top, FButtonWidth, FButtonHeight);
    button->setProperty("modalResult", ButtonResult(b));
    if (b == mbHelp) {
      button->setAutoDefault(false);
      connect(button, &QPushButton::clicked, this, [this] {
        try {
          ShowHelp();
        } catch (const EQvgException& e) {
          qvShowException(e);  // nothing may cross the event loop
        }
      });
    } else {
      const int result = ButtonResult(b);
      connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
      if (b == defaultButton) button->setDefault(true);
    }
    FButtonList.push_back(button);
    x += FButtonWidth + FButtonSpacing;
  }
}

void TQvaMsgDlg::reject() {
  // Escape and the close box answer Cancel when there is a Cancel button,
  // else No when there is a No button (a Yes/No question is declined), else
  // OK: a box that only tells is closed as its OK closes it, so the caller
  // goes on as after OK (a refused entry kept for mending).
  if (FDlgButtons.Contains(mbCancel))
    done(mrCancel);
  else if (FDlgButtons.Contains(mbNo))
    done(mrNo);
  else if (FDlgButtons.Contains(mbOK))
    done(mrOk);
  else if (FButtonList.size() == 1 || (FButtonList.size() == 2 && FDlgButtons.Contains(mbHelp)))
    for (QPushButton* b : FButtonList)
      if (b->objectName() != QLatin1String("Help")) done(b->property("modalResult").toInt());
}

void TQvaMsgDlg::SetDebug(TQvgMsgDebug* debug) { FDebug.reset(debug); }

int TQvaMsgDlg::ShowModal() {
  TraceScope ts("ShowModal", GetTraceContext());
  FReportLevel = 2;
  int number = FMsgNo;
  if (number == -512 && InstalledMsgHandler()) number = InstalledMsgHandler()->MessageNoFromText(FFullText);
  bool logging = false;
  if (ErrorLoggingEnabled > 0) {
    const QString severity = ErrorLoggingSeverity;
    if (severity.compare(QLatin1String("Info"), Qt::CaseInsensitive) == 0)
      logging = number != 41758;
    else if (severity.compare(QLatin1String("Warning"), Qt::CaseInsensitive) == 0)
      logging = FDlgType == mtWarning || FDlgType == mtError;
    else if (severity.compare(QLatin1String("Error"), Qt::CaseInsensitive) == 0)
      logging = FDlgType == mtError;
  }
  const bool unexpected = FMsgNo == 40002 || FMsgNo == 41280 || FMsgNo == -256;
  if (unexpected) logging = true;
  // Logging takes effect only with the runtime data layer as message source.
  const bool logs = logging && MessageLookupMode == 1;
  if (logs) FReportLevel = 1;
  if (unexpected) FReportLevel = 3;

  const bool askUserInfo = ErrorUserInfoEnabled && FReportLevel == 3;
  if (askUserInfo) {
    const int infoWidth = std::max(width(), 420);
    setFixedSize(infoWidth, height() + 250);
    pnlInfo->setGeometry(FHorzMargin, FTextHeight + FVertMargin + FVertSpacing, infoWidth - 2 * FHorzMargin, 210);
    memInfo->setPlainText(vcl::WithLineFeeds(LoadResourceString(41701, false, false)));
    lblAddionalInfo->setText(vcl::WithLineFeeds(LoadResourceString(41702, false, false)));
    pnlInfo->show();
    int x = (width() - FButtonGroupWidth) / 2;
    for (QPushButton* b : FButtonList) {
      b->move(x, height() - b->height() - 40);
      x += FButtonWidth + FButtonSpacing;
    }
    QTextCursor cursor = memInfo->textCursor();
    cursor.movePosition(QTextCursor::Start);
    cursor.movePosition(QTextCursor::NextBlock);
    memInfo->setTextCursor(cursor);
    memInfo->setFocus();
  }

  if (logs) {
    CreateDetails();
    if (!askUserInfo) FDetails->WriteClientTrace(FReportLevel, ErrorLoggingEnabled);
    if (FDetails->btnAdvanced->text() == MakeMenuCaption(LoadResourceString(40051, false, false))) FDetails->btnAdvanced->hide();
    const QString marker = QStringLiteral("External exception C0000006");
    const int pos = FDetails->Debug.Message.indexOf(marker, 0, Qt::CaseInsensitive);
    if (pos >= 0)
      FDetails->Debug.Message.replace(
          pos, marker.size(),
          QStringLiteral("An external Network Error caused the Client to raise the following: External exception C0000006"));
  }

  int result = mrNone;
  if (TestPlayback) {
    show();
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 50) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (TestDialogHook) TestDialogHook();
    if (this->result() == 0 && TestIdleHook) TestIdleHook();
    result = this->result();
  } else {
    result = vcl::ShowModal(this);
  }

  if (askUserInfo) {
    CreateDetails();
    FDetails->ResetClientTrace();
    FDetails->Debug.Message += QStringLiteral("\r\n\r\nAdditional User Info:\r\n") + memInfo->toPlainText() +
                               QStringLiteral("\r\n");
    FDetails->WriteClientTrace(3, 1);
  }
  return result;
}

void TQvaMsgDlg::ShowHelp() {
  CreateDetails();
  FDetails->ShowModal();
}

void TQvaMsgDlg::CreateDetails() {
  if (FDetails) return;
  FDetails = std::make_unique<TQvaMsgDlgHelp>(nullptr);
  FDetails->MsgNo = FMsgNo;
  FDetails->MessageText = FDisplayText;
  FDetails->SeverityText = windowTitle();
  if (IsCut(FFullText)) {
    // The screen shows the start only: the whole text goes to the detail.
    if (!FDebug) FDebug = std::make_unique<TQvgMsgDebug>(true, QString(), QString(), QString(), QString());
    FDebug->Message += QStringLiteral("\r\n") + FFullText;
  }
  CopyMsgDebug(FDetails->Debug, FDebug.get());
  FDetails->ShowMessageDetails();
}
