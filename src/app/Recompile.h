#pragma once
// The notice shown while another client reloads the server's configuration.
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class Tfrmrecompile : public TForm {
 public:
  explicit Tfrmrecompile(QObject* owner);
  void btnExitClick();
  // The reload ended: the notice goes.
  void CloseDialog();

  TLabel* lblMessage;
  TButton* btnExit;
};
