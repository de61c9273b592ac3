// The data manager's value access: each call forwarded to the class's list,
// with the result when the class has no list and the failure recorded.
#include <map>

#include "platform/rtl/RtlErrors.h"
#include "src/data/RDataMan.h"
#include "src/data/RKindLists.h"

namespace {

constexpr int FactDerivationAttr = 20005;
constexpr int FactRefClassAttr = 20010;
constexpr int FactLookupRefAttr = 20011;
constexpr int FactLookupForeignAttr = 20012;
constexpr int DerivationLookup = 5;

}  // namespace

// ---- Result-code getters

quint8 TRDataMan::GetObjStrValRC(int classKey, int objKey, int factKey, QString& value) {
  TRAdminObjList* l = Begin(5029, classKey);
  if (!l) return vrNoList;
  const quint8 r = l->GetObjStrVal(objKey, factKey, value);
  if (r != vrOk) SetError(objKey, factKey, 0, l);
  return r;
}

quint8 TRDataMan::GetObjIntValRC(int classKey, int objKey, int factKey, int& value) {
  TRAdminObjList* l = Begin(5030, classKey);
  if (!l) return vrNoList;
  const quint8 r = l->GetObjIntVal(objKey, factKey, value);
  if (r != vrOk) SetError(objKey, factKey, 0, l);
  return r;
}

quint8 TRDataMan::GetObjDblValRC(int classKey, int objKey, int factKey, double& value) {
  TRAdminObjList* l = Begin(5031, classKey);
  if (!l) return vrNoList;
  const quint8 r = l->GetObjDblVal(objKey, factKey, value);
  if (r != vrOk) SetError(objKey, factKey, 0, l);
  return r;
}

quint8 TRDataMan::GetObjRefKeyRC(int classKey, int objKey, int factKey, int& value) {
  TRAdminObjList* l = Begin(5032, classKey);
  if (!l) return vrNoList;
  const quint8 r = l->GetObjRefKey(objKey, factKey, value);
  if (r != vrOk) SetError(objKey, factKey, 0, l);
  return r;
}

// ---- Plain getters

void TRDataMan::GetObjStrVal(int classKey, int objKey, int factKey, QString& value) {
  value.clear();
  TRAdminObjList* l = Begin(5037, classKey);
  if (!l) return;
  value = l->GetStr(objKey, factKey);
  RecordIfError(l, objKey, factKey);
}

void TRDataMan::GetObjMemoVal(int classKey, int objKey, int factKey, QString& value) {
  QString text;
  GetObjStrVal(classKey, objKey, factKey, text);
  CompleteLineEnd(text, value);
}

void TRDataMan::CompleteLineEnd(const QString& text, QString& result) {
  result = text;
  if (!text.isEmpty() && text.back() == QLatin1Char('\r')) result += QLatin1Char('\n');
}

double TRDataMan::GetObjDblVal(int classKey, int objKey, int factKey) {
  TRAdminObjList* l = Begin(5038, classKey);
  if (!l) return 0;
  const double r = l->GetDbl(objKey, factKey);
  RecordIfError(l, objKey, factKey);
  return r;
}

int TRDataMan::GetObjIntVal(int classKey, int objKey, int factKey) {
  TRAdminObjList* l = Begin(5039, classKey);
  if (!l) return 0;
  const int r = l->GetInt(objKey, factKey);
  RecordIfError(l, objKey, factKey);
  return r;
}

int TRDataMan::GetObjRefKey(int classKey, int objKey, int factKey) {
  TRAdminObjList* l = Begin(5040, classKey);
  if (!l) return 0;
  const int r = l->GetRef(objKey, factKey);
  RecordIfError(l, objKey, factKey);
  return r;
}

std::optional<QByteArray> TRDataMan::GetObjBlobVal(int classKey, int objKey, int factKey) {
  TRAdminObjList* l = Begin(5040, classKey);
  if (!l) return std::nullopt;
  std::optional<QByteArray> r = l->GetBlob(objKey, factKey);
  RecordIfError(l, objKey, factKey);
  return r;
}

void TRDataMan::GetObjChildStrVal(int classKey, int objKey, int factKey, int index, QString& value) {
  value.clear();
  TRAdminObjList* l = Begin(5041, classKey);
  if (!l) return;
  value = l->GetChildStr(objKey, factKey, index);
  RecordIfError(l, objKey, factKey, index);
}

double TRDataMan::GetObjChildDblVal(int classKey, int objKey, int factKey, int index) {
  TRAdminObjList* l = Begin(5042, classKey);
  if (!l) return 0;
  const double r = l->GetChildDbl(objKey, factKey, index);
  RecordIfError(l, objKey, factKey, index);
  return r;
}

int TRDataMan::GetObjChildIntVal(int classKey, int objKey, int factKey, int index) {
  TRAdminObjList* l = Begin(5043, classKey);
  if (!l) return 0;
  const int r = l->GetChildInt(objKey, factKey, index);
  RecordIfError(l, objKey, factKey, index);
  return r;
}

int TRDataMan::GetObjChildRefKey(int classKey, int objKey, int factKey, int index) {
  TRAdminObjList* l = Begin(5044, classKey);
  if (!l) return 0;
  const int r = l->GetChildRef(objKey, factKey, index);
  RecordIfError(l, objKey, factKey, index);
  return r;
}

void TRDataMan::GetObjSubChildStrVal(int classKey, int objKey, int factKey, int index, int subIndex, QString& value) {
  value.clear();
  TRAdminObjList* l = Begin(5044, classKey);
  if (!l) return;
  value = l->GetSubChildStr(objKey, factKey, index, subIndex);
  RecordIfError(l, objKey, factKey, index);
}

int TRDataMan::GetObjSubChildIntVal(int classKey, int objKey, int factKey, int index, int subIndex) {
  TRAdminObjList* l = Begin(5044, classKey);
  if (!l) return 0;
  const int r = l->GetSubChildInt(objKey, factKey, index, subIndex);
  RecordIfError(l, objKey, factKey, index);
  return r;
}

int TRDataMan::GetObjSubChildRefKey(int classKey, int objKey, int factKey, int index, int subIndex) {
  TRAdminObjList* l = Begin(5044, classKey);
  if (!l) return 0;
  const int r = l->GetSubChildRef(objKey, factKey, index, subIndex);
  RecordIfError(l, objKey, factKey, index);
  return r;
}

void TRDataMan::GetObjectName(int classKey, int objKey, QString& name) {
  name.clear();
  TRAdminObjList* l = Begin(5045, classKey);
  if (!l) return;
  l->GetObjectName(objKey, name);
  RecordIfError(l, objKey);
}

double TRDataMan::GetObjectLastUpdate(int classKey, int objKey) {
  TRAdminObjList* l = Begin(5046, classKey);
  if (!l) return 0;
  const double r = l->GetObjectLastUpdate(objKey);
  RecordIfError(l, objKey);
  return r;
}

void TRDataMan::GetObjectDescription(int classKey, int objKey, QString& text) {
  text.clear();
  TRAdminObjList* l = Begin(5051, classKey);
  if (!l) return;
  l->GetObjectDescription(objKey, text);
  RecordIfError(l, objKey);
}

int TRDataMan::GetFactType(int classKey, int factKey) {
  TRAdminObjList* l = Begin(5028, classKey);
  if (!l) return ftNone;
  const int r = l->GetFactType(factKey);
  RecordIfError(l, 0, factKey);
  return r;
}

// ---- Setters

bool TRDataMan::SetObjVal(int classKey, int objKey, int factKey, int intValue, const QString& strValue) {
  TRAdminObjList* l = Begin(5047, classKey);
  if (!l) return false;
  const bool r = l->SetObjVal(objKey, factKey, intValue, strValue);
  if (!r) SetError(objKey, factKey, 0, l);
  return r;
}

bool TRDataMan::SetObjStrVal(int classKey, int objKey, int factKey, const QString& strValue) {
  return SetObjVal(classKey, objKey, factKey, 0, strValue);
}

bool TRDataMan::SetObjIntVal(int classKey, int objKey, int factKey, int intValue) {
  return SetObjVal(classKey, objKey, factKey, intValue, QString());
}

bool TRDataMan::SetObjDblVal(int classKey, int objKey, int factKey, double value) {
  TRAdminObjList* l = Begin(5048, classKey);
  if (!l) return false;
  const bool r = l->SetObjDblVal(objKey, factKey, value);
  if (!r) SetError(objKey, factKey, 0, l);
  return r;
}

bool TRDataMan::SetObjBlobVal(int classKey, int objKey, int factKey, const QByteArray& value) {
  TRAdminObjList* l = Begin(5048, classKey);
  if (!l) return false;
  const bool r = l->SetObjBlobVal(objKey, factKey, value);
  if (!r) SetError(objKey, factKey, 0, l);
  return r;
}

bool TRDataMan::SetChildObjVal(int classKey, int objKey, int factKey, int index, int intValue,
                               const QString& strValue) {
  TRAdminObjList* l = Begin(5049, classKey);
  if (!l) return false;
  const bool r = l->SetChildObjVal(objKey, factKey, index, intValue, strValue);
  if (!r) SetError(objKey, factKey, index, l);
  return r;
}

bool TRDataMan::SetChildDblVal(int classKey, int objKey, int factKey, int index, double value) {
  TRAdminObjList* l = Begin(5050, classKey);
  if (!l) return false;
  const bool r = l->SetChildDblVal(objKey, factKey, index, value);
  if (!r) SetError(objKey, factKey, index, l);
  return r;
}

bool TRDataMan::SetSubChildObjVal(int classKey, int objKey, int factKey, int index, int subIndex, int intValue,
                                  const QString& strValue) {
  TRAdminObjList* l = Begin(5049, classKey);
  if (!l) return false;
  const bool r = l->SetSubChildObjVal(objKey, factKey, index, subIndex, intValue, strValue);
  if (!r) SetError(objKey, factKey, index, l);
  return r;
}

bool TRDataMan::SetNull(int classKey, int objKey, int factKey, bool isNull) {
  TRAdminObjList* l = Begin(5052, classKey);
  if (!l) return false;
  const bool r = l->SetNull(objKey, factKey, isNull);
  if (!r) SetError(objKey, factKey, 0, l);
  return r;
}

bool TRDataMan::SetChildNull(int classKey, int objKey, int factKey, int index, bool isNull) {
  TRAdminObjList* l = Begin(5054, classKey);
  if (!l) return false;
  const bool r = l->SetChildNull(objKey, factKey, index, isNull);
  if (!r) SetError(objKey, factKey, index, l);
  return r;
}

bool TRDataMan::SetSubChildNull(int classKey, int objKey, int factKey, int index, int subIndex, bool isNull) {
  TRAdminObjList* l = Begin(5054, classKey);
  if (!l) return false;
  const bool r = l->SetSubChildNull(objKey, factKey, index, subIndex, isNull);
  if (!r) SetError(objKey, factKey, index, l);
  return r;
}

// ---- Null and load-state tests

bool TRDataMan::IsNull(int classKey, int objKey, int factKey) {
  TRAdminObjList* l = Begin(5051, classKey);
  if (!l) return true;
  TRAdminObjList* facts = Registered(2);
  if (facts && IsClassFactBased(classKey) && facts->GetInt(factKey, FactDerivationAttr) == DerivationLookup) {
    // A lookup fact: null with its reference, or with the referenced object's foreign fact.
    const int refFact = facts->GetRef(factKey, FactLookupRefAttr);
    if (TRAdminObject::GetRefKeyNull(refFact)) return true;
    bool result = l->IsNull(objKey, refFact);
    const int foreignFact = facts->GetRef(factKey, FactLookupForeignAttr);
    if (!result && !TRAdminObject::GetRefKeyNull(foreignFact)) {
      const int refClass = facts->GetRef(refFact, FactRefClassAttr);
      const int refObj = l->GetRef(objKey, refFact);
      result = IsNull(refClass, refObj, foreignFact);
    }
    return result;
  }
  const bool r = l->IsNull(objKey, factKey);
  RecordIfError(l, objKey, factKey);
  return r;
}

bool TRDataMan::IsUnknown(int classKey, int objKey, int factKey) {
  TRAdminObjList* l = Begin(5051, classKey);
  if (!l) return true;
  const bool r = l->IsUnknown(objKey, factKey);
  RecordIfError(l, objKey, factKey);
  return r;
}

bool TRDataMan::IsNil(int classKey, int objKey, int factKey) {
  TRAdminObjList* l = Begin(5051, classKey);
  if (!l) return true;
  const bool r = l->IsNil(objKey, factKey);
  RecordIfError(l, objKey, factKey);
  return r;
}

bool TRDataMan::IsChildNull(int classKey, int objKey, int factKey, int index) {
  TRAdminObjList* l = Begin(5053, classKey);
  if (!l) return false;
  const bool r = l->IsChildNull(objKey, factKey, index);
  RecordIfError(l, objKey, factKey, index);
  return r;
}

bool TRDataMan::IsSubChildNull(int classKey, int objKey, int factKey, int index, int subIndex) {
  TRAdminObjList* l = Begin(5053, classKey);
  if (!l) return false;
  const bool r = l->IsSubChildNull(objKey, factKey, index, subIndex);
  RecordIfError(l, objKey, factKey, index);
  return r;
}

// ---- Modal and temporary editing

int TRDataMan::SetModalObject(int classKey, int objKey) {
  TRAdminObjList* l = Begin(5056, classKey);
  if (!l) return -1;
  const int r = l->SetModalObject(objKey);
  RecordIfError(l, objKey);
  return r;
}

void TRDataMan::ModalAccept(int classKey) {
  TRAdminObjList* l = Begin(5057, classKey);
  if (!l) return;
  l->ModalAccept();
  RecordIfError(l, 0);
}

void TRDataMan::ModalCancel(int classKey) {
  TRAdminObjList* l = Begin(5058, classKey);
  if (!l) return;
  l->ModalCancel();
  RecordIfError(l, 0);
}

void TRDataMan::KeepTempObjects(int classKey) {
  TRAdminObjList* l = Begin(0, classKey);
  if (!l) return;
  l->KeepTempObjects();
  RecordIfError(l, 0);
}

void TRDataMan::DiscardTempObjects(int classKey) {
  TRAdminObjList* l = Begin(0, classKey);
  if (!l) return;
  l->DiscardTempObjects();
  RecordIfError(l, 0);
}

bool TRDataMan::ValidateChanges(int classKey, int objKey) {
  TRAdminObjList* l = Begin(5055, classKey);
  if (!l) return false;
  const bool r = l->ValidateChanges(objKey);
  if (!r) SetError(objKey, 0, 0, l);
  return r;
}

// ---- Tree nodes

void TRDataMan::SetObjectNode(int classKey, int objKey, int nodeId, int node) {
  BeginOp(5059);
  if (TRAdminObjList* l = GetResClass(classKey)) l->SetObjectNode(objKey, nodeId, node);
}

int TRDataMan::GetObjectNode(int classKey, int objKey, int nodeId) {
  BeginOp(5060);
  TRAdminObjList* l = GetResClass(classKey);
  return l ? l->GetObjectNode(objKey, nodeId) : 0;
}

// ---- Child objects

int TRDataMan::AddChildObj(int classKey, int objKey, int factKey) {
  TRAdminObjList* l = Begin(5047, classKey);
  return l ? l->AddChildObj(objKey, factKey) : -1;
}

bool TRDataMan::DeleteChildObj(int classKey, int objKey, int factKey, int index) {
  TRAdminObjList* l = Begin(5047, classKey);
  if (!l) return false;
  l->DeleteChildObj(objKey, factKey, index);
  return true;
}

int TRDataMan::AddSubChildObj(int classKey, int objKey, int factKey, int index, int item) {
  TRAdminObjList* l = Begin(5050, classKey);
  return l ? l->AddSubChildObj(objKey, factKey, index, item) : -1;
}

bool TRDataMan::DeleteSubChildObj(int classKey, int objKey, int factKey, int index, int subIndex) {
  TRAdminObjList* l = Begin(5050, classKey);
  return l && l->DeleteSubChildObj(objKey, factKey, index, subIndex);
}

int TRDataMan::SetSubChildData(int classKey, int objKey, int factKey, int index, int subIndex, TObject* item) {
  TRAdminObjList* l = Begin(5050, classKey);
  return l ? l->SetSubChildData(objKey, factKey, index, subIndex, item) : -1;
}

// ---- Dependents and bases

bool TRDataMan::RetrieveDependents(int classKey, int objKey) {
  if (TRAdminObjList* l = Begin(5048, classKey)) l->RetrieveDependents(objKey);
  return true;
}

bool TRDataMan::RetrieveBases(int classKey, int objKey) {
  if (TRAdminObjList* l = Begin(5048, classKey)) l->RetrieveBases(objKey);
  return true;
}

bool TRDataMan::GetDependent(int classKey, int objKey, int index, int& depClassKey, int& depObjKey, QString& text1,
                             QString& text2, int& count, bool& kind) {
  if (TRAdminObjList* l = Begin(5049, classKey))
    l->GetDependent(objKey, index, depClassKey, depObjKey, text1, text2, count, kind);
  return true;
}

bool TRDataMan::GetBase(int classKey, int objKey, int index, int& depClassKey, int& depObjKey, QString& text1,
                        QString& text2, int& count, bool& kind) {
  if (TRAdminObjList* l = Begin(5049, classKey))
    l->GetBase(objKey, index, depClassKey, depObjKey, text1, text2, count, kind);
  return true;
}

int TRDataMan::GetDependentCount(int classKey, int objKey) {
  TRAdminObjList* l = Begin(5050, classKey);
  return l ? l->GetDependentCount(objKey) : 0;
}

int TRDataMan::GetBaseCount(int classKey, int objKey) {
  TRAdminObjList* l = Begin(5050, classKey);
  return l ? l->GetBaseCount(objKey) : 0;
}

// ---- Names and copies

bool TRDataMan::IsNameUnique(int classKey, int objKey, const QString& name) {
  TRAdminObjList* l = Begin(5025, classKey);
  if (!l) return false;
  const bool r = l->IsNameUnique(objKey, name);
  RecordIfError(l, objKey);
  return r;
}

bool TRDataMan::RestoredNamesFree(const std::vector<TRObjRef>& objects) {
  // Two restored together may not share a name either: each name restored, by class and key.
  std::map<TRObjRef, QString> restored;
  for (const TRObjRef& object : objects) {
    const auto [classKey, key] = object;
    if (key < 1 || restored.count(object) || ObjNotFound(classKey, key) || !IsObsolete(classKey, key)) continue;
    QString name;
    GetObjectName(classKey, key, name);
    if (name.isEmpty()) continue;
    if (!IsNameUnique(classKey, key, name)) return false;
    TRAdminObjList* list = GetObjList(classKey);
    for (const auto& [other, otherName] : restored)
      if (other.first == classKey && QString::compare(otherName, name, Qt::CaseInsensitive) == 0 &&
          (!list || list->NamesMeet(key, other.second)))
        return false;
    restored.emplace(object, name);
  }
  return true;
}

// Base, Base2, Base3, ...: no separator and no Base1.
void TRDataMan::MakeUniqueName(int classKey, int objKey, const QString& base, QString& name) {
  QString candidate = base;
  for (int number = 1; !IsNameUnique(classKey, objKey, candidate);)
    candidate = base + QString::number(++number);
  name = candidate;
}

int TRDataMan::CopyObject(int classKey, int objKey) {
  HoldNotifications();
  int result = -1;
  try {
    BeginOp(5027);
    if (TRAdminObjList* l = GetResClass(classKey)) {
      l->ClearLastError();
      result = l->CopyObject(objKey);
      if (result <= 0) SetError(objKey, 0, 0, l);
    }
  } catch (...) {
    ReleaseNotifications();
    throw;
  }
  ReleaseNotifications();
  return result;
}

int TRDataMan::CopyModalObject(int classKey, int objKey) {
  TRAdminObjList* l = Begin(5027, classKey);
  if (!l) return -1;
  const int r = l->CopyModalObject(objKey);
  if (r <= 0) SetError(objKey, 0, 0, l);
  return r;
}

// ---- Kind helpers

template <typename Kind>
Kind* TRDataMan::KindList(int classKey) {
  TRAdminObjList* l = Registered(classKey);
  if (!l) return nullptr;
  auto* kind = dynamic_cast<Kind*>(l);
  if (!kind) throw EInvalidCast();
  return kind;
}

int TRDataMan::AddTemplateItem(int classKey, int objKey) {
  auto* l = classKey == 10 ? KindList<IRTemplateList>(10) : nullptr;
  return l ? l->AddTemplateField(objKey) : -1;
}

bool TRDataMan::DeleteTemplateItem(int classKey, int objKey, int index) {
  auto* l = classKey == 10 ? KindList<IRTemplateList>(10) : nullptr;
  if (!l) return false;
  l->DeleteTemplateField(objKey, index);
  return true;
}

bool TRDataMan::MoveTemplateItem(int classKey, int objKey, int fromPos, int toPos) {
  auto* l = classKey == 10 ? KindList<IRTemplateList>(10) : nullptr;
  if (!l) return false;
  l->MoveTemplateField(objKey, fromPos, toPos);
  return true;
}

int TRDataMan::AddCalendarPeriod(int, int objKey, TObject* data) {
  auto* l = KindList<IRCalendarList>(9);
  return l ? l->AddPeriod(objKey, data) : 0;
}

void TRDataMan::DeleteCalendarPeriod(int, int objKey, int pos) {
  if (auto* l = KindList<IRCalendarList>(9)) l->DeletePeriod(objKey, pos);
}

int TRDataMan::FindActionHierChild(int parentKey, int actionKey) {
  auto* l = KindList<IRActionHierList>(28);
  return l ? l->FindEntry(parentKey, actionKey) : 0;
}

int TRDataMan::NewActionHierObject(int parentKey, int actionKey) {
  auto* l = KindList<IRActionHierList>(28);
  return l ? l->AddHierarchyEntry(parentKey, actionKey) : 0;
}

int TRDataMan::ReactivateFactState(int ownerKey, int factKey) {
  auto* l = KindList<IRFactStateList>(29);
  return l ? l->GetStateKey(ownerKey, factKey) : 0;
}

int TRDataMan::AddExistingFactState(int stateKey, int ownerKey, int factKey) {
  auto* l = KindList<IRFactStateList>(29);
  return l ? l->ChangeStateFact(stateKey, ownerKey, factKey) : 0;
}

int TRDataMan::CopyFactState(int stateKey, int ownerKey) {
  auto* l = KindList<IRFactStateList>(29);
  return l ? l->CopyStateToOwner(stateKey, ownerKey) : 0;
}

int TRDataMan::FindFactState(int ownerKey, int factKey) {
  auto* l = KindList<IRFactStateList>(29);
  return l ? l->FindStateKey(ownerKey, factKey) : 0;
}

void TRDataMan::RemoveFactStates(int ownerKey) {
  if (auto* l = KindList<IRFactStateList>(29)) l->RemoveStatesOfOwner(ownerKey);
}

bool TRDataMan::LoadValidationFacts(int objKey) {
  auto* l = KindList<IRValidationList>(22);
  return l && l->LoadFactsFromFile(objKey);
}
