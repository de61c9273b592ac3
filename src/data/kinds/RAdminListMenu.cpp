#include "src/data/kinds/RAdminListMenu.h"

#include <QSet>
#include <algorithm>

#include "src/data/RDataMan.h"
#include "src/shared/global/QvgGlobals.h"

namespace menu {

const std::array<int, 45> MainFormMenuOperationTypes = {
    41, 2,  3,  35, 31, 23, 61, 46, 24, 28, 57, 19, 49, 13, 20, 6,  8,  22, 38, 40, 39, 7,  29,
    59, 56, 60, 21, 1,  51, 53, 52, 18, 33, 30, 4,  16, 37, 36, 26, 25, 27, 50, 62, 58, 32};
const std::array<int, 14> ComplexSearchMenuOperationTypes = {23, 46, 24, 28, 48, 6, 8, 42, 43, 47, 14, 45, 44, 4};

QList<int> OperationTypesOfKind(int kind) {
  if (kind == MainFormMenu) return {MainFormMenuOperationTypes.begin(), MainFormMenuOperationTypes.end()};
  if (kind == ComplexSearchMenu) return {ComplexSearchMenuOperationTypes.begin(), ComplexSearchMenuOperationTypes.end()};
  return {};
}

bool IsOperationTypeOfKind(int kind, const QString& typeText) {
  const int number = OperationNameToIndex(typeText.trimmed());
  return number > 0 && OperationTypesOfKind(kind).contains(number);
}

}  // namespace menu

using namespace menu;

RTL_CLASS_IMPL(TRAdminListFactBased_Menu, TRAdminList_FactBased)

bool TRAdminListFactBased_Menu::ReloadNames() {
  if (FromSearch()) return TRAdminList_FactBased::ReloadNames();
  CheckLastUpdate();
  GetDataMan()->LoadClassFacts(ClassKey(), false);
  QList<TRAdminObj_Fact*> facts;
  for (int k : {NameFact, DescriptionFact, DisplayNameFact, ObsoleteDateFact, LastUpdateFact, menu::CaptionFact,
                menu::KindFact, menu::ParentFact, menu::GroupIndexFact, menu::SiblingPositionFact})
    if (k > 0)
      if (TRAdminObj_Fact* f = GetFactDef(k); f && !facts.contains(f)) facts.append(f);
  // Always asked: another session's moves must reach the trees.
  const bool ok = LoadFactValues(0, facts, true);
  if (ok) FNamesLoaded = true;
  return ok;
}

QString TRAdminListFactBased_Menu::ShownName(int key) {
  QString caption;
  if (!ObjNotFound(key)) GetObjStrVal(key, menu::CaptionFact, caption);
  return caption.isEmpty() ? TRAdminList_FactBased::ShownName(key) : caption;
}

QList<int> TRAdminListFactBased_Menu::Keys() {
  QList<int> keys;
  keys.reserve(Count());
  First();
  TRAdminObject* o = nullptr;
  while (Next(o))
    if (o) keys.append(o->Key());
  std::sort(keys.begin(), keys.end());
  return keys;
}

int TRAdminListFactBased_Menu::ParentOf(int itemKey) {
  if (ObjNotFound(itemKey) || IsNull(itemKey, menu::ParentFact)) return 0;
  return GetInt(itemKey, menu::ParentFact);
}

bool TRAdminListFactBased_Menu::HasLiveChildren(int itemKey) {
  if (itemKey == 0) return false;
  First();
  TRAdminObject* o = nullptr;
  while (Next(o))
    if (o && !IsObsolete(o->Key()) && ParentOf(o->Key()) == itemKey) return true;
  return false;
}

int TRAdminListFactBased_Menu::GetRootItem(int itemKey) {
  QSet<int> seen;
  int key = itemKey;
  while (true) {
    seen.insert(key);
    const int parent = ParentOf(key);
    if (parent <= 0 || seen.contains(parent)) return key;
    key = parent;
  }
}

void TRAdminListFactBased_Menu::GetChildren(int itemKey, QList<int>& children) {
  children.clear();
  for (int key : Keys())
    if (ParentOf(key) == itemKey) children.append(key);
}
