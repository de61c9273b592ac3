#include "src/app/QvaWebPage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "src/app/WindowPlacement.h"
#include "platform/vcl/Forms.h"

#include "src/shared/global/QvgFuncs.h"

TQvafrmWebPage* QvafrmWebPage = nullptr;

namespace {

bool IsWebAddress(const QString& url) { return url.toUpper().startsWith(QLatin1String("HTTP")); }

// A local page name, with "?query" and "#anchor" kept apart from the file.
QUrl LocalPageUrl(const QString& url) {
  if (url.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) return QUrl(url);
  QString file = LocalPath(url), query, fragment;
  if (const qsizetype hash = file.indexOf(QLatin1Char('#')); hash >= 0) {
    fragment = file.mid(hash + 1);
    file.truncate(hash);
  }
  if (const qsizetype ask = file.indexOf(QLatin1Char('?')); ask >= 0) {
    query = file.mid(ask + 1);
    file.truncate(ask);
  }
  QUrl page = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
  if (!query.isEmpty()) page.setQuery(query);
  if (!fragment.isEmpty()) page.setFragment(fragment);
  return page;
}

}  // namespace

TQvafrmWebPage::TQvafrmWebPage(TComponent* owner) : TForm(owner) {
  setObjectName(QStringLiteral("QvafrmWebPage"));
  // A window of its own with its own task-bar button; the owner still frees it.
  setParent(nullptr, Qt::Window);
  webHTML = new QTextBrowser(this);
  webHTML->setObjectName(QStringLiteral("webHTML"));
  webHTML->setOpenExternalLinks(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(webHTML);
  connect(webHTML, &QTextBrowser::sourceChanged, this, [this] { webHTMLTitleChange(); });
  OnClose = [this](QObject*, TCloseAction& action) { FormClose(action); };
}

TQvafrmWebPage::~TQvafrmWebPage() {
  if (QvafrmWebPage == this) QvafrmWebPage = nullptr;
}

void TQvafrmWebPage::FormClose(TCloseAction& action) { action = caFree; }

void TQvafrmWebPage::Navigate(const QString& url) {
  FURL = url;
  if (IsWebAddress(url)) {
    const QString escaped = url.toHtmlEscaped();
    webHTML->setHtml(QStringLiteral("<html><head><title>%1</title></head><body><p><a href=\"%1\">%1</a></p></body></html>")
                         .arg(escaped));
  } else if (const QUrl page = LocalPageUrl(url); page.isLocalFile() && !QFileInfo(page.toLocalFile()).isFile()) {
    // A page that is not there says so, rather than leaving the window blank.
    webHTML->setHtml(QStringLiteral("<html><head><title>%1</title></head><body><p>The page %2 could not be found.</p>"
                                    "</body></html>")
                         .arg(url.toHtmlEscaped(), QDir::toNativeSeparators(page.toLocalFile()).toHtmlEscaped()));
  } else {
    webHTML->setSource(page);
  }
  webHTMLTitleChange();
  // Over a modal dialog the window belongs to the dialog: in front of it and
  // not blocked by it. Without one it is a window of its own again.
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == this) modal = nullptr;
  if (parentWidget() != modal) {
    setParent(modal, Qt::Window);
    FPlaced = false;
  }
  if (!FPlaced || !OnScreen(this)) PlaceOnScreen();
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
}

bool TQvafrmWebPage::OnScreen(const QWidget* window) {
  const QScreen* screen = window->screen();
  return !screen || screen->availableGeometry().contains(window->frameGeometry());
}

void TQvafrmWebPage::PlaceOnScreen() {
  // Placed as a tool window is: below the main window where it fits (else
  // beside it, or shrunk to the larger room), whole on the work area, its
  // frame included.
  FPlaced = true;
  const QWidget* near = parentWidget() ? parentWidget() : QApplication::activeWindow();
  const QWidget* main = vcl::MainForm();
  if (!near) near = main;
  QScreen* screen = near ? near->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect available = screen->availableGeometry();
  const QMargins frame = FrameMarginsOf(this, near);
  const QRect mainFrame = main && main->isVisible() && main->screen() == screen ? main->frameGeometry() : QRect();
  const QRect outer =
      mainFrame.isValid()
          ? ToolWindowFrame(mainFrame, available, QSize(950, 750).grownBy(frame), 0)
          : QRect(available.topLeft(), QSize(950, 750).grownBy(frame).boundedTo(available.size()));
  setGeometry(outer.marginsRemoved(frame));
}

void TQvafrmWebPage::webHTMLTitleChange() {
  const QString title = webHTML->documentTitle();
  SetCaption(title.isEmpty() ? FURL : title);
}

QString HelpTopicPage(const QString& topicPage, int context) {
  QFile file(LocalPath(topicPage));
  if (!file.open(QIODevice::ReadOnly)) return {};
  QTextDocument page;
  page.setHtml(QString::fromUtf8(file.readAll()));
  const QString name = QString::number(context);
  for (QTextBlock block = page.begin(); block.isValid(); block = block.next())
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat format = it.fragment().charFormat();
      if (!format.isAnchor() || !format.anchorNames().contains(name)) continue;
      const QUrl target = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).resolved(QUrl(format.anchorHref()));
      if (target.isLocalFile() && QFileInfo(target.toLocalFile()).isFile()) return target.toLocalFile();
    }
  return {};
}

void ShowWebPage(TComponent* owner, const QString& url, const QString* folder) {
  if (!QvafrmWebPage) QvafrmWebPage = new TQvafrmWebPage(owner);
  QString page = url;
  if (folder && !IsWebAddress(url) && !QFileInfo(LocalPath(url)).isFile()) {
    const bool endsWithSeparator = folder->endsWith(QLatin1Char('\\')) || folder->endsWith(QLatin1Char('/'));
    page = *folder + (endsWithSeparator ? QString() : QStringLiteral("\\")) + url;
  }
  QvafrmWebPage->Navigate(page);
}
