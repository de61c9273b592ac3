// The layout builder's fact page: which page a group type gets, the current
// fact's details and what may be edited, the read-only rules, the alignment
// switch of the preview.
#include <QGridLayout>

#include "src/comp/ColourCombo.h"
#include "src/comp/MoreStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/layout/ResizePanel.h"
#include "src/tools/layoutbuilder/LayoutBuilder.h"
#include "src/tools/layoutbuilder/LayoutBuilderFacts.h"

using namespace lbf;

namespace {


constexpr int FactInitialState = 20004, FactUsage = 20015, DateOnlyUsage = 1024;
constexpr int LfDisplayDateOnly = 884, LfMinFilterChars = 609;

const char* const TypeNames[] = {"None",     "Boolean",  "Integer", "Text",     "Memo",
                                 "Image",    "Decimal",  "Percent", "Currency", "DateTime",
                                 "Duration", "Reference", "Keyword", "Expression", "Reference Subset"};
// The usage words in the order they are shown.
const std::pair<int, const char*> UsageWords[] = {{1, "Summary"},   {2, "Detail"},    {4, "Search"},
                                                  {8, "Keyword"},   {16, "Soundex"},  {32, "Archive"},
                                                  {16384, "Deferred"}, {1024, "DateOnly"}};

// A feature of the server stands for a fact definition that exists.
bool FactDefined(int key) { return !DM()->ObjNotFound(ClsFact, key); }

}  // namespace

void TfrmLayoutBuilder::BuildFactPageControls() {
  QWidget* details = tbsFactDetails;
  auto* form = static_cast<QGridLayout*>(details->layout());
  int row = form->rowCount();
  form->setRowStretch(row - 1, 0);
  auto edit = [&](const char* name, const char* caption, int tag, bool readOnly) {
    auto* e = new TEdit(details);
    e->setObjectName(QLatin1String(name));
    if (tag) e->SetTag(tag);
    e->setReadOnly(readOnly);
    auto* l = new TLabel(details);
    l->setText(QString::fromLatin1(caption));
    form->addWidget(l, row, 0);
    form->addWidget(e, row++, 1);
    return e;
  };
  edtFctType = edit("edtFctType", "Type", 0, true);
  edtFctLength = edit("edtFctLength", "Length", 0, true);
  mmoFctUsage = new TMemo(details);
  mmoFctUsage->setObjectName(QStringLiteral("mmoFctUsage"));
  mmoFctUsage->setReadOnly(true);
  mmoFctUsage->setMaximumHeight(48);
  form->addWidget(mmoFctUsage, row++, 1);
  edtFctMinPDLFilterChars = edit("edtFctMinPDLFilterChars", "Min Chars Before Filter", LfMinFilterChars, false);
  cbxFactDisplayDateOnly = new TCheckBox(details);
  cbxFactDisplayDateOnly->setObjectName(QStringLiteral("cbxFactDisplayDateOnly"));
  cbxFactDisplayDateOnly->setText(QStringLiteral("Display Date Only"));
  cbxFactDisplayDateOnly->SetTag(LfDisplayDateOnly);
  form->addWidget(cbxFactDisplayDateOnly, row++, 1);
  rgpBooleanPresentation = new TRadioGroup(details);
  rgpBooleanPresentation->setObjectName(QStringLiteral("rgpBooleanPresentation"));
  rgpBooleanPresentation->SetCaption(QStringLiteral("Present As"));
  rgpBooleanPresentation->SetItems({QStringLiteral("CheckBox"), QStringLiteral("Button")});
  rgpBooleanPresentation->SetTag(LfPresentBoolean);
  form->addWidget(rgpBooleanPresentation, row++, 1);
  chkFctTriggerOnly = new TCheckBox(details);
  chkFctTriggerOnly->setObjectName(QStringLiteral("chkFctTriggerOnly"));
  chkFctTriggerOnly->setText(QStringLiteral("Trigger Only"));
  chkFctTriggerOnly->SetTag(LfTriggerOnly);
  form->addWidget(chkFctTriggerOnly, row++, 1);
  form->setRowStretch(row, 1);

  // The colours of the fact's control on a page of their own.
  tbsFactColour = new TTabSheet(pgcFact);
  tbsFactColour->setObjectName(QStringLiteral("tbsFactColour"));
  tbsFactColour->SetCaption(QStringLiteral("Colour"));
  tbsFactColour->SetPageControl(pgcFact);
  form = new QGridLayout(tbsFactColour);
  row = 0;
  for (auto [combo, name, caption, tag] :
       {std::tuple{&cmbFactEditableColour, "cmbFactEditableColour", "Editable Colour", int(LfEditColour)},
        std::tuple{&cmbFactDisabledColour, "cmbFactDisabledColour", "Disabled Colour", int(LfDisabledColour)}}) {
    TComboBox* c = *combo = new TComboBox(tbsFactColour);
    c->setObjectName(QLatin1String(name));
    c->SetTag(tag);
    c->SetStyle(csOwnerDrawFixed);
    c->OnDrawItem = [c](TComboBox*, int index, const QRect& rect, TOwnerDrawState state) {
      DrawColourComboItem(c, index, rect, state);
    };
    auto* l = new TLabel(tbsFactColour);
    l->setText(QString::fromLatin1(caption));
    form->addWidget(l, row, 0);
    form->addWidget(c, row++, 1);
  }
  form->setRowStretch(row, 1);

  // The page of the group types without facts.
  tbsNoFacts = new TTabSheet(pgcFacts);
  tbsNoFacts->setObjectName(QStringLiteral("tbsNoFacts"));
  tbsNoFacts->SetPageControl(pgcFacts);
  // One page at a time, chosen by the group type: no tabs, also for pages added later.
  pgcFacts->setTabBarAutoHide(false);
  pgcFacts->tabBar()->setVisible(false);

  btnToggleAlignments = new TButton(tsVisualDetails);
  btnToggleAlignments->setObjectName(QStringLiteral("btnToggleAlignments"));
  btnToggleAlignments->SetCaption(QStringLiteral("Toggle Alignments"));
  btnToggleAlignments->OnClick = [this](QObject*) { btnToggleAlignmentsClick(); };
  auto* visual = static_cast<QGridLayout*>(tsVisualDetails->layout());
  visual->addWidget(btnToggleAlignments, visual->rowCount(), 1);
}

// Hierarchy trees, overlays, External and association trees have pages of their own (or none).
void TfrmLayoutBuilder::ShowFactPage(int groupType) {
  // An association tree lists the subsets it may add instead of the facts.
  lstFacts->setVisible(groupType != gtAssocTree);
  lstAssocHierarchyFacts->setVisible(groupType == gtAssocTree);
  switch (groupType) {
    case gtGroupOverlay: case gtTabOverlay: case gtExternal: pgcFacts->SetActivePage(tbsNoFacts); break;
    case gtTree:
      pgcFacts->SetActivePage(tbsHierarchyFacts);
      pgcFacts->HelpContext = 10074;
      break;
    case gtAssocTree:
      pgcFacts->SetActivePage(tbsAssocHierarchyFacts);
      pgcFacts->HelpContext = 10075;
      break;
    default:
      pgcFacts->SetActivePage(tbsFacts);
      pgcFacts->HelpContext = 10070;
  }
}

std::pair<bool, bool> TfrmLayoutBuilder::GetReadOnlyState(int layoutFact) {
  const int fact = Ref(ClsLayoutFact, layoutFact, LfFact);
  const bool initiallyReadOnly = (DM()->GetObjIntVal(ClsFact, fact, FactInitialState) & 1) != 0;
  const bool dateOnlyShown = DM()->GetObjIntVal(ClsLayoutFact, layoutFact, LfDisplayDateOnly) == 1 &&
                             (DM()->GetObjIntVal(ClsFact, fact, FactUsage) & DateOnlyUsage) == 0;
  if (initiallyReadOnly || dateOnlyShown) return {true, false};
  return {DM()->GetObjIntVal(ClsLayoutFact, layoutFact, LfReadOnly) == 1, true};
}

// Only a reference to a class that is neither structured nor cached filters its picks.
bool TfrmLayoutBuilder::AllowsMinFilterChars(int fact) {
  if (fact <= 0 || DM()->GetObjIntVal(ClsFact, fact, FactType) != fkReference) return false;
  const int cls = Ref(ClsFact, fact, FactRefClass);
  return cls > 0 && !DM()->IsClassStructured(cls) && !DM()->IsClassCached(cls);
}

void TfrmLayoutBuilder::ApplyReadOnly(int fact, int layoutFact, int templateKey) {
  const auto [readOnly, editable] = GetReadOnlyState(layoutFact);
  if (fact == FCurFact) {
    const bool echo = FReadOnlyEcho;
    FReadOnlyEcho = true;
    QSignalBlocker quiet(cbxFactReadOnly);
    cbxFactReadOnly->SetChecked(readOnly);
    cbxFactReadOnly->setEnabled(editable && FCurGroup > 0);
    FReadOnlyEcho = echo;
  }
  if (TRControl* cell = FPanel ? FPanel->FindControl(templateKey, fact, 0) : nullptr) cell->SetReadOnly(readOnly);
}

void TfrmLayoutBuilder::ApplyReadOnlyToTemplate(int templateKey) {
  QList<int> keys;
  DM()->BinRefGetKeys(ClsTemplate, templateKey, TplFacts, keys, false);
  for (int lf : keys)
    if (!DM()->IsObsolete(ClsLayoutFact, lf)) ApplyReadOnly(Ref(ClsLayoutFact, lf, LfFact), lf, templateKey);
}

void TfrmLayoutBuilder::ShowFactDetails(int lf) {
  const int f = FCurFact, type = GroupTypeOf(FCurTemplate);
  const int factType = f > 0 ? DM()->GetObjIntVal(ClsFact, f, FactType) : -1;
  const int usageBits = f > 0 ? DM()->GetObjIntVal(ClsFact, f, FactUsage) : 0;
  const bool dateOnlyFact = (usageBits & DateOnlyUsage) != 0;
  edtFctName->SetText(Str(ClsFact, f, FactName));
  edtFctLength->SetText(factType == fkText ? QString::number(DM()->GetObjIntVal(ClsFact, f, FactLength)) : QString());
  edtFctType->SetText(factType >= 0 && factType < int(std::size(TypeNames)) && f > 0
                          ? QString::fromLatin1(TypeNames[factType])
                          : QString());
  rgpBooleanPresentation->SetItemIndex(-1);
  mmoFctUsage->clear();
  for (auto [bit, word] : UsageWords)
    if (usageBits & bit) AppendUsage(QString::fromLatin1(word));

  const bool shown = lf > 0 && IsFactOfTemplate(FCurTemplate, lf);
  auto number = [&](int fact) { return shown ? QString::number(DM()->GetObjIntVal(ClsLayoutFact, lf, fact)) : QString(); };
  edtFctCaption->SetText(shown ? Str(ClsLayoutFact, lf, LfCaption) : QString());
  edtFctHeight->SetText(number(LfHeight));
  edtFctHint->SetText(shown ? Str(ClsLayoutFact, lf, 791) : QString());
  edtFctWidth->SetText(number(LfWidth));
  chkFctNewRow->SetChecked(shown && DM()->GetObjIntVal(ClsLayoutFact, lf, LfNewRow) != 0 && type != gtGrid);
  cbxFactDisplayDateOnly->SetChecked(shown && (dateOnlyFact || DM()->GetObjIntVal(ClsLayoutFact, lf, LfDisplayDateOnly) == 1));
  const auto [readOnly, readOnlyEditable] = shown ? GetReadOnlyState(lf) : std::pair{false, false};
  cbxFactReadOnly->SetChecked(readOnly);
  if (shown && factType == fkBoolean)
    rgpBooleanPresentation->SetItemIndex(std::max(DM()->GetObjIntVal(ClsLayoutFact, lf, LfPresentBoolean), 0));
  chkFctTriggerOnly->SetChecked(shown && DM()->GetObjIntVal(ClsLayoutFact, lf, LfTriggerOnly) == 1);
  edtFctMinPDLFilterChars->SetText(shown && AllowsMinFilterChars(f) ? number(LfMinFilterChars) : QString());
  const bool coloured = shown && type >= gtPanel && type <= gtTab;
  for (auto [combo, fact] : {std::pair{cmbFactEditableColour, int(LfEditColour)}, {cmbFactDisabledColour, int(LfDisabledColour)}}) {
    combo->setEnabled(coloured);
    if (!coloured) {
      combo->Items().Clear();
      continue;
    }
    FillColourCombo(combo, DM()->IsNull(ClsLayoutFact, lf, fact) ? uint32_t(lbf::NoColour)
                                                                  : uint32_t(DM()->GetObjIntVal(ClsLayoutFact, lf, fact)));
  }

  const bool editable = FCurGroup > 0 && shown;
  for (QWidget* w : {static_cast<QWidget*>(edtFctCaption), static_cast<QWidget*>(edtFctHint),
                     static_cast<QWidget*>(edtFctWidth), static_cast<QWidget*>(cmbFctPriorFact)})
    w->setEnabled(editable);
  edtFctHeight->setEnabled(editable && (factType == fkMemo || factType == fkImage));
  chkFctNewRow->setEnabled(editable && type != gtGrid);
  cbxFactDisplayDateOnly->setEnabled(editable && factType == fkDateTime && !dateOnlyFact);
  cbxFactReadOnly->setEnabled(editable && readOnlyEditable);
  chkFctTriggerOnly->setEnabled(editable && rgpBooleanPresentation->ItemIndex() == 1);
  edtFctMinPDLFilterChars->setEnabled(editable && AllowsMinFilterChars(f));

  // Controls of features the server may lack.
  rgpBooleanPresentation->setVisible(FactDefined(LfPresentBoolean));
  rgpBooleanPresentation->setEnabled(editable && factType == fkBoolean);
  if (!FactDefined(LfTriggerOnly)) {
    chkFctTriggerOnly->setEnabled(false);
    chkFctTriggerOnly->setVisible(false);
  }
  ShowFactExtras(lf, shown, editable);
}

void TfrmLayoutBuilder::AppendUsage(const QString& word) {
  const QString text = mmoFctUsage->Text();
  mmoFctUsage->SetText(text.isEmpty() ? word : text + QStringLiteral(", ") + word);
}

// ---- The alignment switch: the preview without and with the stored alignments; nothing is written.

void TfrmLayoutBuilder::btnToggleAlignmentsClick() {
  for (TResizeGroup* g : FPanel->CurLayoutList()) {
    if (FAlignmentOn) {
      g->LeftAlignKey = g->RightAlignKey = 0;
      g->RowSpan = 1;
    } else {
      g->LeftAlignKey = Ref(ClsGroup, g->LayoutGroupKey, GroupLeftAlign);
      g->RightAlignKey = Ref(ClsGroup, g->LayoutGroupKey, GroupRightAlign);
      g->RowSpan = std::max(DM()->GetObjIntVal(ClsGroup, g->LayoutGroupKey, GroupRowSpan), 1);
    }
  }
  btnToggleAlignments->SetCaption(FAlignmentOn ? QStringLiteral("Alignment is OFF") : QStringLiteral("Alignment is ON"));
  FAlignmentOn = !FAlignmentOn;
  FPanel->Arrange();
}
