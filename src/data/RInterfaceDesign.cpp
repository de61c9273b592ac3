#include "src/data/RInterfaceDesign.h"

#include <QDateTime>
#include <algorithm>
#include <utility>

#include "platform/rtl/DateTime.h"
#include "src/data/RAdminObjList.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgTrace.h"

namespace idt {

namespace {

constexpr int GapType = 8, ExcelExportType = 20;  // indexes among the standard operation names
constexpr int ClassOfClasses = 1, ClassOfFacts = 2;

TraceContext Ctx() { return TraceContext{nullptr, nullptr, tcGlobal}; }

// A call into a part of the tool that is not wired yet.
void TraceInert(const QString& what) { QvgTrace()->WriteMsg(QStringLiteral("IDT: %1 not wired").arg(what), Ctx()); }

bool In(int v, std::initializer_list<int> set) { return std::find(set.begin(), set.end(), v) != set.end(); }

// The class whose object a plain fact tag writes.
int ClassOfTag(int tag) {
  using namespace fact;
  if ((tag >= ViewName && tag <= ViewObsoleteDate) ||
      In(tag, {ViewKind, ViewAssociated, ViewEffectiveDateFact, ViewListColour, ViewDetailColour, ViewSearchFunction,
               ViewTreeAllowDrop, ViewTreeAutoCommitBetween, ViewHelpLocation}) ||
      (tag >= ViewShowResultsAs && tag <= ViewTreeOnDropTrigger) || (tag >= ViewLastModified && tag <= ViewVersion))
    return ClsView;
  if ((tag >= TabName && tag <= TabObsoleteDate) ||
      In(tag, {TabVisibilityFact, TabColour, TabSearchFunction, TabHelpLocation}) ||
      (tag >= TabLastModified && tag <= TabVersion))
    return ClsTab;
  if ((tag >= MgrName && tag <= MgrObsoleteDate) || (tag >= MgrLastModified && tag <= 1176) ||
      tag == MgrSearchResultsToolbar)
    return ClsManager;
  if ((tag >= LayoutName && tag <= LayoutObsoleteDate) || tag == LayoutRollUp || (tag >= 1181 && tag <= 1184))
    return ClsLayout;
  return 0;
}

QString TextOfFactType(int classKey, int factKey, const QString& text) {
  const int type = DM()->GetFactType(classKey, factKey);
  return type == ftText || type == ftMemo || type == ftImage || type == ftDateTime ? text : QString();
}

// Locks an object that exists on the server before a value of it is cleared
// (a plain write locks by itself).
bool StartChange(int classKey, int objKey) {
  return DM()->IsCreated(classKey, objKey) || DM()->IsLocked(classKey, objKey) || DM()->LockObject(classKey, objKey);
}

int CountOf(int childClass, int ownerFact, int owner) { return ChildrenOf(childClass, ownerFact, owner).size(); }

void SetCategories(int classKey, int key, int categoriesFact, const QString& defaultCategory) {
  if (!defaultCategory.isEmpty()) DM()->SetObjVal(classKey, key, categoriesFact, 0, defaultCategory);
}

// The first fact of the class named "name" in any case; 0 when none.
int NameTitleFact(int classKey) {
  TRDataMan* dm = DM();
  if (!dm->LoadClassFacts(classKey, false)) return 0;
  int cursor = 0, factKey = 0;
  dm->FactIterInit(classKey, cursor);
  while (dm->FactIterNext(classKey, cursor, factKey)) {
    QString name;
    dm->GetObjStrVal(ClassOfFacts, factKey, fact::FactNameAttr, name);
    if (name.compare(QStringLiteral("name"), Qt::CaseInsensitive) == 0) return factKey;
  }
  return 0;
}

// Takes a new object back when its making failed halfway.
int Abandon(int classKey, int key) {
  DM()->DeleteObject(classKey, key);
  return 0;
}

}  // namespace

// ---- Value rules

TNullRule NullRuleOf(int classKey, int factKey) {
  using namespace fact;
  using R = TNullRule;
  switch (classKey) {
    case ClsView:
      switch (factKey) {
        case ViewDescription: case ViewSearchFunction: case ViewHelpLocation: case ViewCategories: return R::WhenEmpty;
        case ViewEffectiveDateFact: case ViewTreeSubset: case ViewTreeNodeIcon: case ViewTreeNodeText:
          return R::WhenZero;
        case ViewListColour: case ViewDetailColour: return R::Colour;
        case ViewTreeSiblingFormat: return R::WhenBlank;
        case ViewTreeOnDropTrigger: return R::WhenNotPositive;
        default: return R::Never;
      }
    case ClsTab:
      switch (factKey) {
        case TabDescription: case TabSearchFunction: case TabHelpLocation: case TabCategories: return R::WhenEmpty;
        case TabVisibilityFact: return R::WhenNotPositive;
        case TabColour: return R::Colour;
        default: return R::Never;
      }
    case ClsManager:
      switch (factKey) {
        case MgrDescription: return R::WhenEmpty;
        case MgrLayoutFact: case MgrDefaultLayout: return R::WhenNotPositive;
        default: return R::Never;
      }
    case ClsColumn: return factKey == ColCaption ? R::WhenEmpty : R::Never;
    case ClsOperation: return factKey == OpTriggerPrompt || factKey == OpFilenamePattern ? R::WhenEmpty : R::Never;
    default: return R::Never;
  }
}

bool IsNullByRule(TNullRule rule, int value, const QString& text) {
  switch (rule) {
    case TNullRule::Never: return false;
    case TNullRule::WhenZero: return value == 0;
    case TNullRule::WhenNotPositive: return value < 1;
    case TNullRule::WhenEmpty: return text.isEmpty();
    case TNullRule::WhenBlank: return text.trimmed().isEmpty();
    case TNullRule::Colour: return value == NoColour;
  }
  return false;
}

namespace {
bool WriteByRule(int classKey, int objKey, int factKey, TNullRule rule, int value, const QString& text) {
  if (IsNullByRule(rule, value, text))
    return StartChange(classKey, objKey) && DM()->SetNull(classKey, objKey, factKey, true);
  return DM()->SetObjVal(classKey, objKey, factKey, value, TextOfFactType(classKey, factKey, text));
}
}  // namespace

bool WriteFact(int classKey, int objKey, int factKey, int value, const QString& text) {
  return WriteByRule(classKey, objKey, factKey, NullRuleOf(classKey, factKey), value, text);
}

// ---- Names

QString TimeStamp(TDateTime when) {
  return rtl::ToQDateTime(when).toString(QStringLiteral("ddMMyyyy hhmmss"));
}

QString ClassNamePart(int classKey) {
  QString name;
  DM()->GetObjStrVal(ClassOfClasses, classKey, fact::ClassName, name);
  return name.replace(QLatin1Char(' '), QLatin1Char('_'));
}

QString ViewNameFor(int classKey) { return ClassNamePart(classKey) + QStringLiteral("View"); }
QString SummaryNameFor(int classKey, int n) {
  return ClassNamePart(classKey) + (n < 1 ? QStringLiteral(" Summary") : QStringLiteral(" Summary(%1)").arg(n));
}
QString DetailsNameFor(int classKey) { return ClassNamePart(classKey) + QStringLiteral(".Details"); }
QString TabNameFor(int key) { return QStringLiteral("Tab(%1)").arg(key); }
QString LayoutNameFor(int key) { return QStringLiteral("Layout(%1)").arg(key); }
QString LayoutGroupNameFor(int key, TDateTime when) {
  return QStringLiteral("LayGroup%1 %2").arg(key).arg(TimeStamp(when));
}
QString LayoutFactNameFor(int key, TDateTime when) {
  return QStringLiteral("LayFact%1 %2").arg(key).arg(TimeStamp(when));
}
QString TreeNodeNameFor(int key, TDateTime when) {
  return QStringLiteral("ATreeNode%1 %2").arg(key).arg(TimeStamp(when));
}
QString ListColumnNameFor(int key, TDateTime when) {
  return QStringLiteral("ListCol%1 %2").arg(key).arg(TimeStamp(when));
}
QString ToolbarNameFor(int key) { return QStringLiteral("ToolBar%1").arg(key); }
QString ToolbarNameFor(int key, TDateTime when) { return ToolbarNameFor(key) + QLatin1Char(' ') + TimeStamp(when); }
QString ButtonNameFor(int key) { return QStringLiteral("TBB%1").arg(key); }
QString ButtonNameFor(int key, TDateTime when) { return ButtonNameFor(key) + QLatin1Char(' ') + TimeStamp(when); }

// ---- New objects

TNewView NewView(int classKey, bool summary, const QString& defaultCategory) {
  TraceScope ts("NewView", Ctx());
  using namespace fact;
  TRDataMan* dm = DM();
  const int view = dm->NewObject(ClsView);
  if (view <= 0) return {};
  QString name;
  if (summary) {
    // A name the data manager takes, within a bounded number of tries.
    const int tries = dm->GetNextObjKey(ClsView) + 1;
    bool named = false;
    for (int n = 0; n < tries && !named; ++n) {
      name = SummaryNameFor(classKey, n);
      named = dm->SetObjVal(ClsView, view, ViewName, 0, name);
    }
    if (!named) return {Abandon(ClsView, view), 0};
  } else {
    name = ViewNameFor(classKey);
    if (!dm->SetObjVal(ClsView, view, ViewName, 0, name)) return {Abandon(ClsView, view), 0};
  }
  dm->SetObjVal(ClsView, view, ViewCaption, 0, name);
  dm->SetObjVal(ClsView, view, ViewClass, classKey, {});
  dm->SetObjVal(ClsView, view, ViewKind, summary ? 1 : 0, {});
  if (const int title = NameTitleFact(classKey)) dm->SetObjVal(ClsView, view, ViewTitleFact, title, {});
  SetCategories(ClsView, view, ViewCategories, defaultCategory);
  if (summary) {
    int cursor = 0;
    dm->ObjIterInit(ClsView, cursor);
    while (dm->ObjIterNext(ClsView, cursor))
      if (cursor != view && !dm->IsObsolete(ClsView, cursor) && dm->GetObjIntVal(ClsView, cursor, ViewKind) == 0 &&
          dm->GetObjRefKey(ClsView, cursor, ViewClass) == classKey) {
        dm->SetObjVal(ClsView, view, ViewAssociated, cursor, {});
        break;
      }
    return {view, 0};
  }
  const int manager = dm->NewObject(ClsManager);
  if (manager <= 0) return {Abandon(ClsView, view), 0};
  const QString details = DetailsNameFor(classKey);
  dm->SetObjVal(ClsManager, manager, MgrName, 0, details);
  dm->SetObjVal(ClsManager, manager, MgrDisplayName, 0, details);
  dm->SetObjVal(ClsManager, manager, MgrClass, classKey, {});
  dm->SetObjVal(ClsView, view, ViewDetail, manager, {});
  return {view, manager};
}

int NewTab(int view, const QString& defaultCategory) {
  TraceScope ts("NewTab", Ctx());
  using namespace fact;
  TRDataMan* dm = DM();
  const int tab = dm->NewObject(ClsTab);
  if (tab <= 0) return 0;
  const int manager = dm->NewObject(ClsManager);
  if (manager <= 0) return Abandon(ClsTab, tab);
  const QString name = TabNameFor(tab);
  const int classKey = dm->GetObjRefKey(ClsView, view, ViewClass);
  dm->SetObjVal(ClsTab, tab, TabName, 0, name);
  dm->SetObjVal(ClsTab, tab, TabCaption, 0, name);
  dm->SetObjVal(ClsTab, tab, TabPosition, CountOf(ClsTab, TabView, view) + 1, {});
  dm->SetObjVal(ClsTab, tab, TabView, view, {});
  dm->SetObjVal(ClsTab, tab, TabClass, classKey, {});
  dm->SetObjVal(ClsTab, tab, TabAssignOperation, 0, {});
  dm->SetObjVal(ClsTab, tab, TabManager, manager, {});
  SetCategories(ClsTab, tab, TabCategories, defaultCategory);
  dm->SetObjVal(ClsManager, manager, MgrName, 0, name);
  dm->SetObjVal(ClsManager, manager, MgrDisplayName, 0, name);
  dm->SetObjVal(ClsManager, manager, MgrClass, classKey, {});
  dm->BinRefAddKey(ClsView, view, ViewTabs, tab);
  return tab;
}

int NewLayout(int manager, const QString& defaultCategory) {
  TraceScope ts("NewLayout", Ctx());
  using namespace fact;
  TRDataMan* dm = DM();
  const int layout = dm->NewObject(ClsLayout);
  if (layout <= 0) return 0;
  const QString name = LayoutNameFor(layout);
  dm->SetObjVal(ClsLayout, layout, LayoutName, 0, name);
  dm->SetObjVal(ClsLayout, layout, LayoutDisplayName, 0, name);
  dm->SetObjVal(ClsLayout, layout, LayoutManager, manager, {});
  dm->SetObjVal(ClsLayout, layout, LayoutRollUp, 1, {});
  SetCategories(ClsLayout, layout, LayoutCategories, defaultCategory);
  dm->BinRefAddKey(ClsManager, manager, MgrLayouts, layout);
  return layout;
}

int NewListColumn(int view, int factKey) {
  TraceScope ts("NewListColumn", Ctx());
  using namespace fact;
  TRDataMan* dm = DM();
  const int column = dm->NewObject(ClsColumn);
  if (column <= 0) return 0;
  QString caption;
  dm->GetObjStrVal(ClassOfFacts, factKey, FactDisplayName, caption);
  dm->SetObjVal(ClsColumn, column, ColName, 0, ListColumnNameFor(column, DataNow()));
  if (!caption.isEmpty()) dm->SetObjVal(ClsColumn, column, ColCaption, 0, caption);
  dm->SetObjVal(ClsColumn, column, ColPosition, CountOf(ClsColumn, ColView, view) + 1, {});
  dm->SetObjVal(ClsColumn, column, ColView, view, {});
  dm->SetObjVal(ClsColumn, column, ColFact, factKey, {});
  dm->SetObjVal(ClsColumn, column, ColWidth, 120, {});
  return column;
}

int NewToolbar() {
  TraceScope ts("NewToolbar", Ctx());
  TRDataMan* dm = DM();
  const int toolbar = dm->NewObject(ClsToolbar);
  if (toolbar <= 0) return 0;
  dm->SetObjVal(ClsToolbar, toolbar, fact::TbName, 0, ToolbarNameFor(toolbar, DataNow()));
  dm->SetObjVal(ClsToolbar, toolbar, fact::TbDisplayName, 0, ToolbarNameFor(toolbar));
  return toolbar;
}

int NewButton(int toolbar, int operation, const QString& defaultCategory) {
  TraceScope ts("NewButton", Ctx());
  using namespace fact;
  TRDataMan* dm = DM();
  const int button = dm->NewObject(ClsButton);
  if (button <= 0) return 0;
  dm->SetObjVal(ClsButton, button, BtnName, 0, ButtonNameFor(button, DataNow()));
  dm->SetObjVal(ClsButton, button, BtnDisplayName, 0, ButtonNameFor(button));
  dm->SetObjVal(ClsButton, button, BtnPosition, CountOf(ClsButton, BtnToolbar, toolbar) + 1, {});
  dm->SetObjVal(ClsButton, button, BtnOperation, operation, {});
  dm->SetObjVal(ClsButton, button, BtnToolbar, toolbar, {});
  dm->SetObjVal(ClsButton, button, BtnSecurityGroup, 2, {});
  SetCategories(ClsButton, button, BtnCategories, defaultCategory);
  return button;
}

// ---- The object graph

QList<int> ChildrenOf(int childClass, int ownerFact, int owner, bool withObsolete) {
  TRDataMan* dm = DM();
  QList<int> keys;
  int cursor = 0;
  dm->ObjIterInit(childClass, cursor);
  while (dm->ObjIterNext(childClass, cursor))
    if (dm->GetObjRefKey(childClass, cursor, ownerFact) == owner && (withObsolete || !dm->IsObsolete(childClass, cursor)))
      keys.append(cursor);
  return keys;
}

int ChildAt(int childClass, int ownerFact, int owner, int positionFact, int position) {
  for (int key : ChildrenOf(childClass, ownerFact, owner))
    if (DM()->GetObjIntVal(childClass, key, positionFact) == position) return key;
  return 0;
}

QList<int> TabsInOrder(int view) {
  QList<int> tabs = ChildrenOf(ClsTab, fact::TabView, view);
  std::stable_sort(tabs.begin(), tabs.end(), [](int a, int b) {
    return DM()->GetObjIntVal(ClsTab, a, fact::TabPosition) < DM()->GetObjIntVal(ClsTab, b, fact::TabPosition);
  });
  return tabs;
}

QList<int> LayoutsOf(int manager, bool withObsolete) {
  TRDataMan* dm = DM();
  QList<int> keys;
  dm->BinRefGetKeys(ClsManager, manager, fact::MgrLayouts, keys, false);
  // Layouts made since the last commit are not in the server's list yet.
  for (int key : ChildrenOf(ClsLayout, fact::LayoutManager, manager, true))
    if (dm->IsCreated(ClsLayout, key) && !keys.contains(key)) keys.append(key);
  if (!withObsolete) keys.removeIf([dm](int key) { return dm->IsObsolete(ClsLayout, key); });
  return keys;
}

QList<int> GroupsOf(int layout, bool withObsolete) {
  TRDataMan* dm = DM();
  QList<int> keys;
  dm->BinRefGetKeys(ClsLayout, layout, fact::LayoutGroups, keys, false);
  for (int key : ChildrenOf(ClsGroup, fact::GroupLayout, layout, true))
    if (!keys.contains(key)) keys.append(key);
  QList<int> absent;
  for (int key : keys)
    if (dm->ObjNotFound(ClsGroup, key) || !dm->IsFull(ClsGroup, key)) absent.append(key);
  if (!absent.isEmpty()) dm->GetFullObjects(ClsGroup, absent, false);
  keys.removeIf([&](int key) {
    return dm->ObjNotFound(ClsGroup, key) || dm->GetObjRefKey(ClsGroup, key, fact::GroupLayout) != layout ||
           (!withObsolete && dm->IsObsolete(ClsGroup, key));
  });
  return keys;
}

QList<int> ChildrenAfter(int childClass, int ownerFact, int owner, int positionFact, int position) {
  TRDataMan* dm = DM();
  QList<int> after;
  for (int key : ChildrenOf(childClass, ownerFact, owner))
    if (dm->GetObjIntVal(childClass, key, positionFact) > position) after.append(key);
  std::stable_sort(after.begin(), after.end(), [&](int a, int b) {
    return dm->GetObjIntVal(childClass, a, positionFact) < dm->GetObjIntVal(childClass, b, positionFact);
  });
  return after;
}

int CloseGap(int childClass, int ownerFact, int owner, int positionFact, int position) {
  TraceScope ts("CloseGap", Ctx());
  TRDataMan* dm = DM();
  const QList<int> after = ChildrenAfter(childClass, ownerFact, owner, positionFact, position);
  for (int key : ChildrenOf(childClass, ownerFact, owner, true))
    if (dm->GetObjIntVal(childClass, key, positionFact) == position) dm->SetObjVal(childClass, key, positionFact, 0, {});
  int moved = 0;
  for (int key : after)
    if (dm->SetObjVal(childClass, key, positionFact, dm->GetObjIntVal(childClass, key, positionFact) - 1, {})) ++moved;
  return moved;
}

QList<int> LayoutClasses(int layout) {
  TRDataMan* dm = DM();
  QList<int> groups;
  if (dm->IsCreated(ClsLayout, layout)) {
    for (int key : ChildrenOf(ClsGroup, fact::GroupLayout, layout))
      if (dm->IsCreated(ClsGroup, key)) groups.append(key);
  } else {
    dm->BinRefGetKeys(ClsLayout, layout, fact::LayoutGroups, groups, false);
  }
  QList<int> classes;
  for (int group : groups) {
    if (!dm->IsFull(ClsGroup, group)) dm->GetFullObject(ClsGroup, group, false, false);
    const int tmpl = dm->GetObjRefKey(ClsGroup, group, fact::GroupTemplate);
    if (tmpl <= 0) continue;
    if (!dm->IsFull(ClsTemplate, tmpl)) dm->GetFullObject(ClsTemplate, tmpl, false, false);
    const int classKey = dm->GetObjRefKey(ClsTemplate, tmpl, fact::TemplateClass);
    if (classKey > 0 && !classes.contains(classKey)) classes.append(classKey);
  }
  return classes;
}

bool IsGapOperation(int operation) {
  QString type;
  DM()->GetObjStrVal(ClsOperation, operation, fact::OpType, type);
  return IsOperationName(type, GapType);
}

// ---- SetObjectText

int ManagerOf(const TIdtTarget& target) {
  const auto viewManager = [&] {
    return target.View > 0 ? DM()->GetObjRefKey(ClsView, target.View, fact::ViewDetail) : 0;
  };
  const auto tabManager = [&] { return target.Tab > 0 ? DM()->GetObjRefKey(ClsTab, target.Tab, fact::TabManager) : 0; };
  // The first rule that matches: the page, the node's kind, the Tabs page.
  if (target.Page == TIdtPage::Detail || target.Page == TIdtPage::View) return viewManager();
  if (In(target.NodeKind, {75, 77, 79, 91, 92})) return viewManager();
  if (target.Page == TIdtPage::Tabs || In(target.NodeKind, {76, 80, 81})) return tabManager();
  return 0;
}

bool TIdtWriter::SetObjectText(TIdtTarget& target, int tag, const QString& text, int value) {
  TraceScope ts("SetObjectText", Ctx());
  if (!target.HasNode) return false;
  const bool ok = Write(target, tag, text, value);
  if (!ok && PendingError == 0) PendingError = DM()->GetErrorCode();
  return ok;
}

bool TIdtWriter::RenameFollowingDisplayName(int classKey, int objKey, int nameFact, int displayFact,
                                            const QString& text) {
  TRDataMan* dm = DM();
  QString oldName, display;
  dm->GetObjStrVal(classKey, objKey, nameFact, oldName);
  dm->GetObjStrVal(classKey, objKey, displayFact, display);
  if (!dm->SetObjVal(classKey, objKey, nameFact, 0, text)) return false;
  if (display == oldName && dm->SetObjVal(classKey, objKey, displayFact, 0, text) && ShowField)
    ShowField(displayFact, text);
  return true;
}

bool TIdtWriter::Write(TIdtTarget& target, int tag, const QString& text, int value) {
  using namespace fact;
  TRDataMan* dm = DM();
  const int manager = ManagerOf(target);
  switch (tag) {
    case ColCaption: case ColWidth: {
      const int column = std::exchange(target.Item, 0);
      return column > 0 && WriteFact(ClsColumn, column, tag, value, text);
    }
    case TabName:
      return target.Tab > 0 && WriteFact(ClsTab, target.Tab, tag, value, text) &&
             (manager <= 0 || Write(target, MgrName, text, value));
    case TabCaption:
      return target.Tab > 0 && WriteFact(ClsTab, target.Tab, tag, value, text) &&
             (manager <= 0 || Write(target, MgrDisplayName, text, value));
    case TabDescription:
      return target.Tab > 0 && WriteFact(ClsTab, target.Tab, tag, value, text) &&
             (manager <= 0 || Write(target, MgrDescription, text, value));
    case TabPosition: {
      if (target.Tab <= 0) return false;
      if (!MoveTab) {
        TraceInert(QStringLiteral("tab order"));
      } else if (!MoveTab(target.Tab, value)) {
        return false;
      }
      if (ShowField) ShowField(TabPosition, QString::number(dm->GetObjIntVal(ClsTab, target.Tab, TabPosition)));
      return true;
    }
    case MgrName:
      return manager > 0 && RenameFollowingDisplayName(ClsManager, manager, MgrName, MgrDisplayName, text);
    case LayoutName:
      return target.Layout > 0 &&
             RenameFollowingDisplayName(ClsLayout, target.Layout, LayoutName, LayoutDisplayName, text);
    case tag::TreeLabel: {
      int nameTag = 0;
      switch (target.NodeKind) {
        case 75: nameTag = MgrName; break;
        case 77: case 78: nameTag = ViewName; break;
        case 79: case 81: nameTag = LayoutName; break;
        case 80: nameTag = TabName; break;
        default: return false;
      }
      if (!Write(target, nameTag, text, value)) return false;
      if (ShowField) ShowField(nameTag, text);
      return true;
    }
    case tag::TabLayoutFact: case tag::TabDefaultLayout:
      return manager > 0 &&
             WriteFact(ClsManager, manager, tag == tag::TabLayoutFact ? MgrLayoutFact : MgrDefaultLayout, value, text);
    case CfgDisplayName: case CfgDescription:
      return target.Config > 0 && dm->SetObjVal(ClsConfig, target.Config, tag, 0, text);
    case CfgItemValue: case CfgItemCategories:
      return target.Config > 0 && target.ConfigItem >= 0 &&
             dm->SetChildObjVal(ClsConfig, target.Config, tag, target.ConfigItem, 0, text);
    default: break;
  }
  if ((tag >= 2010 && tag <= 2025) || (tag >= 2041 && tag <= 2075)) return WriteOperation(target, tag, text, value);
  switch (ClassOfTag(tag)) {
    case ClsView: return target.View > 0 && WriteFact(ClsView, target.View, tag, value, text);
    case ClsTab: return target.Tab > 0 && WriteFact(ClsTab, target.Tab, tag, value, text);
    case ClsManager: return manager > 0 && WriteFact(ClsManager, manager, tag, value, text);
    case ClsLayout: return target.Layout > 0 && WriteFact(ClsLayout, target.Layout, tag, value, text);
    default: return false;
  }
}

namespace {
struct OpTag {
  int Tag, Fact;
  TNullRule Rule;
};
using R = TNullRule;
// The Toolbar page: a key or number of 0 or less is null, an empty description or prompt too.
constexpr OpTag ToolbarTags[] = {
    {2041, fact::OpName, R::Never},          {2042, fact::OpDisplayName, R::Never},
    {2051, fact::OpDescription, R::WhenEmpty}, {2043, fact::OpType, R::Never},
    {2044, fact::OpObjectClass, R::WhenNotPositive}, {2045, fact::OpObjectType, R::WhenNotPositive},
    {2046, fact::OpAssocClass, R::WhenNotPositive},  {2047, fact::OpAssocType, R::WhenNotPositive},
    {2048, fact::OpIcon, R::WhenNotPositive},        {2049, fact::OpFactName, R::WhenNotPositive},
    {2050, fact::OpSingle, R::Never},                {2053, fact::OpTrigger, R::WhenNotPositive},
    {2054, fact::OpTriggerRunOnce, R::Never},        {2055, fact::OpSuppressOrNewRoot, R::Never},
    {2057, fact::OpViewReference, R::WhenNotPositive}, {2058, fact::OpAutoZoomClass, R::WhenNotPositive},
    {2059, fact::OpAddToMaster, R::Never},           {2060, fact::OpAutoCommit, R::Never},
    {2061, fact::OpAlwaysEnabled, R::Never},         {2062, fact::OpContextClass, R::WhenNotPositive},
    {2063, fact::OpListObjects, R::WhenNotPositive}, {2064, fact::OpSearchToRun, R::WhenNotPositive},
    {2067, fact::OpReuseView, R::Never},             {2068, fact::OpStateObject, R::WhenNotPositive},
    {2069, fact::OpStateFact, R::WhenNotPositive},   {2070, fact::OpSelectionMenu, R::WhenNotPositive},
    {2072, fact::OpExportMap, R::WhenNotPositive},   {2073, fact::OpTransform, R::WhenNotPositive},
    {2074, fact::OpContentType, R::WhenNotPositive}, {2075, fact::OpTriggerPrompt, R::WhenEmpty},
};
// The Operation box of the Tabs page writes values as they come, but for the prompt and the trigger's null.
constexpr OpTag TabTags[] = {
    {2010, fact::OpName, R::Never},           {2018, fact::OpDisplayName, R::Never},
    {2011, fact::OpDescription, R::Never},    {2012, fact::OpType, R::Never},
    {2014, fact::OpObjectType, R::Never},     {2015, fact::OpAssocClass, R::Never},
    {2016, fact::OpAssocType, R::Never},      {2017, fact::OpSingle, R::Never},
    {2019, fact::OpTrigger, R::Never},        {2020, fact::OpTriggerRunOnce, R::Never},
    {2021, fact::OpAutoCommit, R::Never},     {2022, fact::OpSecurityGroup, R::Never},
    {2023, fact::OpAlwaysEnabled, R::Never},  {2024, fact::OpTriggerPrompt, R::WhenEmpty},
    {2025, fact::OpFactName, R::Never},       {2062, fact::OpContextClass, R::WhenNotPositive},
};

const OpTag* FindOpTag(bool toolbarPage, int tag) {
  if (toolbarPage) {
    for (const OpTag& t : ToolbarTags)
      if (t.Tag == tag) return &t;
  } else {
    for (const OpTag& t : TabTags)
      if (t.Tag == tag) return &t;
  }
  return nullptr;
}
}  // namespace

bool TIdtWriter::WriteOperation(TIdtTarget& target, int tag, const QString& text, int value) {
  using namespace fact;
  TRDataMan* dm = DM();
  const bool toolbarPage = tag >= 2041 || (tag == 2062 && target.Page == TIdtPage::Toolbar);
  if (toolbarPage && target.SectionToolbar <= 0) return false;
  const int op = target.Operation;
  if (op <= 0) return false;
  switch (tag) {
    case tag::ToolbarOperationType:
      // A gap that exists on the server stays a gap.
      if (!dm->IsCreated(ClsOperation, op) && IsGapOperation(op)) {
        PendingError = 1;
        return false;
      }
      break;
    case tag::ToolbarSecurityGroup: {
      if (target.Button <= 0) return false;
      return WriteByRule(ClsOperation, op, OpSecurityGroup, R::WhenNotPositive, value, text) &&
             WriteByRule(ClsButton, target.Button, BtnSecurityGroup, R::WhenNotPositive, value, text);
    }
    case tag::ToolbarCategories:
      return target.Button > 0 && WriteByRule(ClsButton, target.Button, BtnCategories, R::WhenEmpty, value, text);
    case tag::MacroOrFilename: {
      QString type;
      dm->GetObjStrVal(ClsOperation, op, OpType, type);
      return WriteByRule(ClsOperation, op, IsOperationName(type, ExcelExportType) ? OpTriggerPrompt : OpFilenamePattern,
                         R::WhenEmpty, value, text);
    }
    case 2019:
      if (value == NullKey) return StartChange(ClsOperation, op) && dm->SetNull(ClsOperation, op, OpTrigger, true);
      break;
    default: break;
  }
  const OpTag* t = FindOpTag(toolbarPage, tag);
  if (!t) return false;
  if (!WriteByRule(ClsOperation, op, t->Fact, t->Rule, value, text)) return false;
  if (tag == tag::TabAssocClass) {
    if (RefillAssociatedTypes)
      RefillAssociatedTypes();
    else
      TraceInert(QStringLiteral("associated type list"));
  }
  return true;
}

}  // namespace idt
