#pragma once
// The Kerberos probe: a token for a service principal name from the
// system's security interface. Linux offers no such security package, so
// the default interface reports itself not available and the login falls
// back to its "not available" message; tests install a fake interface.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/rtl/RtlClass.h"

// What the probe needs of a security interface. Status 0 is success.
class IQvcSecurityInterface {
 public:
  virtual ~IQvcSecurityInterface() = default;
  // The four functions the probe uses are all there.
  virtual bool Available() const = 0;
  virtual int32_t EnumeratePackages(QStringList& names) = 0;
  virtual int32_t AcquireCredentials(const QString& package) = 0;
  // A negative status is a failure, a positive one a context that needs further steps.
  virtual int32_t InitializeContext(const QString& target, uint32_t requirements, QByteArray& token) = 0;
};

// Makes the interface each probe uses; the default one is never available.
using TSecurityInterfaceFactory = std::function<std::unique_ptr<IQvcSecurityInterface>()>;
extern TSecurityInterfaceFactory SecurityInterfaceFactory;

class TKerberos : public TObject {
  RTL_CLASS(TKerberos)
 public:
  // Failure stages; TokenTooLarge: the token does not fit the connect's 16-bit length.
  enum : int { NoFailure = 0, NoPackage = 1, CredentialsFailed = 2, ContextFailed = 3, ContextIncomplete = 4,
               TokenTooLarge = 5 };
  static constexpr uint32_t AllocateMemory = 0x100;
  static constexpr int MaxTokenLength = 65535;

  TKerberos();
  ~TKerberos() override;

  void Load();
  void Unload();
  void FreeBuffer();
  bool Probe(const QString& servicePrincipalName);

  bool Available() const { return FAvailable; }
  const QByteArray& Token() const { return FToken; }

  int ErrorStage = NoFailure;
  int32_t Status = 0;
  uint32_t ContextRequirements = 0;

 private:
  std::unique_ptr<IQvcSecurityInterface> FInterface;
  bool FAvailable = false;
  QByteArray FToken;
};

// The message of a failed probe: 41601 when the interface is not available,
// else by stage and status.
int KerberosErrorMessage(const TKerberos& probe);
