#pragma once
// One widget application, temporary registry store and trace per test
// program, made as the program makes them at its start (the trace exists
// before the registry routines run). Suites add what they need on top.
#include <QApplication>
#include <gtest/gtest.h>
#include <memory>

#include "src/shared/global/QvgTrace.h"
#include "support/TempEnv.h"

class AppTestEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "loomstead-test";
    static char* argv[] = {name, nullptr};
    FRegistry = std::make_unique<TempRegistry>();
    FApp = MakeApplication(argc, argv);
    QvgTrace();
  }
  void TearDown() override {
    FreeQvgTrace();
    FApp.reset();
    FRegistry.reset();
  }

 protected:
  // The program's own application class, where a suite needs it.
  virtual std::unique_ptr<QApplication> MakeApplication(int& argc, char** argv) {
    return std::make_unique<QApplication>(argc, argv);
  }

 private:
  std::unique_ptr<TempRegistry> FRegistry;
  std::unique_ptr<QApplication> FApp;
};
