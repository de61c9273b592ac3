#include "src/shared/global/QvgLibrary.h"

#include <dlfcn.h>

#include <QDir>
#include <QFileInfo>

namespace qvglib {

QString ProgramFolder() { return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section('/', 0, -2); }

void* Load(const QString& fileName) {
  auto open = [](const QString& path) { return ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL); };
  QString dir = qEnvironmentVariable("LOOMSTEAD_LIB_DIR");
  if (!dir.isEmpty()) return open(QDir(dir).filePath(fileName));
  if (void* h = open(QDir(ProgramFolder()).filePath(fileName))) return h;
  return open(fileName);
}

void* Find(void* handle, const char* exportName) { return handle ? ::dlsym(handle, exportName) : nullptr; }

bool Unload(void* handle) { return handle && ::dlclose(handle) == 0; }

}  // namespace qvglib
