#pragma once
// A byte buffer test's surroundings: dialogs answered and recorded, and the
// Tuxedo access library's log switched on in a temporary folder.
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/vcl/Dialogs.h"

class BlobLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vcl::SetDialogAnswerer([this](const DialogRequest& r) {
      Shown << r.Text;
      return static_cast<int>(mrOk);
    });
    qputenv("ULOGPFX", FDir.filePath(QStringLiteral("ulog")).toLocal8Bit());
  }
  void TearDown() override {
    qunsetenv("ULOGPFX");
    vcl::SetDialogAnswerer({});
  }
  // The lines the library logged so far.
  QStringList LibraryLog() const {
    QFile f(FDir.filePath(QStringLiteral("ulog.log")));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
  QStringList Shown;

 private:
  QTemporaryDir FDir;
};
