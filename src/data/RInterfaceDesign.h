#pragma once
// The interface design model: the fact-based classes that describe the
// end-user client's screens (views, their tabs and list columns, the layout
// managers of detail sections and tabs, layouts, layout groups, toolbars,
// toolbar buttons and operations), the value rules of their facts, the names
// of new objects, the links between them, and the write of one detail
// control's value (SetObjectText) that the Interface Design Tool applies.
// Everything goes through the data manager.
#include <QList>
#include <QString>
#include <functional>

#include "platform/rtl/DateTime.h"

namespace idt {

// ---- Classes
constexpr int ClsConfig = 3, ClsOperation = 52, ClsToolbar = 154, ClsButton = 155, ClsManager = 156, ClsGroup = 157,
              ClsLayout = 158, ClsTemplate = 159, ClsLayoutFact = 160, ClsTab = 161, ClsView = 162, ClsColumn = 163,
              ClsTreeNode = 166, ClsTransform = 177, ClsContentType = 178;

// ---- Facts
namespace fact {
// View (162).
constexpr int ViewName = 715, ViewCaption = 716, ViewDescription = 717, ViewTabs = 718, ViewClass = 719,
              ViewDetail = 720, ViewTitleFact = 722, ViewSecurityGroup = 723, ViewObsoleteDate = 725, ViewKind = 831,
              ViewAssociated = 833, ViewEffectiveDateFact = 857, ViewListColour = 865, ViewDetailColour = 866,
              ViewSearchFunction = 906, ViewShowResultsAs = 913, ViewTreeSubset = 914, ViewTreeNodeIcon = 915,
              ViewTreeNodeText = 916, ViewTreeSiblingFormat = 917, ViewTreeAllowDrag = 918, ViewTreeAllowDrop = 976,
              ViewTreeAutoCommit = 919, ViewTreeAutoCommitBetween = 977, ViewTreeMultiSelect = 920,
              ViewTreeOnDropTrigger = 921, ViewHelpLocation = 984, ViewLastModified = 1197, ViewLastModUser = 1198,
              ViewCategories = 1199, ViewVersion = 1200;
// Tab (161).
constexpr int TabName = 726, TabCaption = 727, TabDescription = 728, TabView = 729, TabPosition = 730,
              TabSubsetFact = 731, TabClass = 732, TabAssignOperation = 733, TabManager = 734, TabOperation = 735,
              TabObsoleteDate = 738, TabVisibilityFact = 867, TabColour = 868, TabSearchFunction = 907,
              TabHelpLocation = 985, TabLastModified = 1193, TabLastModUser = 1194, TabCategories = 1195,
              TabVersion = 1196;
// Layout manager (156).
constexpr int MgrName = 739, MgrDisplayName = 740, MgrDescription = 741, MgrDefaultLayout = 742, MgrLayoutFact = 743,
              MgrLayouts = 744, MgrToolbar = 745, MgrClass = 746, MgrObsoleteDate = 749, MgrLastModified = 1173,
              MgrSearchResultsToolbar = 1331;
// Layout (158), layout group (157), template (159).
constexpr int LayoutName = 750, LayoutDisplayName = 751, LayoutDescription = 752, LayoutGroups = 753,
              LayoutManager = 754, LayoutObsoleteDate = 757, LayoutRollUp = 926, LayoutCategories = 1183;
constexpr int GroupLayout = 772, GroupTemplate = 773, GroupPosition = 761;
constexpr int TemplateClass = 783, TemplateType = 785;
// List column (163).
constexpr int ColName = 705, ColCaption = 706, ColDescription = 707, ColView = 708, ColPosition = 709, ColFact = 710,
              ColWidth = 711;
// Toolbar (154) and toolbar button (155).
constexpr int TbName = 854, TbDisplayName = 855;
constexpr int BtnName = 696, BtnDisplayName = 697, BtnPosition = 699, BtnOperation = 700, BtnToolbar = 701,
              BtnSecurityGroup = 702, BtnCategories = 1171;
// Operation (52).
constexpr int OpName = 312, OpDisplayName = 630, OpDescription = 306, OpType = 314, OpObjectClass = 315,
              OpObjectType = 316, OpAssocClass = 304, OpAssocType = 305, OpSingle = 528, OpTrigger = 656,
              OpTriggerRunOnce = 657, OpAutoCommit = 695, OpSecurityGroup = 317, OpAlwaysEnabled = 692,
              OpTriggerPrompt = 310, OpFactName = 307, OpIcon = 308, OpSuppressOrNewRoot = 679, OpViewReference = 852,
              OpAutoZoomClass = 694, OpAddToMaster = 693, OpContextClass = 691, OpListObjects = 877,
              OpSearchToRun = 878, OpReuseView = 879, OpStateObject = 1007, OpStateFact = 987, OpSelectionMenu = 988,
              OpExportMap = 1352, OpTransform = 1353, OpContentType = 1354, OpFilenamePattern = 1355;
// Configuration (3): display name, description, items.
constexpr int CfgDisplayName = 30002, CfgDescription = 30003, CfgItemCount = 30007, CfgItemType = 30008,
              CfgItemValue = 30009, CfgItemName = 30011, CfgItemCategories = 30016;
// Class (1) and fact (2) attributes read here.
constexpr int ClassName = 10001, ClassUsage = 10017, FactNameAttr = 20001, FactDisplayName = 20002,
              FactUsage = 20015, FactOwnerClass = 20014;
}  // namespace fact

// Tool codes carried by controls in place of a fact key.
namespace tag {
constexpr int TreeLabel = 1000, TabLayoutFact = 2002, TabDefaultLayout = 2003, ToolbarGrid = 2040,
              ToolbarCategories = 2071, MacroOrFilename = 2052, ToolbarSecurityGroup = 2056,
              ToolbarOperationType = 2043, TabAssocClass = 2015;
}

constexpr int NoColour = 0x1FFFFFFF;      // a colour fact's "none"
constexpr int NullKey = int(0x80000000);  // the integer null

// How a fact is written: as given, or null for the values the rule names.
enum class TNullRule {
  Never,           // always the value
  WhenZero,        // 0 is null
  WhenNotPositive, // below 1 is null
  WhenEmpty,       // the empty text is null
  WhenBlank,       // a text blank after trimming is null; any other text is kept untrimmed
  Colour,          // NoColour is null; every other value, black (0) too, is kept
};

// The rule of a fact of the design classes; Never for any other.
TNullRule NullRuleOf(int classKey, int factKey);
// Whether (value, text) is the null of the rule.
bool IsNullByRule(TNullRule rule, int value, const QString& text);
// Writes one value by the fact's rule: SetNull(true) for a null, else SetObjVal.
bool WriteFact(int classKey, int objKey, int factKey, int value, const QString& text);

// ---- Names of new objects
// "ddmmyyyy hhnnss".
QString TimeStamp(TDateTime when);
// A class name made fit for a view name: blanks replaced by "_".
QString ClassNamePart(int classKey);
QString ViewNameFor(int classKey);          // "<Class>View"
QString SummaryNameFor(int classKey, int n);  // "<Class> Summary", from n = 1 "<Class> Summary(n)"
QString DetailsNameFor(int classKey);       // "<Class>.Details"
QString TabNameFor(int key);                // "Tab(key)"
QString LayoutNameFor(int key);             // "Layout(key)"
QString LayoutGroupNameFor(int key, TDateTime when);  // "LayGroup<key> <time>"
QString LayoutFactNameFor(int key, TDateTime when);   // "LayFact<key> <time>"
QString TreeNodeNameFor(int key, TDateTime when);     // "ATreeNode<key> <time>"
QString ListColumnNameFor(int key, TDateTime when);   // "ListCol<key> <time>"
QString ToolbarNameFor(int key, TDateTime when);      // "ToolBar<key> <time>"; display name ToolbarNameFor(key)
QString ButtonNameFor(int key, TDateTime when);       // "TBB<key> <time>"; display name ButtonNameFor(key)
QString ToolbarNameFor(int key);
QString ButtonNameFor(int key);

// ---- New objects (0 when the data manager refused). defaultCategory is the
// main window's default category already wrapped in its delimiters, or empty.
struct TNewView {
  int View = 0, Manager = 0;
};
// A view (with its ".Details" manager) or a summary view of the class. A
// summary view tries "<Class> Summary", then "(1)", "(2)" ... while the
// name is refused as not unique, at most as many times as the next free view
// key plus one; it is linked to the class's first non-obsolete view of kind 0.
TNewView NewView(int classKey, bool summary, const QString& defaultCategory);
// A tab at the end of the view's tabs with its own layout manager.
int NewTab(int view, const QString& defaultCategory);
// A layout of the manager.
int NewLayout(int manager, const QString& defaultCategory);
// A list column of the view for the fact, after the last one.
int NewListColumn(int view, int factKey);
// A toolbar, and a button of the operation at the end of a toolbar.
int NewToolbar();
int NewButton(int toolbar, int operation, const QString& defaultCategory);

// ---- The object graph
// The children of an owner found through their owner fact, in key order;
// obsolete ones left out unless asked for.
QList<int> ChildrenOf(int childClass, int ownerFact, int owner, bool withObsolete = false);
// The non-obsolete child with that position (0: none).
int ChildAt(int childClass, int ownerFact, int owner, int positionFact, int position);
// A view's tabs in position order (obsolete left out).
QList<int> TabsInOrder(int view);
// The manager's layouts: its key list, and those created since the commit.
QList<int> LayoutsOf(int manager, bool withObsolete = false);
// A layout's groups (its key list and those made since the commit), loaded.
QList<int> GroupsOf(int layout, bool withObsolete);
// The non-obsolete children after position, in position order.
QList<int> ChildrenAfter(int childClass, int ownerFact, int owner, int positionFact, int position);
// Closes the gap a child at position leaves: the child there goes to 0 and
// every non-obsolete sibling after it moves down by one. The caller holds
// their locks (ChildrenAfter names them). Answers how many moved.
int CloseGap(int childClass, int ownerFact, int owner, int positionFact, int position);
// The classes (783) of the templates of a layout's groups, each once, in first-seen order.
QList<int> LayoutClasses(int layout);

// ---- Operation types
bool IsGapOperation(int operation);  // its type is "Gap", case ignored

// ---- SetObjectText
// The detail page a control lives on.
enum class TIdtPage { None, Configuration, View, Tree, Detail, List, Tabs, Layout, LayoutGroup, Toolbar };

// What the current tree node and the page show: the objects a tag writes to.
struct TIdtTarget {
  bool HasNode = false;  // a current node with a node record
  int NodeKind = 0;
  TIdtPage Page = TIdtPage::None;
  int Config = 0, ConfigItem = -1;  // configuration object and item index
  int View = 0, Tab = 0, Layout = 0;
  int Item = 0;            // the List page's list column, cleared after its write
  int Operation = 0;       // the toolbar grid's current row, or the tab's operation
  int Button = 0;          // the toolbar grid's current button
  int SectionToolbar = 0;  // the toolbar of the current node's section
};

class TIdtWriter {
 public:
  // Writes one control's value; false when nothing could be written. A
  // failure leaves the data manager's error code pending unless one is.
  bool SetObjectText(TIdtTarget& target, int tag, const QString& text, int value);

  int PendingError = 0;
  // A field of the page that shows a value written alongside (a display name
  // that followed its name, the page's Name field after a label edit).
  std::function<void(int tag, const QString& text)> ShowField;
  // The move of a tab to a new position (tab order); inert until set.
  std::function<bool(int tab, int position)> MoveTab;
  // Refills the Tabs page's Associated Type list; inert until set.
  std::function<void()> RefillAssociatedTypes;

 private:
  bool Write(TIdtTarget& target, int tag, const QString& text, int value);
  bool WriteOperation(TIdtTarget& target, int tag, const QString& text, int value);
  bool RenameFollowingDisplayName(int classKey, int objKey, int nameFact, int displayFact, const QString& text);
};

// The layout manager a page shows: the view's detail section (Detail and View
// pages, and nodes of the view, its detail section, layouts and toolbars), or
// the tab's own (Tabs page, and tab section, tab and tab layout nodes); 0 else.
int ManagerOf(const TIdtTarget& target);

}  // namespace idt
