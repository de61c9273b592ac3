#pragma once
// A window changed as a whole draws nothing meanwhile.
#include <QWidget>

namespace vcl {

// Drawing of the window stays off while this lives and comes back as it was
// when it goes, also when an exception passes.
class TFrozenDrawing {
 public:
  explicit TFrozenDrawing(QWidget* w) : FWidget(w), FWas(w->updatesEnabled()) { w->setUpdatesEnabled(false); }
  ~TFrozenDrawing() { FWidget->setUpdatesEnabled(FWas); }
  TFrozenDrawing(const TFrozenDrawing&) = delete;
  TFrozenDrawing& operator=(const TFrozenDrawing&) = delete;

 private:
  QWidget* FWidget;
  bool FWas;
};

}  // namespace vcl
