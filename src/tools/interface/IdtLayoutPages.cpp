// The Layout page of the Interface Design Tool (a layout of a detail section,
// of a tab or of the Obsolete tree: its fields and the grid of its groups),
// the read-only Layout Group page (an obsolete layout group), and the opening
// of the layout builder on a layout.
#include <QGridLayout>

#include "platform/rtl/Exception.h"
#include "platform/vcl/Dialogs.h"
#include "src/comp/DunmoreStringGrid.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/RAttrTable.h"
#include "src/data/RDataMan.h"
#include "src/toolkit/QvaCategories.h"
#include "src/toolkit/ToolHost.h"
#include "src/tools/interface/IdtConfigTool.h"
#include "src/tools/interface/IdtPageSupport.h"

using namespace idt;
using namespace idtpage;

namespace {

constexpr int ClassOfClasses = 1, ClassOfFacts = 2, UserClass = 56;
// Facts of the layout (158), the layout group (157) and its template (159) shown here.
constexpr int LayoutLastModified = 1181, LayoutLastModUser = 1182, LayoutVersion = 1184;
constexpr int GroupCaption = 759, GroupDescription = 760, GroupLastModified = 1177, GroupLastModUser = 1178,
              GroupCategories = 1179, GroupVersion = 1180;
constexpr int TemplateName = 777, TemplateDescription = 779, TemplateFixedFont = 780, TemplateTabFact = 784;

// The captions of the Type column and of the Layout Group page's Type list, by type code.
const char* const GroupTypeNames[] = {"Panel", "Grid", "Tab", "Hierarchy Tree", "Group Overlay", "Tab Overlay",
                                      "Assoc Hierarchy Tree", "External"};

QString GroupTypeText(int type) {
  return type >= 1 && type <= 8 ? QString::fromLatin1(GroupTypeNames[type - 1]) : QStringLiteral("error");
}

// The groups grid's rows: a group takes the row of its position; one whose
// position lies outside 1..count, or whose row is taken, goes to the first
// free row, so that every group shows and none overwrites the headings.
QList<int> RowsOfGroups(const QList<int>& groups) {
  const int count = int(groups.size());
  QList<int> rows(count, 0);
  QList<bool> taken(count + 1, false);
  for (int i = 0; i < count; ++i) {
    const int position = DM()->GetObjIntVal(ClsGroup, groups[i], fact::GroupPosition);
    if (position >= 1 && position <= count && !taken[position]) rows[i] = position, taken[position] = true;
  }
  int free = 1;
  for (int i = 0; i < count; ++i) {
    if (rows[i]) continue;
    while (taken[free]) ++free;
    rows[i] = free, taken[free] = true;
  }
  return rows;
}

}  // namespace

void TfrmConfig::ShowLayoutPage() {
  TraceScope trace("ShowLayoutPage", ContextOf(this));
  UpdateLockButton();
  FlagScope displaying(FDisplaying), filling(FFillingLayout);
  vcl::TWaitCursor hourglass;
  for (int row = grdLGroups->RowCount() - 1; row >= 1; --row) grdLGroups->ClearRow(row);
  grdLGroups->SetRowCount(2);
  for (TEdit* e : {static_cast<TEdit*>(edtLayoutTab_Name), static_cast<TEdit*>(edtLayoutTab_DispName),
                   static_cast<TEdit*>(edtLayoutTab_Description), static_cast<TEdit*>(edtLayoutTab_ObjKey),
                   static_cast<TEdit*>(edtLayoutTab_LastMod), static_cast<TEdit*>(edtLayoutTab_LastModUser),
                   static_cast<TEdit*>(edtLayoutTab_Version)})
    e->SetText(QString());
  cbLayout_RollUp->SetChecked(false);
  lbxLayoutTab_Categories->Clear();

  if (!FLayoutTemplatesLoaded) {
    FLayoutTemplatesLoaded = true;
    DM()->GetAllFull(ClsTemplate);
    FTree->FillObsolete();  // its Layout Group branch names the groups by their templates
  }

  const TRConfigNode* r = CurrentRecord();
  const bool inObsoleteTree = r && r->Node && r->Node->TreeView() == tvObsolete;
  DM()->LoadClass(ClsGroup);
  DM()->LoadClass(ClsTemplate);
  const bool layoutNode = r && (r->Kind == nkLayout || r->Kind == nkTabLayout || r->Kind == nkObsoleteLayout);
  const int layout = layoutNode ? r->LayoutKey : 0;
  if (layout > 0) DM()->GetFullObject(ClsLayout, layout, false, false);
  const bool shown = layout > 0 && !DM()->ObjNotFound(ClsLayout, layout);
  bool readOnly = true;
  if (shown) {
    edtLayoutTab_Name->SetText(Str(ClsLayout, layout, fact::LayoutName));
    edtLayoutTab_DispName->SetText(Str(ClsLayout, layout, fact::LayoutDisplayName));
    cbLayout_RollUp->SetChecked(DM()->GetObjIntVal(ClsLayout, layout, fact::LayoutRollUp) > 0);
    edtLayoutTab_ObjKey->SetText(QString::number(layout));
    edtLayoutTab_Description->SetText(Str(ClsLayout, layout, fact::LayoutDescription));
    if (TLabel* label = LabelBeside(edtLayoutTab_LastMod))
      label->SetCaption(inObsoleteTree ? QStringLiteral("Obsolete Date") : QStringLiteral("Last Modified"));
    edtLayoutTab_LastMod->SetText(
        DateText(ClsLayout, layout, inObsoleteTree ? fact::LayoutObsoleteDate : LayoutLastModified));
    DM()->GetNames(UserClass);
    edtLayoutTab_LastModUser->SetText(ObjName(UserClass, DM()->GetObjRefKey(ClsLayout, layout, LayoutLastModUser)));
    FillCategoryListBox(lbxLayoutTab_Categories, ClsLayout, layout);
    edtLayoutTab_Version->SetText(Str(ClsLayout, layout, LayoutVersion));
    readOnly = FReadOnly || !DM()->IsClassLocked(ClsLayout) || DM()->IsSystemObject(ClsLayout, layout, true) ||
               inObsoleteTree;

    // The groups: those created with a layout created since the commit, else the layout's key list.
    QList<int> groups;
    if (DM()->IsCreated(ClsLayout, layout)) {
      for (int g : ChildrenOf(ClsGroup, fact::GroupLayout, layout))
        if (DM()->IsCreated(ClsGroup, g)) groups.append(g);
    } else {
      DM()->BinRefGetKeys(ClsLayout, layout, fact::LayoutGroups, groups, false);
      QList<int> stored;
      for (int g : groups)
        if (!DM()->IsCreated(ClsGroup, g)) stored.append(g);
      if (!stored.isEmpty()) DM()->GetFullObjects(ClsGroup, stored, false);
    }
    QList<int> templates;
    for (int g : groups)
      if (const int t = DM()->GetObjRefKey(ClsGroup, g, fact::GroupTemplate);
          t > 0 && !DM()->IsCreated(ClsGroup, g) && !templates.contains(t))
        templates.append(t);
    if (!templates.isEmpty()) DM()->GetFullObjects(ClsTemplate, templates, false);
    // The tab facts are facts of the templates' classes: those classes' facts are loaded to name them.
    QList<int> classes;
    for (int g : groups)
      if (const int c = DM()->GetObjRefKey(ClsTemplate, DM()->GetObjRefKey(ClsGroup, g, fact::GroupTemplate),
                                           fact::TemplateClass);
          c > 0 && !classes.contains(c))
        classes.append(c);
    for (int c : classes) DM()->LoadClassFacts(c, false);
    DM()->GetNames(ClassOfClasses);
    grdLGroups->SetRowCount(std::max(2, int(groups.size()) + 1));
    const QList<int> rows = RowsOfGroups(groups);
    for (int i = 0; i < groups.size(); ++i) {
      const int g = groups[i], t = DM()->GetObjRefKey(ClsGroup, g, fact::GroupTemplate), row = rows[i];
      grdLGroups->SetCellText(0, row, Str(ClsTemplate, t, TemplateName));
      grdLGroups->SetCellText(1, row, Str(ClsGroup, g, GroupCaption));
      grdLGroups->SetCellText(2, row, ObjName(ClassOfClasses, DM()->GetObjRefKey(ClsTemplate, t, fact::TemplateClass)));
      grdLGroups->SetCellText(3, row, GroupTypeText(DM()->GetObjIntVal(ClsTemplate, t, fact::TemplateType)));
      grdLGroups->SetCellText(4, row, DM()->GetObjIntVal(ClsTemplate, t, TemplateFixedFont) != 0 ? QStringLiteral("Yes")
                                                                                                  : QStringLiteral("No"));
      grdLGroups->SetCellText(5, row, Str(ClassOfFacts, DM()->GetObjRefKey(ClsTemplate, t, TemplateTabFact),
                                          fact::FactNameAttr));
      grdLGroups->SetCellText(6, row, Str(ClsTemplate, t, TemplateDescription));
      grdLGroups->SetCellText(7, row, StripCategoryDelimiters(Str(ClsGroup, g, GroupCategories)));
      grdLGroups->SetCellText(8, row, DateText(ClsGroup, g, GroupLastModified));
      grdLGroups->SetCellText(9, row, ObjName(UserClass, DM()->GetObjRefKey(ClsGroup, g, GroupLastModUser)));
      grdLGroups->SetCellText(10, row, Str(ClsGroup, g, GroupVersion));
      grdLGroups->SetObjects(grdLGroups->ColOffset(), row, g);
    }
  }

  // States.
  btnLayoutTab_Build->setEnabled(!inObsoleteTree);
  edtLayoutTab_Name->SetReadOnly(readOnly);
  edtLayoutTab_DispName->SetReadOnly(readOnly);
  edtLayoutTab_Description->SetReadOnly(readOnly);
  cbLayout_RollUp->SetReadOnly(readOnly);
  lbxLayoutTab_Categories->SetReadOnly(readOnly);
  for (QWidget* w : std::initializer_list<QWidget*>{edtLayoutTab_Name, edtLayoutTab_DispName, edtLayoutTab_Description,
                                                    lbxLayoutTab_Categories, edtLayoutTab_ObjKey,
                                                    edtLayoutTab_LastMod, edtLayoutTab_LastModUser,
                                                    edtLayoutTab_Version})
    w->setEnabled(shown);
  cbLayout_RollUp->SetEnabled(shown);  // its own enabled state, kept apart from read-only
  btnLayoutTab_Categories->setEnabled(shown && !readOnly);
}

void TfrmConfig::ShowLayoutGroupPage() {
  TraceScope trace("ShowLayoutGroupPage", ContextOf(this));
  FlagScope displaying(FDisplaying);
  cmbLGType->Items().Clear();
  cmbLGType->Items().AddObject(QStringLiteral("<invalid>"), 0);
  static const char* const typeItems[] = {"Panel",       "Grid",        "Tab",
                                          "Hirarchy Tree", "Group Overlay", "Tab Overlay",
                                          "Assoc Hierarchy Tree", "External"};
  for (int type = 1; type <= 8; ++type)
    cmbLGType->Items().AddObject(QString::fromLatin1(typeItems[type - 1]), TItemObject(type));
  for (TQvEdit* e : {edtLGName, edtLGDispName, edtLGObsDate, edtLGDesc, edtLGObjKey}) e->SetText(QString());
  cmbLGObjClass->Items().Clear();
  cmbLGType->SetItemIndex(-1);
  chkLGFixedFont->SetChecked(false);

  const TRConfigNode* r = CurrentRecord();
  const int group = r && r->Kind == nkObsoleteGroup ? r->ItemKey : 0;
  if (group <= 0) return;
  DM()->GetFullObject(ClsGroup, group, false, false);
  if (DM()->ObjNotFound(ClsGroup, group)) return;
  const bool readOnly = FReadOnly || DM()->IsObsolete(ClsGroup, group);
  for (TQvEdit* e : {edtLGName, edtLGDispName, edtLGObsDate, edtLGDesc, edtLGObjKey}) e->SetReadOnly(readOnly);
  cmbLGObjClass->SetReadOnly(readOnly);
  cmbLGType->SetReadOnly(readOnly);
  chkLGFixedFont->SetReadOnly(readOnly);

  const int tmpl = DM()->GetObjRefKey(ClsGroup, group, fact::GroupTemplate);
  if (tmpl > 0) DM()->GetFullObject(ClsTemplate, tmpl, false, false);
  edtLGName->SetText(Str(ClsTemplate, tmpl, TemplateName));
  edtLGDispName->SetText(Str(ClsGroup, group, GroupCaption));
  if (!DM()->IsNull(ClsGroup, group, GroupDescription)) edtLGDesc->SetText(Str(ClsGroup, group, GroupDescription));
  const double updated = DM()->GetObjectLastUpdate(ClsGroup, group);
  if (updated > 4.450147717014402e-307 && updated < 10000000) edtLGObsDate->SetText(attr::FormatDate(updated));
  if (const int cls = DM()->GetObjRefKey(ClsTemplate, tmpl, fact::TemplateClass); cls > 0) {
    DM()->GetNames(ClassOfClasses);
    cmbLGObjClass->Items().AddObject(ObjName(ClassOfClasses, cls), TItemObject(cls));
    cmbLGObjClass->SetItemIndex(0);
  }
  const int type = DM()->GetObjIntVal(ClsTemplate, tmpl, fact::TemplateType);
  cmbLGType->SetItemIndex(type > 0 && type < cmbLGType->Items().Count() ? type : 0);
  edtLGObjKey->SetText(QString::number(group));
  chkLGFixedFont->SetChecked(DM()->GetObjIntVal(ClsTemplate, tmpl, TemplateFixedFont) != 0);
}

bool TfrmConfig::BuildNewLayout(int layout, int referenceSubset) {
  TraceScope trace("BuildNewLayout", ContextOf(this));
  if (layout < 1 || referenceSubset < 0) return false;
  try {
    DM()->GetFullObject(ClsLayout, layout, false, false);
    if (const int manager = DM()->GetObjRefKey(ClsLayout, layout, fact::LayoutManager); manager > 0)
      DM()->GetFullObject(ClsManager, manager, false, false);
    IRMainWindowServices* main = ToolHost();
    if (!main) throw Exception(QStringLiteral("no main window"));
    main->CreateConfigToolExt2(ClsLayout, layout, referenceSubset, {});
    return true;
  } catch (const std::exception&) {
    ShowErrorMessage(QStringLiteral("BuildNewLayout: An exception occurred for LayoutKey:%1 LayoutReferenceSubset:%2")
                         .arg(layout)
                         .arg(referenceSubset));
    return false;
  }
}

void TfrmConfig::btnLayoutTab_BuildClick() {
  TraceScope trace("btnLayoutTab_BuildClick", ContextOf(this));
  RefreshDisplay();
  struct Suppress {
    Suppress() { DM()->SuppressLastUpdate = true; }
    ~Suppress() { DM()->SuppressLastUpdate = false; }
  } suppress;
  {
    vcl::TWaitCursor hourglass;
    const TRConfigNode* r = CurrentRecord();
    if (r && (r->Kind == nkLayout || r->Kind == nkTabLayout) && r->LayoutKey > 0) {
      const int subset = r->Kind == nkTabLayout && !DM()->IsNull(ClsTab, r->TabKey, fact::TabSubsetFact)
                             ? DM()->GetObjRefKey(ClsTab, r->TabKey, fact::TabSubsetFact)
                             : 0;
      if (!BuildNewLayout(r->LayoutKey, subset))
        MessageDlg(QStringLiteral("BuildNewLayout: An exception occurred for LayoutKey:%1 LayoutReferenceSubset:%2")
                       .arg(r->LayoutKey)
                       .arg(subset),
                   mtInformation, {mbOK}, 0);
      FEditMode = DM()->IsClassLocked(ClsLayout);
      UpdateLockButton();
      // What the builder made obsolete (a group it removed) shows on the Obsolete page, where Undo reaches it.
      RebuildConfigTree();
    }
  }
  ShowLayoutPage();
  if (edtLayoutTab_Name->isEnabled() && edtLayoutTab_Name->CanFocus()) edtLayoutTab_Name->SetFocus();
  UpdateOpButtons();
}
