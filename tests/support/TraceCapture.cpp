#include "support/TraceCapture.h"

#include "src/shared/global/QvgGlobals.h"

void TraceTest::SetUp() {
  FreeQvgTrace();
  TraceSwitchValueName = QStringLiteral("Trace Active - KLS");
  TQvgTrace* t = QvgTrace();
  t->SetActive(true);
  t->PrintTime = false;
  t->AddObserver(&Capture);
}

void TraceTest::TearDown() {
  QvgTrace()->RemoveObserver(&Capture);
  FreeQvgTrace();
}
