// The layout builder's preview: a layout group made into a group control and
// drawn from its facts, a fact cell with the data-aware control of its fact's
// type, and each group's link to the data set that supplies its objects.
#include <QFontMetrics>
#include <algorithm>
#include <climits>

#include "platform/vcl/Dialogs.h"
#include "src/comp/DBControls.h"
#include "src/comp/DBEdit.h"
#include "src/comp/DataAwareSpeedButton.h"
#include "src/comp/MoreStdCtrls.h"
#include "src/comp/QvvStructEdit.h"
#include "src/data/RDataMan.h"
#include "src/layout/LayoutDataSet.h"
#include "src/layout/ResizePanel.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/tools/layoutbuilder/LayoutBuilder.h"
#include "src/tools/layoutbuilder/LayoutBuilderFacts.h"

using namespace lbf;

namespace {
void SetTagOf(QObject* control, int tag) {
  if (auto* c = dynamic_cast<TControl*>(control)) c->SetTag(tag);
}
int ColourOf(int c, int o, int f) { return DM()->IsNull(c, o, f) ? NoColour : DM()->GetObjIntVal(c, o, f); }

void ClientError(const QString& text) { qvMessageDlg(41212, mtError, {mbOK}, nullptr, true, {164}, {text}); }
}  // namespace

void TfrmLayoutBuilder::MakeGroup(int group) {
  const int t = Ref(ClsGroup, group, GroupTemplate), type = GroupTypeOf(t);
  if (!IsGroupType(type)) {
    // Stored data the preview cannot draw: said once, naming the group, which stays out of the preview.
    if (std::find(FUnknownTypeGroups.begin(), FUnknownTypeGroups.end(), group) == FUnknownTypeGroups.end()) {
      FUnknownTypeGroups.push_back(group);
      MessageDlg(QStringLiteral("Layout Builder, layout \"%1\" (key %2), group %3 of template \"%4\" (key %5): "
                                "Tried to create an unknown Group Type %6")
                     .arg(Str(ClsLayout, FLayoutKey, LayoutName))
                     .arg(FLayoutKey)
                     .arg(group)
                     .arg(Str(ClsTemplate, t, TplName))
                     .arg(t)
                     .arg(type),
                 mtError, {mbOK}, 0);
    }
    return;
  }
  if (!CreateLayoutGroup(FPanel, group, t, type)) return;
  const int cls = Ref(ClsTemplate, t, TplClass);
  if (cls > 0) {
    DM()->LoadClass(cls);
    for (int attr : {ClassAssocA, ClassAssocB}) {
      const int fact = Ref(ClsClass, cls, attr);
      const int refClass = fact > 0 ? Ref(ClsFact, fact, FactRefClass) : 0;
      if (refClass > 0 && refClass != cls) DM()->LoadClass(refClass);
    }
  }
  AddTemplateCells(t);
  DrawGroup(group);
}

void TfrmLayoutBuilder::DrawGroup(int group) {
  TResizeGroup* g = FPanel->FindGroupByKey(group);
  if (!g) return;
  const int t = g->GroupID, type = GroupTypeOf(t);
  g->NewRow = DM()->GetObjIntVal(ClsGroup, group, GroupNewRow) != 0;
  g->Position = DM()->GetObjIntVal(ClsGroup, group, GroupPosition);
  g->OverlayChild = DM()->GetObjIntVal(ClsGroup, group, GroupOverlayChild) != 0;
  g->LeftAlignKey = Ref(ClsGroup, group, GroupLeftAlign);
  g->RightAlignKey = Ref(ClsGroup, group, GroupRightAlign);
  g->RowSpan = std::max(DM()->GetObjIntVal(ClsGroup, group, GroupRowSpan), 1);
  const QString caption = Str(ClsGroup, group, GroupCaption);
  if (type != gtTab) g->SetCaption(caption);
  g->BackColour = ColourOf(ClsGroup, group, GroupBackColour);
  g->CaptionColour = ColourOf(ClsGroup, group, GroupCaptionColour);
  const int width = DM()->GetObjIntVal(ClsGroup, group, GroupWidth);
  switch (type) {
    case gtGrid:
      g->UserSetHeight = std::max(DM()->GetObjIntVal(ClsGroup, group, GroupHeight), 0);
      if (auto* grid = dynamic_cast<TGridGroup*>(g)) grid->setPalette(palette());
      break;
    case gtTab:
      if (auto* tab = dynamic_cast<TTabGroup*>(g)) {
        const int tabFact = Ref(ClsTemplate, t, TplTabFact);
        tab->SetCaption(tabFact > 0 ? Str(ClsFact, tabFact, FactName) : QString());
        tab->SetFact(tabFact);
        tab->SetDataField(caption);
        if (tab->TabControl()->count() > 0)
          tab->TabControl()->setTabText(0, tab->GetCaption());
        else
          tab->TabControl()->addTab(tab->GetCaption());
      }
      break;
    case gtTree:
      if (caption.isEmpty()) {
        QString name;
        DM()->GetObjectName(ClsClass, Ref(ClsTemplate, t, TplClass), name);
        g->SetCaption(name);
      }
      if (auto* tree = dynamic_cast<TTreeGroup*>(g)) tree->SetRootCaption(caption);
      g->WidthRef = g->WidthMax = g->WidthMin = width;
      break;
    case gtAssocTree:
      if (auto* tree = dynamic_cast<TTreeGroup*>(g)) {
        QString name;
        DM()->GetObjectName(ClsClass, Ref(ClsTemplate, t, TplClass), name);
        tree->SetRootCaption(name);
      }
      [[fallthrough]];
    case gtExternal:
      g->UserSetHeight = std::max(DM()->GetObjIntVal(ClsGroup, group, GroupHeight), 0);
      g->WidthRef = g->WidthMax = g->WidthMin = width;
      break;
    default: break;
  }
}

void TfrmLayoutBuilder::AddTemplateCells(int t) {
  LoadTemplateFacts(true, t);
  std::vector<int> keys;
  for (const auto& e : FFactList) keys.push_back(e->Key);
  for (int key : keys) {
    std::unique_ptr<TRControl> cell = MakeCell(key, t);
    if (!cell) continue;
    if (!cell->Control()) {
      MessageDlg(QStringLiteral("An error occured displaying Fact: %1 on Layout Group: %2.")
                     .arg(Str(ClsLayoutFact, key, LfCaption), Str(ClsTemplate, t, TplName)),
                 mtError, {mbOK}, 0);
      continue;
    }
    FPanel->AddControl(t, std::move(cell), -1);
  }
}

std::unique_ptr<TRControl> TfrmLayoutBuilder::MakeCell(int key, int t) {
  const int type = GroupTypeOf(t > 0 ? t : FCurTemplate);
  auto cell = std::make_unique<TRControl>();
  auto* caption = new TLabel(nullptr);
  caption->setFont(FPreviewFont);
  int fact = 0;
  const bool node = type == gtAssocTree;
  if (node) {
    fact = Ref(ClsTreeNode, key, NodeFact);
    if (fact <= 0) return nullptr;  // a class node has no cell
    caption->setText(Str(ClsTreeNode, key, NodeCaption));
    cell->SetLabel(caption);
    cell->SetFact(fact);
    cell->SetLayoutFact(key);
    cell->EditColour = NoColour;
  } else {
    fact = Ref(ClsLayoutFact, key, LfFact);
    caption->setText(Str(ClsLayoutFact, key, LfCaption));
    cell->SetLabel(caption);
    cell->SetFact(fact);
    cell->SetLayoutFact(key);
    cell->Margin = DM()->GetObjIntVal(ClsLayoutFact, key, LfMargin);
    cell->NewRow = DM()->GetObjIntVal(ClsLayoutFact, key, LfNewRow) != 0;
    cell->Length = DM()->GetObjIntVal(ClsLayoutFact, key, LfWidth);
    cell->resize(cell->width(), DM()->GetObjIntVal(ClsLayoutFact, key, LfHeight));
    cell->EditColour = ColourOf(ClsLayoutFact, key, LfEditColour);
    cell->ReadOnlyColour = ColourOf(ClsLayoutFact, key, LfDisabledColour);
    cell->SetReadOnly(DM()->GetObjIntVal(ClsLayoutFact, key, LfReadOnly) != 0);
  }
  caption->resize(QFontMetrics(FPreviewFont).horizontalAdvance(caption->text()) + 4, caption->sizeHint().height());
  MakeFactControl(cell.get(), fact);
  if (QWidget* control = cell->Control()) {
    if (node) {
      cell->ParentNodeKey = Ref(ClsTreeNode, key, NodeParent);
      SetTagOf(control, key);
    } else {
      SetTagOf(control, fact);
    }
    if (cell->WidthMin == 0) cell->WidthMin = control->width();
    if (cell->WidthMax == 0) cell->WidthMax = control->width();
  }
  return cell;
}

void TfrmLayoutBuilder::MakeFactControl(TRControl* cell, int fact) {
  if (fact <= 0 || DM()->ObjNotFound(ClsFact, fact)) return;
  const int type = DM()->GetObjIntVal(ClsFact, fact, FactType);
  const bool button = DM()->GetObjIntVal(ClsFact, fact, FactDerivation) == DerivationButton;
  QWidget* control = nullptr;
  int widthMin = 0, widthMax = 0, height = 0;
  switch (type) {
    case fkBoolean: control = new TDBCheckBox(nullptr); break;
    case fkInteger:
      control = button ? static_cast<QWidget*>(new TButton(nullptr)) : new TDBEdit(nullptr);
      widthMin = 50, widthMax = 100;
      break;
    case fkText: {
      control = new TDBEdit(nullptr);
      const int length = DM()->GetObjIntVal(ClsFact, fact, FactLength);
      widthMin = length * 5, widthMax = length * 10;
      break;
    }
    case fkMemo:
      control = new TDBMemo(nullptr);
      widthMin = 100, widthMax = 300, height = 100;
      break;
    case fkImage:
      control = new TDBImage(nullptr);
      widthMin = widthMax = height = 300;
      break;
    case fkDecimal: case fkPercent: case fkCurrency: case fkDuration:
      control = new TDBEdit(nullptr);
      widthMin = 120, widthMax = 240;
      break;
    case fkDateTime:
      control = new TDBEdit(nullptr);
      widthMin = 50, widthMax = 100;
      break;
    case fkReference: case fkRefSubset:
      if (button) {
        control = new TDataAwareSpeedButton(nullptr);
        control->resize(50, control->height());
        widthMin = widthMax = 50;
      } else if (DM()->IsClassStructured(DM()->GetObjRefKey(ClsFact, fact, FactRefClass))) {
        control = new TDBTandEdit(nullptr);
      } else {
        control = new TDBComboBox(nullptr);
      }
      break;
    default: return;  // None, Keyword, Expression and any other: no control
  }
  control->setFont(FPreviewFont);
  if (height > 0) control->resize(control->width(), height);
  control->setProperty("DataField", QStringLiteral("F%1").arg(fact));
  cell->WidthMin = widthMin;
  cell->WidthMax = widthMax;
  cell->SetControl(control);
}

void TfrmLayoutBuilder::AddGroupToLayout(int group, bool showError) {
  TraceScope trace("AddGroupToLayout", {StaticClass(), this, 0});
  struct Allow {
    bool& Flag;
    explicit Allow(bool& f) : Flag(f) { Flag = true; }
    ~Allow() { Flag = false; }
  } allow(FMasterSearchAllowed);
  MakeGroup(group);
  const int t = Ref(ClsGroup, group, GroupTemplate);
  TRLayoutDataSet* found = nullptr;
  if (LinkGroup(group, layout::NullInteger, false, showError, &found)) LinkGroup(group, layout::NullInteger, true, showError, &found);
  if (found) {
    if (found->RefFact > 0)
      DM()->SetObjVal(ClsGroup, group, GroupLinkFact, found->RefFact, {});
    else
      DM()->SetNull(ClsGroup, group, GroupLinkFact, true);
    AddAssociationDataSets(t);
  }
  const int type = GroupTypeOf(t);
  if (type == gtTree || type == gtAssocTree) {
    DM()->SetObjVal(ClsGroup, group, GroupExpansion, -2, {});
    DM()->SetObjVal(ClsGroup, group, GroupMaxNodes, 100, {});
  }
  DM()->SetObjVal(ClsGroup, group, GroupBackColour, NoColour, {});
  DM()->SetObjVal(ClsGroup, group, GroupCaptionColour, NoColour, {});
  FCurGroup = group;
  FCurTemplate = t;
  FGroupEditable = true;
  FillPriorGroupList();
  ShowGroupDetails();
  lbxGroups->update();
  FPanel->DisplayLayout(FLayoutKey);
}

bool TfrmLayoutBuilder::LinkGroup(int group, int position, bool apply, bool showError, TRLayoutDataSet** found,
                                  int* firstPosition) {
  const int t = Ref(ClsGroup, group, GroupTemplate), cls = Ref(ClsTemplate, t, TplClass);
  const int link = Ref(ClsGroup, group, GroupLinkFact), type = GroupTypeOf(t);
  const bool tree = type == gtTree;
  const int p = position != layout::NullInteger ? position : DM()->GetObjIntVal(ClsGroup, group, GroupPosition);
  int lowest = INT_MAX;
  TRLayoutDataSet* dataSet = nullptr;
  const int master = Ref(ClsGroup, group, GroupMaster);
  const int masterTemplate = master > 0 ? Ref(ClsGroup, master, GroupTemplate) : 0;
  if (master > 0 && GroupTypeOf(masterTemplate) == gtAssocTree) {
    TResizeGroup* m = FPanel->FindGroup(masterTemplate);
    if (m && m->DataSet) dataSet = m->DataSet->FindTreeChild(cls, p, lowest);
  } else {
    int count = 0;
    FRootDataSet->CountMatches(cls, link, tree, count);
    if (count > 0) {
      dataSet = FRootDataSet->FindDataSet(cls, link, false, tree, lowest, p);
    } else if (FMasterSearchAllowed) {
      int masterGroup = 0;
      if (FindMasterDataSet(cls, masterGroup, dataSet)) DM()->SetObjVal(ClsGroup, group, GroupMaster, masterGroup, {});
    }
  }
  if (found) *found = dataSet;
  if (firstPosition) *firstPosition = lowest;
  if (!dataSet) {
    if (showError)
      MessageDlg(QStringLiteral("Unable to link group <%1>. Class chosen does not have an existing Group to link to: "
                                "please reselect")
                     .arg(Str(ClsTemplate, t, TplName)),
                 mtError, {mbOK}, 0);
    return false;
  }
  if (apply) LinkGroupAndDataSet(t, dataSet);
  return true;
}

bool TfrmLayoutBuilder::FindMasterDataSet(int cls, int& masterGroup, TRLayoutDataSet*& dataSet) {
  for (TResizeGroup* g : FPanel->CurLayoutList()) {
    if (GroupTypeOf(g->GroupID) != gtAssocTree || !g->DataSet) continue;
    int lowest = INT_MAX;
    if (TRLayoutDataSet* child = g->DataSet->FindTreeChild(cls, INT_MAX, lowest)) {
      masterGroup = g->LayoutGroupKey;
      dataSet = child;
      return true;
    }
  }
  return false;
}

void TfrmLayoutBuilder::LinkGroupAndDataSet(int t, TRLayoutDataSet* dataSet) {
  TResizeGroup* g = FPanel->FindGroup(t);
  if (!g) {
    ClientError(QStringLiteral("CLIENT ERROR: LinkGroupAndDataSet Cannot find group template key %1 in the layout.").arg(t));
    return;
  }
  if (g->DataSet) g->DataSet->Link(false, g);
  dataSet->Link(true, g);
  CollectDataSetClasses();
  FillGroupList();
  SelectTemplateInList(t);
}

void TfrmLayoutBuilder::AddAssociationDataSets(int t) {
  if (GroupTypeOf(t) != gtAssocTree) return;
  TResizeGroup* g = FPanel->FindGroup(t);
  if (!g || !g->DataSet) return;
  DM()->GetAllFull(ClsTreeNode);
  QList<int> nodes;
  DM()->BinRefGetKeys(ClsTemplate, t, TplNodes, nodes, false);
  for (int node : nodes) {
    if (DM()->IsObsolete(ClsTreeNode, node) || DM()->GetObjIntVal(ClsTreeNode, node, NodeKind) != 1) continue;
    const int cls = Ref(ClsTreeNode, node, NodeClass);
    if (cls <= 0) continue;
    DM()->LoadClass(cls);
    g->DataSet->AddTreeDataSet(cls);
    for (int attr : {ClassAssocA, ClassAssocB}) {
      const int fact = Ref(ClsClass, cls, attr);
      const int refClass = fact > 0 ? Ref(ClsFact, fact, FactRefClass) : 0;
      if (refClass > 0) g->DataSet->AddTreeDataSet(refClass);
    }
  }
}

bool TfrmLayoutBuilder::UnlinkGroupFromDataSet(int t, int group) {
  TResizeGroup* g = FPanel->FindGroup(t);
  if (!g) {
    ClientError(QStringLiteral("CLIENT ERROR: Group cannot be found for Layout Group Template=%1.").arg(t));
    return false;
  }
  TRLayoutDataSet* d = g->DataSet;
  if (!d) return true;
  int lowest = INT_MAX;
  if (FindFirstDependentPosition(g, lowest)) {
    DisplayDependeGroupsError(t, group, d);
    return false;
  }
  bool detach = false;
  bool anyChildLinked = false;
  for (int i = 0; i < d->ChildCount(); ++i) anyChildLinked = anyChildLinked || !d->Child(i)->LinkedGroups().empty();
  if (d->IsLayoutRoot || !anyChildLinked) {
    detach = true;
  } else {
    struct Override {
      TResizeGroup* G;
      ~Override() { G->PositionOverride = layout::NullInteger; }
    } reset{g};
    g->PositionOverride = INT_MAX;
    if (!RelinkSlaves(d, false)) {
      DisplayDependeGroupsError(t, group, d);
    } else if (!RelinkSlaves(d, true)) {
      ClientError(QStringLiteral("CLIENT ERROR: Please contact support.\r\nRelinkSlaves simulation passed but actual "
                                 "RelinkSlaves run failed.\r\nMasterDataSet info: BinRef=%1 Class=%2")
                      .arg(d->RefFact)
                      .arg(d->MasterClass));
    } else {
      detach = true;
    }
  }
  if (detach && !(d->IsLayoutRoot && d->LinkedGroups().size() == 1)) {
    d->Link(false, g);
    CollectDataSetClasses();
    FillGroupList();
  }
  SelectTemplateInList(t);
  return detach;
}

bool TfrmLayoutBuilder::CanChangeClass(int newClass) {
  if (newClass <= 0) return false;
  auto assoc = [&](int attr) {
    const int fact = Ref(ClsClass, newClass, attr);
    return fact > 0 ? Ref(ClsFact, fact, FactRefClass) : 0;
  };
  const int a = assoc(ClassAssocA), b = assoc(ClassAssocB);
  const auto fits = [&](int cls) { return cls == newClass || (a > 0 && cls == a) || (b > 0 && cls == b); };
  const bool tree = GroupTypeOf(FCurTemplate) == gtAssocTree;
  for (const auto& e : FFactList) {
    if (tree) {
      if (e->ParentNodeKey != FCurRootNode || DM()->GetObjIntVal(ClsTreeNode, e->Key, NodeKind) != 1) continue;
      if (fits(Ref(ClsTreeNode, e->Key, NodeClass))) continue;
    } else if (fits(Ref(ClsFact, e->FactKey, FactOwner))) {
      continue;
    }
    FValidationCode = 70001;
    return false;
  }
  return true;
}

bool TfrmLayoutBuilder::CanUnlinkForClass(int newClass) {
  TResizeGroup* g = FPanel->FindGroup(FCurTemplate);
  if (!g || !g->DataSet || g->DataSet->HasClass(newClass) || UnlinkGroupFromDataSet(FCurTemplate, FCurGroup))
    return true;
  FValidationCode = 70002;
  return false;
}

bool TfrmLayoutBuilder::RelinkAfterClassChange() {
  TResizeGroup* g = FPanel->FindGroup(FCurTemplate);
  if (g && g->DataSet) return true;
  DM()->SetNull(ClsGroup, FCurGroup, GroupLinkFact, true);
  TRLayoutDataSet* found = nullptr;
  if (!LinkGroup(FCurGroup, layout::NullInteger, true, true, &found)) return false;
  const int fact = found && found->RefFact > 0 ? found->RefFact : 0;
  edtGrpBinRefFact->SetText(fact > 0 ? Str(ClsFact, fact, FactName) : QString());
  SetTagOf(edtGrpBinRefFact, fact);
  if (fact > 0) DM()->SetObjVal(ClsGroup, FCurGroup, GroupLinkFact, fact, {});
  return true;
}

void TfrmLayoutBuilder::CollectDataSetClasses() {
  FDataSetClasses.clear();
  if (FRootDataSet) FRootDataSet->CollectClasses(FDataSetClasses);
}

void TfrmLayoutBuilder::CollectViewClasses() {
  FViewClasses.clear();
  DM()->GetAllFull(ClsView);
  int cursor = 0;
  DM()->ObjIterInit(ClsView, cursor);
  while (DM()->ObjIterNext(ClsView, cursor)) {
    if (DM()->GetObjIntVal(ClsView, cursor, ViewKind) != 0) continue;
    const int cls = Ref(ClsView, cursor, ViewClass);
    if (std::find(FViewClasses.begin(), FViewClasses.end(), cls) == FViewClasses.end()) FViewClasses.push_back(cls);
  }
}
