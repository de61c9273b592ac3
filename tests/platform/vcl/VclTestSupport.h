#pragma once
// One widget application per test program, and a shown, active form to put
// controls on, so that focus really moves.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "platform/vcl/Forms.h"
#include "support/Screenshots.h"

class VclEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "vcl-test";
    static char* argv[] = {name, nullptr};
    FApp = std::make_unique<QApplication>(argc, argv);
  }
  void TearDown() override { FApp.reset(); }

 private:
  std::unique_ptr<QApplication> FApp;
};

class FormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = std::make_unique<TForm>();
    Form->SetName(QStringLiteral("frmTest"));
    Form->resize(480, 320);
  }
  // Shows the form and makes it the active window.
  static void Activate(QWidget& form) {
    form.show();
    QApplication::setActiveWindow(&form);
    QApplication::processEvents();
  }
  static QWidget* Focus() { return QApplication::focusWidget(); }
  std::unique_ptr<TForm> Form;
};
