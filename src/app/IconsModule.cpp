#include "src/app/IconsModule.h"

#include <QCoreApplication>
#include <QPainter>
#include <QStandardPaths>

namespace {

TdtmIcons* gIcons = nullptr;

const QString kFallbackTheme = QStringLiteral("Adwaita");

// A picture: a standard icon name of the theme, or (with a leading ":") one of the program's own.
struct TPictureSource {
  int Key;
  const char* Name;
};

// Tools by the class key of the tool.
constexpr TPictureSource kTools[] = {
    {1, "x-office-spreadsheet"},   {2, "document-properties"},    {21, "accessories-dictionary"},
    {22, "tools-check-spelling"},  {25, ":trigger"},              {164, "accessories-calculator"},
    {50, "accessories-text-editor"},    {3, "preferences-system-windows"}, {153, ":menu"},
    {70, "applications-graphics"}, {69, "image-x-generic"},       {31, "dialog-question"},
    {24, "mail-send-receive"},     {28, ":workflow"},             {65, "emblem-urgent"},
    {10, "x-office-document"},     {149, "mail-message-new"},     {29, ":status"},
    {9, "x-office-calendar"},      {66, "text-x-script"},         {7, "system-search"},
    {8, "preferences-system"},     {171, "document-open-recent"}, {56, "system-users"}};

// Operations by TOpImage.
constexpr const char* kOps[oiCount] = {
    "system-lock-screen", "document-save", "document-revert", "edit-undo",    "document-new",
    "edit-delete",        "edit-cut",      "edit-copy",       "edit-paste",   ":rename",
    "view-refresh",       ":dependencies", "system-software-update", "application-exit"};

// Class pictures by class image index: the picture of the tool that edits such
// classes; every index not listed shows the class picture (tool 1).
constexpr std::pair<int, int> kClassImageTools[] = {
    {1, 2},   {2, 3},   {4, 7},   {5, 9},   {6, 29},  {7, 56},   {8, 66},   {9, 22},   {11, 24},  {12, 28},
    {14, 149}, {16, 8}, {20, 31}, {21, 21}, {22, 25}, {23, 65}, {24, 10}, {25, 164}, {26, 50}};
constexpr int kClassImageCount = 27;

// Where no desktop theme is set (a bare X server, the offscreen platform) the
// installed themes are still searched, with the fallback theme.
void PrepareIconTheme() {
  QStringList paths = QIcon::themeSearchPaths();
  for (const QString& dir :
       QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                 QStandardPaths::LocateDirectory))
    if (!paths.contains(dir)) paths << dir;
  QIcon::setThemeSearchPaths(paths);
  if (QIcon::themeName().isEmpty())
    QIcon::setThemeName(kFallbackTheme);
  else
    QIcon::setFallbackThemeName(kFallbackTheme);
}

QIcon SourceIcon(const char* name) {
  const QString n = QLatin1String(name);
  if (n.startsWith(QLatin1Char(':')))
    return QIcon(QStringLiteral(":/loomstead/icons/%1.svg").arg(n.mid(1)));
  return QIcon::fromTheme(n);
}

// The picture at exactly size pixels square; a null pixmap when there is none.
QPixmap Picture(const char* name, int size) {
  const QIcon icon = SourceIcon(name);
  if (icon.isNull()) return {};
  // A theme may hold only smaller pictures than asked for: a larger one scaled down looks better.
  QPixmap p = icon.pixmap(QSize(size, size));
  if (p.width() < size) p = icon.pixmap(QSize(2 * size, 2 * size));
  if (p.isNull()) return {};
  if (p.width() != size || p.height() != size)
    p = p.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  if (p.size() == QSize(size, size)) return p;
  QPixmap square(size, size);
  square.fill(Qt::transparent);
  QPainter painter(&square);
  painter.drawPixmap((size - p.width()) / 2, (size - p.height()) / 2, p);
  return square;
}

const char* ToolSource(int toolKey) {
  for (const TPictureSource& t : kTools)
    if (t.Key == toolKey) return t.Name;
  return nullptr;
}

}  // namespace

TdtmIcons::TdtmIcons(QObject* owner) : QObject(owner) {
  setObjectName(QStringLiteral("dtmIcons"));
  PrepareIconTheme();
  for (int i = 0; i < kClassImageCount; ++i) {
    int tool = 1;
    for (const auto& [image, key] : kClassImageTools)
      if (image == i) tool = key;
    imgSmallClassIcons << Picture(ToolSource(tool), 20);
    imgLargeClassIcons << Picture(ToolSource(tool), 32);
  }
  for (const char* op : kOps) {
    imgOpIcons << Picture(op, 24);
    imgSmallOpIcons << Picture(op, 16);
  }
  for (const TPictureSource& t : kTools) imgLargeToolIcons << Picture(t.Name, 32);
  gIcons = this;
}

TdtmIcons::~TdtmIcons() {
  if (gIcons == this) gIcons = nullptr;
}

int TdtmIcons::ToolImageIndex(int toolKey) {
  for (int i = 0; i < int(std::size(kTools)); ++i)
    if (kTools[i].Key == toolKey) return i;
  return -1;
}

QIcon TdtmIcons::Icon(const TImageList& list, int index) {
  if (index < 0 || index >= list.size() || list[index].isNull()) return {};
  return QIcon(list[index]);
}

TdtmIcons* dtmIcons() {
  // Owned by the application object at the latest, so no picture outlives it.
  if (!gIcons) new TdtmIcons(QCoreApplication::instance());
  return gIcons;
}
