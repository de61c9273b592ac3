// The Interface Design Tool's Detail page (the layout manager of a view's
// detail section: its names, the layout fact that picks a layout per object
// and the default layout) and Tree page (how a view shows its objects as a
// tree: the reference subset, the node icon and text, drag and drop).
#include <QLabel>

#include "platform/vcl/Controls.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgTrace.h"
#include "src/toolkit/ToolHost.h"
#include "src/tools/interface/IdtConfigTool.h"
#include "src/tools/interface/IdtPageSupport.h"

using namespace idt;
using namespace idtpage;

namespace {

constexpr int ClassOfClasses = 1, ClassOfFacts = 2, IconClass = 70, UserClass = 56;
constexpr int TriggerClass = 25, ConditionClass = 26, TriggerName = 250001, TriggerCondition = 250004,
              ConditionType = 260003, OnClientRequest = 12;
constexpr int FactTypeAttr = 20003, FactRefClassAttr = 20010, FactParentAttr = 20039;
constexpr int TypeText = 3, TypeReference = 11, TypeRefSubset = 14;
constexpr int FactToolClass = 2, NewReferenceFact = -TypeReference;
constexpr int MgrLastModUser = 1174, MgrVersion = 1176;

void Blank(TComboBox* combo) {
  combo->Items().Clear();
  combo->Items().AddObject(QString(), 0);
}

void SetReadOnly(QWidget* w, bool readOnly) {
  if (auto* e = dynamic_cast<TQvEdit*>(w)) e->SetReadOnly(readOnly);
  else if (auto* c = dynamic_cast<TQvComboBox*>(w)) c->SetReadOnly(readOnly);
}

}  // namespace

void TfrmConfig::WireDetailTreePages() {
  connect(btnDetailTab_LayoutFactZoom, &QPushButton::clicked, this, [this] { btnDetailTab_LayoutFactZoomClick(); });
}

// ---- Detail

void TfrmConfig::ShowDetailPage() {
  TraceScope trace("ShowDetailPage", ContextOf(this));
  UpdateLockButton();
  FlagScope filling(FFillingDetail), displaying(FDisplaying);
  cmbDetailTab_LayoutFact->Items().Clear();
  cmbDetailTab_PrimaryLayout->Items().Clear();
  const TRConfigNode* r = CurrentRecord();
  const bool detailNode = r && (r->Kind == nkDetailSection || r->Kind == nkLayout);
  int manager = 0, classKey = 0;
  if (detailNode) {
    manager = DM()->GetObjRefKey(ClsView, r->ViewKey, fact::ViewDetail);
    DM()->LoadClass(ClsManager);
    if (manager > 0) DM()->GetFullObject(ClsManager, manager, false, false);
    classKey = DM()->GetObjRefKey(ClsManager, manager, fact::MgrClass);
    DM()->GetNames(ClassOfClasses);
    edtDetailTab_Class->SetText(classKey > 0 ? Str(ClassOfClasses, classKey, fact::ClassName) : QString());
    const int layoutFact = DM()->GetObjRefKey(ClsManager, manager, fact::MgrLayoutFact);
    // The synchronous facts that lead to layouts (a current asynchronous one as "<key>"), then "<new>".
    if (classKey > 0) AdminObjFactNameByClass(classKey, cmbDetailTab_LayoutFact, 1, layoutFact, TypeReference);
    cmbDetailTab_LayoutFact->Items().AddObject(QStringLiteral("<new>"), 0);
    cmbDetailTab_LayoutFact->SetItemIndex(-1);
    if (layoutFact > 0) SelectObject(cmbDetailTab_LayoutFact, layoutFact);
    if (manager > 0) {
      DM()->LoadClass(ClsLayout);
      const QList<int> layouts = LayoutsOf(manager, true);
      QList<int> stored;
      for (int l : layouts)
        if (!DM()->IsCreated(ClsLayout, l) && !DM()->IsFull(ClsLayout, l)) stored.append(l);
      if (!stored.isEmpty()) DM()->GetFullObjects(ClsLayout, stored, false);
      for (int l : layouts) cmbDetailTab_PrimaryLayout->Items().AddObject(Str(ClsLayout, l, fact::LayoutName), l);
      const QString primary = Str(ClsLayout, DM()->GetObjRefKey(ClsManager, manager, fact::MgrDefaultLayout),
                                  fact::LayoutName);
      int chosen = -1;
      for (int i = 0; i < cmbDetailTab_PrimaryLayout->Items().Count() && chosen < 0; ++i)
        if (cmbDetailTab_PrimaryLayout->Items().Strings(i) == primary && !primary.isEmpty()) chosen = i;
      cmbDetailTab_PrimaryLayout->SetItemIndex(chosen);
    }
  }

  // States.
  const int viewClass = r && r->ViewKey > 0 ? DM()->GetObjRefKey(ClsView, r->ViewKey, fact::ViewClass) : 0;
  const bool active = detailNode && viewClass > 0 && manager > 0;
  const bool editable = active && !FReadOnly && DM()->IsClassLocked(ClsManager) &&
                        !DM()->IsSystemObject(ClsManager, manager, true);
  for (QWidget* w : std::initializer_list<QWidget*>{edtDetailTab_Name, edtDetailTab_DispName, edtDetailTab_Desc,
                                                    cmbDetailTab_LayoutFact, cmbDetailTab_PrimaryLayout})
    SetReadOnly(w, !editable);
  SetReadOnly(edtDetailTab_Class, true);
  for (QWidget* w : std::initializer_list<QWidget*>{edtDetailTab_Name, edtDetailTab_DispName, edtDetailTab_Desc,
                                                    edtDetailTab_Class, cmbDetailTab_LayoutFact,
                                                    cmbDetailTab_PrimaryLayout, edtDetailTab_ObjKey,
                                                    edtDetailTab_LastMod, edtDetailTab_LastModUser,
                                                    edtDetailTab_Version})
    w->setEnabled(active);
  btnDetailTab_LayoutFactZoom->setEnabled(active && (editable || cmbDetailTab_LayoutFact->ItemIndex() > 0));
  for (QWidget* w : std::initializer_list<QWidget*>{edtDetailTab_Name, edtDetailTab_DispName, edtDetailTab_Desc,
                                                    edtDetailTab_Class, cmbDetailTab_LayoutFact,
                                                    cmbDetailTab_PrimaryLayout})
    ResetEditColour(w);
  ShowDetailTexts(active ? manager : 0);
}

void TfrmConfig::ShowDetailTexts(int manager) {
  for (TQvEdit* e : {edtDetailTab_Name, edtDetailTab_DispName, edtDetailTab_Desc, edtDetailTab_LastMod,
                     edtDetailTab_LastModUser, edtDetailTab_Version, edtDetailTab_ObjKey})
    e->SetText(QString());
  if (manager <= 0) return;
  // A manager without a name of its own is known by its description.
  edtDetailTab_Name->SetText(Str(ClsManager, manager,
                                 DM()->IsNull(ClsManager, manager, fact::MgrName) ? fact::MgrDescription
                                                                                  : fact::MgrName));
  edtDetailTab_DispName->SetText(Str(ClsManager, manager, fact::MgrDisplayName));
  edtDetailTab_Desc->SetText(Str(ClsManager, manager, fact::MgrDescription));
  const bool obsolete = DM()->IsObsolete(ClsManager, manager);
  for (QLabel* label : Pages[pgDetail]->findChildren<QLabel*>())
    if (label->text() == QStringLiteral("Last Modified") || label->text() == QStringLiteral("Obsolete Date"))
      label->setText(obsolete ? QStringLiteral("Obsolete Date") : QStringLiteral("Last Modified"));
  edtDetailTab_LastMod->SetText(
      DateText(ClsManager, manager, obsolete ? fact::MgrObsoleteDate : fact::MgrLastModified));
  DM()->GetNames(UserClass);
  edtDetailTab_LastModUser->SetText(ObjName(UserClass, DM()->GetObjRefKey(ClsManager, manager, MgrLastModUser)));
  edtDetailTab_Version->SetText(Str(ClsManager, manager, MgrVersion));
  edtDetailTab_ObjKey->SetText(QString::number(manager));
}

void TfrmConfig::btnDetailTab_LayoutFactZoomClick() {
  TraceScope trace("btnDetailTab_LayoutFactZoomClick", ContextOf(this));
  if (!FullFactToolAccess()) return;
  const TRConfigNode* r = CurrentRecord();
  if (!r || !cmbDetailTab_LayoutFact->isEnabled()) return;
  vcl::TWaitCursor hourglass;
  try {
    const int classKey = DM()->GetObjRefKey(ClsView, r->ViewKey, fact::ViewClass);
    const int index = cmbDetailTab_LayoutFact->ItemIndex();
    if (index <= 0) return;  // the blank entry names no fact
    const bool asked = cmbDetailTab_LayoutFact->Items().Strings(index) == QStringLiteral("<new>");
    const int key = asked ? NewReferenceFact : int(cmbDetailTab_LayoutFact->Items().Objects(index));
    const int answer = ToolHost()->CreateConfigToolExt2(FactToolClass, key, classKey, {});
    if (answer > 0 && !DM()->ObjNotFound(ClassOfFacts, answer)) {
      SetObjectText(fact::MgrLayoutFact, QString(), answer);
      ShowDetails();
    }
  } catch (const std::exception&) {
    ShowErrorMessage(QStringLiteral("Detail Tab - Fact zoom. Error."));
  }
}

// ---- Tree

void TfrmConfig::ShowTreePage() {
  TraceScope trace("ShowTreePage", ContextOf(this));
  UpdateLockButton();
  FlagScope filling(FFillingTree), displaying(FDisplaying);
  for (TQvComboBox* c : {cmbTreeTab_NodeIcon, cmbTreeTab_NodeText, cmbTreeTab_DropTrigger}) Blank(c);
  const TRConfigNode* r = CurrentRecord();
  const int view = r ? r->ViewKey : 0;
  const int classKey = view > 0 ? DM()->GetObjRefKey(ClsView, view, fact::ViewClass) : 0;
  const bool readOnly = !r || classKey <= 0 || FReadOnly || !DM()->IsClassLocked(ClsView);
  cmbTreeTab_ReferenceSubset->SetReadOnly(readOnly);
  cmbTreeTab_NodeIcon->SetReadOnly(readOnly);
  cmbTreeTab_NodeText->SetReadOnly(readOnly);
  edtTreeTab_SiblingExpandFormat->SetReadOnly(readOnly);
  EnableTreeDragOptions();
  FillTreeFactCombos(classKey);
  ShowTreeValues(view);
  EnableTreeDragOptions();
}

void TfrmConfig::FillTreeFactCombos(int classKey) {
  TRDataMan* dm = DM();
  for (TQvComboBox* c : {cmbTreeTab_ReferenceSubset, cmbTreeTab_NodeIcon, cmbTreeTab_NodeText}) Blank(c);
  if (classKey <= 0 || !dm->LoadClassFacts(classKey, false)) return;
  int cursor = 0, factKey = 0;
  dm->FactIterInit(classKey, cursor);
  while (dm->FactIterNext(classKey, cursor, factKey)) {
    if (dm->IsObsolete(ClassOfFacts, factKey)) continue;
    const int type = dm->GetObjIntVal(ClassOfFacts, factKey, FactTypeAttr);
    const int refClass = dm->GetObjRefKey(ClassOfFacts, factKey, FactRefClassAttr);
    const QString name = Str(ClassOfFacts, factKey, fact::FactNameAttr);
    // A tree is made by a subset of the class's own objects under a parent fact.
    if (type == TypeRefSubset && refClass == classKey && dm->GetObjRefKey(ClassOfFacts, factKey, FactParentAttr) > 0)
      cmbTreeTab_ReferenceSubset->Items().AddObject(name, factKey);
    else if (type == TypeReference && refClass == IconClass)
      cmbTreeTab_NodeIcon->Items().AddObject(name, factKey);
    else if (type == TypeText)
      cmbTreeTab_NodeText->Items().AddObject(name, factKey);
  }
}

void TfrmConfig::ShowTreeValues(int view) {
  FlagScope displaying(FDisplaying);
  const auto on = [&](int f) { return view > 0 && DM()->GetObjIntVal(ClsView, view, f) != 0 &&
                                      DM()->GetObjIntVal(ClsView, view, f) != NullKey; };
  cbTreeTab_Drag->SetChecked(on(fact::ViewTreeAllowDrag));
  cbTreeTab_Drop->SetChecked(on(fact::ViewTreeAllowDrop));
  rbAutoCommitAlways->SetChecked(on(fact::ViewTreeAutoCommit));
  rbAutoCommitView->SetChecked(on(fact::ViewTreeAutoCommitBetween) && !rbAutoCommitAlways->Checked());
  cbTreeTab_AutoCommit->SetChecked(rbAutoCommitAlways->Checked() || rbAutoCommitView->Checked());
  cbTreeTab_MultiSelect->SetChecked(on(fact::ViewTreeMultiSelect));
  const auto ref = [&](int f) { return view > 0 ? DM()->GetObjRefKey(ClsView, view, f) : 0; };
  SelectObject(cmbTreeTab_ReferenceSubset, ref(fact::ViewTreeSubset));
  SelectObject(cmbTreeTab_NodeText, ref(fact::ViewTreeNodeText));
  SelectObject(cmbTreeTab_NodeIcon, ref(fact::ViewTreeNodeIcon));
  edtTreeTab_SiblingExpandFormat->SetText(view > 0 ? Str(ClsView, view, fact::ViewTreeSiblingFormat) : QString());
  FillClientRequestTriggers(cmbTreeTab_DropTrigger);
  SelectObject(cmbTreeTab_DropTrigger, ref(fact::ViewTreeOnDropTrigger));
}

void TfrmConfig::EnableTreeDragOptions() {
  TraceScope trace("EnableTreeDragOptions", ContextOf(this));
  const bool update = FEditMode && !FReadOnly;
  cbTreeTab_Drag->SetEnabled(update);
  cbTreeTab_Drop->SetEnabled(update);
  cbTreeTab_MultiSelect->SetEnabled(update && cbTreeTab_Drag->Checked());
  const bool drop = update && cbTreeTab_Drop->Checked();
  cbTreeTab_AutoCommit->SetEnabled(drop);
  cmbTreeTab_DropTrigger->setEnabled(drop);
  for (QLabel* label : Pages[pgTree]->findChildren<QLabel*>())
    if (label->text() == QStringLiteral("OnDrop Trigger")) label->setEnabled(drop);
  const bool choice = drop && cbTreeTab_AutoCommit->Checked();  // the box's own state, not its page's
  rbAutoCommitAlways->setEnabled(choice);
  rbAutoCommitView->setEnabled(choice);
}

bool TfrmConfig::TreeDragDropChange(QObject* control, bool& result) {
  const auto tick = [this](TCheckBox* box, bool checked) {
    FlagScope displaying(FDisplaying);
    box->SetChecked(checked);
  };
  const auto write = [this](int tag, int value) { return SetObjectText(tag, QString(), value); };
  // A radio button: its own fact, then the other choice's 0.
  const auto radio = [&](TRadioButton* button, int own, int other) {
    const bool selected = button->Checked();
    if (!write(own, selected ? 1 : 0)) return false;
    return write(other, 0);
  };
  if (control == rbAutoCommitAlways) {
    result = radio(rbAutoCommitAlways, fact::ViewTreeAutoCommit, fact::ViewTreeAutoCommitBetween);
  } else if (control == rbAutoCommitView) {
    result = radio(rbAutoCommitView, fact::ViewTreeAutoCommitBetween, fact::ViewTreeAutoCommit);
  } else if (control == cbTreeTab_AutoCommit) {
    // The box writes nothing of its own: ticked chooses "Only between Views", unticked clears both.
    EnableTreeDragOptions();
    if (cbTreeTab_AutoCommit->Checked()) {
      {
        FlagScope displaying(FDisplaying);
        rbAutoCommitView->SetChecked(true);
      }
      result = radio(rbAutoCommitView, fact::ViewTreeAutoCommitBetween, fact::ViewTreeAutoCommit);
    } else {
      {
        FlagScope displaying(FDisplaying);
        rbAutoCommitAlways->SetChecked(false);
        rbAutoCommitView->SetChecked(false);
      }
      result = radio(rbAutoCommitAlways, fact::ViewTreeAutoCommit, fact::ViewTreeAutoCommitBetween) &&
               radio(rbAutoCommitView, fact::ViewTreeAutoCommitBetween, fact::ViewTreeAutoCommit);
    }
  } else if (control == cbTreeTab_Drag) {
    EnableTreeDragOptions();
    result = write(fact::ViewTreeAllowDrag, cbTreeTab_Drag->Checked() ? 1 : 0);
    // No drag, no multiple selection.
    if (result && !cbTreeTab_Drag->Checked()) {
      tick(cbTreeTab_MultiSelect, false);
      result = write(fact::ViewTreeMultiSelect, 0);
    }
  } else if (control == cbTreeTab_Drop) {
    EnableTreeDragOptions();
    result = write(fact::ViewTreeAllowDrop, cbTreeTab_Drop->Checked() ? 1 : 0);
    // No drop, no auto-commit on drop and no trigger for it.
    if (result && !cbTreeTab_Drop->Checked()) {
      tick(cbTreeTab_AutoCommit, false);
      bool cleared = false;
      TreeDragDropChange(cbTreeTab_AutoCommit, cleared);
      {
        FlagScope displaying(FDisplaying);
        // The blank first item; the list is empty while the page has not been filled yet.
        cmbTreeTab_DropTrigger->SetItemIndex(cmbTreeTab_DropTrigger->Items().Count() > 0 ? 0 : -1);
      }
      result = cleared && write(fact::ViewTreeOnDropTrigger, 0);
    }
  } else {
    return false;
  }
  EnableTreeDragOptions();
  return true;
}
