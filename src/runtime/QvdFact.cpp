#include "src/runtime/QvdFact.h"

#include <cmath>

#include "platform/rtl/Exception.h"
#include "src/runtime/QvdCache.h"
#include "src/runtime/QvdObjectClass.h"
#include "src/shared/global/QvgCacheStream.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/shared/global/QvgTrace.h"

RTL_CLASS_IMPL(TQvdFactDef, TQvdStructObj)
RTL_CLASS_IMPL(TQvdFactVal, TObject)

namespace {

TraceContext Ctx(const TObject* o) { return {o->ClassType(), o, tcObjects}; }

constexpr int kOperationParam = 56;

[[noreturn]] void RaiseConversion(int msgNo, const char* operation) {
  throw EQvgException::CreateMsgParams(msgNo, nullptr, true, {kOperationParam}, {QString::fromLatin1(operation)});
}

// Types that cannot be shown or converted (40938) and those the operation
// does not know (40939).
bool Unshowable(quint8 type) { return type == 5 || type == 15 || type == 16; }

// A text part as a number; not a number raises the conversion error.
int32_t TextToInt(const QString& s) {
  bool ok = false;
  const int32_t n = s.trimmed().toInt(&ok);
  if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(s));
  return n;
}
double TextToDec(const QString& s) {
  bool ok = false;
  const double d = s.trimmed().toDouble(&ok);
  if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(s));
  return d;
}

}  // namespace

// ---- TQvdFactDef ---------------------------------------------------------------

TQvdFactDef::TQvdFactDef(int key, TQvdObjectClass* owner) : TQvdStructObj(key, owner, 0) {}

TQvdFactDef::~TQvdFactDef() { LeaveClassList(); }

TQvdCache* TQvdFactDef::Cache() const { return Owner ? Owner->Cache : nullptr; }

void TQvdFactDef::LeaveClassList() {
  TQvdCache* cache = Cache();
  TQvdFactObjectClass* container = cache ? cache->GetFactObjClass(FClassKey) : nullptr;
  if (!container) return;
  auto& list = container->FactDefs;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void TQvdFactDef::SetClassKey(int key) {
  TraceScope trace("SetClassKey", Ctx(this));
  if (key == FClassKey) return;
  LeaveClassList();
  FClassKey = key;
  TQvdCache* cache = Cache();
  if (TQvdFactObjectClass* container = cache ? cache->GetFactObjClass(key) : nullptr) container->FactDefs.push_back(this);
}

QString TQvdFactDef::GetFieldName() const {
  TQvdCache* cache = Cache();
  TQvdObjectClass* container = cache ? cache->GetObjClass(FClassKey) : nullptr;
  return (container ? container->Name : QString()) + QLatin1Char(' ') + Name;
}

int TQvdFactDef::GetFieldDefSize() const {
  switch (FieldType()) {
    case TFieldType::String:
    case TFieldType::Memo:
    case TFieldType::Graphic:
      return FieldSize();
    default:
      return 0;
  }
}

QString TQvdFactDef::NumericEditFormat(const QString& format) {
  QString out;
  for (QChar c : format)
    if (c.isDigit() || c == QLatin1Char('#') || c == QLatin1Char('.')) out += c;
  return out;
}

void TQvdFactDef::AddDebugInfo(TQvgCtrlDebugInfoList& list) const {
  list.AddUnique(QStringLiteral("fact key"), QString::number(Key));
  list.AddUnique(QStringLiteral("fact name"), Name);
  list.AddUnique(QStringLiteral("cx class"), QString::number(FClassKey));
}

void TQvdFactDef::WriteSelf(TRCacheStream& stream) const {
  TraceScope trace("WriteSelf", Ctx(this));
  TQvdStructObj::WriteSelf(stream);
  stream.WriteClass(FClassKey);
  stream.WriteUsage(Usage);
  stream.WriteFType(FactType);
  stream.WriteInt(FactFlags);
  stream.WriteStr(EditMask);
  stream.WriteInt(FactOptions);
  stream.WriteDerivType(DerivationType);
}

void TQvdFactDef::ReadSelf(TRCacheStream& stream) {
  TraceScope trace("ReadSelf", Ctx(this));
  TQvdStructObj::ReadSelf(stream);
  const int classKey = stream.ReadClass();
  Usage = stream.ReadUsage();
  FactType = stream.ReadFType();
  FactFlags = stream.ReadInt();
  EditMask = stream.ReadStr();
  FactOptions = stream.ReadInt();
  DerivationType = stream.ReadDerivType();
  SetClassKey(classKey);
}

// ---- TQvdFactVal ---------------------------------------------------------------

TQvdFactVal::TQvdFactVal(TQvdFactDef* definition, TQvdBaseObj* owner)
    : FactKey(definition->Key), Cache(definition->Cache()), Owner(owner) {}

TQvdFactDef* TQvdFactVal::GetFactDef() const { return Cache ? Cache->GetFactDef(FactKey) : nullptr; }

quint8 TQvdFactVal::StoredType() const {
  TQvdFactDef* fact = GetFactDef();
  return fact ? fact->FactType : 0;
}

void TQvdFactVal::GetDataValue(int32_t& nInt, QString& sStr, double& dDec) const {
  nInt = 0;
  sStr.clear();
  dDec = 0.0;
}

void TQvdFactVal::GetAsStr(QString& text) const {
  int32_t n;
  double d;
  GetValue(n, text, d);
}

void TQvdFactVal::SetUnknown(bool flag) {
  if (flag)
    State |= qvd::vsUnknown;
  else
    State &= ~qvd::vsUnknown;
}

void TQvdFactVal::SetNull(bool flag) {
  State &= ~(qvd::vsUnknown | qvd::vsWithheld | qvd::vsNull);
  if (flag) State |= qvd::vsNull;
}

bool TQvdFactVal::IsEditable() const {
  const bool nullLocked = IsNull() && IsNullLocked();
  if (FactKey == qvd::PasswordFact) return !nullLocked;
  return !(State & qvd::vsReadOnly) && !nullLocked;
}

void TQvdFactVal::SetValue(quint16 nState, int32_t nInt, const QString& sStr, double dDec) {
  TraceScope trace("SetValue", Ctx(this));
  State = nState;
  if (ServerVersionAtLeast(QStringLiteral("6.01.09.00")) && (State & qvd::vsWithheld)) return;
  if (State & qvd::vsNull) SetNull(true);
  if (!(State & (qvd::vsNull | qvd::vsWithheld))) SetDataValue(nInt, sStr, dDec);
}

void TQvdFactVal::GetValue(int32_t& nInt, QString& sStr, double& dDec) const {
  nInt = 0;
  sStr.clear();
  dDec = 0.0;
  GetDataValue(nInt, sStr, dDec);
}

void TQvdFactVal::KeepOld() {
  FOldState = State;
  GetValue(FOldInt, FOldStr, FOldDec);
}

void TQvdFactVal::RestoreOld() {
  State = FOldState;
  if (!(State & (qvd::vsUnknown | qvd::vsNull | qvd::vsWithheld))) SetDataValue(FOldInt, FOldStr, FOldDec);
  Modified = false;
}

void TQvdFactVal::ValueAsStr(QString& text) const {
  text.clear();
  if (IsNull()) return;
  int32_t n;
  QString s;
  double d;
  GetValue(n, s, d);
  const quint8 type = StoredType();
  switch (type) {
    case 3: case 12: case 13: case 14: text = s; return;
    case 4: text = s; text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); return;
    case 6: case 7: case 8: case 9: case 10: text = QString::number(d, 'g', 15); return;
    case 1: case 2: case 11: case 17: case 18: text = QString::number(n); return;
    default: RaiseConversion(Unshowable(type) ? 40938 : 40939, "ValueAsStr");
  }
}

int32_t TQvdFactVal::ValueAsInt() const {
  if (IsNull()) return 0;
  int32_t n;
  QString s;
  double d;
  GetValue(n, s, d);
  const quint8 type = StoredType();
  switch (type) {
    case 1: case 2: case 11: case 14: case 17: case 18: return n;
    case 3: case 12: case 13: return TextToInt(s);
    case 6: case 7: case 9: case 10: return static_cast<int32_t>(std::trunc(d));
    default: RaiseConversion(Unshowable(type) ? 40938 : 40939, "ValueAsInt");
  }
}

double TQvdFactVal::ValueAsDec() const {
  if (IsNull()) return 0.0;
  int32_t n;
  QString s;
  double d;
  GetValue(n, s, d);
  const quint8 type = StoredType();
  switch (type) {
    case 1: case 2: case 11: case 17: case 18: return n;
    case 3: case 12: case 13: case 14: return TextToDec(s);
    case 6: case 7: case 9: case 10: return d;
    default: RaiseConversion(Unshowable(type) ? 40938 : 40939, "ValueAsDec");
  }
}

void TQvdFactVal::WriteSelf(TRCacheStream& stream) const { stream.WriteState(State); }
void TQvdFactVal::ReadSelf(TRCacheStream& stream) { State = stream.ReadState(); }
