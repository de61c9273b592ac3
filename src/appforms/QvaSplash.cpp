#include "src/appforms/QvaSplash.h"

#include <QLabel>
#include <QVBoxLayout>


TQvafrmSplashScreen::TQvafrmSplashScreen(TComponent* owner) : TForm(owner), FStatus(new QLabel(this)) {
  setObjectName(QStringLiteral("QvafrmSplashScreen"));
  setWindowFlag(Qt::FramelessWindowHint);
  resize(592, 491);
  auto* layout = new QVBoxLayout(this);
  layout->addStretch();
  FStatus->setObjectName(QStringLiteral("lblCurrentStatus"));
  layout->addWidget(FStatus);
}

void TQvafrmSplashScreen::NextStage(const QString& text) {
  FStatus->setText(text);
  FStatus->repaint();
}

void TQvafrmSplashScreen::SetSteps(int count) {
  FSteps = count;
  FStepCount = 0;
}

void TQvafrmSplashScreen::NextStep() { ++FStepCount; }

QString TQvafrmSplashScreen::CurrentStage() const { return FStatus->text(); }
