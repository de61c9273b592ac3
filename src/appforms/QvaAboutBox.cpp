#include "src/appforms/QvaAboutBox.h"

#include "src/shared/global/VantorRegistry.h"

TQvafrmAboutBox::TQvafrmAboutBox(TComponent* owner) : TForm(owner) { setObjectName(QStringLiteral("QvafrmAboutBox")); }

void TQvafrmAboutBox::LoadTexts(int) {
  QString name;
  VantorProductName(name);
  SetCaption(name);
}
