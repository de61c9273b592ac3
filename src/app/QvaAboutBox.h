#pragma once
// "About": the product's logo, version and build, the server's version and
// build when the connection knows them, and the copyright notices.
#include <QString>

#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "src/shared/global/QvgTrace.h"


class TQvcConnection;

class TQvafrmAboutBox : public TForm {
  RTL_STATIC_CLASS(TQvafrmAboutBox)
 public:
  explicit TQvafrmAboutBox(TComponent* owner);

  // Fills the captions and texts; Value is not used.
  void LoadTexts(int value);
  void PlaceOkButton();
  // Run when the box is shown.
  void ShowServerVersion();
  void LoadBannerImage();

  // Whose server version is shown (may be null).
  TQvcConnection* Connection = nullptr;

  TLabel* ProductLogo = nullptr;
  TPanel* pnlVersion = nullptr;
  TLabel* lblVersionLabel = nullptr;
  TLabel* lblVersion = nullptr;
  TLabel* lblBuild = nullptr;
  TLabel* lblSvrVersionLabel = nullptr;
  TLabel* lblSvrVersion = nullptr;
  TLabel* lblSvrBuild = nullptr;
  TLabel* lblCopyright = nullptr;
  TMemo* memLegalNotice = nullptr;
  TLabel* lbl3rdPartyCopyright = nullptr;
  TButton* btnOk = nullptr;

 private:
  void FormCreate();
  void FormShow();
};
