#pragma once
// Points the library search at another folder for the life of the object.
#include <QByteArray>
#include <QString>

#include "src/shared/global/QvgLibrary.h"

class LibraryFolder {
 public:
  explicit LibraryFolder(const QString& dir) : FOld(qgetenv("LOOMSTEAD_LIB_DIR")), FHad(qEnvironmentVariableIsSet("LOOMSTEAD_LIB_DIR")) {
    qputenv("LOOMSTEAD_LIB_DIR", dir.toLocal8Bit());
  }
  ~LibraryFolder() {
    if (FHad)
      qputenv("LOOMSTEAD_LIB_DIR", FOld);
    else
      qunsetenv("LOOMSTEAD_LIB_DIR");
  }
  // The folder of the libraries that lack exports.
  static QString Lacking() { return qvglib::ProgramFolder() + QStringLiteral("/lacking"); }

 private:
  QByteArray FOld;
  bool FHad;
};
