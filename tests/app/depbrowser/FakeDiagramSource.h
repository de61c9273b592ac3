#pragma once
// A made-up dependency graph for the diagram's tests, counting the fetches.
#include <QHash>
#include <QPair>

#include "src/app/depbrowser/DiagramNodes.h"

class FakeDiagramSource : public IDiagramSource {
 public:
  struct Object {
    QString Name;
    QList<QPair<int, int>> Bases, Dependents;
  };
  QHash<QPair<int, int>, Object> Objects;
  int Retrieves = 0;

  Object& Add(int cls, int key, const QString& name) {
    Object& o = Objects[{cls, key}];
    o.Name = name;
    return o;
  }
  // from depends on to: to is a base of from, from a dependent of to.
  void Link(int fromCls, int fromKey, int toCls, int toKey) {
    Objects[{fromCls, fromKey}].Bases << qMakePair(toCls, toKey);
    Objects[{toCls, toKey}].Dependents << qMakePair(fromCls, fromKey);
  }

  void Retrieve(int, int) override { ++Retrieves; }
  const QList<QPair<int, int>>* List(int cls, int key, int side) const {
    auto it = Objects.constFind({cls, key});
    if (it == Objects.constEnd()) return nullptr;
    return side == 0 ? &it->Bases : &it->Dependents;
  }
  int Count(int cls, int key, int side) override {
    const auto* l = List(cls, key, side);
    return l ? static_cast<int>(l->size()) : 0;
  }
  TDiagramEntry Entry(int cls, int key, int side, int index) override {
    const QPair<int, int> p = List(cls, key, side)->at(index);
    return {p.first, p.second, ObjectName(p.first, p.second), ClassName(p.first), Count(p.first, p.second, side) > 0};
  }
  QString ClassName(int cls) override { return QStringLiteral("Class%1").arg(cls); }
  QString ObjectName(int cls, int key) override { return Objects.value({cls, key}).Name; }
  QString Description(int cls, int key) override { return QStringLiteral("About ") + ObjectName(cls, key); }
  bool Exists(int cls, int key) override { return Objects.contains({cls, key}); }
  int ImageIndex(int) override { return 0; }
};
