#pragma once
// Fakes of the fact types for the data layer's tests: one definition and one
// value class that keep the server's triple as it came, a reference when the
// definition names a target class.
#include <QVariant>
#include <functional>
#include <memory>

#include "src/comm/QvcObjectDataRPCs.h"
#include "src/runtime/QvdCache.h"
#include "src/runtime/QvdFact.h"
#include "src/shared/global/QvgException.h"

class TTestFactDef : public TQvdFactDef {
 public:
  TTestFactDef(int key, TQvdObjectClass* owner, quint8 type, int refClass)
      : TQvdFactDef(key, owner), RefClass(refClass) {
    FactType = type;
  }
  TFieldType FieldType() const override { return TFieldType::String; }
  std::unique_ptr<TQvdFactVal> CreateFactVal(TQvdBaseObj* owner) override;
  int RefClassKey() const override { return RefClass; }
  int RefClass;
};

class TTestFactVal : public TQvdFactVal {
 public:
  using TQvdFactVal::TQvdFactVal;
  void SetDataValue(int32_t n, const QString& s, double d) override {
    N = n;
    S = s;
    D = d;
  }
  void GetDataValue(int32_t& n, QString& s, double& d) const override {
    n = N;
    s = S;
    d = D;
  }
  QVariant GetData() const override { return S; }
  void SetData(const QVariant& v) override { S = v.toString(); }
  int Compare(const TQvdFactVal& other) const override {
    return QString::compare(S, static_cast<const TTestFactVal&>(other).S);
  }
  // A reference leads to the object of its integer in the target class.
  TQvdBaseObj* GetRefObj(bool) override {
    auto* def = static_cast<TTestFactDef*>(GetFactDef());
    TQvdFactObjectClass* target = def && Cache ? Cache->GetFactObjClass(def->RefClass) : nullptr;
    return target && N > 0 && !IsNull() ? target->GetObj(N, true) : nullptr;
  }
  // A subset value keeps the members a batch gave it.
  void ApplyRefSubset(const TQvcRPC_ObjGetRefSubset& request, int first, int number) override {
    const QVariantList items = request.ItemKeys.toList();
    Members.clear();
    for (int i = first; i < first + number; ++i) Members.push_back(items.at(i).toInt());
    ++SubsetLoads;
  }
  int32_t N = 0;
  QString S;
  double D = 0;
  std::vector<int> Members;
  int SubsetLoads = 0;
};

inline std::unique_ptr<TQvdFactVal> TTestFactDef::CreateFactVal(TQvdBaseObj* owner) {
  return std::make_unique<TTestFactVal>(this, owner);
}

// A fact-object container registered in the cache.
inline TQvdFactObjectClass* AddClass(TQvdCache& cache, int key, bool cached, const QString& name = QString()) {
  auto c = std::make_unique<TQvdFactObjectClass>(&cache, key);
  c->Cached = cached;
  c->Name = c->DisplayName = name.isEmpty() ? QStringLiteral("Class%1").arg(key) : name;
  return static_cast<TQvdFactObjectClass*>(cache.RegisterObjClass(std::move(c)));
}

// A fact definition of a class (whose container must exist to list it).
inline TTestFactDef* AddFact(TQvdCache& cache, int key, int classKey, quint8 type, int refClass = 0) {
  TQvdStructObjectClass* facts = cache.StructClass(qvd::FactDefs);
  auto* def = static_cast<TTestFactDef*>(facts->AddObj(std::make_unique<TTestFactDef>(key, facts, type, refClass)));
  def->Name = QStringLiteral("F%1").arg(key);
  def->SetClassKey(classKey);
  return def;
}

inline int MsgNoOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const EQvgException& e) {
    return e.MsgNo;
  }
  return 0;
}

// Stands in for the cache's result handling still to come: the values an
// object-data request returned go into the cache's objects. False for other requests.
inline bool ApplyObjData(TQvdCache& cache, TQvcRemoteProc* request) {
  auto* rpc = dynamic_cast<TQvcRPC_GetRawData*>(request);
  if (!rpc) return false;
  const QVariantList classes = rpc->ObjClassKeys.toList(), keys = rpc->ObjKeys.toList(),
                     counts = rpc->ObjFactCounts.toList(), facts = rpc->FactKeys.toList(),
                     ints = rpc->FactIntVals.toList(), texts = rpc->FactStrVals.toList(),
                     decs = rpc->FactDecVals.toList(), states = rpc->FactStates.toList();
  int f = 0;
  for (int i = 0; i < rpc->ObjCount; ++i) {
    TQvdFactObjectClass* c = cache.GetFactObjClass(classes.at(i).toInt());
    TQvdFactObj* obj = c ? c->FactObj(keys.at(i).toInt(), true) : nullptr;
    for (int k = 0; k < counts.at(i).toInt(); ++k, ++f)
      if (TQvdFactVal* v = obj ? obj->GetFactValByKey(facts.at(f).toInt(), false) : nullptr)
        v->SetValue(static_cast<quint16>(states.at(f).toInt()), ints.at(f).toInt(), texts.at(f).toString(),
                    decs.at(f).toDouble());
  }
  return true;
}
