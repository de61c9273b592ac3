// The layout builder's group pages: what they show and enable for the current
// group and template by its type, the lists behind their combo boxes, and the
// change of a group's type.
#include <QGridLayout>

#include "platform/rtl/Exception.h"
#include "src/comp/MoreStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/layout/LayoutDataSet.h"
#include "src/layout/ResizePanel.h"
#include "src/shared/global/QvgTrace.h"
#include "src/toolkit/QvaCategories.h"
#include "src/tools/layoutbuilder/LayoutBuilder.h"
#include "src/tools/layoutbuilder/LayoutBuilderFacts.h"

using namespace lbf;

namespace {


// The names of the group type list; the last five only for a group already of such a type.
const char* const TypeNames[] = {"Panel",       "Grid",        "Tab",
                                 "Hierarchy Tree", "Group Overlay", "Tab Overlay",
                                 "Assoc Hierarchy Tree", "External"};

// A list that is picked from when the group may be edited, else shows the stored name as text.
void PickOnly(TComboBox* combo, bool editable, const QString& storedName) {
  combo->SetStyle(editable ? csDropDownList : csDropDown);
  if (!editable) {
    QSignalBlocker quiet(combo);
    combo->SetItemIndex(-1);
    combo->SetText(storedName);
  }
}

}  // namespace

void TfrmLayoutBuilder::BuildGroupListControls() {
  auto* form = static_cast<QGridLayout*>(tsDetails->layout());
  int row = form->rowCount();
  form->setRowStretch(row - 1, 0);
  auto add = [&](TLabel*& label, const char* labelName, const char* caption, QWidget* control) {
    label = new TLabel(tsDetails);
    label->setObjectName(QLatin1String(labelName));
    label->setText(QString::fromLatin1(caption));
    form->addWidget(label, row, 0);
    form->addWidget(control, row, 1);
  };
  cmbGrpTabFact = new TComboBox(tsDetails);
  cmbGrpTabFact->setObjectName(QStringLiteral("cmbGrpTabFact"));
  cmbGrpTabFact->SetTag(TplTabFact);
  cmbGrpOverlayGroupFact = new TComboBox(tsDetails);
  cmbGrpOverlayGroupFact->setObjectName(QStringLiteral("cmbGrpOverlayGroupFact"));
  cmbGrpOverlayGroupFact->SetTag(999992);
  // Tab Fact and Overlay Group Fact share their place; one of them is shown.
  add(lblTabFact, "lblTabFact", "Tab Fact", cmbGrpTabFact);
  add(lblOverlayGroupFact, "lblOverlayGroupFact", "Overlay Group Fact", cmbGrpOverlayGroupFact);
  ++row;
  btnBinRefDlg = new TButton(tsDetails);
  btnBinRefDlg->setObjectName(QStringLiteral("btnBinRefDlg"));
  btnBinRefDlg->SetCaption(QStringLiteral("..."));
  form->addWidget(btnBinRefDlg, row++, 1);
  form->setRowStretch(row, 1);

  auto* extra = new QGridLayout(tsExtraDetails);
  cmbGrpMasterGroup = new TComboBox(tsExtraDetails);
  cmbGrpMasterGroup->setObjectName(QStringLiteral("cmbGrpMasterGroup"));
  cmbGrpMasterGroup->SetTag(GroupMaster);
  auto* master = new TLabel(tsExtraDetails);
  master->setText(QStringLiteral("Master Group"));
  extra->addWidget(master, 0, 0);
  extra->addWidget(cmbGrpMasterGroup, 0, 1);
  extra->setRowStretch(1, 1);
  cmbGrpPriorGroup->SetStyle(csDropDownList);
}

// ---- The pages

void TfrmLayoutBuilder::ShowGroupDetails() {
  TraceScope trace("ShowGroupDetails", {StaticClass(), this, 0});
  FlagScope loading(FLoading), displaying(FDisplaying);
  if (FCurGroup <= 0 && FCurTemplate > 0) FCurGroup = FindPlacedKey(FCurTemplate, true);
  const int t = FCurTemplate, g = FCurGroup, type = GroupTypeOf(t);
  const bool e = FGroupEditable = g > 0;
  const int cls = Ref(ClsTemplate, t, TplClass);
  if (cls > 0) DM()->LoadClassFacts(cls, false);

  edtGrpName->SetText(Str(ClsTemplate, t, TplName));
  edtGrpCaption->SetText(Str(ClsGroup, g, GroupCaption));
  edtGrpDescription->SetText(Str(ClsGroup, g, GroupDescription));
  const int link = Ref(ClsGroup, g, GroupLinkFact);
  const bool linkShown = link > 0 && !DM()->ObjNotFound(ClsFact, link);
  edtGrpBinRefFact->SetText(linkShown ? Str(ClsFact, link, FactName) : QString());
  edtGrpBinRefFact->SetTag(linkShown ? link : 0);
  chkGrpNewRow->SetChecked(g > 0 && DM()->GetObjIntVal(ClsGroup, g, GroupNewRow) != 0);
  chkGrpChildGroup->SetChecked(g > 0 && DM()->GetObjIntVal(ClsGroup, g, GroupOverlayChild) != 0);
  lbxCategories->Clear();
  if (g > 0) FillCategoryListBox(lbxCategories, ClsGroup, g);

  // The type list: the first three, all eight for a type fixed at creation.
  cmbGrpType->Items().Clear();
  for (int i = 0; i < (type > gtTab ? 8 : 3); ++i) cmbGrpType->Items().AddObject(QString::fromLatin1(TypeNames[i]), i + 1);
  cmbGrpType->SetItemIndex(IsGroupType(type) ? type - 1 : -1);

  FillPriorGroupList();
  ShowFactPage(type);
  ShowOverlayFactOrTabFact(type);
  FillMasterGroupList();
  FillClassList();
  ShowGroupValues();

  // Enabled states by the table of the group pages.
  TResizeGroup* preview = CurrentPreviewGroup();
  const bool overlayChild = preview && preview->OverlayChild;
  for (QWidget* w : std::initializer_list<QWidget*>{edtGrpDescription, cmbGrpClass, edtGrpCaption, cmbGrpPriorGroup,
                                                    lbxCategories})
    w->setEnabled(e);
  edtGrpName->setEnabled(true);
  cmbGrpType->setEnabled(e && type <= gtTab);
  cmbGrpTabFact->setEnabled(e && type == gtTab);
  cmbGrpOverlayGroupFact->setEnabled(e && type == gtGroupOverlay);
  chkGrpNewRow->setEnabled(e && !overlayChild);
  btnBinRefDlg->setEnabled(e && Ref(ClsGroup, g, GroupMaster) <= 0 && type != gtTabOverlay);
  cmbGrpMasterGroup->setEnabled(e && type != gtTree && type != gtAssocTree);
  if (type == gtTab) {
    chkGrpChildGroup->setEnabled(false);
  } else if (type == gtGroupOverlay || type == gtTabOverlay) {
    chkGrpChildGroup->setEnabled(false);
    chkGrpChildGroup->SetChecked(false);
  } else {
    chkGrpChildGroup->setEnabled(e);
  }

  // The class, tab fact and overlay group fact lists as text when the group is not editable.
  PickOnly(cmbGrpClass, e, NameOfClass(cls));
  const int tabFact = Ref(ClsTemplate, t, TplTabFact);
  PickOnly(cmbGrpTabFact, e, tabFact > 0 ? Str(ClsFact, tabFact, FactName) : QString());
  PickOnly(cmbGrpOverlayGroupFact, e, tabFact > 0 ? Str(ClsFact, tabFact, FactName) : QString());
  if (e) ShowTabAndOverlayFacts(cls, type);

  if (type == gtGrid) {
    TResizeGroup* grid = CurrentPreviewGroup();
    TRLayoutDataSet* set = grid ? grid->DataSet : nullptr;
    FillObjectTypeList(cmbDefaultObjType, set ? set->MasterClass : 0);
    const int assoc = set ? (set->AssocClassA > 0 ? set->AssocClassA : set->AssocClassB) : 0;
    FillObjectTypeList(cmbDefaultAssocdObjType, assoc);
    for (auto [combo, fact] : {std::pair{cmbDefaultObjType, 885}, {cmbDefaultAssocdObjType, 886}}) {
      const int stored = Ref(ClsGroup, g, fact);
      combo->SetItemIndex(combo->Items().Count() == 0 ? -1 : stored > 0 ? combo->Items().IndexOfObject(stored) : 0);
    }
    GridInsertFollows(false);
  }
  if (type == gtExternal) ShowUrlFact(cls);
  ShowGroupExtras(type);
  if (type == gtAssocTree) ShowAssocRoot();  // the root selected, its fact nodes listed
  else FillFactList();
}

// Tab fact for a Tab group (C's Text and Reference facts); Overlay Group Fact for a Group Overlay.
void TfrmLayoutBuilder::ShowTabAndOverlayFacts(int cls, int type) {
  const int stored = Ref(ClsTemplate, FCurTemplate, TplTabFact);
  cmbGrpTabFact->Items().Clear();
  cmbGrpOverlayGroupFact->Items().Clear();
  if (type == gtTab) {
    int cursor = 0, fact = 0;
    DM()->FactIterInit(cls, cursor);
    std::vector<std::pair<QString, int>> facts;
    while (DM()->FactIterNext(cls, cursor, fact)) {
      const int kind = DM()->GetObjIntVal(ClsFact, fact, FactType);
      if (!DM()->IsObsolete(ClsFact, fact) && (kind == fkText || kind == fkReference))
        facts.emplace_back(Str(ClsFact, fact, FactName), fact);
    }
    for (const auto& [name, key] : facts) cmbGrpTabFact->Items().AddObject(name, key);
    cmbGrpTabFact->SetItemIndex(stored > 0 ? cmbGrpTabFact->Items().IndexOfObject(stored) : -1);
    // A stored fact the list does not hold is written again from the list: null.
    if (stored > 0 && cmbGrpTabFact->ItemIndex() < 0) SetObjectText(TplTabFact, QString(), -1);
  } else if (type == gtGroupOverlay) {
    FillOverlayGroupFactList(cls);
    cmbGrpOverlayGroupFact->SetItemIndex(stored > 0 ? cmbGrpOverlayGroupFact->Items().IndexOfObject(stored) : -1);
    if (stored > 0 && cmbGrpOverlayGroupFact->ItemIndex() < 0) SetObjectText(999992, QString(), -1);
  } else if (stored > 0 && (type == gtPanel || type == gtGrid) && StartUpdate(ClsTemplate, FCurTemplate)) {
    SetObjectText(TplTabFact, QString(), -1);  // a Panel or Grid has no tab fact
  }
}

void TfrmLayoutBuilder::ShowOverlayFactOrTabFact(int type) {
  const bool overlay = type == gtGroupOverlay;
  lblOverlayGroupFact->setVisible(overlay);
  cmbGrpOverlayGroupFact->setVisible(overlay);
  lblTabFact->setVisible(!overlay);
  cmbGrpTabFact->setVisible(!overlay);
}

// The URL fact: C's Text facts and those of its association classes; null IFrame bits are written once.
void TfrmLayoutBuilder::ShowUrlFact(int cls) {
  FillFactComboOfType(cmbURLFact, cls, fkText);
  const int stored = Ref(ClsTemplate, FCurTemplate, TplUrlFact);
  cmbURLFact->SetItemIndex(stored > 0 ? cmbURLFact->Items().IndexOfObject(stored) : 0);
  if (!FGroupEditable) return;
  if (stored > 0 && cmbURLFact->ItemIndex() < 0 && StartUpdate(ClsTemplate, FCurTemplate))
    SetObjectText(TplUrlFact, QString(), 0);
  if (DM()->IsNull(ClsTemplate, FCurTemplate, 1472) && StartUpdate(ClsTemplate, FCurTemplate))
    SetObjectText(1472, QString(), IFrameBits());
}

void TfrmLayoutBuilder::FillFactComboOfType(TComboBox* combo, int cls, int factType) {
  combo->Items().Clear();
  combo->Items().AddObject(QString(), 0);
  if (cls <= 0) return;
  AddClassFactsOfType(combo, cls, factType);
  for (int attr : {ClassAssocA, ClassAssocB})
    if (const int assoc = AssocClass(cls, attr); assoc > 0) AddClassFactsOfType(combo, assoc, factType);
}

void TfrmLayoutBuilder::AddClassFactsOfType(TComboBox* combo, int cls, int factType) {
  DM()->LoadClassFacts(cls, false);
  const QString owner = NameOfClass(cls);
  int cursor = 0, fact = 0;
  DM()->FactIterInit(cls, cursor);
  while (DM()->FactIterNext(cls, cursor, fact))
    if (!DM()->ObjNotFound(ClsFact, fact) && DM()->GetObjIntVal(ClsFact, fact, FactType) == factType)
      combo->Items().AddObject(owner + QLatin1Char('.') + Str(ClsFact, fact, FactName), fact);
}

// ---- Lists

// An empty line (-1) first unless the group is an overlay child; then the groups it may follow, by their place.
void TfrmLayoutBuilder::FillPriorGroupList() {
  FlagScope echo(FDisplayEcho);
  QSignalBlocker quiet(cmbGrpPriorGroup);
  cmbGrpPriorGroup->Items().Clear();
  const std::vector<TResizeGroup*>& groups = FPanel->CurLayoutList();
  TResizeGroup* current = CurrentPreviewGroup();
  TResizeGroup* owner = current && current->OverlayChild ? FPanel->OwnerOverlay(current) : nullptr;
  const bool child = current && current->OverlayChild;
  if (!child) cmbGrpPriorGroup->Items().AddObject(QString(), -1);
  int chosen = current ? -1 : cmbGrpPriorGroup->Items().Count() - 1;
  bool before = true;
  for (int i = 0; i < int(groups.size()); ++i) {
    TResizeGroup* g = groups[i];
    if (g == current) {
      before = false;
      continue;
    }
    const bool offered = child ? (g == owner || (g->OverlayChild && owner && FPanel->OwnerOverlay(g) == owner))
                               : !g->OverlayChild;
    if (!offered) continue;
    cmbGrpPriorGroup->Items().AddObject(Str(ClsTemplate, g->GroupID, TplName), i);
    if (before || !current) chosen = cmbGrpPriorGroup->Items().Count() - 1;
  }
  if (!current) chosen = cmbGrpPriorGroup->Items().Count() - 1;
  cmbGrpPriorGroup->SetItemIndex(chosen < 0 && !child ? 0 : chosen);
}

// An empty line, then the Association Hierarchy Tree groups before the current group.
void TfrmLayoutBuilder::FillMasterGroupList() {
  QSignalBlocker quiet(cmbGrpMasterGroup);
  cmbGrpMasterGroup->Items().Clear();
  cmbGrpMasterGroup->Items().AddObject(QString(), 0);
  for (TResizeGroup* g : FPanel->CurLayoutList()) {
    if (g->GroupID == FCurTemplate) break;
    if (GroupTypeOf(g->GroupID) == gtAssocTree)
      cmbGrpMasterGroup->Items().AddObject(Str(ClsTemplate, g->GroupID, TplName), g->LayoutGroupKey);
  }
  const int master = Ref(ClsGroup, FCurGroup, GroupMaster);
  cmbGrpMasterGroup->SetItemIndex(master > 0 ? cmbGrpMasterGroup->Items().IndexOfObject(master) : 0);
}

// Without a master group the classes of the data sets; with one, the classes its tree reaches.
void TfrmLayoutBuilder::FillClassList() {
  QSignalBlocker quiet(cmbGrpClass);
  cmbGrpClass->Items().Clear();
  std::vector<int> classes;
  auto add = [&](int cls) {
    if (cls > 0 && std::find(classes.begin(), classes.end(), cls) == classes.end()) classes.push_back(cls);
  };
  const int master = Ref(ClsGroup, FCurGroup, GroupMaster);
  if (master > 0) {
    const int masterTemplate = Ref(ClsGroup, master, GroupTemplate);
    add(Ref(ClsTemplate, masterTemplate, TplClass));
    QList<int> nodes;
    DM()->BinRefGetKeys(ClsTemplate, masterTemplate, TplNodes, nodes, false);
    for (int node : nodes) {
      if (DM()->IsObsolete(ClsTreeNode, node) || DM()->GetObjIntVal(ClsTreeNode, node, NodeKind) != 1) continue;
      const int cls = Ref(ClsTreeNode, node, NodeClass);
      add(cls);
      add(AssocClass(cls, ClassAssocA));
      add(AssocClass(cls, ClassAssocB));
    }
    // And the classes the Reference Subset facts of these classes refer to.
    for (size_t i = 0, n = classes.size(); i < n; ++i) {
      DM()->LoadClassFacts(classes[i], false);
      int cursor = 0, fact = 0;
      DM()->FactIterInit(classes[i], cursor);
      while (DM()->FactIterNext(classes[i], cursor, fact))
        if (DM()->GetObjIntVal(ClsFact, fact, FactType) == fkRefSubset) add(Ref(ClsFact, fact, FactRefClass));
    }
  } else {
    classes = FDataSetClasses;
  }
  for (int cls : classes) cmbGrpClass->Items().AddObject(NameOfClass(cls), cls);
  cmbGrpClass->SetItemIndex(cmbGrpClass->Items().IndexOfObject(Ref(ClsTemplate, FCurTemplate, TplClass)));
}

// "<" the first 30 characters of the class's display name " Type>", then the objects of its type class.
void TfrmLayoutBuilder::FillObjectTypeList(TComboBox* combo, int cls) {
  QSignalBlocker quiet(combo);
  combo->Items().Clear();
  if (cls <= 0) return;
  combo->Items().AddObject(QLatin1Char('<') + Str(ClsClass, cls, 10002).left(30) + QStringLiteral(" Type>"), 0);
  const int typeFact = Ref(ClsClass, cls, 10008);
  const int typeClass = typeFact > 0 ? Ref(ClsFact, typeFact, FactRefClass) : 0;
  if (typeClass <= 0) return;
  DM()->LoadClass(typeClass);
  DM()->GetNames(typeClass);
  const int display = Ref(ClsClass, typeClass, 10015);
  int cursor = 0;
  DM()->ObjIterInit(typeClass, cursor);
  while (DM()->ObjIterNext(typeClass, cursor)) {
    QString text;
    if (display > 0) DM()->GetObjStrVal(typeClass, cursor, display, text);
    if (text.isEmpty()) DM()->GetObjectName(typeClass, cursor, text);
    combo->Items().AddObject(text, cursor);
  }
}

// The class's Reference facts to layout group templates, by name.
void TfrmLayoutBuilder::FillOverlayGroupFactList(int cls) {
  QSignalBlocker quiet(cmbGrpOverlayGroupFact);
  cmbGrpOverlayGroupFact->Items().Clear();
  std::vector<std::pair<QString, int>> facts;
  int cursor = 0, fact = 0;
  DM()->FactIterInit(cls, cursor);
  while (DM()->FactIterNext(cls, cursor, fact))
    if (DM()->GetObjIntVal(ClsFact, fact, FactType) == fkReference && Ref(ClsFact, fact, FactRefClass) == ClsTemplate)
      facts.emplace_back(Str(ClsFact, fact, FactName), fact);
  std::sort(facts.begin(), facts.end());
  for (const auto& [name, key] : facts) cmbGrpOverlayGroupFact->Items().AddObject(name, key);
}

// ---- The type of a group

void TfrmLayoutBuilder::SetGroupType(int type) {
  TraceScope trace("SetGroupType", {StaticClass(), this, 0});
  FlagScope displaying(FDisplaying);
  TResizeGroup* old = CurrentPreviewGroup();
  const bool newRow = old && old->NewRow;
  int place = -1;
  for (int i = 0; old && i < int(FPanel->CurLayoutList().size()); ++i)
    if (FPanel->CurLayoutList()[i] == old) place = i;
  if (old) {
    FPanel->RemoveGroup(FCurTemplate);
    MakeGroup(FCurGroup);
    if (TResizeGroup* made = CurrentPreviewGroup()) {
      if (place >= 0) FPanel->PlaceGroupAt(made, place);
      made->NewRow = newRow;
    }
    FPanel->Arrange();
    if (LinkGroup(FCurGroup, layout::NullInteger, false, false)) LinkGroup(FCurGroup, layout::NullInteger, true, false);
  }

  tsGrid->SetTabVisible(type == gtGrid);
  auto untickAndWrite = [&](TCheckBox* box, int fact) {
    if (!box->Checked()) return;
    box->SetChecked(false);
    SetObjectText(fact, QString(), 0);
  };
  chkUseFixedFont->setEnabled(type == gtGrid);
  if (type != gtGrid) untickAndWrite(chkUseFixedFont, TplFixedFont);
  tsTree->SetTabVisible(type == gtTree || type == gtAssocTree);
  const bool noChild = type == gtTab || type == gtGroupOverlay || type == gtTabOverlay;
  chkGrpChildGroup->setEnabled(!noChild);
  if (noChild) untickAndWrite(chkGrpChildGroup, GroupOverlayChild);

  auto clearAndWrite = [&](TComboBox* combo, int tag) {
    if (combo->ItemIndex() < 0) return;
    combo->SetItemIndex(-1);
    SetObjectText(tag, QString(), -1);
  };
  cmbGrpTabFact->setEnabled(type == gtTab);
  cmbGrpOverlayGroupFact->setEnabled(type == gtGroupOverlay);
  if (type == gtTab) {
    const int stored = Ref(ClsTemplate, FCurTemplate, TplTabFact);
    cmbGrpTabFact->SetItemIndex(stored > 0 ? cmbGrpTabFact->Items().IndexOfObject(stored) : -1);
    clearAndWrite(cmbGrpOverlayGroupFact, 999992);
  } else if (type == gtGroupOverlay) {
    clearAndWrite(cmbGrpTabFact, TplTabFact);
  } else {
    clearAndWrite(cmbGrpTabFact, TplTabFact);
    clearAndWrite(cmbGrpOverlayGroupFact, 999992);
  }
  const bool height = type == gtGrid || type == gtTree || type == gtAssocTree;
  lblGrpHeight->setEnabled(height);
  edtGrpHeight->setEnabled(height);
  if (!height && !edtGrpHeight->Text().isEmpty()) {
    edtGrpHeight->SetText(QStringLiteral("0"));
    SetObjectText(GroupHeight, QStringLiteral("0"), 0);
  }
  switch (type) {
    case gtPanel: case gtGrid: case gtTab: ShowCurrentFact(); break;
    case gtTree:
      CheckHierarchyFacts();
      ShowHierarchyFacts();
      break;
    case gtGroupOverlay: FillOverlayGroupFactList(Ref(ClsTemplate, FCurTemplate, TplClass)); break;
    case gtTabOverlay: break;
    case gtAssocTree: ShowAssocNodeDetails(); break;
    default: throw Exception(QStringLiteral("Invalid Group Type chosen."));
  }
}

// ---- The class of a group

bool TfrmLayoutBuilder::ChangeGroupClass(int cls, bool force) {
  TraceScope trace("ChangeGroupClass", {StaticClass(), this, 0});
  if (!force && cls == Ref(ClsTemplate, FCurTemplate, TplClass)) return true;
  const int type = GroupTypeOf(FCurTemplate);
  // With a master group the tree's classes are offered; without one the group's facts and data set must fit.
  if (Ref(ClsGroup, FCurGroup, GroupMaster) <= 0 && !(CanChangeClass(cls) && CanUnlinkForClass(cls))) return false;
  bool result = SetObjectText(TplClass, QString(), cls);
  if (result && type == gtAssocTree) result = CanEditLayoutFact(FCurLayoutFact, true);
  if (!result || !RelinkAfterClassChange()) return result;
  switch (type) {
    case gtTree: CheckHierarchyFacts(); break;
    case gtGroupOverlay: FillOverlayGroupFactList(cls); break;
    case gtAssocTree:
      ChangeAssocNodeClass(cls);
      if (FCurFact <= 0) FillAssocFactList(cls), FillAssocNodeCombos(FCurRootNode);
      break;
    default: FillFactList();
  }
  return result;
}
