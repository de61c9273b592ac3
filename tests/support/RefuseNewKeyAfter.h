#pragma once
// Tests only: a command that makes several objects, refused part way. While
// it lives it hears the data manager's new objects of the classes from
// firstClass to lastClass and, once made of them have been made, arms the
// server (started with --test-hooks) to refuse this session's next key for a
// new object, with the text "No new keys today".
#include <QString>
#include <gtest/gtest.h>

#include "src/data/RDataMan.h"
#include "src/stubs/DiagnosticStubs.h"

class RefuseNewKeyAfter : public IRDMListener {
 public:
  RefuseNewKeyAfter(int made, int firstClass, int lastClass) : FLeft(made), FFirst(firstClass), FLast(lastClass) {
    if (FLeft == 0) Arm();
    GetDataMan()->SubscribeListener(this);
  }
  ~RefuseNewKeyAfter() override { GetDataMan()->UnsubscribeListener(this); }
  RefuseNewKeyAfter(const RefuseNewKeyAfter&) = delete;
  RefuseNewKeyAfter& operator=(const RefuseNewKeyAfter&) = delete;

  void ObjChanged(int kind, int classKey, int) override {
    if (kind == nkCreated && classKey >= FFirst && classKey <= FLast && FLeft > 0 && --FLeft == 0) Arm();
  }
  void FactChanged(int, int, int, int) override {}

 private:
  static void Arm() {
    QString error;
    EXPECT_EQ(DIAG_FailNext(QStringLiteral("KVO_LockObject"), 1, QStringLiteral("No new keys today"), error), 0)
        << error.toStdString();
  }
  int FLeft, FFirst, FLast;
};
