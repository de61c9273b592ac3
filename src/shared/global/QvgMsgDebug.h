#pragma once
// The debug detail that travels with messages and exceptions.
#include <QString>

#include "platform/rtl/RtlClass.h"

class TQvgMsgDebug : public TObject {
  RTL_CLASS(TQvgMsgDebug)
 public:
  TQvgMsgDebug() = default;
  TQvgMsgDebug(bool clientError, const QString& unitName, const QString& methodName, const QString& area,
               const QString& message, const QString& data = QString())
      : ClientError(clientError), UnitName(unitName), MethodName(methodName), Area(area), Message(message),
        Data(data) {}

  bool ClientError = false;  // true: the error arose in the client
  QString UnitName;
  QString MethodName;
  QString Area;
  QString Message;  // several lines
  QString Data;
};
