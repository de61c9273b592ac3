// The data manager's support of fact-based classes: the facts of a class,
// their system roles and alias expressions, dataset field types and buffers,
// comparisons, reference-subset keys, lookup link facts and the default
// search of a class.
#include <QLocale>
#include <cstring>

#include "platform/rtl/RtlErrors.h"
#include "platform/vcl/Dialogs.h"
#include "src/data/RDataMan.h"
#include "src/data/kinds/RAdminListFact.h"
#include "src/data/kinds/RAdminListFactBased.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgLists.h"

namespace {

constexpr int ClassOfClasses = 1, ClassOfFacts = 2, ClassOfSearches = 7;
constexpr int ClassNameFactAttr = 10014, ClassDisplayNameFactAttr = 10015, ClassSecurityGroupAttr = 10003,
              ClassDefaultSearchAttr = 10023;
constexpr int CodeName = 243, CodeAliasB = 244, CodeAliasA = 245, CodeLastUpdate = 246, CodeObsoleteDate = 247,
              CodeSecurityGroup = 249, CodeDescription = 251, CodeAssocA = 252, CodeAssocB = 253, CodeSubset = 254,
              CodeDisplayName = 255;
// Class attribute naming a fact, and the system code it gives that fact, in the order they are assigned.
constexpr std::pair<int, int> SystemFactAttrs[] = {
    {10016, CodeDescription}, {10014, CodeName}, {10015, CodeDisplayName}, {10009, CodeLastUpdate},
    {10010, CodeObsoleteDate}, {10011, CodeSecurityGroup}, {10008, 250}, {10012, CodeAssocA},
    {10013, CodeAssocB}, {10052, 256}, {10053, 257}, {10051, 258}, {10050, 259}};
constexpr int DerivationDerived = 4, DerivationLookup = 5, DerivationAlias = 6, DerivationIndicator = 7,
              DerivationForeignKey = 10;
constexpr int UsageAlias = 1, UsageLinkFact = 8192;
constexpr int ColInteger = 1, ColDecimal = 2, ColString = 3, ColDate = 5;

TRAdminList_FactBased* AsFactBased(TRAdminObjList* list) { return dynamic_cast<TRAdminList_FactBased*>(list); }

// The list taken as fact-based without asking: another kind is a caller's fault.
TRAdminList_FactBased& CastFactBased(TRAdminObjList* list) {
  auto* fb = AsFactBased(list);
  if (!fb) throw EInvalidCast();
  return *fb;
}

QString UpTo(const QString& text, QChar stop) {
  const qsizetype at = text.indexOf(stop);
  return at < 0 ? text : text.left(at);
}

// The text after the first `mark`, at most 100 characters.
QString After(const QString& text, QChar mark) {
  const qsizetype at = text.indexOf(mark);
  return at < 0 ? QString() : text.mid(at + 1, 100);
}

}  // namespace

// ---- Facts of a class

void TRDataMan::FactIterInit(int, int& cursor) {
  BeginOp(8002);
  cursor = -1;
}

bool TRDataMan::FactIterNext(int classKey, int& cursor, int& factKey) {
  BeginOp(8003);
  factKey = 0;
  TRAdminList_FactBased* list = AsFactBased(GetResClass(classKey));
  if (!list || cursor + 1 < 0 || cursor + 1 >= list->GetFactDefCount()) return false;
  ++cursor;
  factKey = list->GetFactDefByIndex(cursor)->Key();
  return true;
}

int TRDataMan::GetFactCount(int classKey) {
  BeginOp(8009);
  TRAdminList_FactBased* list = AsFactBased(GetResClass(classKey));
  return list ? list->GetFactDefCount() : 0;
}

int TRDataMan::GetNameFact(int classKey) {
  TRAdminObjList* list = GetResClass(classKey);
  return list ? CastFactBased(list).NameFact : 0;
}

int TRDataMan::GetSecurityGroupFact(int classKey) {
  TRAdminObjList* list = GetResClass(classKey);
  return list ? CastFactBased(list).SecurityGroupFact : 0;
}

bool TRDataMan::IsFactNameUnique(int classKey, int factKey, const QString& name) {
  BeginOp(8008);
  TRAdminList_FactBased* list = AsFactBased(GetResClass(classKey));
  if (!list) return false;
  for (int i = 0; i < list->GetFactDefCount(); ++i) {
    const TRAdminObj_Fact* f = list->GetFactDefByIndex(i);
    if (f->Key() != factKey && !f->Obsolete() && f->Name == name) return false;
  }
  return true;
}

bool TRDataMan::IsFactEditable(int classKey, int objKey, int factKey) {
  TRAdminObjList* list = GetResClass(classKey);
  return list && CastFactBased(list).IsFactEditable(objKey, factKey);
}

bool TRDataMan::IsFactTypeCompatible(int factKey, int columnType) {
  if (factKey < 1 || columnType < 1) return false;
  auto* facts = dynamic_cast<TRAdminList_Fact*>(Registered(ClassOfFacts));
  const TRAdminObj_Fact* f = facts ? facts->FindFact(factKey) : nullptr;
  if (!f) return false;
  auto among = [&](std::initializer_list<int> types) { return std::find(types.begin(), types.end(), columnType) != types.end(); };
  switch (f->FactType) {
    case ftBoolean: case ftReference: return among({ColInteger, ColString});
    case ftInteger: case ftDecimal: return among({ColInteger, ColDecimal, ColString});
    case ftText: case ftMemo: return among({ColString});
    case ftPercent: case ftCurrency: case ftDuration: return among({ColDecimal, ColString});
    case ftDateTime: return among({ColDecimal, ColString, ColDate});
    default: return false;
  }
}

namespace {
TRAdminObj_Fact* HeldFact(TRAdminObjList* factList, int factKey) {
  auto* facts = dynamic_cast<TRAdminList_Fact*>(factList);
  return facts ? facts->FindFact(factKey) : nullptr;
}
}  // namespace

void TRDataMan::AddFactToClass(int factKey) {
  BeginOp(5211);
  TRAdminObj_Fact* f = HeldFact(Registered(ClassOfFacts), factKey);
  if (!f) return;
  if (TRAdminObjList* list = GetResClass(f->OwningClass)) CastFactBased(list).AddFactDef(f);
}

void TRDataMan::RemoveFactFromClass(int factKey) {
  BeginOp(5211);
  TRAdminObj_Fact* f = HeldFact(Registered(ClassOfFacts), factKey);
  if (!f) return;
  if (TRAdminObjList* list = GetResClass(f->OwningClass)) CastFactBased(list).RemoveFactDef(factKey);
  if (FStorageGrid && FStorageGrid->CurrentClass() == f->OwningClass) FStorageGrid->ReleaseColumn(factKey);
}

bool TRDataMan::AreClassFactsLoaded(int classKey) {
  BeginOp(5206);
  auto* facts = dynamic_cast<TRAdminList_Fact*>(Registered(ClassOfFacts));
  return facts && facts->IsClassLoaded(classKey);
}

void TRDataMan::SetClassFactsLoaded(int classKey, bool value) {
  BeginOp(5207);
  if (auto* facts = dynamic_cast<TRAdminList_Fact*>(Registered(ClassOfFacts))) facts->SetClassLoaded(classKey, value);
}

void TRDataMan::ClearClassFactsLoaded() {
  BeginOp(5209);
  if (auto* facts = dynamic_cast<TRAdminList_Fact*>(Registered(ClassOfFacts))) facts->ClearLoadedClasses();
}

// ---- Class definitions

void TRDataMan::LoadClass(int classKey) {
  GetFullObject(ClassOfClasses, classKey, false, true);
  LoadClassFacts(classKey, false);
  AssignSystemFacts(classKey);
}

void TRDataMan::LoadClasses(const QList<int>& classKeys) {
  for (int k : classKeys) LoadClass(k);
}

bool TRDataMan::LoadClassFacts(int classKey, bool force) {
  const bool factBased = IsClassFactBased(classKey);
  BeginOp(8007);
  if (!factBased || !FClassList || FClassList->IsCreated(classKey)) return false;
  LoadClassFirst(classKey);  // its system facts are attributes of the definition
  TRAdminList_FactBased* list = AsFactBased(GetResClass(classKey));
  auto* facts = dynamic_cast<TRAdminList_Fact*>(GetResClass(ClassOfFacts));
  if (!list || !facts) return false;
  if (list->FactsLoaded && !force) return true;
  TQvgIntList found;
  if (!facts->GetFactsOfClass(classKey, &found, list->FactsLoaded) || found.Count() == 0) return false;
  for (int i = 0; i < found.Count(); ++i) list->AddFactDef(static_cast<TRAdminObj_Fact*>(found.GetObject(i)));
  AssignSystemFacts(classKey);
  list->FactsLoaded = true;
  return true;
}

void TRDataMan::AssignSystemFacts(int classKey) {
  BeginOp(8003);
  TRAdminList_FactBased* list = AsFactBased(GetResClass(classKey));
  if (!list || !FClassList || FClassList->IsCreated(classKey)) return;
  const int nameFact = FClassList->GetRef(classKey, ClassNameFactAttr);
  for (const auto& [attr, code] : SystemFactAttrs) {
    const int fact = FClassList->GetRef(classKey, attr);
    if (fact <= 0 || fact == IntNull) continue;
    if (attr == ClassDisplayNameFactAttr && fact == nameFact) continue;
    SetSystemFact(classKey, fact, code);
  }
  QString expr, a, b, c;
  if (nameFact > 0 && ParseAliasExpr(nameFact, expr, a, b, c))
    for (int i = 0; i < list->GetFactDefCount(); ++i) {
      TRAdminObj_Fact* f = list->GetFactDefByIndex(i);
      if (QString::compare(f->Name, b, Qt::CaseInsensitive) == 0)
        f->SystemFactCode = CodeAliasB;
      else if (QString::compare(f->Name, a, Qt::CaseInsensitive) == 0)
        f->SystemFactCode = CodeAliasA;
    }
}

void TRDataMan::SetSystemFact(int classKey, int factKey, int code) {
  BeginOp(8003);
  TRAdminList_FactBased* list = AsFactBased(GetResClass(classKey));
  if (!list) return;
  if (TRAdminObj_Fact* f = HeldFact(Registered(ClassOfFacts), factKey)) f->SystemFactCode = code;
  switch (code) {
    case CodeName: list->NameFact = factKey; break;
    case CodeLastUpdate: list->LastUpdateFact = factKey; break;
    case CodeObsoleteDate: list->ObsoleteDateFact = factKey; break;
    case CodeSecurityGroup: list->SecurityGroupFact = factKey; break;
    case CodeDescription: list->DescriptionFact = factKey; break;
    case CodeAssocA: list->AssocAFact = factKey; break;
    case CodeAssocB: list->AssocBFact = factKey; break;
    case CodeDisplayName: list->DisplayNameFact = factKey; break;
    default: break;
  }
}

bool TRDataMan::LoadObjectFacts(int classKey, int objKey, const QList<int>& factKeys) {
  BeginOp(8010);
  TRAdminObjList* l = GetResClass(classKey);
  if (!l) return false;
  TRAdminList_FactBased& list = CastFactBased(l);
  QList<TRAdminObj_Fact*> facts;
  for (int k : factKeys) facts.append(list.GetFactDef(k));
  return list.LoadFactValues(objKey, facts, false);
}

// ---- Alias expressions

void TRDataMan::MakeAliasExpr(const QString& a, const QString& b, const QString& c, QString& expr) {
  expr = QStringLiteral("alias([") + a + QStringLiteral("],[") + b + QStringLiteral("],") + c + QStringLiteral(")");
}

bool TRDataMan::IsAliasFact(int factKey) {
  BeginOp(8005);
  const TRAdminObj_Fact* f = HeldFact(Registered(ClassOfFacts), factKey);
  if (!f) return false;
  return f->SystemFactCode == CodeName && (f->Usage & UsageAlias) && f->Derivation == DerivationDerived &&
         (f->Calculation.contains(QStringLiteral("Alias")) || f->Calculation.contains(QStringLiteral("alias")) ||
          f->Calculation.contains(QStringLiteral("ALIAS")));
}

bool TRDataMan::ParseAliasExpr(int factKey, QString& expr, QString& a, QString& b, QString& c) {
  if (!IsAliasFact(factKey)) return false;
  BeginOp(8006);
  expr = HeldFact(Registered(ClassOfFacts), factKey)->Calculation.trimmed();
  a = After(expr, QLatin1Char('['));
  b = After(a, QLatin1Char('['));
  c = After(b, QLatin1Char(','));
  a = UpTo(a, QLatin1Char(']'));
  b = UpTo(b, QLatin1Char(']'));
  c = UpTo(c, QLatin1Char(')'));
  return true;
}

void TRDataMan::UpdateAliasFacts(int factKey) {
  const TRAdminObj_Fact* alias = HeldFact(Registered(ClassOfFacts), factKey);
  if (!alias) return;
  TRAdminList_FactBased* list = AsFactBased(GetResClass(alias->OwningClass));
  if (!list) return;
  QString expr, a, b, c;
  if (ParseAliasExpr(factKey, expr, a, b, c)) {
    int matches = 0;
    for (int i = 0; i < list->GetFactDefCount() && matches < 2; ++i) {
      TRAdminObj_Fact* f = list->GetFactDefByIndex(i);
      if (QString::compare(f->Name, a, Qt::CaseInsensitive) == 0) {
        f->SystemFactCode = CodeAliasA;
        ++matches;
      } else if (QString::compare(f->Name, b, Qt::CaseInsensitive) == 0) {
        f->SystemFactCode = CodeAliasB;
        ++matches;
      }
    }
  }
  for (int i = 0; i < list->GetFactDefCount(); ++i) {
    TRAdminObj_Fact* f = list->GetFactDefByIndex(i);
    if (f->FactType == ftReferenceSubset && !f->Created && !f->Obsolete() && f->CalculationNull() &&
        !IsClassExternal(f->RefClass))
      f->SystemFactCode = CodeSubset;
  }
}

// ---- Dataset support

TFactFieldType TRDataMan::GetFactFieldType(int factKey) {
  BeginOp(8003);
  TRAdminObj_Fact* f = HeldFact(Registered(ClassOfFacts), factKey);
  if (!f && GetFullObject(ClassOfFacts, factKey, false, true)) {
    f = HeldFact(Registered(ClassOfFacts), factKey);
    if (f) LoadClassFacts(f->OwningClass, false);
  }
  if (!f) return TFactFieldType::Unknown;
  switch (f->FactType) {
    case ftBoolean: return TFactFieldType::Boolean;
    case ftInteger: return TFactFieldType::Integer;
    case ftText: case ftDuration: return TFactFieldType::String;
    case ftMemo: return TFactFieldType::Memo;
    case ftImage: return TFactFieldType::Graphic;
    case ftDecimal: case ftPercent: return TFactFieldType::Float;
    case ftCurrency: return TFactFieldType::Currency;
    case ftDateTime: return TFactFieldType::DateTime;
    case ftReference: {
      if (f->ForeignFact > 0 && f->ForeignFact != factKey) return GetFactFieldType(f->ForeignFact);
      const int nameFact = FClassList ? FClassList->GetRef(f->RefClass, ClassNameFactAttr) : 0;
      if (nameFact > 0 && nameFact != factKey) return GetFactFieldType(nameFact);
      return TFactFieldType::String;
    }
    default: return TFactFieldType::Unknown;
  }
}

int TRDataMan::GetFactFieldSize(int factKey) {
  BeginOp(8003);
  const TRAdminObj_Fact* f = HeldFact(Registered(ClassOfFacts), factKey);
  if (!f) return 0;
  switch (f->FactType) {
    case ftText: return f->Length;
    case ftDuration: return 20;
    case ftReference: {
      if (f->ForeignFact > 0 && f->ForeignFact != factKey) return GetFactFieldSize(f->ForeignFact);
      const int nameFact = FClassList ? FClassList->GetRef(f->RefClass, ClassNameFactAttr) : 0;
      if (nameFact > 0 && nameFact != factKey) return GetFactFieldSize(nameFact);
      return 20;
    }
    default: return 0;
  }
}

int TRDataMan::GetFactDisplayWidth(int factKey) {
  BeginOp(8007);
  const TRAdminObj_Fact* f = HeldFact(Registered(ClassOfFacts), factKey);
  switch (f ? f->FactType : 0) {
    case ftText: return GetFactFieldSize(factKey) + 2;
    case ftMemo: case ftImage: return 200;
    case ftDecimal: case ftPercent: case ftCurrency: case ftDateTime: return 8;
    case ftDuration: return 22;
    case ftReference: return 42;
    default: return 4;
  }
}

int TRDataMan::CompareObjByFact(int classKey, int objA, int objB, int factKey, bool ascending) {
  if (!IsClassFactBased(classKey)) return 0;
  BeginOp(8007);
  TRAdminList_FactBased* list = AsFactBased(GetResClass(classKey));
  TRAdminObj_Fact* f = list ? list->GetFactDef(factKey) : nullptr;
  TRAdminObj_FactBased* a = list ? list->FindFB(objA) : nullptr;
  TRAdminObj_FactBased* b = list ? list->FindFB(objB) : nullptr;
  if (!f || !a || !b) return 0;
  if (f->FactType != ftReference) return a->CompareObj(f, *b, ascending);
  QString names[2];
  int i = 0;
  for (TRAdminObj_FactBased* o : {a, b}) {
    int ref = 0;
    QString text;
    double d = 0;
    o->GetVal(f, ref, text, d);
    if (ref > 0) {
      GetFullObject(f->RefClass, ref, false, true);
      GetObjectName(f->RefClass, ref, names[i]);
    }
    ++i;
  }
  const int c = ascending ? QString::localeAwareCompare(names[0], names[1])
                          : QString::localeAwareCompare(names[1], names[0]);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

void TRDataMan::GetFactData(int classKey, int objKey, int factKey, QByteArray* buffer) {
  const bool factBased = IsClassFactBased(classKey);
  BeginOp(8007);
  TRAdminObjList* l = GetResClass(classKey);
  if (!l) return;
  TRAdminList_FactBased* list = factBased ? AsFactBased(l) : nullptr;
  if (!list) {
    if (!buffer) return;
    if (l->ObjNotFound(objKey)) GetFullObject(classKey, objKey, false, true);
    QString name;
    l->GetObjectName(objKey, name);
    if (!name.isEmpty()) *buffer = name.toUtf8() + '\0';
    return;
  }
  const TRAdminObj_Fact* f = list->GetFactDef(factKey);
  if (!f) return;
  auto putZero = [&] {
    if (buffer) *buffer = QByteArray(4, '\0');
  };
  if (f->Derivation == DerivationLookup) {
    putZero();
    const int refFact = f->LocalFact;
    if (refFact <= 0 || refFact == IntNull) return;
    const TRAdminObj_Fact* ref = list->GetFactDef(refFact);
    if (ref && !list->IsNull(objKey, refFact) && f->ForeignFact > 0)
      GetFactData(ref->RefClass, list->GetRef(objKey, refFact), f->ForeignFact, buffer);
    return;
  }
  if (f->FactType == ftReference) {
    const int refClass = f->RefClass;
    const int refKey = list->GetRef(objKey, factKey);
    LoadClass(refClass);
    TRAdminList_FactBased* refList = AsFactBased(GetResClass(refClass));
    GetFactData(refClass, refKey, refList ? refList->NameFact : 0, buffer);
    return;
  }
  list->GetFieldData(objKey, factKey, buffer);
}

void TRDataMan::SetFactData(int classKey, int objKey, int factKey, const QByteArray* buffer) {
  BeginOp(8007);
  TRAdminObjList* l = GetResClass(classKey);
  if (!l) return;
  TRAdminList_FactBased& list = CastFactBased(l);
  const TRAdminObj_Fact* f = list.GetFactDef(factKey);
  if (!f) return;
  if (f->FactType == ftReference && f->Derivation != DerivationLookup) {
    if (!buffer) {
      SetNull(classKey, objKey, factKey, true);
      return;
    }
    const qsizetype end = buffer->indexOf('\0');
    const QString name = QString::fromUtf8(end < 0 ? *buffer : buffer->left(end));
    const int found = FindObjByName(f->RefClass, name, true);
    // A name that matches no current object is refused: the reference stays as it was.
    if (found < 0) {
      QString className;
      GetObjectName(ClassOfClasses, f->RefClass, className);
      throw EQvgException(
          QStringLiteral("There is no %1 named \"%2\": the value is the name of a current %1, one of those the list "
                         "offers.")
              .arg(className, name),
          MsgNoReadyText);
    }
    SetObjVal(classKey, objKey, factKey, found, QString());
    return;
  }
  if (f->Derivation == DerivationLookup || f->Derivation == DerivationAlias || f->Derivation == DerivationIndicator)
    return;
  if (f->Derivation == DerivationDerived && f->StorageColumnNull()) return;
  list.SetFieldData(objKey, factKey, buffer);
}

int TRDataMan::FindObjByName(int classKey, const QString& name, bool skipObsolete) {
  TRAdminObjList* list = GetResClass(classKey);
  if (!list) return -1;
  int cursor = -1;
  list->ObjIterInit(cursor);
  while (list->ObjIterNext(cursor)) {
    if (skipObsolete && list->IsObsolete(cursor)) continue;
    QString objName;
    list->GetObjectName(cursor, objName);
    if (QString::localeAwareCompare(objName.toLower(), name.toLower()) == 0) return cursor;
  }
  return -1;
}

// ---- Reference Subset values

bool TRDataMan::BinRefGetKeys(int classKey, int objKey, int factKey, QList<int>& keys, bool force) {
  TRAdminObjList* l = GetResClass(classKey);
  if (!l) return false;
  // An object the list does not hold has no keys to give.
  if (TRAdminObj_FactBased* o = CastFactBased(l).FindFB(objKey)) o->BinRefGetKeys(factKey, &keys, force);
  return true;
}

bool TRDataMan::BinRefAddKey(int classKey, int objKey, int factKey, int key) {
  TRAdminObjList* l = GetResClass(classKey);
  if (!l) return false;
  TRAdminObj_FactBased* o = CastFactBased(l).FindFB(objKey);
  if (!o) {
    MessageDlg(QStringLiteral("TRDataMan.BinRefAddKey : Object key %1 for Class Key %2 does not exist")
                   .arg(objKey)
                   .arg(classKey),
               mtError, {mbOK}, 0);
    return false;
  }
  if (!LockObject(classKey, objKey)) return false;
  o->BinRefAddKey(factKey, key);
  return true;
}

bool TRDataMan::BinRefDeleteKey(int classKey, int objKey, int factKey, int key) {
  TRAdminObjList* l = GetResClass(classKey);
  if (!l) return false;
  TRAdminObj_FactBased* o = CastFactBased(l).FindFB(objKey);
  if (!o) return true;
  if (!LockObject(classKey, objKey)) return false;
  o->BinRefDeleteKey(factKey, key);
  return true;
}

// ---- Lookup links and searches

int TRDataMan::FindLinkFact(int factA, int factB) {
  const TRAdminObj_Fact* a = HeldFact(Registered(ClassOfFacts), factA);
  TRAdminList_FactBased* list = a ? AsFactBased(GetResClass(a->OwningClass)) : nullptr;
  if (!list) return 0;
  for (int i = 0; i < list->GetFactDefCount(); ++i) {
    const TRAdminObj_Fact* f = list->GetFactDefByIndex(i);
    if (f->LocalFact == factA && f->ForeignFact == factB) return f->Key();
  }
  return 0;
}

bool TRDataMan::CreateLinkFact(int localFact, int foreignFact) {
  const int newFact = CopyObject(ClassOfFacts, foreignFact);
  if (newFact <= 0) return false;
  QString localName, foreignName;
  GetObjectName(ClassOfFacts, localFact, localName);
  GetObjectName(ClassOfFacts, foreignFact, foreignName);
  const QString name = localName + QStringLiteral("_FKV_") + foreignName;
  SetObjVal(ClassOfFacts, newFact, 20001, 0, name);
  SetObjVal(ClassOfFacts, newFact, 20002, 0, name);
  SetObjVal(ClassOfFacts, newFact, 20014, GetObjRefKey(ClassOfFacts, localFact, 20014), QString());
  SetObjVal(ClassOfFacts, newFact, 20015, UsageLinkFact, QString());
  SetObjVal(ClassOfFacts, newFact, 20011, localFact, QString());
  SetObjVal(ClassOfFacts, newFact, 20012, foreignFact, QString());
  SetNull(ClassOfFacts, newFact, 20038, true);
  SetObjVal(ClassOfFacts, newFact, 20005, DerivationForeignKey, QString());
  for (int attr : {20035, 20013, 20006, 20039}) SetNull(ClassOfFacts, newFact, attr, true);
  SetObjVal(ClassOfFacts, newFact, 20004, 1, QString());
  SetFull(ClassOfFacts, newFact);
  AddFactToClass(newFact);
  if (AllocateFactStorage(newFact, false)) return true;
  RemoveFactFromClass(newFact);
  DeleteObject(ClassOfFacts, newFact);
  return false;
}

bool TRDataMan::CreateAllSearch(int classKey, int searchKey) {
  if (classKey < 1 || searchKey < 1 || !FClassList || FClassList->ObjNotFound(classKey)) return false;
  TRAdminObjList* searches = GetResClass(ClassOfSearches);
  if (!searches || searches->ObjNotFound(searchKey)) return false;
  QString name;
  GetObjectName(ClassOfClasses, classKey, name);
  const QString all = QStringLiteral("All_") + name;
  SetObjVal(ClassOfSearches, searchKey, 70001, 0, all);
  SetObjVal(ClassOfSearches, searchKey, 70002, 0, all);
  SetObjVal(ClassOfSearches, searchKey, 70004, 0, QString());
  SetObjVal(ClassOfSearches, searchKey, 70005, GetObjRefKey(ClassOfClasses, classKey, ClassSecurityGroupAttr), QString());
  SetObjVal(ClassOfSearches, searchKey, 70006, classKey, QString());
  SetObjVal(ClassOfSearches, searchKey, 70008, 0, QString());
  SetObjVal(ClassOfSearches, searchKey, 70009, 23, QString());
  SetObjVal(ClassOfSearches, searchKey, 70013, 0, QString());
  SetObjVal(ClassOfSearches, searchKey, 70032, 3, QString());
  SetObjVal(ClassOfClasses, classKey, ClassDefaultSearchAttr, searchKey, QString());
  return SetObjVal(ClassOfSearches, searchKey, 70007, GetObjRefKey(ClassOfClasses, classKey, ClassNameFactAttr),
                   QString());
}

void TRDataMan::LoadFromSearchData(int classKey, const TQvcRPC_GetData& reply) {
  if (TRAdminList_FactBased* list = AsFactBased(GetResClass(classKey))) list->FillFromSearchData(reply);
}
