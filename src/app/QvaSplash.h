#pragma once
// The window shown while the tool registry is built: the product picture, a
// status line with the stage under way, a progress bar, and details (version,
// copyright) that a click on the picture shows or hides.
#include <QString>

#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "src/shared/global/QvgTrace.h"


class TQvafrmSplashScreen : public TForm {
  RTL_STATIC_CLASS(TQvafrmSplashScreen)
 public:
  // Shown at once.
  explicit TQvafrmSplashScreen(TComponent* owner);

  // The stage under way, shown in the status line at once.
  void NextStage(const QString& text);
  QString CurrentStage() const { return lblCurrentStatus->text(); }
  // Count steps fill the progress bar; NextStep advances it by one.
  void SetSteps(int count);
  void NextStep();
  void ShowDetails(bool Show);
  bool DetailsShown() const { return FDetailsShown; }
  void PlaceCancelButton();
  void LoadSplashScreenImage();

  // Confirmed cancel; may be unassigned.
  TNotifyEvent OnCancel;

  TPanel* pnlImage = nullptr;
  TLabel* imgVantor = nullptr;
  TButton* btnCancel = nullptr;
  TPanel* pnlDetails = nullptr;
  TLabel* CopyRight = nullptr;
  TLabel* ReasonLbl = nullptr;
  TLabel* lblCacheDir = nullptr;
  TPanel* pnlStatus = nullptr;
  TLabel* lblVersion = nullptr;
  TLabel* lblCurrentStatus = nullptr;
  TPanel* pnlProgressDetails = nullptr;
  TPanel* pnlProgressBar = nullptr;

  // Window size before a picture changes it.
  static constexpr int DefaultClientWidth = 592;
  static constexpr int DefaultClientHeight = 491;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  void FormShow();
  void btnCancelClick();
  void btnCancelMouseMove();
  void btnDetailsClick();
  void imgVantorMouseMove();
  // Picture panel on top, details below it, progress at the bottom.
  void Arrange();
  TraceContext GetTraceContext() const { return {StaticClass(), nullptr, tcVisualComponents}; }

  bool FDetailsShown = false;
  int FStepCount = 0;
  int FDetailsHeight = 0;
  double FPixelsPerStep = 0;
  int FStepsPerPixel = 0;
  int FNextThreshold = 0;
  int FPixelCount = 0;
  int FProgressLeft = 0;
};
