#pragma once
// The one window that shows help pages: a local page (with its links), or a
// web address as a link that opens in the desktop's browser.
#include <QString>

#include "platform/vcl/Forms.h"

class QTextBrowser;


class TQvafrmWebPage : public TForm {
 public:
  explicit TQvafrmWebPage(TComponent* owner);
  ~TQvafrmWebPage() override;

  // Shows the page and the window: whole on the screen, in front, over the
  // modal dialog there is.
  void Navigate(const QString& url);
  QString URL() const { return FURL; }

  QTextBrowser* webHTML = nullptr;

 protected:
  // Esc closes it, as its close box does.
  void reject() override { Close(); }

 private:
  void FormClose(TCloseAction& action);
  void webHTMLTitleChange();
  static bool OnScreen(const QWidget* window);
  void PlaceOnScreen();
  QString FURL;
  bool FPlaced = false;  // placed once; the user's moves stay
};

// The single web-page window, null when there is none.
extern TQvafrmWebPage* QvafrmWebPage;

// Shows url in the single web-page window, made (owned by owner) when there
// is none. With a folder, a name that is not a web address ("HTTP" in any
// case) nor an existing file is taken inside that folder.
void ShowWebPage(TComponent* owner, const QString& url, const QString* folder);

// The page that a help topic page names for a help context: the target of its
// link whose anchor name is the context number (<a name="10000"
// href="main-window.htm">), when that page exists; else empty.
QString HelpTopicPage(const QString& topicPage, int context);
