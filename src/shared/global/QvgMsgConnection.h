#pragma once
// What the message handler and the message dialogs need of the program's
// main server connection. The connection implements it and the application
// shell installs it; until then there is none and every server look-up takes
// its "not connected" path.
#include <QString>
#include <QStringList>

class IQvgMsgConnection {
 public:
  virtual ~IQvgMsgConnection() = default;

  virtual bool IsConnected() const = 0;
  virtual int UserId() const = 0;     // operator id of the login
  virtual int SessionId() const = 0;  // session id of the login
  virtual QString ServerVersion() const = 0;  // empty until retrieved after login
  virtual bool StructuredMessages() const = 0;

  // Server requests, each run synchronously; false when the request did not succeed.
  // The object key of the object of refClass whose fact lookupFact holds value.
  virtual bool GetRefKey(const QString& value, int lookupFact, int refClass, int& resultKey) = 0;
  // Message help by text id or, for an empty or "RES_NULL" text id, by number.
  virtual bool GetMessageHelp(const QString& idText, int id, QString& message, QString& cause, QString& action,
                              QString& description) = 0;
  // The server's error trace lines of a session; markForTrace also has the
  // server trace that session from now on.
  virtual bool GetMsgTrace(int userId, int sessionId, bool markForTrace, QStringList& lines) = 0;
  // Stores the client trace on the server (null lines: "No trace available.").
  virtual bool WriteClientTrace(const QStringList* lines, int count, int saveType) = 0;
};

// The installed connection, or null.
IQvgMsgConnection* GlobalMsgConnection();
void SetGlobalMsgConnection(IQvgMsgConnection* connection);
