#include "src/appforms/QvaWebPage.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

void ShowWebPage(TComponent*, const QString& url, const QString* folder) {
  QString target = url;
  if (folder && !url.toUpper().startsWith(QStringLiteral("HTTP")) && !QFileInfo::exists(url))
    target = *folder + (folder->endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + url;
  QDesktopServices::openUrl(target.startsWith(QStringLiteral("http"), Qt::CaseInsensitive) ? QUrl(target)
                                                                                          : QUrl::fromLocalFile(target));
}
