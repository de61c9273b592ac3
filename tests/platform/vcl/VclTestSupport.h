#pragma once
// A shown, active form to put controls on, so that focus really moves. The
// test program has one application (AppTestEnvironment).
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "platform/vcl/Forms.h"
#include "support/AppTestEnvironment.h"
#include "support/Screenshots.h"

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
