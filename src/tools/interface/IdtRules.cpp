#include "src/tools/interface/IdtRules.h"

#include "src/data/RDataMan.h"
#include "src/data/RInterfaceDesign.h"
#include "src/tools/interface/IdtConfigTree.h"

namespace idt {

int OperationMask(const TMaskState& s) {
  if (!s.UpdateMode) return 776;
  if (!s.HasObject) return 770;
  // Rows: current, obsolete; columns: plain, created, modified.
  static constexpr int tree[2][3] = {{938, 970, 1002}, {802, 834, 866}};
  static constexpr int other[2][3] = {{958, 990, 1022}, {814, 846, 878}};
  const int column = s.Created ? 1 : s.Modified ? 2 : 0;
  const int mask = (s.TreeFocused ? tree : other)[s.Obsolete ? 1 : 0][column];
  return s.System ? mask & ~(32 | 128) : mask;  // neither Make Obsolete/Restore nor Rename
}

QString ValidationErrorText(int code) {
  switch (code) {
    case 0: return QStringLiteral("No error has been defined");
    case 2: case 12: return QStringLiteral("Error: No object found");
    case 3: case 13: return QStringLiteral("Error: Invalid type");
    case 4: case 14: return QStringLiteral("Error: Invalid value is passed");
    case 5: case 15: return QStringLiteral("Error: Invalid child index");
    case 20: return QStringLiteral("Error: Data error");
    case 21: return QStringLiteral("Error: Duplicated Name.");
    case 22: return QStringLiteral("Error: Invalid Name.");
    case 31: return QStringLiteral("Error: Invalid class is specified.");
    case -1: return QStringLiteral("Error: Soft row limit cannot be greater than hard row limit.  Data not saved.");
    default: return {};
  }
}

std::pair<int, int> CurrentObjectOfNode(const TRConfigNode& r) {
  switch (r.Kind) {
    case nkSystem: case nkMainFrame: return {ClsConfig, r.ConfigKey};
    case nkView: case nkSummaryView: case nkObsoleteView: return {ClsView, r.ViewKey};
    case nkDetailSection: return {ClsManager, GetDataMan()->GetObjRefKey(ClsView, r.ViewKey, fact::ViewDetail)};
    case nkLayout: case nkTabLayout: case nkObsoleteLayout: return {ClsLayout, r.LayoutKey};
    case nkTabSection: case nkTab: case nkObsoleteTab: return {ClsTab, r.TabKey};
    case nkListSection: return {ClsColumn, r.ItemKey};
    case nkTreeSection: return {ClsView, r.ItemKey};
    case nkObsoleteGroup: return {ClsGroup, r.ItemKey};
    default: return {0, 0};
  }
}

}  // namespace idt
