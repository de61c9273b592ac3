// The layout builder's further group and fact page controls: the trigger
// lists (filled once per window), the hierarchy tree's role facts, the
// effective date fact, the navigation facts, the Tree page's drag and drop
// boxes, categories, the fact zoom, the group's reference subset through the
// subset dialog, the alignments the preview gives up when groups overlap,
// and the help contexts of the pages.
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>
#include <set>

#include "platform/rtl/Exception.h"
#include "src/comp/MoreStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/layout/LayoutDataSet.h"
#include "src/layout/ResizePanel.h"
#include "src/toolkit/BinRefDlg.h"
#include "src/toolkit/QvaCategories.h"
#include "src/toolkit/ToolHost.h"
#include "src/tools/layoutbuilder/LayoutBuilder.h"
#include "src/tools/layoutbuilder/LayoutBuilderFacts.h"

using namespace lbf;

namespace {

bool FactDefined(int key) { return key > 0 && !DM()->ObjNotFound(ClsFact, key); }
int SelectedObject(TComboBox* combo) {
  return combo->ItemIndex() >= 0 ? int(combo->Items().Objects(combo->ItemIndex())) : -1;
}

constexpr int ClsTrigger = 25, ClsCondition = 26, TriggerName = 250001, TriggerCondition = 250004,
              ConditionType = 260003, OnClientRequest = 12;
constexpr int IconClass = 70, FactParent = 20039, AssocCheckboxFact = 1461;
// Group (157) facts of these pages.
constexpr int GroupCheckboxTrigger = 5, GroupOnDisplay = 766, GroupOnceOnly = 767, GroupEntry = 768, GroupExit = 769,
              ObjectEntry = 770, ObjectExit = 771, GroupDateFact = 858, GroupDrag = 909, GroupAutoCommit = 910,
              GroupMultiSelect = 911, GroupOnDrop = 912, GroupDrop = 978, GroupAutoCommitView = 979,
              GroupHierNavigable = 1467;
// Layout fact (160) facts.
constexpr int LfEntryTrigger = 797, LfClickTrigger = 146, LfNavigable = 1463, LfNavFact = 1464;
// The hierarchy role lists carry these tags.
constexpr int RoleIcon = 999995, RoleText = 999996, RoleCheckbox = 999997, RoleNavigation = 999998;

// The role a fact plays in a hierarchy tree (the tag of its list), 0 for none.
int RoleOf(int fact) {
  switch (fact > 0 ? DM()->GetObjIntVal(ClsFact, fact, FactType) : 0) {
    case fkText: return RoleText;
    case fkBoolean: return RoleCheckbox;
    case fkReference: return Ref(ClsFact, fact, FactRefClass) == IconClass ? RoleIcon : RoleNavigation;
    default: return 0;
  }
}

// The stored key selected in a list; a key the list lacks selects nothing.
void SelectKey(TComboBox* combo, int key) {
  QSignalBlocker quiet(combo);
  combo->SetItemIndex(combo->Items().IndexOfObject(key));
}

TComboBox* Combo(QWidget* page, const char* name, int tag) {
  auto* c = new TComboBox(page);
  c->setObjectName(QLatin1String(name));
  c->SetTag(tag);
  c->SetStyle(csDropDownList);
  return c;
}
TCheckBox* Box(QWidget* page, const char* name, const char* caption, int tag) {
  auto* b = new TCheckBox(page);
  b->setObjectName(QLatin1String(name));
  b->setText(QString::fromLatin1(caption));
  b->SetTag(tag);
  return b;
}
TLabel* Label(QWidget* page, const char* caption, const char* name = nullptr) {
  auto* l = new TLabel(page);
  l->setText(QString::fromLatin1(caption));
  if (name) l->setObjectName(QLatin1String(name));
  return l;
}
TTabSheet* Page(TPageControl* pages, const char* name, const char* caption) {
  auto* sheet = new TTabSheet(pages);
  sheet->setObjectName(QLatin1String(name));
  sheet->SetCaption(QString::fromLatin1(caption));
  sheet->SetPageControl(pages);
  return sheet;
}

}  // namespace

// ---- The controls

void TfrmLayoutBuilder::BuildExtraPageControls() {
  // Triggers
  auto* triggers = new QGridLayout(tsTriggers);
  cmbGroupGroupTrigEntry = Combo(tsTriggers, "cmbGroupGroupTrigEntry", GroupEntry);
  cmbGroupGroupTrigExit = Combo(tsTriggers, "cmbGroupGroupTrigExit", GroupExit);
  cmbGroupObjectTrigEntry = Combo(tsTriggers, "cmbGroupObjectTrigEntry", ObjectEntry);
  cmbGroupObjectTrigExit = Combo(tsTriggers, "cmbGroupObjectTrigExit", ObjectExit);
  cmbGroupOnDisplayTrig = Combo(tsTriggers, "cmbGroupOnDisplayTrig", GroupOnDisplay);
  chkGrpOnceOnly = Box(tsTriggers, "chkGrpOnceOnly", "Once Only", GroupOnceOnly);
  int row = 0;
  const std::pair<const char*, TComboBox*> triggerRows[] = {{"Group Entry Trigger", cmbGroupGroupTrigEntry},
                                                            {"Group Exit Trigger", cmbGroupGroupTrigExit},
                                                            {"Object Entry Trigger", cmbGroupObjectTrigEntry},
                                                            {"Object Exit Trigger", cmbGroupObjectTrigExit},
                                                            {"On Display Trigger", cmbGroupOnDisplayTrig}};
  for (auto [caption, combo] : triggerRows) triggers->addWidget(Label(tsTriggers, caption), row, 0), triggers->addWidget(combo, row++, 1);
  triggers->addWidget(chkGrpOnceOnly, row++, 1);
  triggers->setRowStretch(row, 1);

  // Tree: the check box trigger and the drag and drop boxes (their radio buttons apart from the expansion's).
  auto* tree = static_cast<QGridLayout*>(tsTree->layout());
  row = tree->rowCount();
  tree->setRowStretch(row - 1, 0);
  cmbCheckBoxTrigger = Combo(tsTree, "cmbCheckBoxTrigger", GroupCheckboxTrigger);
  tree->addWidget(Label(tsTree, "Checkbox Trigger"), row, 0), tree->addWidget(cmbCheckBoxTrigger, row++, 1);
  auto* dragBox = new QGroupBox(QStringLiteral("Drag and Drop"), tsTree);
  auto* drag = new QGridLayout(dragBox);
  cbxDrag = Box(dragBox, "cbxDrag", "Allow Drag", GroupDrag);
  cbxMultiSelect = Box(dragBox, "cbxMultiSelect", "Allow Multiple Selection", GroupMultiSelect);
  cbxDrop = Box(dragBox, "cbxDrop", "Allow Drop", GroupDrop);
  cbxAutoCommit = Box(dragBox, "cbxAutoCommit", "Auto-commit On Drop", GroupAutoCommit);
  rbAutoCommitAlways = new TRadioButton(dragBox);
  rbAutoCommitAlways->setObjectName(QStringLiteral("rbAutoCommitAlways"));
  rbAutoCommitAlways->setText(QStringLiteral("Always"));
  rbAutoCommitAlways->SetTag(GroupAutoCommit);
  rbAutoCommitView = new TRadioButton(dragBox);
  rbAutoCommitView->setObjectName(QStringLiteral("rbAutoCommitView"));
  rbAutoCommitView->setText(QStringLiteral("Only between Views"));
  rbAutoCommitView->SetTag(GroupAutoCommitView);
  lblOnDrop = Label(dragBox, "OnDrop Trigger", "lblOnDrop");
  cmbFactTrigOnDrop = Combo(dragBox, "cmbFactTrigOnDrop", GroupOnDrop);
  drag->addWidget(cbxDrag, 0, 0), drag->addWidget(cbxMultiSelect, 0, 1);
  drag->addWidget(cbxDrop, 1, 0), drag->addWidget(cbxAutoCommit, 1, 1);
  drag->addWidget(rbAutoCommitAlways, 2, 1), drag->addWidget(rbAutoCommitView, 3, 1);
  drag->addWidget(lblOnDrop, 4, 0), drag->addWidget(cmbFactTrigOnDrop, 4, 1);
  tree->addWidget(dragBox, row++, 0, 1, 2);
  tree->setRowStretch(row, 1);

  // Extra Details: the effective date fact and the categories button.
  auto* extra = static_cast<QGridLayout*>(tsExtraDetails->layout());
  row = extra->rowCount();
  extra->setRowStretch(row - 1, 0);
  lblEffDateFact = Label(tsExtraDetails, "Effective Date Fact", "lblEffDateFact");
  cmbEffDateFact = Combo(tsExtraDetails, "cmbEffDateFact", GroupDateFact);
  extra->addWidget(lblEffDateFact, row, 0), extra->addWidget(cmbEffDateFact, row++, 1);
  btnCategories = new TButton(tsExtraDetails);
  btnCategories->setObjectName(QStringLiteral("btnCategories"));
  btnCategories->SetCaption(QStringLiteral("Edit categories"));
  btnCategories->OnClick = [this](QObject*) { btnCategoriesClick(); };
  extra->addWidget(btnCategories, row++, 1);
  extra->setRowStretch(row, 1);

  // The hierarchy tree's role facts: a page of the fact pages.
  tbsHierarchyFacts = Page(pgcFacts, "tbsHierarchyFacts", "Hierarchy Facts");
  auto* roles = new QGridLayout(tbsHierarchyFacts);
  cmbHierarchyNodeText = Combo(tbsHierarchyFacts, "cmbHierarchyNodeText", RoleText);
  cmbHierarchyNodeIcon = Combo(tbsHierarchyFacts, "cmbHierarchyNodeIcon", RoleIcon);
  cmbHierarchyNodeCheckbox = Combo(tbsHierarchyFacts, "cmbHierarchyNodeCheckbox", RoleCheckbox);
  cmbHierarchyNavFacts = Combo(tbsHierarchyFacts, "cmbHierarchyNavFacts", RoleNavigation);
  chkHierarchyNavigable = Box(tbsHierarchyFacts, "chkHierarchyNavigable", "Navigable?", GroupHierNavigable);
  lblHierarchyNodeCheckbox = Label(tbsHierarchyFacts, "Node Checkbox", "lblHierarchyNodeCheckbox");
  roles->addWidget(Label(tbsHierarchyFacts, "Node Text"), 0, 0), roles->addWidget(cmbHierarchyNodeText, 0, 1);
  roles->addWidget(Label(tbsHierarchyFacts, "Node Icon"), 1, 0), roles->addWidget(cmbHierarchyNodeIcon, 1, 1);
  roles->addWidget(lblHierarchyNodeCheckbox, 2, 0), roles->addWidget(cmbHierarchyNodeCheckbox, 2, 1);
  roles->addWidget(chkHierarchyNavigable, 3, 1);
  roles->addWidget(Label(tbsHierarchyFacts, "Navigation Fact"), 4, 0), roles->addWidget(cmbHierarchyNavFacts, 4, 1);
  roles->setRowStretch(5, 1);

  // The fact's triggers and navigation.
  tbsFactTriggers = Page(pgcFact, "tbsFactTriggers", "Triggers");
  auto* factTriggers = new QGridLayout(tbsFactTriggers);
  cmbFactTrigEntry = Combo(tbsFactTriggers, "cmbFactTrigEntry", LfEntryTrigger);
  cmbFactTrigExit = Combo(tbsFactTriggers, "cmbFactTrigExit", LfExitTrigger);
  cmbFactTrigClick = Combo(tbsFactTriggers, "cmbFactTrigClick", LfClickTrigger);
  factTriggers->addWidget(Label(tbsFactTriggers, "Entry Trigger"), 0, 0), factTriggers->addWidget(cmbFactTrigEntry, 0, 1);
  factTriggers->addWidget(Label(tbsFactTriggers, "Exit Trigger"), 1, 0), factTriggers->addWidget(cmbFactTrigExit, 1, 1);
  factTriggers->addWidget(Label(tbsFactTriggers, "Click Trigger"), 2, 0), factTriggers->addWidget(cmbFactTrigClick, 2, 1);
  factTriggers->setRowStretch(3, 1);
  tbsFactNavigation = Page(pgcFact, "tbsFactNavigation", "Navigation");
  auto* navigation = new QGridLayout(tbsFactNavigation);
  chkFactNavigable = Box(tbsFactNavigation, "chkFactNavigable", "Navigable", LfNavigable);
  cmbFactNavFacts = Combo(tbsFactNavigation, "cmbFactNavFacts", LfNavFact);
  navigation->addWidget(chkFactNavigable, 0, 1);
  navigation->addWidget(Label(tbsFactNavigation, "Navigation Fact"), 1, 0), navigation->addWidget(cmbFactNavFacts, 1, 1);
  navigation->setRowStretch(2, 1);
  btnFactZoom = new TButton(tbsFactDetails);
  btnFactZoom->setObjectName(QStringLiteral("btnFactZoom"));
  btnFactZoom->SetCaption(QStringLiteral("..."));
  btnFactZoom->setMaximumWidth(32);
  btnFactZoom->OnClick = [this](QObject*) { btnFactZoomClick(); };
  static_cast<QGridLayout*>(tbsFactDetails->layout())->addWidget(btnFactZoom, 0, 2);

  for (TComboBox* c : {cmbGroupGroupTrigEntry, cmbGroupGroupTrigExit, cmbGroupObjectTrigEntry, cmbGroupObjectTrigExit,
                       cmbCheckBoxTrigger, cmbGroupOnDisplayTrig, cmbFactTrigOnDrop, cmbFactTrigEntry, cmbFactTrigExit,
                       cmbFactTrigClick})
    c->SetSorted(true);
  btnBinRefDlg->OnClick = [this](QObject*) { btnBinRefDlgClick(); };
  pgcGroup->OnChange = [this](QObject*) { pgcGroupChange(); };
  pgcFact->OnChange = [this](QObject*) { pgcFactChange(); };
}

// ---- Help contexts of the pages

void TfrmLayoutBuilder::pgcGroupChange() {
  ShowGroupDetails();
  const TTabSheet* page = pgcGroup->ActivePage();
  pgcGroup->HelpContext = page == tsDetails        ? 10065
                          : page == tsExtraDetails ? 10066
                          : page == tsTriggers     ? 10067
                          : page == tsTree         ? 10068
                                                   : 10069;
}

void TfrmLayoutBuilder::pgcFactChange() {
  ShowCurrentFact();
  const TTabSheet* page = pgcFact->ActivePage();
  pgcFact->HelpContext = page == tbsFactColour ? 10073 : page == tbsFactTriggers ? 10072 : 10071;
}

// ---- The group display's steps for these controls

void TfrmLayoutBuilder::ShowGroupExtras(int type) {
  const int g = FCurGroup;
  const bool e = FGroupEditable;
  auto stored = [&](int fact) { return g > 0 && DM()->GetObjIntVal(ClsGroup, g, fact) != 0; };
  cbxDrag->SetChecked(stored(GroupDrag));
  cbxDrop->SetChecked(stored(GroupDrop));
  rbAutoCommitAlways->SetChecked(false);
  rbAutoCommitView->SetChecked(false);
  if (stored(GroupAutoCommit)) rbAutoCommitAlways->SetChecked(true);
  else if (stored(GroupAutoCommitView)) rbAutoCommitView->SetChecked(true);
  cbxAutoCommit->SetChecked(rbAutoCommitAlways->Checked() || rbAutoCommitView->Checked());
  cbxMultiSelect->SetChecked(stored(GroupMultiSelect));
  chkHierarchyNavigable->SetChecked(stored(GroupHierNavigable));

  // The trigger lists show no selection until they are selected below.
  for (TComboBox* c : {cmbGroupGroupTrigEntry, cmbGroupGroupTrigExit, cmbGroupObjectTrigEntry, cmbGroupObjectTrigExit,
                       cmbCheckBoxTrigger, cmbGroupOnDisplayTrig, cmbFactTrigOnDrop})
    SelectKey(c, -1);
  chkGrpOnceOnly->SetChecked(false);

  const bool objectTriggers = type == gtGrid || type == gtTree || type == gtAssocTree;
  for (QWidget* w : {static_cast<QWidget*>(cmbGroupGroupTrigEntry), static_cast<QWidget*>(cmbGroupGroupTrigExit),
                     static_cast<QWidget*>(chkHierarchyNavigable), static_cast<QWidget*>(btnCategories)})
    w->setEnabled(e);
  cmbGroupObjectTrigEntry->setEnabled(e && objectTriggers);
  cmbGroupObjectTrigExit->setEnabled(e && objectTriggers);
  cmbCheckBoxTrigger->setEnabled(type == gtTree ? e : type == gtAssocTree);
  cmbGroupOnDisplayTrig->setEnabled(false);
  chkGrpOnceOnly->setEnabled(false);
  for (QWidget* w : {static_cast<QWidget*>(cbxDrag), static_cast<QWidget*>(cbxDrop), static_cast<QWidget*>(cbxAutoCommit),
                     static_cast<QWidget*>(rbAutoCommitAlways), static_cast<QWidget*>(rbAutoCommitView),
                     static_cast<QWidget*>(cbxMultiSelect), static_cast<QWidget*>(cmbFactTrigOnDrop),
                     static_cast<QWidget*>(lblOnDrop)})
    w->setEnabled(false);
  for (TComboBox* c : {cmbHierarchyNodeIcon, cmbHierarchyNodeText, cmbHierarchyNodeCheckbox, cmbHierarchyNavFacts})
    c->setEnabled(type == gtTree && e);

  if (type == gtTree) {
    CheckHierarchyFacts();
    ShowHierarchyFacts();
  }
  if (type == gtTree || type == gtAssocTree) UpdateDragDropControls();
  if (type != gtExternal && e) {
    FillTriggerCombos();
    ShowGroupTriggers();
    ShowObjectTriggers(type);
    // An overlay child may show a trigger when it is displayed.
    cmbGroupOnDisplayTrig->setEnabled(chkGrpChildGroup->Checked() && cmbGroupOnDisplayTrig->Items().Count() > 1);
    ShowOnDisplayTrigger();
    ShowOnDropTrigger();
  }
  ShowEffectiveDateFact(type);
  if (type >= gtPanel && type <= gtTab) FillNavigationFactList(Ref(ClsTemplate, FCurTemplate, TplClass), cmbFactNavFacts);
}

// ---- Triggers

// Once per window: the client-request triggers, each in all ten lists. Without one
// found the lists are filled again on the next display.
void TfrmLayoutBuilder::FillTriggerCombos() {
  if (FTriggerListsFilled) return;
  TraceScope trace("FillTriggerCombos", {StaticClass(), this, 0});
  FlagScope filling(FFillingCombos);
  const std::vector<TComboBox*> combos = {cmbGroupGroupTrigEntry, cmbGroupGroupTrigExit, cmbGroupObjectTrigEntry,
                                          cmbGroupObjectTrigExit, cmbCheckBoxTrigger,     cmbGroupOnDisplayTrig,
                                          cmbFactTrigOnDrop,      cmbFactTrigEntry,       cmbFactTrigExit,
                                          cmbFactTrigClick};
  struct Quiet {
    const std::vector<TComboBox*>& Combos;
    explicit Quiet(const std::vector<TComboBox*>& c) : Combos(c) {
      for (TComboBox* combo : Combos) combo->blockSignals(true);
    }
    ~Quiet() {
      for (TComboBox* combo : Combos) combo->blockSignals(false);
    }
  } quiet(combos);
  for (TComboBox* c : combos) {
    c->Items().Clear();
    c->Items().AddObject(QString(), 0);
  }
  DM()->GetNames(ClsTrigger);
  int t = 0;
  DM()->ObjIterInit(ClsTrigger, t);
  while (DM()->ObjIterNext(ClsTrigger, t)) {
    if (DM()->IsObsolete(ClsTrigger, t)) continue;
    if (!DM()->IsFull(ClsTrigger, t)) DM()->GetFullObject(ClsTrigger, t, false, false);
    const int condition = Ref(ClsTrigger, t, TriggerCondition);
    if (condition < 1) throw Exception(QStringLiteral("Error retrieving trigger condition."));
    if (!DM()->IsFull(ClsCondition, condition)) DM()->GetFullObject(ClsCondition, condition, false, false);
    if (DM()->GetObjIntVal(ClsCondition, condition, ConditionType) != OnClientRequest) continue;
    const QString name = Str(ClsTrigger, t, TriggerName);
    for (TComboBox* c : combos) c->Items().AddObject(name, t);
    FTriggerListsFilled = true;
  }
  if (FCurGroup > 0) {
    // An exit trigger only beside an entry trigger.
    cmbGroupGroupTrigEntry->setEnabled(cmbGroupGroupTrigEntry->isEnabled() && cmbGroupGroupTrigEntry->Items().Count() > 1);
    cmbGroupGroupTrigExit->setEnabled(cmbGroupGroupTrigEntry->isEnabled() && cmbGroupGroupTrigExit->Items().Count() > 1);
    cmbGroupObjectTrigEntry->setEnabled(cmbGroupObjectTrigEntry->isEnabled() && cmbGroupObjectTrigEntry->Items().Count() > 1);
    cmbGroupObjectTrigExit->setEnabled(cmbGroupObjectTrigEntry->isEnabled() && cmbGroupObjectTrigExit->Items().Count() > 1);
    cmbGroupOnDisplayTrig->setEnabled(cmbGroupOnDisplayTrig->isEnabled() && cmbGroupOnDisplayTrig->Items().Count() > 1);
    chkGrpOnceOnly->setEnabled(false);
  }
}

void TfrmLayoutBuilder::ShowGroupTriggers() {
  for (auto [combo, fact] : {std::pair{cmbGroupGroupTrigEntry, GroupEntry}, {cmbGroupGroupTrigExit, GroupExit}})
    if (const int trigger = Ref(ClsGroup, FCurGroup, fact); trigger > 0) SelectKey(combo, trigger);
}

void TfrmLayoutBuilder::ShowObjectTriggers(int type) {
  if (type != gtGrid && type != gtTree && type != gtAssocTree) return;
  for (auto [combo, fact] : {std::pair{cmbGroupObjectTrigEntry, ObjectEntry}, {cmbGroupObjectTrigExit, ObjectExit},
                             {cmbCheckBoxTrigger, GroupCheckboxTrigger}})
    if (const int trigger = Ref(ClsGroup, FCurGroup, fact); trigger > 0) SelectKey(combo, trigger);
}

void TfrmLayoutBuilder::ShowOnDropTrigger() {
  if (const int trigger = Ref(ClsGroup, FCurGroup, GroupOnDrop); trigger > 0) SelectKey(cmbFactTrigOnDrop, trigger);
}

void TfrmLayoutBuilder::ShowOnDisplayTrigger() {
  if (cmbGrpOverlayGroupFact->ItemIndex() == 0 || !chkGrpChildGroup->Checked()) return;
  const int trigger = Ref(ClsGroup, FCurGroup, GroupOnDisplay);
  if (trigger > 0 && cmbGroupOnDisplayTrig->isEnabled()) {
    SelectKey(cmbGroupOnDisplayTrig, trigger);
    ShowOnceOnly();
  } else {
    SelectKey(cmbGroupOnDisplayTrig, 0);
    chkGrpOnceOnly->setEnabled(false);
  }
}

void TfrmLayoutBuilder::ShowOnceOnly() {
  QSignalBlocker quiet(chkGrpOnceOnly);
  chkGrpOnceOnly->SetChecked(FCurGroup > 0 && DM()->GetObjIntVal(ClsGroup, FCurGroup, GroupOnceOnly) != 0);
  chkGrpOnceOnly->setEnabled(true);
}

void TfrmLayoutBuilder::ShowFactTriggers() {
  const int lf = FCurLayoutFact;
  if (const int entry = Ref(ClsLayoutFact, lf, LfEntryTrigger); entry > 0) SelectKey(cmbFactTrigEntry, entry);
  if (const int exit = Ref(ClsLayoutFact, lf, LfExitTrigger); exit != 0) SelectKey(cmbFactTrigExit, exit);
  if (const int click = Ref(ClsLayoutFact, lf, LfClickTrigger); click != 0) SelectKey(cmbFactTrigClick, click);
}

// ---- The fact page's triggers and navigation

void TfrmLayoutBuilder::ShowFactExtras(int lf, bool shown, bool editable) {
  const int factType = FCurFact > 0 ? DM()->GetObjIntVal(ClsFact, FCurFact, FactType) : -1;
  chkFactNavigable->SetChecked(shown && DM()->GetObjIntVal(ClsLayoutFact, lf, LfNavigable) == 1);
  const int navigation = shown ? Ref(ClsLayoutFact, lf, LfNavFact) : 0;
  SelectKey(cmbFactNavFacts, navigation > 0 ? navigation : -1);
  for (TComboBox* c : {cmbFactTrigEntry, cmbFactTrigExit, cmbFactTrigClick}) SelectKey(c, -1);

  chkFactNavigable->setEnabled(editable);
  cmbFactNavFacts->setEnabled(editable && chkFactNavigable->Checked());
  chkHierarchyNavigable->setEnabled(editable);
  cmbHierarchyNavFacts->setEnabled(editable && chkHierarchyNavigable->Checked());
  if (FCurGroup > 0) {
    cmbFactTrigEntry->setEnabled(editable && cmbFactTrigEntry->Items().Count() > 1);
    cmbFactTrigExit->setEnabled(editable && cmbFactTrigExit->Items().Count() > 1);
    cmbFactTrigClick->setEnabled(editable && cmbFactTrigClick->Items().Count() >= 2 && factType == fkImage);
    if (shown) ShowFactTriggers();
  }
  // A server without check box facts on association nodes has no hierarchy check box either.
  if (!FactDefined(AssocCheckboxFact)) {
    cmbHierarchyNodeCheckbox->setEnabled(false);
    cmbHierarchyNodeCheckbox->setVisible(false);
    lblHierarchyNodeCheckbox->setVisible(false);
  }
}

// The class's Reference facts, and its association classes', to classes a view shows.
void TfrmLayoutBuilder::FillNavigationFactList(int cls, TComboBox* combo) {
  QSignalBlocker quiet(combo);
  combo->Items().Clear();
  combo->Items().AddObject(QString(), 0);
  if (cls <= 0) return;
  for (int c : {cls, AssocClass(cls, ClassAssocA), AssocClass(cls, ClassAssocB)}) {
    if (c <= 0) continue;
    DM()->LoadClassFacts(c, false);
    const QString owner = NameOfClass(c);
    int cursor = 0, fact = 0;
    DM()->FactIterInit(c, cursor);
    while (DM()->FactIterNext(c, cursor, fact)) {
      if (DM()->IsObsolete(ClsFact, fact) || DM()->GetObjIntVal(ClsFact, fact, FactType) != fkReference) continue;
      const int target = Ref(ClsFact, fact, FactRefClass);
      if (std::find(FViewClasses.begin(), FViewClasses.end(), target) != FViewClasses.end())
        combo->Items().AddObject(owner + QLatin1Char('.') + Str(ClsFact, fact, FactName), fact);
    }
  }
}

// ---- The hierarchy tree's role facts: at most one layout fact per role

void TfrmLayoutBuilder::FillHierarchyFactCombos() {
  FlagScope filling(FFillingCombos);
  const std::pair<int, TComboBox*> lists[] = {{RoleText, cmbHierarchyNodeText},
                                              {RoleIcon, cmbHierarchyNodeIcon},
                                              {RoleCheckbox, cmbHierarchyNodeCheckbox},
                                              {RoleNavigation, cmbHierarchyNavFacts}};
  for (auto [role, combo] : lists) {
    QSignalBlocker quiet(combo);
    combo->Items().Clear();
    combo->Items().AddObject(QString(), 0);
    combo->SetItemIndex(0);
  }
  const int cls = Ref(ClsTemplate, FCurTemplate, TplClass);
  if (cls <= 0) return;
  DM()->LoadClassFacts(cls, false);
  int cursor = 0, fact = 0;
  DM()->FactIterInit(cls, cursor);
  while (DM()->FactIterNext(cls, cursor, fact)) {
    if (DM()->IsObsolete(ClsFact, fact)) continue;
    const int role = RoleOf(fact);
    // A navigation fact leads to a class that a view shows.
    if (role == RoleNavigation && std::find(FViewClasses.begin(), FViewClasses.end(),
                                            Ref(ClsFact, fact, FactRefClass)) == FViewClasses.end())
      continue;
    for (auto [listRole, combo] : lists)
      if (listRole == role) {
        QSignalBlocker quiet(combo);
        combo->Items().AddObject(Str(ClsFact, fact, FactName), fact);
      }
  }
}

void TfrmLayoutBuilder::CheckHierarchyFacts() {
  FillHierarchyFactCombos();
  QList<int> keys;
  DM()->BinRefGetKeys(ClsTemplate, FCurTemplate, TplFacts, keys, false);
  std::set<int> kept;
  bool dropped = false;
  for (int lf : keys) {
    if (DM()->ObjNotFound(ClsLayoutFact, lf) || DM()->IsObsolete(ClsLayoutFact, lf)) continue;
    const int role = RoleOf(Ref(ClsLayoutFact, lf, LfFact));
    if (role != 0 && kept.insert(role).second) continue;
    // Asked without the redisplay of a refused guard: this runs within the display.
    if (StartUpdate(ClsLayout, FLayoutKey) && StartUpdate(ClsLayoutFact, lf)) {
      DropRoleFact(lf);
      dropped = true;
    }
  }
  if (dropped) {
    LoadTemplateFacts(false, 0);
    SortShown(ClsLayoutFact);
  }
  const bool placed = FCurGroup > 0;
  for (QWidget* w : {static_cast<QWidget*>(cmbHierarchyNodeIcon), static_cast<QWidget*>(cmbHierarchyNodeText),
                     static_cast<QWidget*>(cmbCheckBoxTrigger), static_cast<QWidget*>(cmbHierarchyNodeCheckbox),
                     static_cast<QWidget*>(cmbHierarchyNavFacts), static_cast<QWidget*>(chkHierarchyNavigable)})
    w->setEnabled(placed);
}

void TfrmLayoutBuilder::ShowHierarchyFacts() {
  const std::pair<int, TComboBox*> lists[] = {{RoleText, cmbHierarchyNodeText},
                                              {RoleIcon, cmbHierarchyNodeIcon},
                                              {RoleCheckbox, cmbHierarchyNodeCheckbox},
                                              {RoleNavigation, cmbHierarchyNavFacts}};
  QList<int> keys;
  DM()->BinRefGetKeys(ClsTemplate, FCurTemplate, TplFacts, keys, false);
  for (int lf : keys) {
    if (DM()->ObjNotFound(ClsLayoutFact, lf) || DM()->IsObsolete(ClsLayoutFact, lf)) continue;
    const int fact = Ref(ClsLayoutFact, lf, LfFact);
    for (auto [role, combo] : lists)
      if (role == RoleOf(fact)) SelectKey(combo, fact);
  }
}

// A role list's choice: the template's layout fact of that role shows the fact,
// goes for the empty line, or is added when there is none.
void TfrmLayoutBuilder::SetHierarchyRoleFact(int fact, int tag) {
  if (FFillingCombos || (fact != 0 && !FactDefined(fact))) return;
  TraceScope trace("SetHierarchyRoleFact", {StaticClass(), this, 0});
  const int t = FCurTemplate;
  int found = 0;
  QList<int> keys;
  DM()->BinRefGetKeys(ClsTemplate, t, TplFacts, keys, false);
  for (int lf : keys)
    if (!found && !DM()->ObjNotFound(ClsLayoutFact, lf) && !DM()->IsObsolete(ClsLayoutFact, lf) &&
        RoleOf(Ref(ClsLayoutFact, lf, LfFact)) == tag)
      found = lf;
  if (found > 0) {
    if (!CanEditLayoutFact(found, false)) return;  // refused: the stored role fact stays
    if (fact > 0) {
      const int old = Ref(ClsLayoutFact, found, LfFact);
      if (old == fact || !DM()->SetObjVal(ClsLayoutFact, found, LfFact, fact, {})) return;
      FPanel->RemoveControl(t, old, -1);
      if (std::unique_ptr<TRControl> cell = MakeCell(found, t); cell && cell->Control()) FPanel->AddControl(t, std::move(cell), -1);
      if (FCurFact == old) FCurFact = fact;
    } else {
      DropRoleFact(found);
    }
    LoadTemplateFacts(false, 0);
    SortShown(ClsLayoutFact);
    FPanel->DisplayLayout(FLayoutKey);
    FillFactList();
    return;
  }
  TComboBox* combo = tag == RoleText ? cmbHierarchyNodeText : tag == RoleIcon ? cmbHierarchyNodeIcon
                     : tag == RoleCheckbox                ? cmbHierarchyNodeCheckbox
                                                          : cmbHierarchyNavFacts;
  if (combo->ItemIndex() >= 0 && FactDefined(fact)) AddLayoutFact(fact, -1);
}

// Out of the template: deleted when made here, else made obsolete; the preview loses its cell.
void TfrmLayoutBuilder::DropRoleFact(int lf) {
  const int fact = Ref(ClsLayoutFact, lf, LfFact);
  if (!RemoveObject(ClsLayoutFact, lf)) return;
  DM()->BinRefDeleteKey(ClsTemplate, FCurTemplate, TplFacts, lf);
  std::erase_if(FFactList, [lf](const auto& e) { return e->Key == lf; });
  if (FCurLayoutFact == lf) FCurFact = FCurLayoutFact = 0;
  if (FPanel) FPanel->RemoveControl(FCurTemplate, fact, -1);
}

// ---- Effective date fact

void TfrmLayoutBuilder::ShowEffectiveDateFact(int type) {
  QSignalBlocker quiet(cmbEffDateFact);
  if (type >= gtTree && type <= gtAssocTree) {
    lblEffDateFact->setEnabled(false);
    cmbEffDateFact->setEnabled(false);
    cmbEffDateFact->SetItemIndex(-1);
    return;
  }
  const int master = Ref(ClsGroup, FCurGroup, GroupMaster);
  const int cls = master > 0 ? Ref(ClsTemplate, Ref(ClsGroup, master, GroupTemplate), TplClass)
                             : Ref(ClsFact, Ref(ClsGroup, FCurGroup, GroupLinkFact), FactOwner);
  lblEffDateFact->setEnabled(true);
  FillFactComboOfType(cmbEffDateFact, cls, fkDateTime);
  cmbEffDateFact->setEnabled(FCurGroup > 0 && cmbEffDateFact->Items().Count() > 1);
  const int stored = Ref(ClsGroup, FCurGroup, GroupDateFact);
  cmbEffDateFact->SetItemIndex(stored > 0 ? cmbEffDateFact->Items().IndexOfObject(stored) : -1);
}

// ---- Drag and drop boxes

void TfrmLayoutBuilder::UpdateDragDropControls() {
  cbxDrag->setEnabled(true);
  cbxDrop->setEnabled(true);
  cbxAutoCommit->setEnabled(cbxDrop->Checked());
  const bool autoCommit = cbxAutoCommit->Checked() && cbxAutoCommit->isEnabled();
  rbAutoCommitAlways->setEnabled(autoCommit);
  rbAutoCommitView->setEnabled(autoCommit);
  cbxMultiSelect->setEnabled(cbxDrag->Checked());
  lblOnDrop->setEnabled(cbxDrop->Checked());
  cmbFactTrigOnDrop->setEnabled(cbxDrop->Checked());
}

// ---- Writes of these controls (the rest of DataChangeControl's table)

bool TfrmLayoutBuilder::WriteExtraControl(QObject* control, int tag, bool& finished) {
  auto* box = dynamic_cast<TCheckBox*>(control);
  auto* combo = dynamic_cast<TComboBox*>(control);
  const int ticked = box && box->Checked() ? 1 : 0;
  auto g1 = [&] { return FCurGroup > 0 && CanEditGroup(FCurGroup, true); };
  // Unticks a box without its own write and writes the fact.
  auto untick = [&](TCheckBox* b, int fact) {
    QSignalBlocker quiet(b);
    b->SetChecked(false);
    SetObjectText(fact, QString(), 0);
  };
  finished = false;
  switch (tag) {
    case GroupOnDisplay: {
      if (!combo || combo->ItemIndex() < 0) return finished = true;
      if (!g1()) return false;
      const int trigger = SelectedObject(combo);
      if (!SetObjectText(tag, QString(), trigger)) return false;
      if (trigger < 1) {
        if (chkGrpOnceOnly->Checked()) untick(chkGrpOnceOnly, GroupOnceOnly);
        chkGrpOnceOnly->setEnabled(false);
      } else {
        ShowOnceOnly();
      }
      return true;
    }
    case LfEntryTrigger: case LfExitTrigger: case LfClickTrigger:
      if (!combo || combo->ItemIndex() < 0) return finished = true;
      if (FCurLayoutFact <= 0 || !CanEditLayoutFact(FCurLayoutFact, false)) return false;
      return SetObjectText(tag, QString(), SelectedObject(combo));
    case GroupDrag: case GroupDrop: {
      UpdateDragDropControls();
      if (!g1() || !SetObjectText(tag, QString(), ticked)) return false;
      if (!ticked && tag == GroupDrag && cbxMultiSelect->Checked()) untick(cbxMultiSelect, GroupMultiSelect);
      if (!ticked && tag == GroupDrop) {
        if (cbxAutoCommit->Checked()) {
          QSignalBlocker quiet(cbxAutoCommit);
          cbxAutoCommit->SetChecked(false);
          WriteExtraControl(cbxAutoCommit, GroupAutoCommit, finished);
        }
        SelectKey(cmbFactTrigOnDrop, 0);
        SetObjectText(GroupOnDrop, QString(), 0);
      }
      UpdateDragDropControls();
      finished = false;
      return true;
    }
    case GroupAutoCommit: case GroupAutoCommitView: {
      if (!g1()) return false;
      if (auto* radio = dynamic_cast<TRadioButton*>(control)) {
        if (!radio->Checked()) return finished = true;
        const bool always = radio == rbAutoCommitAlways;
        return SetObjectText(GroupAutoCommit, QString(), always ? 1 : 0) &&
               SetObjectText(GroupAutoCommitView, QString(), always ? 0 : 1);
      }
      // "Auto-commit On Drop": the radio buttons follow it, nothing of its own is written.
      rbAutoCommitAlways->setEnabled(cbxAutoCommit->Checked());
      rbAutoCommitView->setEnabled(cbxAutoCommit->Checked());
      if (cbxAutoCommit->Checked()) {
        QSignalBlocker quiet(rbAutoCommitView);
        rbAutoCommitView->SetChecked(true);
        SetObjectText(GroupAutoCommit, QString(), 0);
        SetObjectText(GroupAutoCommitView, QString(), 1);
      } else {
        QSignalBlocker quietAlways(rbAutoCommitAlways), quietView(rbAutoCommitView);
        rbAutoCommitAlways->SetChecked(false);
        rbAutoCommitView->SetChecked(false);
        SetObjectText(GroupAutoCommit, QString(), 0);
        SetObjectText(GroupAutoCommitView, QString(), 0);
      }
      return true;
    }
    case LfNavigable: case GroupHierNavigable: {
      const bool ofFact = tag == LfNavigable;
      if (ofFact ? FCurLayoutFact <= 0 || !CanEditLayoutFact(FCurLayoutFact, false) : !g1()) return false;
      if (!SetObjectText(tag, QString(), ticked)) return false;
      TComboBox* list = ofFact ? cmbFactNavFacts : cmbHierarchyNavFacts;
      list->setEnabled(ticked != 0);
      if (!ticked && list->Items().Count() > 0) {
        SelectKey(list, 0);
        SetObjectText(ofFact ? LfNavFact : RoleNavigation, QString(), 0);
      }
      return true;
    }
    case GroupCategories: {
      if (FCurGroup <= 0 || !CanEditGroup(FCurGroup, false)) return false;
      QStringList items;
      for (int i = 0; i < lbxCategories->Count(); ++i) items << lbxCategories->Strings(i);
      return SetObjectText(tag, WrapCategoryDelimiters(items.join(QLatin1Char(','))), 0);
    }
    case RoleIcon: case RoleText: case RoleCheckbox: case RoleNavigation:
      if (!combo || combo->ItemIndex() < 0) return finished = true;
      if (!CanEditLayoutFact(FCurLayoutFact, false)) return false;
      return SetObjectText(tag, QString(), std::max(SelectedObject(combo), 0));
    default: return finished = true;  // controls whose write-back comes with their pages
  }
}

// ---- The overlap correction of the preview

// The preview gave up a group's alignment (and maybe its rows to span); the group's facts follow.
void TfrmLayoutBuilder::FixRemoveAlign(int position, bool fixRowSpan) {
  const std::vector<TResizeGroup*>& groups = FPanel->CurLayoutList();
  if (position < 0 || position >= int(groups.size())) return;
  TResizeGroup* g = groups[position];
  const int key = g->LayoutGroupKey;
  bool spanFixed = false;
  for (int fact : {int(GroupLeftAlign), int(GroupRightAlign)})
    if (CanEditGroup(key, false)) DM()->SetNull(ClsGroup, key, fact, true);
  if (fixRowSpan && CanEditGroup(key, false)) spanFixed = DM()->SetObjVal(ClsGroup, key, GroupRowSpan, 1, {});
  if (g->GroupID != FCurTemplate) return;
  for (TComboBox* c : {cmbLeftAlignGroup, cmbRightAlignGroup}) {
    QSignalBlocker quiet(c);
    c->SetItemIndex(c->Items().Count() > 0 ? 0 : -1);
  }
  if (spanFixed) {
    QSignalBlocker quiet(edtRowsToSpan);
    edtRowsToSpan->SetText(QStringLiteral("1"));
  }
}

// ---- Checks and keys

bool TfrmLayoutBuilder::TemplateHasTextFact(int t) {
  QList<int> keys;
  DM()->BinRefGetKeys(ClsTemplate, t, TplFacts, keys, false);
  for (int lf : keys)
    if (!DM()->ObjNotFound(ClsLayoutFact, lf) && !DM()->IsObsolete(ClsLayoutFact, lf) &&
        DM()->GetObjIntVal(ClsFact, Ref(ClsLayoutFact, lf, LfFact), FactType) == fkText)
      return true;
  return false;
}

int TfrmLayoutBuilder::FirstShownKey(int classKey) {
  switch (classKey) {
    case ClsGroup: return FPanel && !FPanel->CurLayoutList().empty() ? FPanel->CurLayoutList().front()->GroupID : 0;
    case ClsLayoutFact: case ClsTreeNode: return FFactList.empty() ? 0 : FFactList.front()->FactKey;
    default: return 0;
  }
}

// ---- The group's reference subset

void TfrmLayoutBuilder::btnBinRefDlgClick() {
  TraceScope trace("btnBinRefDlgClick", {StaticClass(), this, 0});
  TResizeGroup* group = CurrentPreviewGroup();
  if (!group || !FRootDataSet) return;
  const int type = GroupTypeOf(FCurTemplate), cls = Ref(ClsTemplate, FCurTemplate, TplClass);
  TRLayoutDataSet::TFilter filter;
  if (type == gtTree) filter = [this](const TRLayoutDataSet* d) { return BinRefFilterTree(d); };
  if (type == gtAssocTree) filter = [this](const TRLayoutDataSet* d) { return BinRefFilterAssoc(d); };
  TRLayoutDataSet* chosen = nullptr;
  {
    TfrmBinRefDlg dialog(this);
    dialog.SetTargetClass(NameOfClass(cls));
    dialog.tvBinRefs->Items().Clear();
    FRootDataSet->FillTree(&dialog.tvBinRefs->Items(), nullptr, filter, cls);
    if (dialog.ShowModal() != mrOk) return;
    chosen = dialog.SelectedDataSet();
  }
  if (!chosen) return;
  TRLayoutDataSet* own = group->DataSet;
  if (chosen == own) {
    if (chosen->RefFact != Ref(ClsGroup, FCurGroup, GroupLinkFact) && CanEditGroup(FCurGroup, false))
      SetGroupReferenceSubset(chosen);
  } else {
    // A data set below the group's own one goes with it when the group was its only link.
    bool below = false;
    for (const TRLayoutDataSet* d = chosen->ParentDataSet; d && !below; d = d->ParentDataSet) below = d == own;
    if (below && own && !own->IsLayoutRoot && own->LinkedGroups().size() <= 1) return;
    if (!CanEditGroup(FCurGroup, false) || !UnlinkGroupFromDataSet(FCurTemplate, FCurGroup)) return;
    LinkGroupAndDataSet(FCurTemplate, chosen);
    SetGroupReferenceSubset(chosen);
  }
  if (type != gtAssocTree) FillFactList();
}

void TfrmLayoutBuilder::SetGroupReferenceSubset(const TRLayoutDataSet* d) {
  SetObjectText(GroupLinkFact, QString(), d->RefFact);
  const bool named = !d->IsLayoutRoot && d->RefFact > 0;
  edtGrpBinRefFact->SetText(named ? Str(ClsFact, d->RefFact, FactName) : QString());
  edtGrpBinRefFact->SetTag(named ? d->RefFact : 0);
}

// A hierarchy reaches its class through a self-referencing subset, not through its own data set.
bool TfrmLayoutBuilder::BinRefFilterTree(const TRLayoutDataSet* d) {
  const int subset = d->RefFact;
  const int parent = subset > 0 ? Ref(ClsFact, subset, FactParent) : 0;
  if (parent <= 0 || Ref(ClsFact, parent, FactOwner) != Ref(ClsFact, subset, FactOwner)) return false;
  return BinRefFilterAssoc(d);
}

bool TfrmLayoutBuilder::BinRefFilterAssoc(const TRLayoutDataSet* d) {
  const TResizeGroup* group = CurrentPreviewGroup();
  return !d->ParentDataSet || !group || d->ParentDataSet != group->DataSet;
}

// ---- Categories and the fact zoom

void TfrmLayoutBuilder::btnCategoriesClick() {
  if (!lbxCategories || FCurGroup <= 0) return;
  TQvafrmCategories dialog(this);
  if (!ApplyDefaultCategory(this, lbxCategories, ClsGroup, FCurGroup)) return;
  QStringList items, chosen;
  for (int i = 0; i < lbxCategories->Count(); ++i) items << lbxCategories->Strings(i);
  if (dialog.EditCategories(items, chosen, ClsGroup, FCurGroup) != mrOk || !StartUpdate(ClsGroup, FCurGroup)) return;
  lbxCategories->Clear();
  for (const QString& c : chosen) lbxCategories->Add(c);
  DataChangeControl(lbxCategories);
}

void TfrmLayoutBuilder::btnFactZoomClick() {
  if (FCurFact <= 0) return;
  if (IRMainWindowServices* main = ToolHost())
    main->CreateConfigToolExt2(ClsFact, FCurFact, Ref(ClsFact, FCurFact, FactOwner), {});
  ShowCurrentFact();
}
