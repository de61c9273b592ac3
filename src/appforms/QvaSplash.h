#pragma once
// The splash window shown while the tool registry is built.
#include <QString>

#include "platform/vcl/Forms.h"

class QLabel;
using TComponent = QObject;

class TQvafrmSplashScreen : public TForm {
 public:
  explicit TQvafrmSplashScreen(TComponent* owner);
  void NextStage(const QString& text);
  void SetSteps(int count);
  void NextStep();
  QString CurrentStage() const;  // the status line

 private:
  QLabel* FStatus;
  int FStepCount = 0;
  int FSteps = 0;
};
