#pragma once
// The single window that shows the help pages.
#include <QString>

class QObject;
using TComponent = QObject;

// Shows url (joined to folder when it names no page of its own) in the one web-page window.
void ShowWebPage(TComponent* owner, const QString& url, const QString* folder);
