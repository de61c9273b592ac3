// The layout builder's detail pages beyond "Details" and their write-back:
// every detail control writes its change at once (texts when they lose the
// focus) through DataChangeControl, which asks the edit guard, converts the
// value and routes it through SetObjectText to the group, template, layout
// fact or node, then keeps the preview in step.
#include <QGridLayout>
#include <QHeaderView>
#include <QVBoxLayout>
#include <optional>

#include "platform/vcl/Dialogs.h"
#include "src/comp/ColourCombo.h"
#include "src/comp/MoreStdCtrls.h"
#include "src/comp/QvvDBGrid.h"
#include "src/comp/RObjGrid.h"
#include "src/data/RDataMan.h"
#include "src/layout/CellLayout.h"
#include "src/layout/LayoutDataSet.h"
#include "src/layout/ResizePanel.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/toolkit/QvaCategories.h"
#include "src/toolkit/ToolHost.h"
#include "src/tools/layoutbuilder/LayoutBuilder.h"
#include "src/tools/layoutbuilder/LayoutBuilderFacts.h"

using namespace lbf;

namespace {

template <class T>
T* Named(T* control, const char* name, int tag) {
  if (tag != 0) control->SetTag(tag);
  return ::Named(control, name);
}

TCheckBox* Box(QWidget* page, const char* name, const char* caption, int tag) {
  auto* box = Named(new TCheckBox(page), name, tag);
  box->setText(QString::fromLatin1(caption));
  return box;
}

// A whole number, or nothing.
std::optional<int> WholeNumber(const QString& text) {
  bool ok = false;
  const int n = text.trimmed().toInt(&ok);
  return ok ? std::optional<int>(n) : std::nullopt;
}

int SelectedObject(TComboBox* combo) {
  return combo->ItemIndex() >= 0 ? int(combo->Items().Objects(combo->ItemIndex())) : -1;
}

// The IFrame boxes and their bits.
constexpr int IFrameFact = 1472;

// What SetObjectText writes to which object.
enum class Target { Group, Template, LayoutFact, Node, ClassNode };
enum class Value { Integer, IntegerEmptyText, Text, WholeNumber, WholeNumberOrZero };
enum class NullWhen { Never, BelowOne, Zero, EmptyText };
struct Route {
  std::initializer_list<int> Keys;
  Target On;
  Value Kind;
  NullWhen Null;
  int Refusal = 0;  // the validation code of text that is no whole number
};
const Route Routes[] = {
    {{5, 766, 768, 769, 770, 771, 912}, Target::Group, Value::Integer, NullWhen::BelowOne},
    {{764, 765, 767, 880, 909, 910, 927, 928, 978, 979, 874, 875, 1467}, Target::Group, Value::Integer, NullWhen::Never},
    {{911}, Target::Group, Value::Integer, NullWhen::BelowOne},
    {{759, 760}, Target::Group, Value::Text, NullWhen::EmptyText},
    {{762}, Target::Group, Value::Integer, NullWhen::Zero},
    {{850, 885, 886, 887, 930, 931, 1329}, Target::Group, Value::IntegerEmptyText, NullWhen::Zero},
    {{851, 858}, Target::Group, Value::Integer, NullWhen::Zero},
    {{876}, Target::Group, Value::WholeNumber, NullWhen::EmptyText, 70005},
    {{881, 882}, Target::Group, Value::IntegerEmptyText, NullWhen::Never},
    {{929}, Target::Group, Value::WholeNumberOrZero, NullWhen::Never},
    {{1179}, Target::Group, Value::Text, NullWhen::Never},
    {{777}, Target::Template, Value::Text, NullWhen::Never},
    {{778, 779}, Target::Template, Value::Text, NullWhen::EmptyText},
    {{780, 783, 785, 1472}, Target::Template, Value::Integer, NullWhen::Never},
    {{784, 1473}, Target::Template, Value::Integer, NullWhen::BelowOne},
    {{146, 797, 798, 1463, 1464}, Target::LayoutFact, Value::Integer, NullWhen::BelowOne},
    {{796, 883, 884, 1460, 872, 873}, Target::LayoutFact, Value::Integer, NullWhen::Never},
    {{790, 791}, Target::LayoutFact, Value::Text, NullWhen::EmptyText},
    {{794, 795}, Target::LayoutFact, Value::WholeNumber, NullWhen::Never, 71000},
    {{609}, Target::LayoutFact, Value::WholeNumber, NullWhen::EmptyText, 70006},
    {{1330}, Target::LayoutFact, Value::Integer, NullWhen::Never},
    {{835}, Target::Node, Value::Text, NullWhen::EmptyText},
    {{838, 842, 922, 980}, Target::Node, Value::Integer, NullWhen::Never},
    {{849}, Target::Node, Value::Integer, NullWhen::BelowOne},
    {{15, 31, 839, 840, 1461, 1466}, Target::ClassNode, Value::Integer, NullWhen::BelowOne},
    {{1465}, Target::ClassNode, Value::Integer, NullWhen::Never},
};
const Route* RouteOf(int factKey) {
  for (const Route& r : Routes)
    if (std::find(r.Keys.begin(), r.Keys.end(), factKey) != r.Keys.end()) return &r;
  return nullptr;
}

}  // namespace

// ---- The pages

void TfrmLayoutBuilder::BuildDetailPages() {
  auto grid = [](QWidget* page) { return new QGridLayout(page); };
  auto label = [](QWidget* page, const char* caption) {
    auto* l = new TLabel(page);
    l->setText(QString::fromLatin1(caption));
    return l;
  };

  // Visual Details
  QGridLayout* visual = grid(tsVisualDetails);
  lblGrpHeight = label(tsVisualDetails, "Height");
  edtGrpHeight = Named(new TEdit(tsVisualDetails), "edtGrpHeight", GroupHeight);
  edtGrpWidth = Named(new TEdit(tsVisualDetails), "edtGrpWidth", GroupWidth);
  edtRowsToSpan = Named(new TEdit(tsVisualDetails), "edtRowsToSpan", GroupRowSpan);
  cmbGroupCaptionTextColour = Named(new TComboBox(tsVisualDetails), "cmbGroupCaptionTextColour", GroupCaptionColour);
  cmbGroupBackGroundColour = Named(new TComboBox(tsVisualDetails), "cmbGroupBackGroundColour", GroupBackColour);
  cmbLeftAlignGroup = Named(new TComboBox(tsVisualDetails), "cmbLeftAlignGroup", GroupLeftAlign);
  cmbRightAlignGroup = Named(new TComboBox(tsVisualDetails), "cmbRightAlignGroup", GroupRightAlign);
  chkGrpReadOnly = Box(tsVisualDetails, "chkGrpReadOnly", "Read Only", 880);
  chkUseBlankSpace = Box(tsVisualDetails, "chkUseBlankSpace", "Expand Row Groups If Blank", GroupBlankSpace);
  chkUseFixedFont = Box(tsVisualDetails, "chkUseFixedFont", "Non-Proportional Font", TplFixedFont);
  int row = 0;
  visual->addWidget(lblGrpHeight, row, 0), visual->addWidget(edtGrpHeight, row++, 1);
  visual->addWidget(label(tsVisualDetails, "Width"), row, 0), visual->addWidget(edtGrpWidth, row++, 1);
  visual->addWidget(label(tsVisualDetails, "Rows To Span"), row, 0), visual->addWidget(edtRowsToSpan, row++, 1);
  visual->addWidget(label(tsVisualDetails, "Caption Text Colour"), row, 0);
  visual->addWidget(cmbGroupCaptionTextColour, row++, 1);
  visual->addWidget(label(tsVisualDetails, "Group Background Colour"), row, 0);
  visual->addWidget(cmbGroupBackGroundColour, row++, 1);
  visual->addWidget(label(tsVisualDetails, "Left Align Group"), row, 0), visual->addWidget(cmbLeftAlignGroup, row++, 1);
  visual->addWidget(label(tsVisualDetails, "Right Align Group"), row, 0);
  visual->addWidget(cmbRightAlignGroup, row++, 1);
  for (QWidget* w : {static_cast<QWidget*>(chkGrpReadOnly), static_cast<QWidget*>(chkUseBlankSpace),
                     static_cast<QWidget*>(chkUseFixedFont)})
    visual->addWidget(w, row++, 1);
  visual->setRowStretch(row, 1);
  for (TComboBox* c : {cmbGroupCaptionTextColour, cmbGroupBackGroundColour}) {
    c->SetStyle(csOwnerDrawFixed);
    c->OnDrawItem = [c](TComboBox*, int index, const QRect& rect, TOwnerDrawState state) {
      DrawColourComboItem(c, index, rect, state);
    };
  }

  // Grid
  QGridLayout* gridPage = grid(tsGrid);
  cbxGrdBasedInsert = Box(tsGrid, "cbxGrdBasedInsert", "Allow Grid-based Insert", GroupGridInsert);
  lblDefaultObjType = label(tsGrid, "Default Object Type");
  lblDefaultAssocdObjType = label(tsGrid, "Default Associated Object Type");
  cmbDefaultObjType = Named(new TComboBox(tsGrid), "cmbDefaultObjType", 885);
  cmbDefaultAssocdObjType = Named(new TComboBox(tsGrid), "cmbDefaultAssocdObjType", 886);
  gridPage->addWidget(cbxGrdBasedInsert, 0, 1);
  gridPage->addWidget(lblDefaultObjType, 1, 0), gridPage->addWidget(cmbDefaultObjType, 1, 1);
  gridPage->addWidget(lblDefaultAssocdObjType, 2, 0), gridPage->addWidget(cmbDefaultAssocdObjType, 2, 1);
  gridPage->setRowStretch(3, 1);

  // Tree
  QGridLayout* tree = grid(tsTree);
  rdbExpandAll = Named(new TRadioButton(tsTree), "rdbExpandAll", GroupExpansion);
  rdbExpandAll->setText(QStringLiteral("Expand All Levels"));
  rdbExpandToLevel = Named(new TRadioButton(tsTree), "rdbExpandToLevel", GroupExpansion);
  rdbExpandToLevel->setText(QStringLiteral("Expand To Level"));
  rdbExpandSingleRoot = Named(new TRadioButton(tsTree), "rdbExpandSingleRoot", GroupExpansion);
  rdbExpandSingleRoot->setText(QStringLiteral("Expand Single Root Node"));
  edtExpandTreeLevel = Named(new TEdit(tsTree), "edtExpandTreeLevel", GroupExpansion);
  lblMaxNodesExpanded = label(tsTree, "Max Level Nodes");
  edtMaxNodesExpanded = Named(new TEdit(tsTree), "edtMaxNodesExpanded", GroupMaxNodes);
  chkGrpMultiRoot = Box(tsTree, "chkGrpMultiRoot", "Multi Root", 851);
  tree->addWidget(rdbExpandAll, 0, 0), tree->addWidget(rdbExpandToLevel, 1, 0);
  tree->addWidget(edtExpandTreeLevel, 1, 1), tree->addWidget(rdbExpandSingleRoot, 2, 0);
  tree->addWidget(lblMaxNodesExpanded, 3, 0), tree->addWidget(edtMaxNodesExpanded, 3, 1);
  tree->addWidget(chkGrpMultiRoot, 4, 0);
  tree->setRowStretch(5, 1);

  // External
  QGridLayout* external = grid(tsExternal);
  cmbURLFact = Named(new TComboBox(tsExternal), "cmbURLFact", TplUrlFact);
  external->addWidget(label(tsExternal, "URL Fact"), 0, 0), external->addWidget(cmbURLFact, 0, 1);
  cbxForms = Box(tsExternal, "cbxForms", "Disable form submission", IFrameFact);
  cbxPointerLock = Box(tsExternal, "cbxPointerLock", "Disable Pointer Lock APIs", IFrameFact);
  cbxPopups = Box(tsExternal, "cbxPopups", "Disable popups", IFrameFact);
  cbxSameOrigin = Box(tsExternal, "cbxSameOrigin", "Do not maintain origin", IFrameFact);
  cbxScripts = Box(tsExternal, "cbxScripts", "Disable scripts", IFrameFact);
  cbxTopNavigation = Box(tsExternal, "cbxTopNavigation", "Disable navigation to a top-level context", IFrameFact);
  row = 1;
  for (TCheckBox* b : {cbxForms, cbxPointerLock, cbxPopups, cbxSameOrigin, cbxScripts, cbxTopNavigation})
    external->addWidget(b, row++, 1);
  external->setRowStretch(row, 1);

  // The fact page
  pgcFacts = Named(new TPageControl(lstFacts->parentWidget()), "pgcFacts");
  tbsFacts = Named(new TTabSheet(pgcFacts), "tbsFacts");
  tbsFacts->SetCaption(QStringLiteral("Details"));
  tbsFacts->SetPageControl(pgcFacts);
  // The fact's own pages: Details, Colour, Triggers and Navigation.
  auto* factPages = new QVBoxLayout(tbsFacts);
  factPages->setContentsMargins(0, 0, 0, 0);
  pgcFact = Named(new TPageControl(tbsFacts), "pgcFact");
  factPages->addWidget(pgcFact);
  tbsFactDetails = Named(new TTabSheet(pgcFact), "tbsFactDetails");
  tbsFactDetails->SetCaption(QStringLiteral("Details"));
  tbsFactDetails->SetPageControl(pgcFact);
  QWidget* detailsPage = tbsFactDetails;
  QGridLayout* facts = grid(detailsPage);
  edtFctName = Named(new TEdit(detailsPage), "edtFctName");
  edtFctName->setReadOnly(true);
  edtFctCaption = Named(new TEdit(detailsPage), "edtFctCaption", LfCaption);
  edtFctHint = Named(new TEdit(detailsPage), "edtFctHint", 791);
  edtFctHeight = Named(new TEdit(detailsPage), "edtFctHeight", LfHeight);
  edtFctWidth = Named(new TEdit(detailsPage), "edtFctWidth", LfWidth);
  chkFctNewRow = Box(detailsPage, "chkFctNewRow", "New Row", LfNewRow);
  cbxFactReadOnly = Box(detailsPage, "cbxFactReadOnly", "Read Only", LfReadOnly);
  row = 0;
  const std::pair<const char*, QWidget*> factRows[] = {{"Name", edtFctName},     {"Caption", edtFctCaption},
                                                       {"Hint", edtFctHint},     {"Height", edtFctHeight},
                                                       {"Width", edtFctWidth},   {"Display After Fact", cmbFctPriorFact}};
  for (auto [caption, control] : factRows) facts->addWidget(label(detailsPage, caption), row, 0), facts->addWidget(control, row++, 1);
  facts->addWidget(chkFctNewRow, row++, 1);
  facts->addWidget(cbxFactReadOnly, row++, 1);
  facts->setRowStretch(row, 1);
  if (auto* lists = qobject_cast<QBoxLayout*>(lstFacts->parentWidget()->layout())) lists->addWidget(pgcFacts, 2);

  // The Details page's edits are edited from now on.
  for (TEdit* e : {edtGrpName, edtGrpCaption, edtGrpDescription}) e->setReadOnly(false);
  BuildGroupListControls();
  BuildFactPageControls();
  BuildExtraPageControls();
  // Association trees: the node page and the association fact list.
  BuildAssocNodePage();
  WireDetailControls();
}

void TfrmLayoutBuilder::WireDetailControls() {
  for (QWidget* page : {static_cast<QWidget*>(pgcGroup), static_cast<QWidget*>(pgcFacts)}) {
    for (QWidget* w : page->findChildren<QWidget*>()) {
      // Display After Fact moves the fact (its own handler); it writes no value.
      if (vcl::TagOf(w) == 0 || w == cmbFctPriorFact) continue;
      if (auto* e = dynamic_cast<TEdit*>(w)) {
        e->OnChange = [this](QObject* s) { AllControlOnChange(s); };
        e->OnExit = [this](QObject* s) { AllControlOnExit(s); };
      } else if (auto* c = dynamic_cast<TCheckBox*>(w)) {
        c->OnClick = [this](QObject* s) { AllControlModifyOnChange(s); };
      } else if (auto* r = dynamic_cast<TRadioButton*>(w)) {
        r->OnClick = [this](QObject* s) { AllControlModifyOnChange(s); };
      } else if (auto* g = dynamic_cast<TRadioGroup*>(w)) {
        g->OnClick = [this](QObject* s) { AllControlModifyOnChange(s); };
      } else if (auto* c = dynamic_cast<TComboBox*>(w)) {
        c->OnChange = [this](QObject* s) { AllControlModifyOnChange(s); };
      }
    }
  }
  // Group names can be longer than the alignment lists: the item the user is
  // on shows whole in the list's hint and on the status bar until they leave.
  for (TComboBox* combo : {cmbLeftAlignGroup, cmbRightAlignGroup}) {
    auto show = [this, combo](int index) {
      if (index < 0) return;
      const QString text = combo->itemText(index);
      combo->setToolTip(text);
      sbMaintForm->showMessage(text);
    };
    connect(combo, &QComboBox::highlighted, this, show);
    connect(combo, &QComboBox::currentIndexChanged, this, show);
    combo->OnExit = [this](QObject* s) {
      sbMaintForm->clearMessage();
      AllControlOnExit(s);
    };
  }
}

int TfrmLayoutBuilder::IFrameBits() const {
  int bits = 0, bit = 1;
  for (const TCheckBox* b : {cbxForms, cbxPointerLock, cbxPopups, cbxSameOrigin, cbxScripts, cbxTopNavigation}) {
    if (b->Checked()) bits |= bit;
    bit <<= 1;
  }
  return bits;
}

TResizeGroup* TfrmLayoutBuilder::CurrentPreviewGroup() const {
  return FPanel && FCurTemplate > 0 ? FPanel->FindGroup(FCurTemplate) : nullptr;
}

void TfrmLayoutBuilder::ArrangeAgain() {
  if (FPanel) FPanel->Arrange();
}

// ---- Values shown

void TfrmLayoutBuilder::ShowGroupValues() {
  const int g = FCurGroup, t = FCurTemplate, type = GroupTypeOf(t);
  auto number = [&](int fact) {
    const int n = g > 0 && !DM()->IsNull(ClsGroup, g, fact) ? DM()->GetObjIntVal(ClsGroup, g, fact) : 0;
    return n < 1 ? QString() : QString::number(n);
  };
  auto tick = [&](TCheckBox* box, int cls, int key, int fact) {
    box->SetChecked(key > 0 && DM()->GetObjIntVal(cls, key, fact) != 0);
  };
  edtGrpHeight->SetText(number(GroupHeight));
  edtGrpWidth->SetText(number(GroupWidth));
  edtRowsToSpan->SetText(QString::number(g > 0 ? std::max(DM()->GetObjIntVal(ClsGroup, g, GroupRowSpan), 1) : 1));
  tick(chkGrpReadOnly, ClsGroup, g, 880);
  tick(chkUseBlankSpace, ClsGroup, g, GroupBlankSpace);
  tick(chkUseFixedFont, ClsTemplate, t, TplFixedFont);
  tick(cbxGrdBasedInsert, ClsGroup, g, GroupGridInsert);
  tick(chkGrpMultiRoot, ClsGroup, g, 851);

  // Colours: caption text for Panel, Grid and the trees with a caption; background for Panel, Grid and Tab.
  auto colour = [&](TComboBox* combo, int fact, bool shown) {
    combo->setEnabled(shown);
    if (!shown) {
      combo->Items().Clear();
      return;
    }
    const bool none = DM()->IsNull(ClsGroup, g, fact);
    FillColourCombo(combo, none ? uint32_t(lbf::NoColour) : uint32_t(DM()->GetObjIntVal(ClsGroup, g, fact)));
  };
  const bool captioned = !Str(ClsGroup, g, GroupCaption).isEmpty();
  colour(cmbGroupCaptionTextColour, GroupCaptionColour,
         FGroupEditable && captioned && (type == gtPanel || type == gtGrid || type == gtTree || type == gtAssocTree));
  colour(cmbGroupBackGroundColour, GroupBackColour, FGroupEditable && type >= gtPanel && type <= gtTab);

  // Alignment lists: an empty line, then the groups of earlier rows that are no overlay children.
  for (TComboBox* combo : {cmbLeftAlignGroup, cmbRightAlignGroup}) {
    combo->Items().Clear();
    combo->Items().AddObject(QString(), 0);
  }
  const std::vector<TResizeGroup*>& groups = FPanel ? FPanel->CurLayoutList() : std::vector<TResizeGroup*>{};
  int current = -1;
  for (int i = 0; i < int(groups.size()); ++i)
    if (groups[i]->GroupID == t) current = i;
  int end = current;
  while (end > 0 && !groups[end - 1]->NewRow) --end;
  if (end > 0) --end;  // the group that starts the current group's row is passed over too
  for (int i = 0; i < end; ++i)
    if (!groups[i]->OverlayChild)
      for (TComboBox* combo : {cmbLeftAlignGroup, cmbRightAlignGroup})
        combo->Items().AddObject(Str(ClsTemplate, groups[i]->GroupID, TplName), groups[i]->LayoutGroupKey);
  for (auto [combo, fact] : {std::pair{cmbLeftAlignGroup, int(GroupLeftAlign)}, {cmbRightAlignGroup, int(GroupRightAlign)}}) {
    const int stored = g > 0 ? DM()->GetObjRefKey(ClsGroup, g, fact) : 0;
    combo->SetItemIndex(stored > 0 ? combo->Items().IndexOfObject(stored) : -1);
    combo->setToolTip(combo->ItemIndex() >= 0 ? combo->Text() : QString());
  }

  // Tree: the expansion as one of three choices.
  const int expansion = g > 0 ? DM()->GetObjIntVal(ClsGroup, g, GroupExpansion) : 0;
  rdbExpandAll->SetChecked(expansion == -1);
  rdbExpandSingleRoot->SetChecked(expansion == -2);
  rdbExpandToLevel->SetChecked(expansion >= 0);
  edtExpandTreeLevel->SetText(expansion >= 0 ? QString::number(expansion) : QString());
  edtMaxNodesExpanded->SetText(g > 0 ? QString::number(DM()->GetObjIntVal(ClsGroup, g, GroupMaxNodes)) : QString());
  const bool tree = type == gtTree || type == gtAssocTree;
  for (QWidget* w : {static_cast<QWidget*>(rdbExpandAll), static_cast<QWidget*>(rdbExpandToLevel),
                     static_cast<QWidget*>(rdbExpandSingleRoot)})
    w->setEnabled(tree);
  edtExpandTreeLevel->setEnabled(tree && rdbExpandToLevel->Checked());
  lblMaxNodesExpanded->setEnabled(tree && !rdbExpandSingleRoot->Checked());
  edtMaxNodesExpanded->setEnabled(tree && !rdbExpandSingleRoot->Checked());

  // External: the IFrame bits.
  const int bits = t > 0 ? DM()->GetObjIntVal(ClsTemplate, t, IFrameFact) : 0;
  int bit = 1;
  for (TCheckBox* b : {cbxForms, cbxPointerLock, cbxPopups, cbxSameOrigin, cbxScripts, cbxTopNavigation}) {
    b->SetChecked(bits & bit);
    b->setEnabled(FGroupEditable && type == gtExternal);
    bit <<= 1;
  }

  // Enabled states of these pages.
  const bool e = FGroupEditable, overlayChild = CurrentPreviewGroup() && CurrentPreviewGroup()->OverlayChild;
  edtGrpWidth->setEnabled(e);
  for (QWidget* w : {static_cast<QWidget*>(edtRowsToSpan), static_cast<QWidget*>(cmbLeftAlignGroup),
                     static_cast<QWidget*>(cmbRightAlignGroup)})
    w->setEnabled(e && !overlayChild);
  const bool height = type == gtGrid || type == gtTree || type == gtAssocTree || type == gtExternal;
  lblGrpHeight->setEnabled(height);
  edtGrpHeight->setEnabled(height);
  if (!height) edtGrpHeight->SetText(QString());
  chkGrpReadOnly->setVisible(type >= gtPanel && type <= gtTab);
  chkGrpReadOnly->setEnabled(e);
  chkUseBlankSpace->setEnabled(e && (type == gtGroupOverlay || type == gtTabOverlay));
  chkUseFixedFont->setEnabled(e && type == gtGrid);
  chkGrpMultiRoot->setEnabled(e && type == gtAssocTree);
  cbxGrdBasedInsert->setEnabled(e && type == gtGrid);
  GridInsertFollows(false);
  tsTree->SetTabVisible(tree);
  tsExternal->SetTabVisible(type == gtExternal);
  tsTriggers->SetTabVisible(type != gtExternal);
  tsGrid->SetTabVisible(type == gtGrid);
}

// ---- SetObjectText: one routing table

bool TfrmLayoutBuilder::SetObjectText(int factKey, const QString& text, int value) {
  TraceScope trace("SetObjectText", {StaticClass(), this, 0});
  FValidationCode = 0;
  if (factKey >= 999995 && factKey <= 999998) {  // the hierarchy role lists
    SetHierarchyRoleFact(value, factKey);
    return true;
  }
  const Route* route = RouteOf(factKey == 999992 ? int(TplTabFact) : factKey);
  if (!route) return false;
  int cls = 0, key = 0;
  switch (route->On) {
    case Target::Group: cls = ClsGroup, key = FCurGroup; break;
    case Target::Template: cls = ClsTemplate, key = FCurTemplate; break;
    case Target::LayoutFact: cls = ClsLayoutFact, key = FCurLayoutFact; break;
    case Target::Node: cls = ClsTreeNode, key = FCurLayoutFact; break;
    case Target::ClassNode:
      cls = ClsTreeNode, key = FCurLayoutFact;
      if (key > 0 && DM()->GetObjIntVal(ClsTreeNode, key, NodeKind) == 2) key = FCurClassNode;
      break;
  }
  if (factKey == TplName && text.isEmpty()) return false;  // refused by the caller's code
  int number = value;
  QString written = text;
  if (route->Kind == Value::WholeNumber || route->Kind == Value::WholeNumberOrZero) {
    const std::optional<int> n = WholeNumber(text);
    if (!n && !(route->Null == NullWhen::EmptyText && text.isEmpty())) {
      if (route->Kind == Value::WholeNumberOrZero) {
        number = 0;
      } else {
        FValidationCode = route->Refusal;
        return false;
      }
    } else {
      number = n.value_or(0);
    }
    written = QString::number(number);
  } else if (route->Kind != Value::Text) {
    written.clear();
  }
  bool null = false;
  switch (route->Null) {
    case NullWhen::Never: break;
    case NullWhen::BelowOne: null = number < 1; break;
    case NullWhen::Zero: null = number == 0; break;
    case NullWhen::EmptyText: null = text.isEmpty(); break;
  }
  const int fact = factKey == 999992 ? int(TplTabFact) : factKey;
  if (route->Kind == Value::Text) number = 0;
  if (fact == LfPresentBoolean && value == 0) DM()->SetObjVal(ClsLayoutFact, key, LfTriggerOnly, 0, QString());
  bool ok;
  if (null) {
    ok = DM()->SetNull(cls, key, fact, true);
    if (ok && fact == 1461) ok = DM()->SetNull(cls, key, 15, true);
  } else {
    ok = DM()->SetObjVal(cls, key, fact, number, written);
    if (ok && fact == 1461) ok = DM()->SetNull(cls, key, 15, false);
  }
  if (!ok) {
    FValidationCode = DM()->GetErrorCode();
    if (FValidationCode == 0) {
      qvMessageDlg(40418, mtError, {mbOK},
                   CreateMsgDebug(FormClassName(), QStringLiteral("SetObjectText"), QStringLiteral("DataChangeMain"), true,
                                  QString(), QString()),
                   true, {21}, {QString::number(factKey)});
      FValidationCode = 40418;
    }
  }
  return ok;
}

// ---- DataChangeControl: one table of tags

bool TfrmLayoutBuilder::DataChangeControl(QObject* control) {
  TraceScope trace("DataChangeControl", {StaticClass(), this, 0});
  if (!StartUpdate(ClsLayout, FLayoutKey)) return true;
  const int tag = vcl::TagOf(control);
  // The node page of an association tree.
  if (IsAssocNodeTag(tag)) return AssocNodeChanged(control);
  auto* edit = dynamic_cast<TEdit*>(control);
  auto* box = dynamic_cast<TCheckBox*>(control);
  auto* combo = dynamic_cast<TComboBox*>(control);
  const QString text = edit ? edit->Text() : QString();
  const int ticked = box && box->Checked() ? 1 : 0;
  // The guards; a group of another layout or a fact not shown has nothing to write to.
  auto g1 = [&] { return FCurGroup > 0 && CanEditGroup(FCurGroup, true); };
  auto g2 = [&] { return FCurGroup > 0 && CanEditGroup(FCurGroup, false); };
  auto f = [&] { return FCurLayoutFact > 0 && CanEditLayoutFact(FCurLayoutFact, false); };
  auto t = [&] { return FCurTemplate > 0 && StartUpdate(ClsTemplate, FCurTemplate); };
  TResizeGroup* preview = CurrentPreviewGroup();
  TRControl* cell = FPanel && FCurFact > 0 ? FPanel->FindControl(FCurTemplate, FCurFact, 0) : nullptr;
  bool result = true;

  switch (tag) {
    // Lists of triggers and facts written as chosen.
    case 5: case 768: case 769: case 770: case 771: case 858: case 912: case 1329: case 1464:
      if (!combo || combo->ItemIndex() < 0) return true;
      if (!g1()) return false;
      result = SetObjectText(tag, QString(), SelectedObject(combo));
      break;
    case 885: case 886:
      if (!combo || combo->ItemIndex() < 0) return true;
      if (!g1()) return false;
      result = SetObjectText(tag, QString(), std::max(SelectedObject(combo), 0));
      break;
    case 767: case 851: case 911:
      if (!g1()) return false;
      result = SetObjectText(tag, QString(), ticked);
      break;
    case GroupNewRow:
      if (!g1()) return false;
      result = SetObjectText(tag, QString(), ticked);
      if (result && preview) preview->NewRow = ticked != 0, ArrangeAgain();
      break;
    case GroupOverlayChild: return OverlayChildChanged();
    case TplTabFact: case 999992: {
      if (!combo) return true;
      if (!t()) return false;
      const int fact = SelectedObject(combo);
      result = SetObjectText(tag, QString(), fact);
      if (auto* tab = dynamic_cast<TTabGroup*>(preview); result && tag == TplTabFact && tab) DrawGroup(FCurGroup);
      break;
    }
    case GroupMaster: return MasterGroupChanged(combo);
    case TplClass:
      if (!combo || combo->ItemIndex() < 0) return true;
      if (!t()) return false;
      result = ChangeGroupClass(SelectedObject(combo), false);
      if (result) ShowGroupDetails();
      break;
    case TplType: {
      if (!combo || combo->ItemIndex() < 0) return true;
      const int type = combo->ItemIndex() + 1;
      if (type == GroupTypeOf(FCurTemplate)) return true;
      if (!t()) return false;
      result = SetObjectText(tag, QString(), type);
      if (result) SetGroupType(type);
      break;
    }
    case 999991: {
      if (!combo || combo->ItemIndex() < 0) return true;
      const int after = combo->ItemIndex() == 0 && combo->Text().isEmpty() ? -1 : SelectedObject(combo);
      if (!MoveGroupAfter(after)) {
        QSignalBlocker quiet(combo);
        combo->SetItemIndex(combo->Items().IndexOfObject(DM()->GetObjIntVal(ClsGroup, FCurGroup, GroupPosition) - 1));
      }
      return true;
    }
    case GroupCaption: {
      if (!g2()) return false;
      const QString before = preview ? preview->GetCaption() : QString();
      const QString caption = text.trimmed();
      result = SetObjectText(GroupCaption, caption, 0) && SetObjectText(TplCaption, caption, 0);
      if (result) CaptionChanged(before, caption);
      break;
    }
    case GroupDescription:
      if (!g2()) return false;
      result = SetObjectText(GroupDescription, text, 0) && SetObjectText(TplDescription, text.trimmed(), 0);
      break;
    case TplName: {
      if (!t()) return false;
      const QString name = text.trimmed();
      result = SetObjectText(TplName, name, 0);
      if (!result) {
        FValidationCode = name.isEmpty() ? 70004 : 70003;
        return false;
      }
      FillGroupList();
      SelectTemplateInList(FCurTemplate);
      FillPriorGroupList();
      break;
    }
    case TplFixedFont:
      if (!t()) return false;
      result = SetObjectText(tag, QString(), ticked);
      break;
    case IFrameFact:
      if (!t()) return false;
      result = SetObjectText(tag, QString(), IFrameBits());
      break;
    case TplUrlFact:
      if (!combo) return true;
      if (!t()) return false;
      result = SetObjectText(tag, QString(), SelectedObject(combo));
      break;
    case GroupBackColour: case GroupCaptionColour: {
      if (!combo || combo->ItemIndex() < 0) return true;
      if (!g1()) return false;
      int colour = 0;
      bool cancelled = false;
      if (!WriteColour(combo, tag, colour, cancelled)) return cancelled;
      if (preview) {
        (tag == GroupBackColour ? preview->BackColour : preview->CaptionColour) = colour;
        preview->update();
      }
      ArrangeAgain();
      break;
    }
    case GroupHeight: case GroupWidth:
      if (!g2()) return false;
      result = SetObjectText(tag, text.trimmed(), 0);
      if (result) DrawGroup(FCurGroup), ArrangeAgain();
      break;
    case GroupRowSpan: {
      if (!g2()) return false;
      const std::optional<int> span = WholeNumber(text);
      if (!span) return true;  // the spin edit holds numbers only
      result = SetObjectText(tag, QString(), *span);
      if (!result) break;
      DrawGroup(FCurGroup);
      if (preview && FPanel->IsOverlay(preview))
        for (TResizeGroup* child : FPanel->CurLayoutList())
          if (child != preview && FPanel->OwnerOverlay(child) == preview && child->GroupID != FCurTemplate &&
              CanEditGroup(child->LayoutGroupKey, true)) {
            DM()->SetObjVal(ClsGroup, child->LayoutGroupKey, GroupRowSpan, *span, QString());
            DrawGroup(child->LayoutGroupKey);
          }
      ArrangeAgain();
      break;
    }
    case GroupLeftAlign: case GroupRightAlign:
      if (!combo || combo->ItemIndex() < 0) return true;
      if (!g2()) return false;
      result = SetObjectText(tag, QString(), std::max(SelectedObject(combo), 0));
      if (result && preview)
        (tag == GroupLeftAlign ? preview->LeftAlignKey : preview->RightAlignKey) = std::max(SelectedObject(combo), 0);
      combo->setToolTip(combo->Text());
      ArrangeAgain();
      break;
    case GroupBlankSpace:
      if (!g1()) return false;
      result = SetObjectText(tag, QString(), ticked);
      if (result) ArrangeAgain();
      break;
    case 880:
      if (!g1()) return false;
      result = SetObjectText(tag, QString(), ticked);
      if (result && preview) preview->SetReadOnly(ticked != 0);
      if (result && !ticked) ApplyReadOnlyToTemplate(FCurTemplate);
      break;
    case GroupExpansion: return ExpansionChanged();
    case GroupMaxNodes: {
      const std::optional<int> n = WholeNumber(text);
      if (!n || *n < 0) {
        MessageDlg(QStringLiteral("Max Expanded Nodes must be a positive number."), mtError, {mbOK}, 0);
        if (edtMaxNodesExpanded->isVisible()) edtMaxNodesExpanded->setFocus();
        return true;
      }
      if (!g1()) return false;
      result = SetObjectText(tag, QString(), *n);
      break;
    }
    case GroupGridInsert:
      if (!g1()) return false;
      result = SetObjectText(tag, QString(), ticked);
      if (result) GridInsertFollows(true);
      break;
    // The fact page.
    case LfCaption: {
      if (!f()) return false;
      result = SetObjectText(tag, text, 0);
      if (!result || !cell) break;
      const bool echo = FFactEcho;
      FFactEcho = true;
      if (auto* grid = dynamic_cast<TGridGroup*>(preview)) {
        if (TColumn* column = grid->ObjGrid()->Columns(preview->CellIndex(cell))) column->Title = text;
        grid->ObjGrid()->horizontalHeader()->viewport()->update();
      } else {
        cell->SetCaption(text);
      }
      FFactEcho = echo;
      break;
    }
    case 791: case 1460:
      if (!f()) return false;
      result = box ? SetObjectText(tag, QString(), ticked) : SetObjectText(tag, text, 0);
      break;
    case 609:
      if (!f()) return false;
      result = SetObjectText(tag, text.trimmed(), 0);
      break;
    case 884:
      if (!f()) return false;
      result = SetObjectText(tag, QString(), ticked);
      if (result) ApplyReadOnly(FCurFact, FCurLayoutFact, FCurTemplate), ArrangeAgain();
      break;
    case LfPresentBoolean: {
      if (DM()->ObjNotFound(ClsFact, LfPresentBoolean)) return true;  // a server without the feature
      auto* group = dynamic_cast<TRadioGroup*>(control);
      if (!group || !g1()) return false;
      result = SetObjectText(tag, QString(), std::max(group->ItemIndex(), 0));
      chkFctTriggerOnly->setEnabled(group->ItemIndex() == 1 && !DM()->ObjNotFound(ClsFact, LfTriggerOnly));
      if (group->ItemIndex() != 1) {
        QSignalBlocker quiet(chkFctTriggerOnly);
        chkFctTriggerOnly->SetChecked(false);
      }
      break;
    }
    case LfEditColour: case LfDisabledColour: {
      if (!combo || combo->ItemIndex() < 0) return true;
      if (!f()) return false;
      int colour = 0;
      bool cancelled = false;
      if (!WriteColour(combo, tag, colour, cancelled)) return cancelled;
      if (cell) (tag == LfEditColour ? cell->SetEditColour(colour) : cell->SetReadOnlyColour(colour));
      break;
    }
    case LfHeight: case LfWidth: {
      if (!f()) return false;
      result = SetObjectText(tag, text, 0);
      if (!result || !cell || !preview) break;
      const int n = text.trimmed().toInt();
      if (tag == LfHeight) cell->SetHeight(n);
      else cell->Length = n;
      layout::CalcControlDimensions(FPanel->Arrangement(), *preview, *cell);
      if (auto* grid = dynamic_cast<TGridGroup*>(preview); grid && tag == LfWidth)
        grid->ObjGrid()->setColumnWidth(preview->CellIndex(cell), cell->WidthMin + (cell->WidthMax - cell->WidthMin) / 2);
      ArrangeAgain();
      break;
    }
    case LfNewRow:
      if (!f()) return false;
      result = SetObjectText(tag, QString(), ticked);
      if (result && cell) cell->NewRow = ticked != 0, ArrangeAgain();
      break;
    case LfReadOnly:
      if (FReadOnlyEcho) return true;
      if (!f()) return false;
      result = SetObjectText(tag, QString(), ticked);
      if (result && cell) cell->SetReadOnly(ticked != 0);
      break;
    // Triggers, drag and drop, navigation, categories and the hierarchy role lists.
    default: {
      bool finished = false;
      result = WriteExtraControl(control, tag, finished);
      if (finished) return result;
    }
  }
  if (result && FCurGroup > 0) ApplyDefaultCategory(this, lbxCategories, GetClassKey(), FCurGroup);
  if (!result && !edit) {
    // A refused choice shows the stored values again (an edit is shown again by the edit protocol).
    const int code = FValidationCode;
    ShowDetails();
    FValidationCode = code;
  }
  return result;
}

// Line 1 ("Custom Colour") asks the main window's colour dialog; Cancel redraws and writes nothing.
bool TfrmLayoutBuilder::WriteColour(TComboBox* combo, int tag, int& colour, bool& cancelled) {
  const int index = combo->ItemIndex();
  if (index == 1) {
    uint32_t chosen = ColourComboValue(combo, 1);
    IRMainWindowServices* main = ToolHost();
    if (!main || !main->RunColourDialog(chosen)) {
      cancelled = true;
      ShowGroupDetails();
      return false;
    }
    colour = int(chosen);
    QSignalBlocker quiet(combo);
    FillColourCombo(combo, chosen);
  } else {
    colour = index == 0 ? lbf::NoColour : int(ColourComboValue(combo, index));
  }
  return SetObjectText(tag, QString(), colour);
}

// A re-arrangement is due when the caption becomes empty or was empty before.
void TfrmLayoutBuilder::CaptionChanged(const QString& before, const QString& after) {
  TResizeGroup* g = CurrentPreviewGroup();
  if (!g) return;
  const bool due = after.isEmpty() || before.isEmpty();
  const int type = GroupTypeOf(FCurTemplate);
  g->SetCaption(after);
  if (g->OverlayChild) {
    if (TOverlayGroup* overlay = FPanel->OwnerOverlay(g))
      if (TGroupTabSheet* sheet = FPanel->FindOverlaySheet(overlay, g)) sheet->SetCaption(after);
  }
  if (type == gtTree) {
    QString root = after;
    if (root.isEmpty()) root = cmbGrpClass->Text();
    if (auto* tree = dynamic_cast<TTreeGroup*>(g)) tree->SetRootCaption(root);
  }
  if (type != gtTab && type != gtGroupOverlay && type != gtTabOverlay) g->update();
  if (due) ArrangeAgain();
}

// "Overlay Child Group": only below an overlay group; the group then joins its pages.
bool TfrmLayoutBuilder::OverlayChildChanged() {
  TResizeGroup* g = CurrentPreviewGroup();
  if (!g) return true;
  TResizeGroup* overlay = nullptr;
  for (TResizeGroup* each : FPanel->CurLayoutList()) {
    if (each == g) break;
    if (FPanel->IsOverlay(each)) overlay = each;
  }
  if (!overlay) {
    MessageDlg(QStringLiteral("No parent overlay group detected"), mtError, {mbOK}, 0);
    QSignalBlocker quiet(chkGrpChildGroup);
    chkGrpChildGroup->SetChecked(DM()->GetObjIntVal(ClsGroup, FCurGroup, GroupOverlayChild) != 0);
    return true;
  }
  if (!CanEditGroup(FCurGroup, true)) return false;
  const bool ticked = chkGrpChildGroup->Checked();
  auto* pages = dynamic_cast<TOverlayGroup*>(overlay);
  const int page = pages ? FPanel->GetOverlayPage(pages) : -1;
  // The group stands right after the overlay's last child; a refused move changes nothing.
  const std::vector<TResizeGroup*>& groups = FPanel->CurLayoutList();
  TResizeGroup* last = FPanel->LastOverlayChild(overlay);
  const int from = int(std::find(groups.begin(), groups.end(), g) - groups.begin());
  const int after = int(std::find(groups.begin(), groups.end(), last ? last : overlay) - groups.begin());
  if (!MoveGroupInLayout(from, after)) {
    QSignalBlocker quiet(chkGrpChildGroup);
    chkGrpChildGroup->SetChecked(!ticked);
    return true;
  }
  if (!SetObjectText(GroupOverlayChild, QString(), ticked ? 1 : 0)) return false;
  const int span = DM()->GetObjIntVal(ClsGroup, overlay->LayoutGroupKey, GroupRowSpan);
  SetObjectText(GroupRowSpan, QString(), std::max(span, 1));
  SetObjectText(GroupLeftAlign, QString(), 0);
  SetObjectText(GroupRightAlign, QString(), 0);
  SetObjectText(GroupNewRow, QString(), 0);
  DrawGroup(FCurGroup);
  ArrangeAgain();
  if (pages) FPanel->SetOverlayPage(pages, ticked ? pages->PageControl()->PageCount() - 1 : page);
  ShowGroupDetails();
  return true;
}

// The expansion radio buttons and the level edit share fact 881.
bool TfrmLayoutBuilder::ExpansionChanged() {
  edtExpandTreeLevel->setEnabled(rdbExpandToLevel->Checked());
  lblMaxNodesExpanded->setEnabled(!rdbExpandSingleRoot->Checked());
  edtMaxNodesExpanded->setEnabled(!rdbExpandSingleRoot->Checked());
  int value = 0;
  if (rdbExpandSingleRoot->Checked()) {
    value = -2;
  } else if (rdbExpandAll->Checked()) {
    value = -1;
  } else {
    if (edtExpandTreeLevel->Text().isEmpty()) {
      QSignalBlocker quiet(edtExpandTreeLevel);
      edtExpandTreeLevel->SetText(QStringLiteral("0"));
    }
    const std::optional<int> level = WholeNumber(edtExpandTreeLevel->Text());
    if (!level || *level < 0) {
      MessageDlg(QStringLiteral("Expansion level must be a positive number."), mtError, {mbOK}, 0);
      if (edtExpandTreeLevel->isVisible()) edtExpandTreeLevel->setFocus();
      return true;
    }
    value = *level;
  }
  if (FCurGroup <= 0 || !CanEditGroup(FCurGroup, true)) return false;
  const bool ok = SetObjectText(GroupExpansion, QString(), value);
  if (ok) ApplyDefaultCategory(this, lbxCategories, GetClassKey(), FCurGroup);
  return ok;
}

// The default object type lists follow "Allow Grid-based Insert"; unticked they are written null.
void TfrmLayoutBuilder::GridInsertFollows(bool write) {
  const bool on = cbxGrdBasedInsert->isEnabled() && cbxGrdBasedInsert->Checked();
  for (auto [combo, lbl] : {std::pair{cmbDefaultObjType, lblDefaultObjType}, {cmbDefaultAssocdObjType, lblDefaultAssocdObjType}}) {
    combo->setEnabled(on && combo->Items().Count() > 0);
    lbl->setEnabled(combo->isEnabled());
  }
  if (!write || cbxGrdBasedInsert->Checked()) return;
  for (auto [combo, fact] : {std::pair{cmbDefaultObjType, 885}, {cmbDefaultAssocdObjType, 886}}) {
    QSignalBlocker quiet(combo);
    combo->SetItemIndex(combo->Items().Count() > 0 ? 0 : -1);
    SetObjectText(fact, QString(), 0);
  }
}

// "Master Group": none links the group to a data set of its own again; a master
// links it to the data set of the master's tree that serves its class.
bool TfrmLayoutBuilder::MasterGroupChanged(TComboBox* combo) {
  if (!combo || combo->ItemIndex() < 0) return true;
  const int chosen = std::max(SelectedObject(combo), 0);
  const int stored = DM()->IsNull(ClsGroup, FCurGroup, GroupMaster) ? 0 : DM()->GetObjRefKey(ClsGroup, FCurGroup, GroupMaster);
  if (chosen == stored || FCurGroup <= 0) return true;
  if (!CanEditGroup(FCurGroup, false)) return false;
  if (chosen == 0) {
    if (!UnlinkGroupFromDataSet(FCurTemplate, FCurGroup)) return false;
    SetObjectText(GroupMaster, QString(), 0);
    TRLayoutDataSet* found = nullptr;
    LinkGroup(FCurGroup, layout::NullInteger, true, true, &found);
    const int fact = found && found->RefFact > 0 ? found->RefFact : 0;
    edtGrpBinRefFact->SetText(fact > 0 ? Str(ClsFact, fact, FactName) : QString());
    edtGrpBinRefFact->SetTag(fact);
    SetObjectText(GroupLinkFact, QString(), fact);
  } else {
    const int masterTemplate = DM()->GetObjRefKey(ClsGroup, chosen, GroupTemplate);
    TResizeGroup* master = FPanel->FindGroup(masterTemplate);
    if (!master || !master->DataSet) return true;
    int lowest = 0;
    TRLayoutDataSet* found = master->DataSet->FindTreeChild(DM()->GetObjRefKey(ClsTemplate, FCurTemplate, TplClass),
                                                            DM()->GetObjIntVal(ClsGroup, FCurGroup, GroupPosition), lowest);
    if (!found) return true;
    SetObjectText(GroupMaster, QString(), chosen);
    LinkGroupAndDataSet(FCurTemplate, found);
    SetObjectText(GroupLinkFact, QString(), 0);
    edtGrpBinRefFact->SetText(QString());
    edtGrpBinRefFact->SetTag(0);
    btnBinRefDlg->setEnabled(false);
  }
  FillClassList();
  return true;
}
