#include "src/toolkit/QvaMsgTextFuncs.h"

#include "src/shared/global/QvgResStrings.h"

namespace {

// A missing text must not stop the window or tool that asked for it.
template <class F>
void Swallowing(F&& lookUp) {
  try {
    lookUp();
  } catch (...) {
  }
}

}  // namespace

void NoOp(int) {}

void GetMsgText(int MsgNo, QString& Text) {
  Swallowing([&] { LoadResourceString(MsgNo, false, false, Text); });
}

void GetMsgTextKeyed(int MsgNo, bool Keyed, QString& Text) {
  Swallowing([&] { LoadResourceString(MsgNo, Keyed, false, Text); });
}

void FormatMsgText(int MsgNo, const QList<int>& ParamIds, const QStringList& ParamValues, QString& Text) {
  Swallowing([&] { BuildMessageText(MsgNo, ParamIds, ParamValues, Text); });
}

void FormatMsgTextEx(int MsgNo, const QList<int>& ParamIds, const QStringList& ParamValues, bool Keyed,
                     QString& Text) {
  Swallowing([&] { BuildMessage(MsgNo, ParamIds, ParamValues, Keyed, Text); });
}
