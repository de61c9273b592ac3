#pragma once
// A fact dataset over a cache of its own: a cached class "Widget" with facts
// of the real types, and objects whose values are set as the server would.
#include <gtest/gtest.h>

#include <QLocale>

#include "runtime/QvdTestSupport.h"
#include "src/runtime/QvdFactBlob.h"
#include "src/runtime/QvdFactDataSet.h"
#include "src/runtime/QvdFactTypes.h"
#include "src/runtime/QvdFields.h"

namespace dstest {

constexpr int Widget = 1700;
constexpr int Name = 12, Count = 13, Weight = 14, Share = 15, Price = 16, Made = 17, Notes = 18, Flag = 500;

template <typename Def, typename... Args>
Def* MakeFact(TQvdCache& cache, int key, int classKey, const char* name, Args... args) {
  TQvdStructObjectClass* facts = cache.StructClass(qvd::FactDefs);
  auto* def = static_cast<Def*>(facts->AddObj(std::make_unique<Def>(key, facts, args...)));
  def->Name = QString::fromLatin1(name);
  def->SetClassKey(classKey);
  return def;
}

class FactDataSetFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Widgets = AddClass(Cache, Widget, true, QStringLiteral("Widget"));
    MakeFact<TQvdFactDefStr>(Cache, Name, Widget, "Name", quint8(3), quint16(40));
    MakeFact<TQvdFactDefInt>(Cache, Count, Widget, "Count")->EditMask = QStringLiteral("#####");
    MakeFact<TQvdFactDefDec>(Cache, Weight, Widget, "Weight")->SetDisplayFormat(QStringLiteral("#,##0.00"));
    MakeFact<TQvdFactDefPercent>(Cache, Share, Widget, "Share")->SetDisplayFormat(QString());
    MakeFact<TQvdFactDefCurrency>(Cache, Price, Widget, "Price");
    MakeFact<TQvdFactDefStamp>(Cache, Made, Widget, "Made")->SetDisplayFormat(QStringLiteral("dd/mm/yyyy hh:nn"));
    MakeFact<TQvdFactDefMemo>(Cache, Notes, Widget, "Notes");
    MakeFact<TQvdFactDefBool>(Cache, Flag, Widget, "Flag");
    Data.Name = QStringLiteral("Widgets");
    Data.Cache = &Cache;
    Data.ClassKey = Widget;
  }
  void TearDown() override { QLocale::setDefault(QLocale::c()); }
  // The value of an object's fact as the server sends it.
  void Put(int obj, int fact, const QString& text, int number = 0, double dec = 0, quint16 state = 0) {
    Widgets->FactObj(obj, true)->GetFactValByKey(fact, false)->SetValue(state, number, text, dec);
  }
  void OpenWith(const std::vector<int>& facts, const std::vector<int>& objects) {
    for (int f : facts) Data.AddRetrFactKey(f, true);
    Data.Open();
    for (int o : objects) Data.AddInstance(o, 46000.0);
    Data.First();
  }
  TField* F(int fact) { return Data.FieldByFact(fact); }

  TQvdCache Cache;
  TQvdFactObjectClass* Widgets = nullptr;
  TQvdFactDataSet Data;
};

}  // namespace dstest
