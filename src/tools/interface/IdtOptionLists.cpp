// The option lists of an operation's details (Toolbar page and the Tabs
// page's Operation box): the classes of the view's layout data sets, the
// class, type, fact, trigger, icon and export lists by the operation's type.
#include <algorithm>
#include <QPainter>

#include "src/comp/DunmoreStringGrid.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/layout/LayoutDataSet.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/tools/interface/IdtConfigTool.h"
#include "src/tools/interface/IdtOptionLists.h"

using namespace idt;

namespace {

constexpr int ClassOfClasses = 1, ClassOfFacts = 2, IconClass = 70, UserClass = 56, TriggerClass = 25,
              ConditionClass = 26, MapClass = 24, CampaignClass = 102;
constexpr int ClassTypeFact = 10008, ClassAssocA = 10012, ClassAssocB = 10013;
constexpr int FactType = 20003, FactRefClass = 20010;
constexpr int BooleanType = 1, ReferenceType = 11;
constexpr int IconNameFact = 221, IconImageFact = 219, TriggerName = 250001, TriggerCondition = 250004,
              ConditionType = 260003, OnClientRequest = 12, MapFormat = 240005, MapClassFact = 240003,
              MapFormatOther = 4, TransformName = 48522, ContentTypeName = 1358, GroupSubsetFact = 762;

// Operation types by index.
constexpr int tNewObj = 1, tSetFactVal = 16, tZoom = 17, tNewCampaign = 21, tComplexSearchView = 28,
              tInPlaceSearchView = 29, tSavedSearch = 30, tNewAssocLink = 56, tNewAssocCreate = 59,
              tNewAssocSearch = 60;

bool Set(int key) { return key > 0 && key != NullKey; }
int Key(int c, int o, int f) { return DM()->IsNull(c, o, f) ? 0 : DM()->GetObjRefKey(c, o, f); }

QString Str(int c, int o, int f) {
  QString s;
  DM()->GetObjStrVal(c, o, f, s);
  return s;
}

QString NameOf(int c, int o) {
  QString s;
  DM()->GetObjectName(c, o, s);
  return s;
}

QString ClassNameOf(int classKey) { return NameOf(ClassOfClasses, classKey); }

void LoadClassDef(int classKey) {
  if (Set(classKey) && !DM()->IsFull(ClassOfClasses, classKey)) DM()->GetFullObject(ClassOfClasses, classKey, false, false);
}

// A class attribute naming a fact: 0 when unset or the fact does not exist.
int ClassFact(int classKey, int attr) {
  LoadClassDef(classKey);
  if (DM()->ObjNotFound(ClassOfClasses, classKey)) return 0;
  const int f = Key(ClassOfClasses, classKey, attr);
  if (!Set(f)) return 0;
  DM()->LoadClassFacts(classKey, false);
  return DM()->ObjNotFound(ClassOfFacts, f) ? 0 : f;
}

int RefClassOf(int factKey) { return Set(factKey) ? Key(ClassOfFacts, factKey, FactRefClass) : 0; }

// The facts of a class in its own order.
QList<int> FactsOf(int classKey) {
  QList<int> facts;
  TRDataMan* dm = DM();
  if (!Set(classKey) || !dm->LoadClassFacts(classKey, false)) return facts;
  int cursor = 0, f = 0;
  dm->FactIterInit(classKey, cursor);
  while (dm->FactIterNext(classKey, cursor, f)) facts.append(f);
  return facts;
}

// Fact-based and not static unless admin-static.
bool Usable(int classKey) {
  TRDataMan* dm = DM();
  return dm->IsClassFactBased(classKey) && (!dm->IsClassStatic(classKey) || dm->IsClassAdminStatic(classKey));
}

// The classes of the views that are neither obsolete nor summary views, one per view, in the data manager's order.
QList<int> ViewClasses() {
  TRDataMan* dm = DM();
  QList<int> classes;
  int view = 0;
  dm->ObjIterInit(ClsView, view);
  while (dm->ObjIterNext(ClsView, view))
    if (!dm->IsObsolete(ClsView, view) && dm->GetObjIntVal(ClsView, view, fact::ViewKind) != 1)
      classes.append(dm->GetObjRefKey(ClsView, view, fact::ViewClass));
  return classes;
}

void StartList(TComboBox* combo) {
  combo->Items().Clear();
  combo->Items().Add(QString());
}

void AddClass(TComboBox* combo, int classKey) {
  LoadClassDef(classKey);
  combo->Items().AddObject(ClassNameOf(classKey), classKey);
}

}  // namespace

// ---- The icons (shared with the Configuration page)

QList<QPixmap> FillIconList(TComboBox* combo, bool withEmptyEntry) {
  vcl::TWaitCursor hourglass;
  TRDataMan* dm = DM();
  combo->Items().Clear();
  if (withEmptyEntry) combo->Items().Add(QString());
  dm->LoadClass(IconClass);
  dm->GetAllFull(IconClass);
  int key = 0;
  dm->ObjIterInit(IconClass, key);
  while (dm->ObjIterNext(IconClass, key))
    if (!dm->IsObsolete(IconClass, key)) combo->Items().AddObject(Str(IconClass, key, IconNameFact), key);
  // One picture per entry in the combo's order: its index is the entry's position.
  QList<QPixmap> images;
  for (int i = 0; i < combo->Items().Count(); ++i) {
    QPixmap picture(IconPictureSize, IconPictureSize);
    picture.fill(Qt::transparent);
    const int icon = int(combo->Items().Objects(i));
    QImage image;
    if (icon > 0) image.loadFromData(dm->GetObjBlobVal(IconClass, icon, IconImageFact).value_or(QByteArray()));
    if (!image.isNull()) {
      image = image.copy(0, 0, std::min(image.width(), IconPictureSize), std::min(image.height(), IconPictureSize))
                  .convertToFormat(QImage::Format_ARGB32);
      const QRgb olive = qRgb(0x80, 0x80, 0x00);
      for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
          if ((line[x] & 0xFFFFFF) == (olive & 0xFFFFFF)) line[x] = qRgba(0, 0, 0, 0);
      }
      QPainter painter(&picture);
      painter.drawImage(0, 0, image);
    }
    images.append(picture);
  }
  return images;
}

void TfrmConfig::FillIconList() {
  FIconImages = ::FillIconList(cmbToolOp_Icon, true);
  grdToolbar->ImageList = FIconImages;
  FIconListBuilt = true;
}

// ---- The view's classes

void TfrmConfig::BuildViewClassList() {
  FViewClasses.clear();
  const TRConfigNode* r = CurrentRecord();
  if (!r) return;
  TRDataMan* dm = DM();
  int manager = 0, subset = 0;
  switch (r->Kind) {
    case nkTabSection: case nkTab: case nkTabLayout:
      if (r->TabKey > 0) {
        manager = Key(ClsTab, r->TabKey, fact::TabManager);
        subset = Key(ClsTab, r->TabKey, fact::TabSubsetFact);
      }
      break;
    case nkDetailSection: case nkView: case nkLayout: case nkDetailToolbar: case nkSearchResultsToolbar:
      manager = r->ViewKey > 0 ? Key(ClsView, r->ViewKey, fact::ViewDetail) : 0;
      break;
    default: return;
  }
  if (manager <= 0) return;
  if (!dm->IsFull(ClsManager, manager)) dm->GetFullObject(ClsManager, manager, false, false);
  dm->LoadClassFacts(Key(ClsView, r->ViewKey, fact::ViewClass), false);
  TRLayoutDataSet root(true);
  if (subset > 0 && (r->Kind == nkTab || r->Kind == nkTabLayout || r->Kind == nkTabSection)) {
    root.SetRefFact(subset);
  } else {
    const int master = Key(ClsManager, manager, fact::MgrClass);
    if (master <= 0) return;
    root.SetMasterClass(master);
  }
  if (root.MasterClass <= 0) return;
  root.Link(true, nullptr);
  // The data sets the layouts' groups use are opened too.
  for (int layout : ChildrenOf(ClsLayout, fact::LayoutManager, manager)) {
    QList<int> groups = ChildrenOf(ClsGroup, fact::GroupLayout, layout);
    for (int group : groups) {
      const int tmpl = Key(ClsGroup, group, fact::GroupTemplate);
      if (tmpl <= 0) continue;
      if (!dm->IsFull(ClsTemplate, tmpl)) dm->GetFullObject(ClsTemplate, tmpl, false, false);
      const int classKey = Key(ClsTemplate, tmpl, fact::TemplateClass);
      if (TRLayoutDataSet* set = root.FindFirstDataSet(classKey, Key(ClsGroup, group, GroupSubsetFact));
          set && !set->IsLinked())
        set->Link(true, nullptr);
    }
  }
  std::vector<int> classes;
  root.CollectClasses(classes);
  for (int c : classes)
    if (c > 0) FViewClasses.append(c);
}

// ---- Class lists

void TfrmConfig::FillOperationClassList(TComboBox* combo, int operation) {
  const QString previous = combo->Text();
  StartList(combo);
  const int T = operation > 0 ? OperationTypeIndex(Str(ClsOperation, operation, fact::OpType)) : -1;
  TRDataMan* dm = DM();
  if (T == tNewObj || T == tZoom || T == tComplexSearchView || T == tInPlaceSearchView || T == tSavedSearch) {
    for (int c : ViewClasses()) {
      LoadClassDef(c);
      if (T == tNewObj && ((dm->IsClassStatic(c) && !dm->IsClassAdminStatic(c)) || ClassFact(c, ClassAssocA) > 0))
        continue;
      AddClass(combo, c);
    }
  } else if (T == tNewCampaign) {
    AddClass(combo, CampaignClass);
  } else {
    const bool assoc = T == tNewAssocLink || T == tNewAssocCreate || T == tNewAssocSearch;
    for (int c : FViewClasses) {
      LoadClassDef(c);
      if (!Usable(c) || (assoc && ClassFact(c, ClassAssocA) <= 0)) continue;
      AddClass(combo, c);
    }
  }
  if (!previous.isEmpty()) combo->SetItemIndex(combo->Items().IndexOf(previous));
}

void TfrmConfig::FillAutoZoomClassList(TComboBox* combo) {
  StartList(combo);
  TRDataMan* dm = DM();
  for (int c : ViewClasses()) {
    LoadClassDef(c);
    if (dm->IsClassStatic(c) && !dm->IsClassAdminStatic(c)) continue;
    AddClass(combo, c);
  }
}

void TfrmConfig::FillContextClassList(TComboBox* combo) {
  const QString previous = combo->Text();
  StartList(combo);
  TRDataMan* dm = DM();
  dm->GetNames(ClassOfClasses);
  int c = 0;
  dm->ObjIterInit(ClassOfClasses, c);
  while (dm->ObjIterNext(ClassOfClasses, c)) {
    if (dm->IsObsolete(ClassOfClasses, c) || c < 53) continue;
    if (dm->IsClassConfig(c) && !dm->IsClassAdminStatic(c)) continue;
    combo->Items().AddObject(ClassNameOf(c), c);
  }
  if (!previous.isEmpty()) combo->SetItemIndex(combo->Items().IndexOf(previous));
}

// ---- Types of a class

void TfrmConfig::FillTypeObjectList(TComboBox* combo, int classKey, int positiveFact) {
  const int typeClass = RefClassOf(ClassFact(classKey, ClassTypeFact));
  if (!Set(typeClass) || DM()->ObjNotFound(ClassOfClasses, typeClass)) return;
  TRDataMan* dm = DM();
  dm->LoadClass(typeClass);
  dm->GetNames(typeClass);
  if (positiveFact > 0) dm->GetAllFull(typeClass);
  int o = 0;
  dm->ObjIterInit(typeClass, o);
  while (dm->ObjIterNext(typeClass, o)) {
    if (dm->IsObsolete(typeClass, o)) continue;
    if (positiveFact > 0 && (dm->IsNull(typeClass, o, positiveFact) || dm->GetObjIntVal(typeClass, o, positiveFact) <= 0))
      continue;
    combo->Items().AddObject(NameOf(typeClass, o), o);
  }
}

void TfrmConfig::FillObjectTypeList(TComboBox* combo, int operation) {
  StartList(combo);
  const int objectClass = operation > 0 ? Key(ClsOperation, operation, fact::OpObjectClass) : 0;
  if (objectClass <= 0) return;
  const bool campaign = OperationTypeIndex(Str(ClsOperation, operation, fact::OpType)) == tNewCampaign;
  FillTypeObjectList(combo, objectClass, campaign ? CampaignTypeFilterFact : 0);
}

void TfrmConfig::FillAssocClassList(TComboBox* combo, int operation) {
  StartList(combo);
  const int objectClass = operation > 0 ? Key(ClsOperation, operation, fact::OpObjectClass) : 0;
  if (objectClass < 1) return;
  for (int attr : {ClassAssocA, ClassAssocB}) {
    const int end = RefClassOf(ClassFact(objectClass, attr));
    if (Set(end) && !DM()->ObjNotFound(ClassOfClasses, end)) AddClass(combo, end);
  }
}

void TfrmConfig::FillAssocTypeList(TComboBox* combo, int operation) {
  StartList(combo);
  const int assocClass = operation > 0 ? Key(ClsOperation, operation, fact::OpAssocClass) : 0;
  if (assocClass >= 1) FillTypeObjectList(combo, assocClass, 0);
}

// ---- Fact lists

void TfrmConfig::FillOperationFactList(TComboBox* combo, int operation) {
  StartList(combo);
  if (operation <= 0) return;
  TRDataMan* dm = DM();
  const int T = OperationTypeIndex(Str(ClsOperation, operation, fact::OpType));
  if (T == tSetFactVal) {
    for (int c : FViewClasses)
      for (int f : FactsOf(c))
        if (dm->GetObjIntVal(ClassOfFacts, f, FactType) == BooleanType)
          combo->Items().AddObject(ClassNameOf(c) + QLatin1Char('.') + Str(ClassOfFacts, f, fact::FactNameAttr), f);
    return;
  }
  const int objectClass = Key(ClsOperation, operation, fact::OpObjectClass);
  if (T != tZoom || objectClass <= 0) return;
  const QList<int> viewClasses = ViewClasses();
  const auto leadsToView = [&](int f) { return viewClasses.contains(RefClassOf(f)); };
  QList<int> listed;
  const int a = ClassFact(objectClass, ClassAssocA), b = ClassFact(objectClass, ClassAssocB);
  if (a > 0 && leadsToView(a)) {
    combo->Items().AddObject(QStringLiteral("AssocA: ") + Str(ClassOfFacts, a, fact::FactNameAttr), a);
    listed.append(a);
  }
  if (b > 0 && !listed.contains(b) && leadsToView(b)) {
    combo->Items().AddObject(QStringLiteral("AssocB: ") + Str(ClassOfFacts, b, fact::FactNameAttr), b);
    listed.append(b);
  }
  for (int f : FactsOf(objectClass)) {
    if (listed.contains(f) || dm->IsObsolete(ClassOfFacts, f) ||
        dm->GetObjIntVal(ClassOfFacts, f, FactType) != ReferenceType || !leadsToView(f))
      continue;
    combo->Items().AddObject(Str(ClassOfFacts, f, fact::FactNameAttr), f);
    listed.append(f);
  }
}

void TfrmConfig::FillClassFactList(TComboBox* combo, bool stateObject) {
  StartList(combo);
  TRDataMan* dm = DM();
  const TRConfigNode* r = CurrentRecord();
  QList<int> classes;
  if (stateObject && r && r->Kind == nkTab && r->TabKey > 0) {
    const int manager = Key(ClsTab, r->TabKey, fact::TabManager);
    for (int layout : LayoutsOf(manager))
      for (int c : LayoutClasses(layout))
        if (!classes.contains(c)) classes.append(c);
  } else {
    classes = FViewClasses;
  }
  if (!classes.contains(UserClass)) classes.append(UserClass);
  for (int c : classes)
    for (int f : FactsOf(c))
      if (dm->GetObjIntVal(ClassOfFacts, f, FactType) == ReferenceType)
        combo->Items().AddObject(ClassNameOf(c) + QLatin1Char('.') + Str(ClassOfFacts, f, fact::FactNameAttr), f);
}

void TfrmConfig::FillStateFactList(TComboBox* combo, int operation) {
  StartList(combo);
  const int stateObject = operation > 0 ? Key(ClsOperation, operation, fact::OpStateObject) : 0;
  const int classKey = RefClassOf(stateObject);
  TRDataMan* dm = DM();
  for (int f : FactsOf(classKey))
    if (!dm->IsObsolete(ClassOfFacts, f) && dm->GetObjIntVal(ClassOfFacts, f, FactType) == BooleanType)
      combo->Items().AddObject(Str(ClassOfFacts, f, fact::FactNameAttr), f);
}

// ---- Triggers and exports

void TfrmConfig::FillClientRequestTriggers(TComboBox* combo) {
  StartList(combo);
  TRDataMan* dm = DM();
  for (int c : {TriggerClass, ConditionClass}) dm->GetNames(c);
  QList<QPair<QString, int>> triggers;
  int t = 0;
  dm->ObjIterInit(TriggerClass, t);
  while (dm->ObjIterNext(TriggerClass, t)) {
    if (dm->IsObsolete(TriggerClass, t)) continue;
    if (!dm->IsFull(TriggerClass, t)) dm->GetFullObject(TriggerClass, t, false, false);
    const int condition = dm->GetObjRefKey(TriggerClass, t, TriggerCondition);
    if (condition <= 0) continue;
    if (!dm->IsFull(ConditionClass, condition)) dm->GetFullObject(ConditionClass, condition, false, false);
    if (dm->GetObjIntVal(ConditionClass, condition, ConditionType) == OnClientRequest)
      triggers.append({Str(TriggerClass, t, TriggerName), t});
  }
  std::sort(triggers.begin(), triggers.end(),
            [](const auto& a, const auto& b) { return a.first.compare(b.first, Qt::CaseInsensitive) < 0; });
  for (const auto& [name, key] : triggers) combo->Items().AddObject(name, key);
}

void TfrmConfig::RefreshExportMapList(TComboBox* combo) {
  StartList(combo);
  TRDataMan* dm = DM();
  if (FViewClass <= 0 || !dm->GetObjList(MapClass)) return;  // the maps' list kind is not held by every client
  dm->GetAllFull(MapClass);
  int m = 0;
  dm->ObjIterInit(MapClass, m);
  while (dm->ObjIterNext(MapClass, m))
    if (!dm->IsObsolete(MapClass, m) && dm->GetObjIntVal(MapClass, m, MapFormat) == MapFormatOther &&
        dm->GetObjIntVal(MapClass, m, MapClassFact) == FViewClass)
      combo->Items().AddObject(NameOf(MapClass, m), m);
}

namespace {
void FillNamedObjects(TComboBox* combo, int classKey, int nameFact) {
  StartList(combo);
  TRDataMan* dm = DM();
  dm->LoadClass(classKey);
  dm->GetAllFull(classKey);
  int o = 0;
  dm->ObjIterInit(classKey, o);
  while (dm->ObjIterNext(classKey, o))
    if (!dm->IsObsolete(classKey, o)) combo->Items().AddObject(Str(classKey, o, nameFact), o);
}
}  // namespace

void TfrmConfig::RefreshTransformList(TComboBox* combo) { FillNamedObjects(combo, ClsTransform, TransformName); }

void TfrmConfig::RefreshContentTypeList(TComboBox* combo) { FillNamedObjects(combo, ClsContentType, ContentTypeName); }

// ---- The Tabs page's Operation box

void TfrmConfig::FillTabAssocClassList(TComboBox* combo) {
  StartList(combo);
  const TRConfigNode* r = CurrentRecord();
  if (!r || r->TabKey <= 0 || (r->Kind != nkTabSection && r->Kind != nkTab && r->Kind != nkTabLayout)) return;
  const int manager = Key(ClsTab, r->TabKey, fact::TabManager);
  const int classKey = manager >= 1 ? Key(ClsManager, manager, fact::MgrClass) : 0;
  if (classKey < 1) return;
  TRDataMan* dm = DM();
  for (int attr : {ClassAssocA, ClassAssocB}) {
    const int end = RefClassOf(ClassFact(classKey, attr));
    LoadClassDef(end);
    if (Set(end) && dm->IsClassFactBased(end) && !dm->IsClassStatic(end)) AddClass(combo, end);
  }
}

void TfrmConfig::FillTabAssocTypeList(TComboBox* combo) {
  StartList(combo);
  const int i = cmbTabsTab_OpAssocClass->ItemIndex();
  if (i < 0 || cmbTabsTab_OpAssocClass->Items().Strings(i).isEmpty()) return;
  FillTypeObjectList(combo, int(cmbTabsTab_OpAssocClass->Items().Objects(i)), 0);
}
