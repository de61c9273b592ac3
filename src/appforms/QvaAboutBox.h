#pragma once
// The about box: program and server versions.
#include "platform/vcl/Forms.h"

class TQvcConnection;
using TComponent = QObject;

class TQvafrmAboutBox : public TForm {
 public:
  explicit TQvafrmAboutBox(TComponent* owner);
  void LoadTexts(int value);
  TQvcConnection* Connection = nullptr;
};
