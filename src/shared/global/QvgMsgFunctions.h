#pragma once
// The message functions: every part of the program shows messages and
// exceptions through these, which forward to the installed message handler
// or, while none is installed, fall back to the standard message box.
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "platform/vcl/Dialogs.h"
#include "src/shared/global/QvgMsgDebug.h"

class Exception;
class EQvgException;

// One entry of the active-control trace.
class TQvgCtrlDebugInfo : public TObject {
  RTL_CLASS(TQvgCtrlDebugInfo)
 public:
  TQvgCtrlDebugInfo(const QString& infoName, const QString& infoValue) : InfoName(infoName), InfoValue(infoValue) {}
  QString AsText() const { return InfoName + QLatin1Char('=') + InfoValue; }
  QString InfoName;
  QString InfoValue;
};

class TQvgCtrlDebugInfoList {
 public:
  // -1 when the same name and value are already listed; else the new index.
  int AddUnique(const QString& infoName, const QString& infoValue);
  int Count() const { return static_cast<int>(FItems.size()); }
  const TQvgCtrlDebugInfo& Item(int index) const { return *FItems.at(static_cast<size_t>(index)); }

 private:
  std::vector<std::unique_ptr<TQvgCtrlDebugInfo>> FItems;
};

// A control that adds its own entries to the active-control trace.
class IQvgCtrlDebugInfo {
 public:
  virtual ~IQvgCtrlDebugInfo() = default;
  virtual void AddDebugInfo(TQvgCtrlDebugInfoList& list) = 0;
};

// Every operation that takes a `TQvgMsgDebug*` takes ownership of it (null
// is allowed), as exceptions do.
class TQvgBaseMsgHandler : public TObject {
  RTL_CLASS(TQvgBaseMsgHandler)
 public:
  TQvgBaseMsgHandler();
  ~TQvgBaseMsgHandler() override;

  virtual int PostDialog(const QString& text, TMsgDlgType dlgType, TMsgDlgButtons buttons, int msgNo,
                         TQvgMsgDebug* debug) = 0;
  virtual int ShowMessageNo(int msgNo, TMsgDlgType dlgType, TMsgDlgButtons buttons, TQvgMsgDebug* debug,
                            bool local) = 0;
  virtual int ShowMessageParams(int msgNo, TMsgDlgType dlgType, TMsgDlgButtons buttons, TQvgMsgDebug* debug,
                                bool local, const QList<int>& paramIds, const QStringList& paramValues) = 0;
  virtual int DisplayException(const Exception& e) = 0;
  virtual int MessageNoFromText(const QString& text) = 0;
  virtual void GetMessageKey(int msgNo, bool local, QString& key) = 0;
  virtual void GetMessage(int msgNo, bool local, const QList<int>& paramIds, const QStringList& paramValues,
                          QString& text) = 0;
  virtual int MessageNoFromServerText(const QString& text) = 0;
  // Both return e itself when it is an EQvgException, else a new
  // EQvgException with e's message that `created` owns; the detail of the
  // result gets the call stack (the focused control's trace) appended.
  virtual EQvgException* GetCallStack(Exception& e, std::unique_ptr<EQvgException>& created) = 0;
  virtual EQvgException* GetActiveControlTrace(Exception& e, std::unique_ptr<EQvgException>& created) = 0;
  virtual bool IsSessionLostError(const QString& text, int userId, int sessionId) = 0;

  bool ServerHelp = false;
};

// The installed handler: set by the first handler constructed, cleared by its destructor.
TQvgBaseMsgHandler* InstalledMsgHandler();
void SetInstalledMsgHandler(TQvgBaseMsgHandler* handler);

// Captions of the dialog buttons by TMsgDlgBtn and of the dialogs by
// TMsgDlgType; filled by the message handler's constructor.
std::array<QString, 11>& MsgButtonCaptions();
std::array<QString, 5>& MsgDialogCaptions();

// The message look-up hooks that the main window binds to the data manager:
// string value and reference key of (class key, object key, fact key), and
// the formatted text of (message number, show-key flag, ids, values).
using MsgStrValueHook = std::function<QString(int, int, int)>;
using MsgRefKeyHook = std::function<int(int, int, int)>;
using MsgFormatHook = std::function<void(int, bool, const QList<int>&, const QStringList&, QString&)>;
extern MsgStrValueHook MessageStrValueHook;
extern MsgRefKeyHook MessageRefKeyHook;
extern MsgFormatHook MessageFormatHook;

TQvgMsgDebug* CreateMsgDebug(const QString& unitName, const QString& methodName, const QString& area,
                             bool clientError, const QString& message, const QString& data);
void CopyMsgDebug(TQvgMsgDebug& dest, const TQvgMsgDebug* source);

// The four message functions forward to the installed handler or, without
// one, show the standard message box. They take ownership of `debug`.
int qvMessageDlgText(const QString& msg, TMsgDlgType dlgType, TMsgDlgButtons buttons, int msgNo,
                     TQvgMsgDebug* debug);
int qvMessageDlg(int msgNo, TMsgDlgType dlgType, TMsgDlgButtons buttons, TQvgMsgDebug* debug, bool local);
int qvMessageDlg(int msgNo, TMsgDlgType dlgType, TMsgDlgButtons buttons, TQvgMsgDebug* debug, bool local,
                 const QList<int>& paramIds, const QStringList& paramValues);
int qvShowException(const EQvgException& e);
void qvGetMessage(int msgNo, bool local, const QList<int>& paramIds, const QStringList& paramValues, QString& text);
