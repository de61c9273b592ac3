#pragma once
// The application object of the program (its notify hands exceptions on),
// the message handler and the list kinds, as the main block makes them, on a
// temporary registry store: one per test program of the main window.
#include <gtest/gtest.h>
#include <memory>

#include "src/appforms/QvaAppMain.h"
#include "src/data/RBuiltInKinds.h"
#include "src/shared/appforms/QvaMsgHandler.h"
#include "src/shared/global/QvgTrace.h"
#include "support/TempEnv.h"

class MainWindowEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "loomstead-test";
    static char* argv[] = {name, nullptr};
    FRegistry = std::make_unique<TempRegistry>();
    FApp = std::make_unique<TQvaApplication>(argc, argv);
    QvgTrace();
    FHandler = std::make_unique<TQvaMsgHandler>();
    RegisterClassFactKinds();
  }
  void TearDown() override {
    FHandler.reset();
    FreeQvgTrace();
    FApp.reset();
    FRegistry.reset();
  }

 private:
  std::unique_ptr<TempRegistry> FRegistry;
  std::unique_ptr<TQvaApplication> FApp;
  std::unique_ptr<TQvaMsgHandler> FHandler;
};
