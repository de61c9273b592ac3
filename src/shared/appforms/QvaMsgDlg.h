#pragma once
// The program's message box: the text, the standard icon of the dialog type
// and one button per requested button, with Help on every numbered message.
// After an unexpected error it can ask the user what they were doing and send
// that with the client's error trace.
#include <QDialog>
#include <QRect>
#include <memory>
#include <vector>

#include "platform/vcl/Dialogs.h"
#include "src/shared/global/QvgMsgDebug.h"
#include "src/shared/global/QvgTrace.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class TQvaMsgDlgHelp;

class TQvaMsgDlg : public QDialog {
  Q_OBJECT
  RTL_STATIC_CLASS(TQvaMsgDlg)
 public:
  // Builds the dialog and runs the four layout steps (the most derived ones).
  template <class T = TQvaMsgDlg>
  static std::unique_ptr<T> Create(const QString& text, TMsgDlgType dlgType, TMsgDlgButtons buttons, int msgNo) {
    std::unique_ptr<T> dlg(new T(text, dlgType, buttons, msgNo));
    dlg->BuildLayout();
    return dlg;
  }
  ~TQvaMsgDlg() override;

  // Takes ownership of the detail (null allowed).
  void SetDebug(TQvgMsgDebug* debug);
  TQvgMsgDebug* Debug() const { return FDebug.get(); }

  // Shows the dialog modally (through the dialog seam) and returns the modal result.
  int ShowModal();
  // The Help button: the message help dialog, modally.
  void ShowHelp();
  void CreateDetails();

  QString DisplayText() const { return FDisplayText; }
  QString FullText() const { return FFullText; }
  int MsgNo() const { return FMsgNo; }
  TMsgDlgButtons DlgButtons() const { return FDlgButtons; }
  TMsgDlgType DlgType() const { return FDlgType; }
  int ReportLevel() const { return FReportLevel; }
  TQvaMsgDlgHelp* Details() const { return FDetails.get(); }
  const std::vector<QPushButton*>& ButtonList() const { return FButtonList; }

  QLabel* lblMessage = nullptr;
  QLabel* imgDlgIcon = nullptr;
  QWidget* pnlInfo = nullptr;
  QPlainTextEdit* memInfo = nullptr;
  QWidget* pnlAddionalInfo = nullptr;
  QLabel* lblAddionalInfo = nullptr;

  static constexpr int MaxDisplayChars = 1000;

 protected:
  TQvaMsgDlg(const QString& text, TMsgDlgType dlgType, TMsgDlgButtons buttons, int msgNo);
  void BuildLayout();

  virtual void MeasureButtons();
  virtual void SizeToText();
  virtual void PlaceMessage();
  virtual void CreateButtons();

  void reject() override;

  TraceContext GetTraceContext() const { return TraceContext{StaticClass(), nullptr, tcMessages}; }

  std::vector<QPushButton*> FButtonList;  // owned by the dialog as Qt children
  QString FDisplayText;
  QString FFullText;
  bool FHasIcon = false;
  TMsgDlgButtons FDlgButtons;
  int FMsgNo = 0;
  std::unique_ptr<TQvaMsgDlgHelp> FDetails;
  std::unique_ptr<TQvgMsgDebug> FDebug;
  TMsgDlgType FDlgType = mtCustom;
  QRect FTextRect;
  QSize FCharSize;
  int FHorzMargin = 0, FVertMargin = 0, FVertSpacing = 0, FTextWidth = 0, FTextHeight = 0;
  int FButtonWidth = 0, FButtonHeight = 0, FButtonSpacing = 0, FButtonCount = 0, FButtonGroupWidth = 0;
  int FReportLevel = 0;
};

// The buttons in the order they are laid out.
extern const TMsgDlgBtn MsgDlgButtonOrder[11];
// Their control names ("Yes", ..., "NoToAll", "YesToAll", "Help").
extern const char* const MsgDlgButtonNames[11];
