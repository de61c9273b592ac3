// Reference values on fakes: the field a reference makes, what it shows,
// when it is null, a key the referenced class refuses, and the association
// kinds a class container learns.
#include <gtest/gtest.h>

#include "runtime/QvdTestSupport.h"
#include "platform/vcl/Dialogs.h"
#include "src/runtime/QvdFactRef.h"
#include "src/runtime/QvdFactTypes.h"

namespace {

constexpr int Owners = 150, Targets = 151, Calendars = 9;
constexpr int TargetName = 1511;

class RefFacts : public ::testing::Test {
 protected:
  void SetUp() override {
    vcl::SetDialogAnswerer([this](const DialogRequest& r) {
      Shown << r.Text;
      return static_cast<int>(mrOk);
    });
    AddClass(Cache, Owners, true);
    AddClass(Cache, Targets, true, QStringLiteral("Target"));
    TQvdStructObjectClass* facts = Cache.StructClass(qvd::FactDefs);
    auto* name = static_cast<TQvdFactDefStr*>(
        facts->AddObj(std::make_unique<TQvdFactDefStr>(TargetName, facts, quint8(3), quint16(60))));
    name->SetClassKey(Targets);
  }
  void TearDown() override { vcl::SetDialogAnswerer({}); }

  TQvdFactDefRef* Ref(int key, int refClass, int displayFact = 0) {
    TQvdStructObjectClass* facts = Cache.StructClass(qvd::FactDefs);
    auto* def = static_cast<TQvdFactDefRef*>(facts->AddObj(std::make_unique<TQvdFactDefRef>(key, facts)));
    def->SetRefClassKey(refClass);
    def->DisplayFactKey = displayFact;
    def->SetClassKey(Owners);
    return def;
  }
  TQvdFactValRef* Value(TQvdFactDef* def, int obj = 1) {
    return static_cast<TQvdFactValRef*>(
        Cache.GetFactObjClass(Owners)->FactObj(obj, true)->GetFactValByKey(def->Key, false));
  }

  TQvdCache Cache;
  QStringList Shown;
};

TEST_F(RefFacts, AStaticStructuredClassIsShownByNameInAWideTextField) {
  TQvdStructObjectClass* calendars = Cache.StructClass(Calendars);
  calendars->Static = calendars->Cached = calendars->Structured = true;
  auto cal = std::make_unique<TQvdStructObj>(4, calendars, 0);
  cal->DisplayName = QStringLiteral("Working week");
  calendars->AddObj(std::move(cal));
  TQvdFactDefRef* def = Ref(1601, Calendars);
  EXPECT_TRUE(def->IsTextKeyed());
  EXPECT_EQ(std::tuple(def->FieldType(), def->FieldSize()), std::tuple(TFieldType::String, quint16(2000)));
  TQvdFactValRef* v = Value(def);
  v->SetValue(0, 4, QString(), 0);
  EXPECT_EQ(v->GetData(), QVariant(QStringLiteral("Working week")));
  // Typed text with no connection to look it up with: no key.
  v->SetData(QStringLiteral("Working week"));
  EXPECT_EQ(v->RefKey, 0);
}

TEST_F(RefFacts, AFactBasedClassWithoutDisplayFactIsAnIntegerField) {
  TQvdFactDefRef* byKey = Ref(1602, Targets);
  EXPECT_EQ(std::tuple(byKey->FieldType(), byKey->FieldSize()), std::tuple(TFieldType::Integer, quint16(0)));
  Cache.GetFactObjClass(Targets)->FactObj(8, true);
  TQvdFactValRef* v = Value(byKey);
  v->SetValue(0, 8, QString(), 0);
  EXPECT_EQ(v->GetData(), QVariant(8));
  v->SetData(9);
  EXPECT_EQ(v->RefKey, 9);
  EXPECT_EQ(v->AsStr(), QStringLiteral("9"));

  // With a display fact: the field and the text are the shown fact's.
  TQvdFactDefRef* byName = Ref(1603, Targets, TargetName);
  EXPECT_EQ(std::tuple(byName->FieldType(), byName->FieldSize()), std::tuple(TFieldType::String, quint16(60)));
  TQvdFactObj* target = Cache.GetFactObjClass(Targets)->FactObj(8, true);
  target->GetFactValByKey(TargetName, false)->SetValue(0, 0, QStringLiteral("Eight"), 0);
  TQvdFactValRef* named = Value(byName);
  named->SetValue(0, 8, QString(), 0);
  EXPECT_EQ(named->AsStr(), QStringLiteral("Eight"));
  EXPECT_EQ(named->GetData(), QVariant(QStringLiteral("Eight")));
  // GetAsStr answers the definition's display fact, not the key held.
  QString s;
  named->GetAsStr(s);
  EXPECT_EQ(s, QString::number(TargetName));
}

TEST_F(RefFacts, AValueHoldingAKeyIsNeverNull) {
  TQvdFactValRef* v = Value(Ref(1604, Targets));
  EXPECT_TRUE(v->IsNull());
  v->SetValue(0, 5, QString(), 0);
  v->State |= qvd::vsNull;
  EXPECT_FALSE(v->IsNull());
  v->SetNull(true);
  EXPECT_TRUE(v->IsNull());
  EXPECT_EQ(v->RefKey, 0);
}

TEST_F(RefFacts, AKeyTheClassRefusesIsReportedOnceThenShowsNothing) {
  TQvdFactDefRef* def = Ref(1605, Targets, TargetName);
  TQvdFactValRef* v = Value(def);
  v->SetValue(0, 77, QString(), 0);  // not among the cached targets
  EXPECT_EQ(v->GetData(), QVariant(QStringLiteral("")));
  ASSERT_EQ(Shown.size(), 1);
  EXPECT_TRUE(Shown[0].contains(QStringLiteral("41361"))) << Shown[0].toStdString();
  EXPECT_TRUE(v->LookupFailed);
  EXPECT_EQ(v->GetData(), QVariant(QStringLiteral("")));
  EXPECT_EQ(v->GetRefObj(false), nullptr);
  EXPECT_EQ(Shown.size(), 1);
  // Asked to raise, the container's refusal reaches the caller instead.
  TQvdFactValRef* other = Value(def, 2);
  other->SetValue(0, 78, QString(), 0);
  EXPECT_NE(MsgNoOf([&] { other->GetRefObj(true); }), 0);
  EXPECT_EQ(Shown.size(), 1);
}

TEST_F(RefFacts, AssociationKindsNameTheClasssOwnerParentAndChildReferences) {
  TQvdFactObjectClass* owners = Cache.GetFactObjClass(Owners);
  const struct {
    int Key;
    quint8 Kind;
  } cases[] = {{1611, 1}, {1612, 2}, {1613, 3}, {1614, 4}};
  for (const auto& c : cases) Ref(c.Key, Targets)->SetAssocKind(c.Kind);
  EXPECT_EQ(std::tuple(owners->OwnerRefFactKey, owners->ParentRefFactKey, owners->ChildRefFactKey),
            std::tuple(1611, 1612, 1613));
}

TEST_F(RefFacts, ReferencesDerivedFromAnotherShowItsDisplayFact) {
  TQvdFactDefRef* base = Ref(1621, Targets, TargetName);
  TQvdFactDefRef* derived = Ref(1622, Targets, base->Key);
  derived->DerivationType = 5;
  EXPECT_EQ(derived->EffectiveDisplayFact(), TargetName);
  // A chain that leads back to itself shows nothing rather than looping.
  base->DerivationType = 5;
  base->DisplayFactKey = derived->Key;
  EXPECT_EQ(derived->EffectiveDisplayFact(), 0);
}

}  // namespace
