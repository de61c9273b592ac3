#pragma once
// The main window started once against a server the caller seeds, for the
// benchmarks of a tool window; Ready when it started and logged in.
#include <functional>
#include <memory>

#include "bench/support/BenchMainWindow.h"
#include "src/app/ConfigLoomstead.h"

struct BenchSession {
  // beforeWindow sets up what the main window must find when it starts (dialog answers, tool registrations).
  explicit BenchSession(const std::function<void(CorvexServer&)>& seed,
                        const std::function<void()>& beforeWindow = {})
      : Base(seed) {
    if (!Base.Ready) return;
    Base.PrepareStart();
    if (beforeWindow) beforeWindow();
    Window = std::make_unique<TfrmConfigLoomstead>();
    Ready = Window->Initialised();
  }

  BenchMainWindow Base;
  std::unique_ptr<TfrmConfigLoomstead> Window;
  bool Ready = false;
};
