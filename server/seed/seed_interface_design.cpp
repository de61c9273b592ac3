// Starter data of the interface design classes: the classes of operations,
// toolbars and their buttons, layout managers, layout groups, layouts,
// layout group templates, layout facts, tabs, views, list columns,
// association tree nodes, transforms and content types, with their facts;
// and a small screen configuration built from them: the main frame's
// toolbar, views with their detail sections, layouts, tabs, list columns and
// toolbars, a tree-section view, summary views, a system view and obsolete
// objects.
#include <initializer_list>
#include <string>
#include <utility>

#include "server/handlers/Handlers.h"
#include "server/seed/SeedValues.h"
#include "server/store/FactValues.h"

namespace corvex {

namespace {

using namespace facts;
using seed::Num;
using seed::Txt;

constexpr int32_t Operation = 52, Toolbar = 154, Button = 155, Manager = 156, Group = 157, Layout = 158,
                  Template = 159, LayoutFact = 160, Tab = 161, View = 162, Column = 163, TreeNode = 166,
                  Transform = 177, ContentType = 178;

// The class's system facts as the class names them (0: none).
struct IdtClass {
  int32_t Key;
  const char* Name;
  const char* DisplayName;
  int32_t CoreKeyLimit;  // keys up to this are the system's own
  int32_t NameFact, DisplayNameFact, DescriptionFact, ObsoleteFact, CategoriesFact, LastModUserFact,
      LastModifiedFact, VersionFact;
};

// Fact-based configuration classes (usage 1 + 64): kept fact by fact, and no
// business class a view could show. View 1 is the one system view.
const IdtClass kClasses[] = {
    {Operation, "Operation", "Operation", 0, 312, 630, 306, 1005, 0, 1006, 0, 1008},
    {Toolbar, "Toolbar", "Toolbar", 0, 854, 855, 0, ToolbarObsoleteDateFact, 0, 0, 0, 0},
    {Button, "ToolbarButton", "Toolbar Button", 0, 696, 697, 0, 698, 1171, 1170, 0, 0},
    {Manager, "Layout_Manager", "Layout Manager", 0, 739, 740, 741, 749, 1175, 1174, 1173, 1176},
    {Group, "LayoutGroup", "Layout Group", 0, 758, 0, 760, 763, 1179, 1178, 1177, 1180},
    {Layout, "Layout", "Layout", 0, 750, 751, 752, 757, 1183, 1182, 1181, 1184},
    {Template, "LayoutGroupTemplate", "Layout Group Template", 0, 777, 0, 0, 786, 0, 0, 0, 0},
    {LayoutFact, "LayoutFact", "Layout Fact", 0, 789, 0, 0, 800, 0, 0, 0, 0},
    {Tab, "Base_Tab", "Tab", 0, 726, 727, 728, 738, 1195, 1194, 1193, 1196},
    {View, "View", "View", 1, 715, 716, 717, 725, 1199, 1198, 1197, 1200},
    {Column, "ListColumn", "List Column", 0, 705, 0, 707, 712, 0, 0, 0, 0},
    {TreeNode, "AssocTreeNode", "Association Tree Node", 0, 834, 0, 0, 844, 0, 0, 0, 0},
    {Transform, "Transform", "Transform", 0, TransformNameFact, 0, 0, 1357, 0, 0, 0, 0},
    {ContentType, "ContentType", "Content Type", 0, 1358, 0, 0, 1359, 0, 0, 0, 0},
};

struct IdtFact {
  int32_t Key, ClassKey;
  const char* Name;
  int32_t Type, Length = 0, RefClass = 0, RefFact = 0;
};

constexpr int32_t B = TypeBoolean, I = TypeInteger, T = TypeText, D = TypeDateTime, R = TypeReference,
                  S = TypeRefSubset;

const IdtFact kFacts[] = {
    // Operation.
    {312, Operation, "OperationName", T, 80}, {630, Operation, "OperationDisplayName", T, 80},
    {306, Operation, "OperationDescription", T, 255}, {314, Operation, "OperationType", T, 40},
    {315, Operation, "ObjectClass", R, 0, 1}, {316, Operation, "ObjectType", I},
    {304, Operation, "AssociatedClass", R, 0, 1}, {305, Operation, "AssociatedType", I},
    {528, Operation, "CreateOnlyOne", B}, {656, Operation, "Trigger", R, 0, 25},
    {657, Operation, "TriggerRunOnce", B}, {695, Operation, "AutoCommit", B},
    {317, Operation, "OperationSecurityGroup", I}, {692, Operation, "AlwaysEnabled", B},
    {310, Operation, "TriggerValuePrompt", T, 255}, {307, Operation, "FactName", R, 0, 2},
    {308, Operation, "Icon", R, 0, 70}, {679, Operation, "SuppressSingleResult", B},
    {852, Operation, "ViewReference", R, 0, View}, {694, Operation, "AutoZoomClass", R, 0, 1},
    {693, Operation, "AddToMaster", B}, {691, Operation, "ContextClass", R, 0, 1},
    {877, Operation, "ListSectionObjects", I}, {878, Operation, "SearchToRun", R, 0, 7},
    {879, Operation, "ReuseView", B}, {1007, Operation, "StateObject", I},
    {987, Operation, "StateFact", R, 0, 2}, {988, Operation, "SelectionMenu", R, 0, 153},
    {1352, Operation, "ExportMap", R, 0, 24}, {1353, Operation, "Transform", R, 0, Transform},
    {1354, Operation, "ContentType", R, 0, ContentType}, {1355, Operation, "FilenamePattern", T, 255},
    {1005, Operation, "OperationObsoleteDate", D}, {1006, Operation, "OperationLastModUser", R, 0, 56},
    {1008, Operation, "OperationVersion", T, 40},
    // Toolbar and toolbar button.
    {854, Toolbar, "ToolbarName", T, 80}, {855, Toolbar, "ToolbarDisplayName", T, 80},
    {ToolbarObsoleteDateFact, Toolbar, "ToolbarObsoleteDate", D},
    {696, Button, "ButtonName", T, 80}, {697, Button, "ButtonDisplayName", T, 80},
    {698, Button, "ButtonObsoleteDate", D}, {699, Button, "ButtonPosition", I},
    {700, Button, "ButtonOperation", R, 0, Operation}, {701, Button, "ButtonToolbar", R, 0, Toolbar},
    {702, Button, "ButtonSecurityGroup", I}, {1170, Button, "ButtonLastModUser", R, 0, 56},
    {1171, Button, "ButtonCategories", T, 255},
    // Layout manager.
    {739, Manager, "ManagerName", T, 80}, {740, Manager, "ManagerDisplayName", T, 80},
    {741, Manager, "ManagerDescription", T, 255}, {742, Manager, "DefaultLayout", R, 0, Layout},
    {743, Manager, "LayoutFact", R, 0, 2}, {744, Manager, "Layouts", S, 0, Layout, 754},
    {745, Manager, "ManagerToolbar", R, 0, Toolbar}, {746, Manager, "ManagerClass", R, 0, 1},
    {749, Manager, "ManagerObsoleteDate", D}, {1173, Manager, "ManagerLastModified", D},
    {1174, Manager, "ManagerLastModUser", R, 0, 56}, {1175, Manager, "ManagerCategories", T, 255},
    {1176, Manager, "ManagerVersion", T, 40}, {1331, Manager, "SearchResultsToolBar", R, 0, Toolbar},
    // Layout.
    {750, Layout, "LayoutName", T, 80}, {751, Layout, "LayoutDisplayName", T, 80},
    {752, Layout, "LayoutDescription", T, 255}, {753, Layout, "LayoutGroups", S, 0, Group, 772},
    {754, Layout, "LayoutManager", R, 0, Manager}, {757, Layout, "LayoutObsoleteDate", D},
    {926, Layout, "RollUpLayoutGroups", B}, {1181, Layout, "LayoutLastModified", D},
    {1182, Layout, "LayoutLastModUser", R, 0, 56}, {1183, Layout, "LayoutCategories", T, 255},
    {1184, Layout, "LayoutVersion", T, 40},
    // Layout group template.
    {777, Template, "TemplateName", T, 80}, {778, Template, "TemplateCaption", T, 80},
    {779, Template, "TemplateDescription", T, 255}, {780, Template, "NonProportionalFont", B},
    {781, Template, "TemplateFacts", S, 0, LayoutFact, 799}, {782, Template, "TemplateGroups", S, 0, Group, 773},
    {783, Template, "TemplateClass", R, 0, 1}, {784, Template, "TabFact", R, 0, 2},
    {785, Template, "GroupType", I}, {786, Template, "TemplateObsoleteDate", D},
    {847, Template, "TemplateTreeNodes", S, 0, TreeNode, 843}, {1472, Template, "IFrameSecurity", I},
    {1473, Template, "UrlFact", R, 0, 2},
    // Layout group.
    {5, Group, "CheckBoxTrigger", R, 0, 25}, {758, Group, "GroupName", T, 80},
    {759, Group, "GroupCaption", T, 80}, {760, Group, "GroupDescription", T, 255},
    {761, Group, "GroupPosition", I}, {762, Group, "LinkingFact", R, 0, 2},
    {763, Group, "GroupObsoleteDate", D}, {764, Group, "OverlayChildGroup", B}, {765, Group, "GroupNewRow", B},
    {766, Group, "OnDisplayTrigger", R, 0, 25}, {767, Group, "OnceOnly", B},
    {768, Group, "GroupEntryTrigger", R, 0, 25}, {769, Group, "GroupExitTrigger", R, 0, 25},
    {770, Group, "ObjectEntryTrigger", R, 0, 25}, {771, Group, "ObjectExitTrigger", R, 0, 25},
    {772, Group, "GroupLayout", R, 0, Layout}, {773, Group, "GroupTemplate", R, 0, Template},
    {850, Group, "MasterGroup", R, 0, Group}, {851, Group, "MultiRoot", B},
    {858, Group, "EffectiveDateFact", R, 0, 2}, {874, Group, "GroupBackgroundColour", I},
    {875, Group, "CaptionTextColour", I}, {876, Group, "GroupHeight", I}, {880, Group, "GroupReadOnly", B},
    {881, Group, "TreeExpansion", I}, {882, Group, "MaxLevelNodes", I}, {885, Group, "DefaultObjectType", I},
    {886, Group, "DefaultAssociatedObjectType", I}, {887, Group, "AllowGridInsert", B},
    {909, Group, "GroupAllowDrag", B}, {910, Group, "GroupAutoCommitAlways", B},
    {911, Group, "GroupMultipleSelection", B}, {912, Group, "GroupOnDropTrigger", R, 0, 25},
    {927, Group, "ExpandRowGroupsIfBlank", B}, {928, Group, "RowsToSpan", I}, {929, Group, "GroupWidth", I},
    {930, Group, "LeftAlignGroup", R, 0, Group}, {931, Group, "RightAlignGroup", R, 0, Group},
    {978, Group, "GroupAllowDrop", B}, {979, Group, "GroupAutoCommitBetweenViews", B},
    {1177, Group, "GroupLastModified", D}, {1178, Group, "GroupLastModUser", R, 0, 56},
    {1179, Group, "GroupCategories", T, 255}, {1180, Group, "GroupVersion", T, 40},
    {1329, Group, "ShowColumnsFact", R, 0, 2}, {1467, Group, "TreeNavigable", B},
    // Layout fact.
    {146, LayoutFact, "ClickTrigger", R, 0, 25}, {609, LayoutFact, "MinCharsBeforeFilter", I},
    {789, LayoutFact, "LayoutFactName", T, 80}, {790, LayoutFact, "LayoutFactCaption", T, 80},
    {791, LayoutFact, "HintText", T, 255}, {792, LayoutFact, "ShownFact", R, 0, 2},
    {793, LayoutFact, "CellMargin", I}, {794, LayoutFact, "CellHeight", I}, {795, LayoutFact, "CellWidth", I},
    {796, LayoutFact, "FactNewRow", B}, {797, LayoutFact, "EntryTrigger", R, 0, 25},
    {798, LayoutFact, "ExitTrigger", R, 0, 25}, {799, LayoutFact, "FactTemplate", R, 0, Template},
    {800, LayoutFact, "LayoutFactObsoleteDate", D}, {832, LayoutFact, "FactPosition", I},
    {872, LayoutFact, "EditableColour", I}, {873, LayoutFact, "DisabledColour", I},
    {883, LayoutFact, "FactReadOnly", B}, {884, LayoutFact, "DisplayDateOnly", B},
    {1330, LayoutFact, "PresentBooleanAs", I}, {1460, LayoutFact, "TriggerOnly", B},
    {1463, LayoutFact, "FactNavigable", B}, {1464, LayoutFact, "NavigationFact", R, 0, 2},
    // Association tree node.
    {15, TreeNode, "CheckboxHiddenFact", R, 0, 2}, {31, TreeNode, "NodeNotSelectableFact", R, 0, 2},
    {834, TreeNode, "NodeName", T, 80}, {835, TreeNode, "NodeCaption", T, 80}, {836, TreeNode, "NodeKind", I},
    {837, TreeNode, "ParentNode", R, 0, TreeNode}, {838, TreeNode, "NodeClass", R, 0, 1},
    {839, TreeNode, "NodeTextFact", R, 0, 2}, {840, TreeNode, "NodeIconFact", R, 0, 2},
    {841, TreeNode, "NodeFact", R, 0, 2}, {842, TreeNode, "NodeVisible", B},
    {843, TreeNode, "NodeTemplate", R, 0, Template}, {844, TreeNode, "NodeObsoleteDate", D},
    {849, TreeNode, "NodeIcon", R, 0, 70}, {922, TreeNode, "NodeAllowDrag", B}, {980, TreeNode, "NodeAllowDrop", B},
    {1461, TreeNode, "CheckboxFact", R, 0, 2}, {1465, TreeNode, "NodeNavigable", B},
    {1466, TreeNode, "NodeNavigationFact", R, 0, 2},
    // Tab.
    {726, Tab, "TabName", T, 80}, {727, Tab, "TabCaption", T, 80}, {728, Tab, "TabDescription", T, 255},
    {729, Tab, "TabView", R, 0, View}, {730, Tab, "TabPosition", I}, {731, Tab, "TabReferenceSubsetFact", R, 0, 2},
    {732, Tab, "TabClass", R, 0, 1}, {733, Tab, "AssignOperation", B}, {734, Tab, "TabLayoutManager", R, 0, Manager},
    {735, Tab, "TabOperation", R, 0, Operation}, {738, Tab, "TabObsoleteDate", D},
    {867, Tab, "VisibilityFact", R, 0, 2}, {868, Tab, "TabColour", I}, {907, Tab, "TabSearchValidation", T, 80},
    {985, Tab, "TabHelpLocation", T, 255}, {1193, Tab, "TabLastModified", D},
    {1194, Tab, "TabLastModUser", R, 0, 56}, {1195, Tab, "TabCategories", T, 255}, {1196, Tab, "TabVersion", T, 40},
    // View.
    {715, View, "ViewName", T, 80}, {716, View, "ViewCaption", T, 80}, {717, View, "ViewDescription", T, 255},
    {718, View, "ViewTabs", S, 0, Tab, 729}, {719, View, "ViewClass", R, 0, 1},
    {720, View, "DetailSection", R, 0, Manager}, {722, View, "TitleFact", R, 0, 2}, {723, View, "ViewSecurityGroup", I},
    {725, View, "ViewObsoleteDate", D}, {831, View, "ViewKind", I}, {833, View, "AssociatedView", R, 0, View},
    {857, View, "EffectiveDateTimeFact", R, 0, 2}, {865, View, "ListSectionColour", I},
    {866, View, "DetailSectionColour", I}, {906, View, "SearchValidationFunction", T, 80},
    {913, View, "ShowResultsAs", I}, {914, View, "TreeReferenceSubset", R, 0, 2}, {915, View, "TreeNodeIcon", R, 0, 2},
    {916, View, "TreeNodeText", R, 0, 2}, {917, View, "SiblingExpandTextFormat", T, 80},
    {918, View, "TreeAllowDrag", B}, {976, View, "TreeAllowDrop", B}, {919, View, "TreeAutoCommitAlways", B},
    {977, View, "TreeAutoCommitBetweenViews", B}, {920, View, "TreeMultipleSelection", B},
    {921, View, "TreeOnDropTrigger", R, 0, 25}, {984, View, "ViewHelpLocation", T, 255},
    {1197, View, "ViewLastModified", D}, {1198, View, "ViewLastModUser", R, 0, 56},
    {1199, View, "ViewCategories", T, 255}, {1200, View, "ViewVersion", T, 40},
    // List column.
    {705, Column, "ColumnName", T, 80}, {706, Column, "ColumnCaption", T, 80},
    {707, Column, "ColumnDescription", T, 255}, {708, Column, "ColumnView", R, 0, View},
    {709, Column, "ColumnPosition", I}, {710, Column, "ColumnFact", R, 0, 2}, {711, Column, "ColumnWidth", I},
    {712, Column, "ColumnObsoleteDate", D},
    // Transform and content type.
    {TransformNameFact, Transform, "TransformName", T, 80}, {1357, Transform, "TransformObsoleteDate", D},
    {1358, ContentType, "ContentTypeName", T, 80}, {1359, ContentType, "ContentTypeObsoleteDate", D},
};

using Values = std::initializer_list<std::pair<const int32_t, StoredValue>>;

constexpr double LongAgo = 45000;  // 15 March 2023, the obsolete objects' date
constexpr int64_t FactEscalationName = 1065, FactProfileName = facts::AuditProfileNameFact, FactProfileGroups = 1236, FactGroupName = 1372,
                  FactGroupProfile = 1315, FactGroupFacts = 1256;
constexpr int64_t ClassStatus = 64, ClassEscalation = 65, ClassProfile = 171, ClassAuditGroup = 172;

int32_t ObsoleteFactOf(int32_t classKey) {
  for (const IdtClass& c : kClasses)
    if (c.Key == classKey) return c.ObsoleteFact;
  return 0;
}

void Put(ObjectStore& store, double stamp, int32_t classKey, int32_t key, Values values, bool obsolete = false) {
  if (store.Exists(classKey, key)) return;
  ObjectChange c{classKey, key, std::map<int32_t, StoredValue>(values), {}, obsolete};
  if (obsolete) c.Values[ObsoleteFactOf(classKey)] = LongAgo;
  store.Save(c, stamp);
}

void SeedClassesAndFacts(ObjectStore& store, double stamp) {
  for (const IdtClass& k : kClasses) {
    if (store.Exists(ClassOfClasses, k.Key)) continue;
    ObjectChange c{ClassOfClasses, k.Key, {}, {}, false};
    c.Values = {{10001, std::string(k.Name)},         {10002, std::string(k.DisplayName)},
                {ClassUsage, int64_t{UsageFactBased | 64}}, {10022, int64_t{k.CoreKeyLimit}},
                {10003, int64_t{0}},                  {10040, int64_t{0}}};
    const std::pair<int32_t, int32_t> roles[] = {
        {ClassNameFact, k.NameFact},    {10015, k.DisplayNameFact}, {10016, k.DescriptionFact},
        {10010, k.ObsoleteFact},        {10052, k.CategoriesFact},  {10050, k.LastModUserFact},
        {10051, k.LastModifiedFact},    {10053, k.VersionFact}};
    for (auto [attr, fact] : roles)
      if (fact) c.Values[attr] = int64_t{fact};
    store.Save(c, stamp);
  }
  for (const IdtFact& f : kFacts) {
    if (store.Exists(ClassOfFacts, f.Key)) continue;
    ObjectChange c{ClassOfFacts, f.Key, {}, {}, false};
    c.Values = seed::FactValues(f.Name, f.Type, f.ClassKey);
    c.Values[20007] = int64_t{f.Length};
    if (f.RefClass) c.Values[FactRefClass] = int64_t{f.RefClass};
    if (f.RefFact) c.Values[FactRefFact] = int64_t{f.RefFact};
    store.Save(c, stamp);
  }
}

// Operations, the main frame's toolbar and the toolbars of a detail section,
// a tab and a view's search results.
void SeedOperationsAndToolbars(ObjectStore& store, double stamp) {
  Put(store, stamp, Operation, 1, {{312, Txt("NewObject")}, {630, Txt("New")}, {314, Txt("NewObj")}});
  Put(store, stamp, Operation, 2, {{312, Txt("RunSearch")}, {630, Txt("Search")}, {314, Txt("RunSearch")}});
  Put(store, stamp, Operation, 3, {{312, Txt("Gap")}, {630, Txt("Gap")}, {314, Txt("Gap")}});
  Put(store, stamp, Operation, 4, {{312, Txt("DeleteObject")}, {630, Txt("Delete")}, {314, Txt("DeleteObj")}});
  Put(store, stamp, Operation, 5,
      {{312, Txt("ExportGroups")}, {630, Txt("Export")}, {314, Txt("ExportData")}, {1353, Num(1)}, {1354, Num(1)},
       {1355, Txt("groups_%s.csv")}});
  Put(store, stamp, Transform, 1, {{TransformNameFact, Txt("GroupsToCsv")}});
  Put(store, stamp, ContentType, 1, {{1358, Txt("text/csv")}});

  Put(store, stamp, Toolbar, 1, {{854, Txt("MainToolBar")}, {855, Txt("Main Toolbar")}});
  Put(store, stamp, Toolbar, 2, {{854, Txt("ToolBar2 01012024 090000")}, {855, Txt("ToolBar2")}});
  Put(store, stamp, Toolbar, 3, {{854, Txt("ToolBar3 01012024 090000")}, {855, Txt("ToolBar3")}});
  Put(store, stamp, Toolbar, 4, {{854, Txt("ToolBar4 01012024 090000")}, {855, Txt("ToolBar4")}});
  const struct {
    int32_t Key, Toolbar, Position, Operation;
    bool Obsolete;
  } buttons[] = {{1, 1, 1, 1, false}, {2, 1, 2, 3, false}, {3, 1, 3, 2, false}, {4, 2, 1, 1, false},
                 {5, 2, 2, 4, false}, {6, 3, 1, 2, false}, {7, 4, 1, 5, false}, {8, 1, 0, 4, true}};
  for (const auto& b : buttons) {
    const std::string name = "TBB" + std::to_string(b.Key);
    Put(store, stamp, Button, b.Key,
        {{696, name + " 01012024 090000"}, {697, name}, {699, Num(b.Position)}, {700, Num(b.Operation)},
         {701, Num(b.Toolbar)}, {702, Num(2)}},
        b.Obsolete);
  }
}

// Templates of all eight group types for audit profiles, placed in two layouts.
void SeedLayouts(ObjectStore& store, double stamp) {
  Put(store, stamp, Layout, 1, {{750, Txt("Layout(1)")}, {751, Txt("Layout(1)")}, {754, Num(2)}, {926, Num(1)}});
  Put(store, stamp, Layout, 2, {{750, Txt("Layout(2)")}, {751, Txt("Compact")}, {754, Num(2)}, {926, Num(1)}});
  Put(store, stamp, Layout, 3, {{750, Txt("Layout(3)")}, {751, Txt("Layout(3)")}, {754, Num(2)}}, true);
  Put(store, stamp, Layout, 4, {{750, Txt("Layout(4)")}, {751, Txt("Layout(4)")}, {754, Num(4)}, {926, Num(1)}});

  for (int32_t type = 1; type <= 8; ++type)
    Put(store, stamp, Template, type,
        {{777, "LayGroup" + std::to_string(type)}, {780, Num(0)}, {783, Num(ClassProfile)}, {785, Num(type)}});
  Put(store, stamp, Template, 9,
      {{777, Txt("GroupsGrid")}, {780, Num(0)}, {783, Num(ClassAuditGroup)}, {785, Num(2)}});

  const struct {
    int32_t Key, Layout, Template, Position;
    bool OverlayChild, Obsolete;
  } groups[] = {
      {1, 1, 1, 1, false, false}, {2, 1, 2, 2, false, false}, {3, 1, 5, 3, false, false},
      {4, 1, 3, 4, true, false},  {5, 1, 4, 5, true, false},  {6, 1, 7, 6, false, false},
      {7, 1, 8, 7, false, false}, {8, 1, 6, 8, false, false}, {9, 2, 1, 1, false, false},
      {10, 2, 2, 0, false, true}, {11, 4, 9, 1, false, false},
  };
  for (const auto& g : groups) {
    const std::string name = "LayGroup" + std::to_string(g.Key);
    std::map<int32_t, StoredValue> v = {{758, name + " 01012024 090000"}, {759, name}, {761, Num(g.Position)},
                                        {764, Num(g.OverlayChild)}, {765, Num(0)}, {772, Num(g.Layout)},
                                        {773, Num(g.Template)}, {874, Num(0x1FFFFFFF)}, {875, Num(0x1FFFFFFF)}};
    if (g.Template == 4 || g.Template == 7) v[881] = Num(-2), v[882] = Num(100);
    if (g.Template == 5) v[927] = Num(1);
    if (g.Template == 8) v[1472] = Num(0), v[876] = Num(200);
    ObjectChange c{Group, g.Key, std::move(v), {}, g.Obsolete};
    if (g.Obsolete) c.Values[763] = LongAgo;
    if (!store.Exists(Group, g.Key)) store.Save(c, stamp);
  }

  // Facts of the panel and grid templates.
  Put(store, stamp, LayoutFact, 1,
      {{789, Txt("LayFact1 01012024 090000")}, {790, Txt("Profile Name")}, {792, Num(FactProfileName)},
       {793, Num(5)}, {795, Num(50)}, {799, Num(1)}, {832, Num(1)}});
  Put(store, stamp, LayoutFact, 2,
      {{789, Txt("LayFact2 01012024 090000")}, {790, Txt("Profile Name")}, {792, Num(FactProfileName)},
       {793, Num(5)}, {795, Num(50)}, {799, Num(2)}, {832, Num(1)}});
  Put(store, stamp, LayoutFact, 3,
      {{789, Txt("LayFact3 01012024 090000")}, {790, Txt("Group Name")}, {792, Num(FactGroupName)},
       {793, Num(5)}, {795, Num(50)}, {799, Num(9)}, {832, Num(1)}});

  // The association tree of template 7: profiles, their groups, the groups' class.
  Put(store, stamp, TreeNode, 1,
      {{834, Txt("ATreeNode1 01012024 090000")}, {836, Num(1)}, {838, Num(ClassProfile)}, {842, Num(1)},
       {843, Num(7)}, {922, Num(0)}, {980, Num(0)}});
  Put(store, stamp, TreeNode, 2,
      {{834, Txt("ATreeNode2 01012024 090000")}, {835, Txt("Audit Groups")}, {836, Num(2)}, {837, Num(1)},
       {841, Num(FactProfileGroups)}, {842, Num(0)}, {843, Num(7)}, {922, Num(0)}, {980, Num(0)}});
  Put(store, stamp, TreeNode, 3,
      {{834, Txt("ATreeNode3 01012024 090000")}, {836, Num(1)}, {837, Num(2)}, {838, Num(ClassAuditGroup)},
       {842, Num(1)}, {843, Num(7)}, {922, Num(0)}, {980, Num(0)}});
}

// Views: a system view, a view with two layouts, a view with tabs at
// positions 2, 5 and 7, list columns and toolbars, a tree-section view, two
// summary views and an obsolete view.
void SeedViews(ObjectStore& store, double stamp) {
  const struct {
    int32_t Key;
    const char* Name;
    int64_t Class, Kind, Manager;
    bool Obsolete;
  } views[] = {
      {1, "EscalationView", ClassEscalation, 0, 1, false},
      {2, "AuditProfileView", ClassProfile, 0, 2, false},
      {3, "AuditGroupView", ClassAuditGroup, 0, 3, false},
      {4, "AuditProfileTree", ClassProfile, 0, 7, false},
      {5, "Status Summary", ClassStatus, 1, 0, false},
      {6, "AuditGroup Summary", ClassAuditGroup, 1, 0, false},
      {7, "OldStatusView", ClassStatus, 0, 8, true},
  };
  for (const auto& v : views) {
    std::map<int32_t, StoredValue> values = {{715, Txt(v.Name)}, {716, Txt(v.Name)}, {719, Num(v.Class)},
                                             {831, Num(v.Kind)}, {913, Num(1)}};
    if (v.Manager) values[720] = Num(v.Manager);
    ObjectChange c{View, v.Key, std::move(values), {}, v.Obsolete};
    if (v.Obsolete) c.Values[725] = LongAgo;
    if (!store.Exists(View, v.Key)) store.Save(c, stamp);
  }
  // The tree section shows profiles with their groups.
  store.Save({View, 4, {{913, Num(2)}, {914, Num(FactProfileGroups)}, {916, Num(FactProfileName)}}, {}, std::nullopt},
             stamp);
  store.Save({View, 6, {{833, Num(3)}}, {}, std::nullopt}, stamp);
  store.Save({View, 3, {{717, Txt("Audit groups with their facts")}, {722, Num(FactGroupName)}}, {}, std::nullopt},
             stamp);

  const struct {
    int32_t Key;
    const char* Name;
    int64_t Class, Layout, Toolbar;
    bool Obsolete;
  } managers[] = {
      {1, "Escalation.Details", ClassEscalation, 0, 0, false},
      {2, "AuditProfile.Details", ClassProfile, 1, 0, false},
      {3, "AuditGroup.Details", ClassAuditGroup, 0, 2, false},
      {4, "Tab(1)", ClassAuditGroup, 4, 3, false},
      {5, "Tab(2)", ClassAuditGroup, 0, 0, false},
      {6, "Tab(3)", ClassAuditGroup, 0, 0, false},
      {7, "AuditProfileTree.Details", ClassProfile, 0, 0, false},
      {8, "OldStatus.Details", ClassStatus, 0, 0, true},
  };
  for (const auto& m : managers) {
    std::map<int32_t, StoredValue> values = {{739, Txt(m.Name)}, {740, Txt(m.Name)}, {746, Num(m.Class)}};
    if (m.Layout) values[742] = Num(m.Layout);
    if (m.Toolbar) values[745] = Num(m.Toolbar);
    ObjectChange c{Manager, m.Key, std::move(values), {}, m.Obsolete};
    if (m.Obsolete) c.Values[749] = LongAgo;
    if (!store.Exists(Manager, m.Key)) store.Save(c, stamp);
  }
  store.Save({Manager, 3, {{1331, Num(4)}}, {}, std::nullopt}, stamp);

  const struct {
    int32_t Key, Position, Manager;
    int64_t Operation;
  } tabs[] = {{1, 2, 4, 0}, {2, 5, 5, 1}, {3, 7, 6, 0}};
  for (const auto& t : tabs) {
    const std::string name = "Tab(" + std::to_string(t.Key) + ")";
    std::map<int32_t, StoredValue> values = {{726, name}, {727, name},  {729, Num(3)},
                                             {730, Num(t.Position)}, {732, Num(ClassAuditGroup)},
                                             {733, Num(t.Operation ? 1 : 0)}, {734, Num(t.Manager)}};
    if (t.Operation) values[735] = Num(t.Operation);
    if (!store.Exists(Tab, t.Key)) store.Save({Tab, t.Key, std::move(values), {}, false}, stamp);
  }

  Put(store, stamp, Column, 1,
      {{705, Txt("ListCol1 01012024 090000")}, {706, Txt("Group Name")}, {708, Num(3)}, {709, Num(1)},
       {710, Num(FactGroupName)}, {711, Num(120)}});
  Put(store, stamp, Column, 2,
      {{705, Txt("ListCol2 01012024 090000")}, {706, Txt("Audit Profile")}, {708, Num(3)}, {709, Num(0)},
       {710, Num(FactGroupProfile)}, {711, Num(120)}},
      true);
  Put(store, stamp, Column, 3,
      {{705, Txt("ListCol3 01012024 090000")}, {706, Txt("Escalation")}, {708, Num(1)}, {709, Num(1)},
       {710, Num(FactEscalationName)}, {711, Num(120)}});
}

// What the Layout page's groups grid and the Layout Group page show: in the
// tab layout 4, a tab group of a fixed-font template with a tab fact and a
// description, with categories and a version, and an obsolete group of that
// template. (A template of an unknown type is no starter data: the layout
// builder refuses to show its groups.)
void SeedLayoutPageCases(ObjectStore& store, double stamp) {
  Put(store, stamp, Template, 46500,
      {{777, Txt("GroupsByProfile")}, {779, Txt("Groups of one profile")}, {780, Num(1)}, {783, Num(ClassAuditGroup)},
       {784, Num(FactGroupProfile)}, {785, Num(3)}});
  const struct {
    int32_t Key, Template, Position;
    const char* Caption;
    bool Obsolete;
  } groups[] = {{46500, 46500, 2, "By Profile", false}, {46502, 46500, 0, "Old Profiles", true}};
  for (const auto& g : groups) {
    const std::string name = "LayGroup" + std::to_string(g.Key);
    Put(store, stamp, Group, g.Key,
        {{758, name + " 01012024 090000"}, {759, Txt(g.Caption)}, {761, Num(g.Position)}, {764, Num(0)},
         {765, Num(0)}, {772, Num(4)}, {773, Num(g.Template)}, {874, Num(0x1FFFFFFF)}, {875, Num(0x1FFFFFFF)}},
        g.Obsolete);
  }
  store.Save({Group, 46500, {{1177, LongAgo + 0.5}, {1179, Txt(",Audit,Screens,")}, {1180, Txt("2.1")}}, {}, std::nullopt}, stamp);
  store.Save({Group, 46502, {{760, Txt("Replaced by By Profile")}}, {}, std::nullopt}, stamp);
}

void Seed(Store& db, const InitSettings&) {
  ObjectStore store(db);
  const double stamp = NowAsDateTime();
  SeedClassesAndFacts(store, stamp);
  SeedOperationsAndToolbars(store, stamp);
  SeedLayouts(store, stamp);
  SeedViews(store, stamp);
  SeedLayoutPageCases(store, stamp);
}

}  // namespace

// Listed before the storage layout, which gives these classes' facts their columns.
const ServerFamily InterfaceDesignSeed{"InterfaceDesign", nullptr, nullptr, Seed};

}  // namespace corvex
