#include "src/data/RAdminObject.h"

#include <bit>
#include <cmath>

#include "platform/rtl/RtlErrors.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Dialogs.h"
#include "src/comm/QvcServerInfoRPCs.h"
#include "src/data/RAdminObjList.h"
#include "src/data/RDataMan.h"
#include "src/data/RValueMap.h"

RTL_CLASS_IMPL(TRDependency, TObject)
RTL_CLASS_IMPL(TRAdminObject, TObject)

namespace {

std::function<TDateTime()>& Clock() {
  static std::function<TDateTime()> clock;
  return clock;
}

// What the null double is compared with, and how near counts as null.
constexpr double NullDoubleCentre = 2.225073858507201e-307;
constexpr double NullDoubleTolerance = 4.450147717014402e-307;

QString Item(const QVariant& array, int i) { return array.toList().value(i).toString(); }

}  // namespace

TDateTime DataNow() { return Clock() ? Clock()() : rtl::Now(); }
void SetDataClock(std::function<TDateTime()> clock) { Clock() = std::move(clock); }

double NullDouble() { return std::bit_cast<double>(quint64{0x0043FFFFFFFFFFFF}); }

TRAdminObject::TRAdminObject(int key, int classKey, bool created)
    : Created(created), Full(created), FKey(key), FClassKey(classKey) {
  GetDataMan()->NotifyObjCreated(classKey, key);
}

TRAdminObject::~TRAdminObject() = default;

void TRAdminObject::SetObsolete(bool value) {
  if (value == FObsolete) return;
  FObsolete = value;
  GetDataMan()->NotifyObjObsoleteChanged(FClassKey, FKey);
}

// Whole days: a date from today on (at any hour) is obsolete at once. No date
// (10000000 or more) needs no clock, which names loads rely on for speed.
void TRAdminObject::SetObsoleteDate(TDateTime value) {
  TDataNowOnce now;
  SetObsoleteDate(value, now);
}

void TRAdminObject::SetObsoleteDate(TDateTime value, TDataNowOnce& now) {
  FObsoleteDate = value;
  SetObsolete(value >= 1 && value < NoObsoleteDate && std::floor(value) <= std::floor(now()));
}

// Full date and time: an object stays active until the very moment.
void TRAdminObject::Cancel() {
  Modified = false;
  Full = false;
  Locked = false;
  SetObsolete(FObsoleteDate > 1 && FObsoleteDate < NoObsoleteDate && DataNow() >= FObsoleteDate);
}

void TRAdminObject::ControlObsolete(bool value) {
  if (FObsolete && value) MessageDlg(QStringLiteral("Object is already obsolete"), mtError, {mbOK}, 0);
  if (!FObsolete && !value) MessageDlg(QStringLiteral("Object is already active"), mtError, {mbOK}, 0);
  SetObsolete(value);
}

void TRAdminObject::SetName(const QString& value) {
  // The same name stays filed as it is; a names reload mostly brings the same names.
  const bool same = value == Name;
  Name = value;
  if (!same) NameWritten();
}

void TRAdminObject::NameWritten() {
  if (FHolder) FHolder->RefileName(*this);
}

void TRAdminObject::Assign(const TRAdminObject& source) {
  FClassKey = source.FClassKey;
  Created = source.Created;
  Modified = source.Modified;
  Full = source.Full;
  EffDate = source.EffDate;
  SetObsolete(source.FObsolete);
  const bool sameName = Name == source.Name;
  Name = source.Name;
  if (!sameName) NameWritten();
  DisplayName = source.DisplayName;
  Description = source.Description;
  LastUpdate = source.LastUpdate;
  FObsoleteDate = source.FObsoleteDate;
  FAsyncCalc = source.FAsyncCalc;
}

void TRAdminObject::AllValues(TRValueVisitor& v) {
  QString name = Name;
  v.Value(QStringLiteral("Name"), name);
  if (name != Name) SetName(name);
  v.Value(QStringLiteral("DisplayName"), DisplayName);
  v.Value(QStringLiteral("Description"), Description);
  v.Value(QStringLiteral("Categories"), Categories);
  v.Value(QStringLiteral("VersionStr"), VersionStr);
  v.Value(QStringLiteral("EffDate"), EffDate);
  double obsoleteDate = FObsoleteDate;
  v.Value(QStringLiteral("ObsoleteDate"), obsoleteDate);
  if (!(obsoleteDate == FObsoleteDate || (std::isnan(obsoleteDate) && std::isnan(FObsoleteDate))))
    FObsoleteDate = obsoleteDate;
  bool obsolete = FObsolete;
  v.Value(QStringLiteral("Obsolete"), obsolete);
  SetObsolete(obsolete);
  int asyncCalc = FAsyncCalc;
  v.Value(QStringLiteral("AsyncCalc"), asyncCalc);
  if (asyncCalc != FAsyncCalc) SetAsyncCalc(static_cast<TQvdRPCCallType>(asyncCalc));
  OwnValues(v);
}

void TRAdminObject::RetrieveDependencies() {
  vcl::TWaitCursor hourglass;  // for the duration of the server request
  TQvcRPC_GetDependencies request(GetDataMan()->Connection);
  request.ClassKey = static_cast<qint16>(FClassKey);
  request.ObjectKey = FKey;
  request.Call();
  if (!request.Succeeded()) return;
  FDependents = std::make_unique<TRDependencyList>();
  for (int i = 0; i < request.DepCount; ++i)
    AddDependency(*FDependents, request.GetDepClass(i), request.GetDepKey(i), request.GetDepType(i),
                  request.GetDepFlag(i), Item(request.DepFirstTexts, i), Item(request.DepSecondTexts, i));
  FBases = std::make_unique<TRDependencyList>();
  for (int i = 0; i < request.BaseCount; ++i)
    AddDependency(*FBases, request.GetBaseClass(i), request.GetBaseKey(i), request.GetBaseType(i),
                  request.GetBaseFlag(i), Item(request.BaseFirstTexts, i), Item(request.BaseSecondTexts, i));
}

void TRAdminObject::AddDependency(TRDependencyList& list, int classKey, int objKey, int depType, bool flag,
                                  const QString& text1, const QString& text2) {
  if (classKey < 1) throw EAssertionFailed(QStringLiteral("Illegal class key"), QStringLiteral("RAdminObject.cpp"));
  for (const auto& d : list)
    if (d->ClassKey == classKey && d->ObjKey == objKey) return;
  list.push_back(std::make_unique<TRDependency>(classKey, objKey, text1, text2, depType, flag));
}

void TRAdminObject::SetStringNull(QString& s, bool isNull) {
  if (isNull)
    s = ResNull;
  else if (GetStringNull(s))
    s = QStringLiteral(" ");
}

QString TRAdminObject::SetStringNull2(const QString& s, bool isNull) {
  if (isNull) return ResNull;
  return GetStringNull(s) ? QStringLiteral(" ") : s;
}

void TRAdminObject::SetIntegerNull(int& i, bool isNull, bool isShort) { i = SetIntegerNull2(i, isNull, isShort); }

int TRAdminObject::SetIntegerNull2(int i, bool isNull, bool isShort) {
  if (isNull) return isShort ? ShortIntNull : IntNull;
  return GetIntegerNull(i) ? 0 : i;
}

bool TRAdminObject::GetDoubleNull(double d) {
  return d != 0 && std::fabs(d - NullDoubleCentre) < NullDoubleTolerance;
}

void TRAdminObject::SetDoubleNull(double& d, bool isNull) { d = SetDoubleNull2(d, isNull); }

double TRAdminObject::SetDoubleNull2(double d, bool isNull) {
  if (isNull) return NullDouble();
  return GetDoubleNull(d) ? 0 : d;
}
