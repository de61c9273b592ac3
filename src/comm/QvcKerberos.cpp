#include "src/comm/QvcKerberos.h"

#include <algorithm>

RTL_CLASS_IMPL(TKerberos, TObject)

namespace {

class TNoSecurityInterface : public IQvcSecurityInterface {
 public:
  bool Available() const override { return false; }
  int32_t EnumeratePackages(QStringList&) override { return 0; }
  int32_t AcquireCredentials(const QString&) override { return 0; }
  int32_t InitializeContext(const QString&, uint32_t, QByteArray&) override { return 0; }
};

constexpr int32_t Status(uint32_t code) { return static_cast<int32_t>(code); }

}  // namespace

TSecurityInterfaceFactory SecurityInterfaceFactory = [] { return std::make_unique<TNoSecurityInterface>(); };

TKerberos::TKerberos() { Load(); }

TKerberos::~TKerberos() {
  FreeBuffer();
  Unload();
}

void TKerberos::Load() {
  FAvailable = false;
  FInterface = SecurityInterfaceFactory ? SecurityInterfaceFactory() : nullptr;
  FAvailable = FInterface && FInterface->Available();
}

void TKerberos::Unload() {
  FInterface.reset();
  FAvailable = false;
}

void TKerberos::FreeBuffer() {
  FToken.fill('\0');
  FToken.clear();
}

bool TKerberos::Probe(const QString& servicePrincipalName) {
  ErrorStage = NoFailure;
  Status = 0;
  FreeBuffer();
  if (!FAvailable) return false;
  QStringList packages;
  FInterface->EnumeratePackages(packages);
  if (!packages.contains(QStringLiteral("Kerberos"), Qt::CaseSensitive)) {
    ErrorStage = NoPackage;
    return false;
  }
  if (const int32_t s = FInterface->AcquireCredentials(QStringLiteral("Kerberos")); s != 0) {
    ErrorStage = CredentialsFailed;
    Status = s;
    return false;
  }
  const int32_t s = FInterface->InitializeContext(servicePrincipalName, ContextRequirements + AllocateMemory, FToken);
  if (s != 0) {
    ErrorStage = s < 0 ? ContextFailed : ContextIncomplete;
    Status = s;
    FreeBuffer();
    return false;
  }
  // The connect passes the length as 16 bits: a longer token is refused, not cut.
  if (FToken.size() > MaxTokenLength) {
    ErrorStage = TokenTooLarge;
    FreeBuffer();
    return false;
  }
  return true;
}

int KerberosErrorMessage(const TKerberos& probe) {
  if (!probe.Available()) return 41601;
  struct Entry {
    int32_t Status;
    int Message;
  };
  static constexpr Entry kTable[] = {
      {Status(0x80090300), 40885}, {Status(0x80090301), 40891}, {Status(0x80090302), 41573},
      {Status(0x80090303), 40905}, {Status(0x80090304), 40886}, {Status(0x80090305), 40889},
      {Status(0x80090306), 40888}, {Status(0x80090308), 40892}, {Status(0x8009030C), 40893},
      {Status(0x8009030D), 40890}, {Status(0x8009030E), 40887}, {Status(0x80090311), 40894},
      {Status(0x80090322), 41574}};
  const auto* it = std::find_if(std::begin(kTable), std::end(kTable),
                                [&](const Entry& e) { return e.Status == probe.Status; });
  if (it != std::end(kTable)) return it->Message;
  // No Kerberos package is a missing security package; a token too long is an invalid one.
  if (probe.ErrorStage == TKerberos::TokenTooLarge) return 40892;
  return 40889;
}
