#pragma once
// Test fixtures that keep tests away from the real home folder: a temporary
// folder, and a temporary registry store switched in through LOOMSTEAD_REGISTRY.
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class TempRegistry {
 public:
  TempRegistry();
  ~TempRegistry();
  QString FileName() const { return FFile; }

 private:
  QTemporaryDir FDir;
  QString FFile;
  QByteArray FOld;
  bool FHadOld = false;
};

// gtest fixture with a temporary folder and a fresh registry store per test.
class TempEnvTest : public ::testing::Test {
 protected:
  QString TempPath(const QString& name) const { return FDir.filePath(name); }
  QTemporaryDir FDir;
  TempRegistry FRegistry;
};
