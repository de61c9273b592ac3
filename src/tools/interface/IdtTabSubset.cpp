// The reference subset of a tab: the dialog over the data sets a view's class
// reaches (New Tab and the "..." of Reference Subset Fact), and the new
// subset written to the tab and to its layout groups that used the old one.
#include "platform/rtl/Exception.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/layout/LayoutDataSet.h"
#include "src/shared/global/QvgTrace.h"
#include "src/toolkit/BinRefDlg.h"
#include "src/tools/interface/IdtConfigTool.h"
#include "src/tools/interface/IdtPageSupport.h"

using namespace idt;
using namespace idtpage;

namespace {
constexpr int ClassClass = 1, FactClass = 2, AttrRefClass = 20010;
constexpr int GroupSubsetFact = 762;

QString NameOf(int classKey, int key) {
  QString name;
  if (key > 0 && !DM()->ObjNotFound(classKey, key)) DM()->GetObjectName(classKey, key, name);
  return name;
}

}  // namespace

bool TfrmConfig::SelectTabReferenceSubset(int classKey, int& tabClass, int& subsetFact) {
  TraceScope trace("SelectTabReferenceSubset", ContextOf(this));
  try {
    // A plain data set of the class, linked once: one child per reference subset it reaches.
    TRLayoutDataSet root;
    root.SetMasterClass(classKey);
    root.Link(true, nullptr);
    const int target = subsetFact > 0 ? DM()->GetObjRefKey(FactClass, subsetFact, AttrRefClass) : 0;
    TfrmBinRefDlg dialog(this);
    dialog.SetCaption(QStringLiteral("Select Reference Subset for Tab"));
    dialog.SetTargetClass(NameOf(ClassClass, classKey));
    dialog.tvBinRefs->Items().Clear();
    root.FillTree(&dialog.tvBinRefs->Items(), nullptr, {}, target > 0 ? target : 0);
    if (dialog.ShowModal() != mrOk) return false;
    if (const TRLayoutDataSet* chosen = dialog.SelectedDataSet()) {
      subsetFact = chosen->RefFact;
      tabClass = chosen->MasterClass;
      edtTabsTab_Class->SetText(NameOf(ClassClass, tabClass));
    } else {
      tabClass = classKey;
    }
    return true;  // the dialog and then the data-set tree are freed here
  } catch (const std::exception&) {
    return false;
  }
}

void TfrmConfig::btnTabsTab_BinRefClick() {
  TraceScope trace("btnTabsTab_BinRefClick", ContextOf(this));
  const TRConfigNode* r = CurrentRecord();
  if (!r || r->TabKey <= 0 || r->ViewKey <= 0) return;
  const int tab = r->TabKey;
  TRDataMan* dm = DM();
  const int viewClass = dm->GetObjRefKey(ClsView, r->ViewKey, fact::ViewClass);
  const int stored = dm->IsNull(ClsTab, tab, fact::TabSubsetFact) ? 0 : dm->GetObjRefKey(ClsTab, tab, fact::TabSubsetFact);
  // The groups of the tab's layouts, and whether any layout holds one.
  const int manager = dm->GetObjRefKey(ClsTab, tab, fact::TabManager);
  QList<int> groups;
  if (manager > 0)
    for (int layout : LayoutsOf(manager)) groups += GroupsOf(layout, false);
  TTreeNode* node = FTree->FindNode(ClsTab, tab);
  const bool nodeHasChildren = node && node->HasChildren();
  int chosen = nodeHasChildren && !groups.isEmpty() ? stored : 0;
  int tabClass = viewClass;
  if (!SelectTabReferenceSubset(viewClass, tabClass, chosen) || chosen == stored) return;
  // Groups that reached their class through the old subset follow the tab:
  // all are locked with it before any changes, so a held one changes nothing.
  QList<int> following;
  if (stored != 0 && nodeHasChildren)
    for (int group : groups)
      if (dm->GetObjRefKey(ClsGroup, group, GroupSubsetFact) == stored) following << group;
  TRCommandStep step = CommandStep();
  if (!step.Add(ClsTab, tab).Add(ClsGroup, following).LockAll()) {
    ShowDetails();
    return;
  }
  if (chosen > 0)
    dm->SetObjVal(ClsTab, tab, fact::TabSubsetFact, chosen, {});
  else
    dm->SetNull(ClsTab, tab, fact::TabSubsetFact, true);
  edtTabsTab_BinRef->SetText(chosen > 0 ? NameOf(FactClass, chosen) : QString());
  for (int group : following) {
    if (chosen > 0)
      dm->SetObjVal(ClsGroup, group, GroupSubsetFact, chosen, {});
    else
      dm->SetNull(ClsGroup, group, GroupSubsetFact, true);
  }
}
