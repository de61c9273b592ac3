#pragma once
// The configuration tree of the Interface Design Tool: the Current tree
// (the system configuration, the main frame, views and summary views with
// their sections, layouts, tabs and toolbars) and the Obsolete tree (obsolete
// layouts, layout groups, views and the tabs of current views). Every node carries a TRConfigNode record
// whose kind says what it stands for; the tree owns the records. Sections
// are filled when they are first expanded. Nodes that show objects are
// remembered in the data manager as ids of the node registry.
#include <QString>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/vcl/ComCtrls.h"

// Node kinds.
enum TConfigNodeKind : int {
  nkSystem = 70, nkMainFrame = 71, nkViews = 72, nkSummaryViews = 73, nkListSection = 74, nkDetailSection = 75,
  nkTabSection = 76, nkView = 77, nkSummaryView = 78, nkLayout = 79, nkTab = 80, nkTabLayout = 81,
  nkObsoleteLayouts = 82, nkObsoleteGroups = 83, nkObsoleteTabManager = 84, nkObsoleteViewManager = 85,
  nkObsoleteLayout = 86, nkObsoleteGroup = 87, nkTreeSection = 88, nkToolbars = 90, nkDetailToolbar = 91,
  nkSearchResultsToolbar = 92, nkObsoleteViews = 93, nkObsoleteView = 94, nkObsoleteTabs = 95, nkObsoleteTab = 96
};

struct TRConfigNode {
  int ConfigKey = 0;
  int ViewKey = 0;
  int TabKey = 0;
  int LayoutKey = 0;
  int ClassKey = int(0x80000000);
  int ObjectKey = int(0x80000000);
  int ItemKey = 0;
  bool Summary = false;
  int Kind = 0;
  TTreeNode* Node = nullptr;
};

class TIdtConfigTree {
 public:
  TIdtConfigTree(TTreeView* current, TTreeView* obsolete);
  ~TIdtConfigTree();
  TIdtConfigTree(const TIdtConfigTree&) = delete;
  TIdtConfigTree& operator=(const TIdtConfigTree&) = delete;

  static TRConfigNode* Record(const TTreeNode* node);

  // Builds both trees afresh from the data manager.
  void FillListView();
  // Fills a node's children the first time it opens (again: adds only what is missing).
  void Expand(TTreeNode* node);
  // The obsolete layouts, layout groups, views and tabs of the Obsolete tree.
  void FillObsolete();
  // Builds again and selects the node the user was on, or a live neighbour.
  void RebuildConfigTree();

  // The node that shows (class, object); null when none.
  TTreeNode* FindNode(int classKey, int objKey) const;
  // The node to select when node goes away: a sibling, else the visible node before or after.
  static TTreeNode* Neighbour(TTreeNode* node, TTreeNode* leftBefore);

  // The detail pages a kind offers: "index state" items (a active, e enabled, d disabled).
  static QString PageStates(int kind);
  // The toolbar of a node's section (0: none).
  static int SectionToolbar(const TRConfigNode& record);
  // Whether a dragged tab node may drop on target.
  static bool CanDropTab(const TTreeNode* dragged, const TTreeNode* target, bool updateMode);
  // Whether the server has search results toolbars (fact 1331's name).
  static bool HasSearchResultsToolbars();

  TTreeView* Current() const { return FCurrent; }
  TTreeView* Obsolete() const { return FObsolete; }
  bool Busy() const { return FBusy; }
  // Exception texts shown, in order (the window shows them as message boxes).
  std::function<void(const QString&)> ShowError;

 private:
  TTreeNode* AddChildToNode(TTreeNode* parent, int kind, bool summary, const QString& text, int objKey,
                            bool sorted = false);
  TTreeNode* AddRoot(TTreeView* tree, int kind, const QString& text, int classKey);
  void Register(int classKey, int objKey, TTreeNode* node);
  void ForgetRegistered(std::initializer_list<int> classes);
  void DeleteConfigurationTree(TTreeView* tree);
  void AddViewNode(int view);
  void ExpandToolbars(TTreeNode* node);
  void ExpandLayouts(TTreeNode* node);
  void ExpandTabs(TTreeNode* node);
  static TTreeNode* ChildOf(TTreeNode* parent, int classKey, int objKey);
  static TTreeNode* ChildOfKind(TTreeNode* parent, int kind);
  static void MarkHasChildren(TTreeNode* node, bool value);

  TTreeView* FCurrent;
  TTreeView* FObsolete;
  std::vector<std::unique_ptr<TRConfigNode>> FRecords;
  bool FBusy = false;
  bool FRebuilding = false;
};
