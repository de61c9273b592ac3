// The Interface Design Tool's View page: the details of a view or summary
// view, or the list of all views of the selected root; the look-ups its
// combos offer (fact lists, security groups, views, date-time facts); and the
// zooms that open the Fact Tool on the title and effective date/time facts.
#include <QLabel>

#include "platform/vcl/Dialogs.h"
#include "src/comp/ColourCombo.h"
#include "src/comp/DunmoreStringGrid.h"
#include "src/comp/MoreStdCtrls.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/shared/global/QvgTrace.h"
#include "src/toolkit/QvaCategories.h"
#include "src/toolkit/ToolHost.h"
#include "src/tools/interface/IdtConfigTool.h"
#include "src/tools/interface/IdtPageSupport.h"

using namespace idt;
using namespace idtpage;

namespace {

constexpr int ClassOfClasses = 1, ClassOfFacts = 2, SecurityGroupClass = 54, UserClass = 56;
constexpr int FactTypeAttr = 20003, TypeText = 3, TypeDateTime = 9, TypeReference = 11, FactRefClassAttr = 20010;
constexpr int FactToolClass = 2, MsgNoFactTool = 41769, ParamToolName = 89;

QString NameOf(int c, int o, int nameFact) { return o > 0 && o != NullKey ? Str(c, o, nameFact) : QString(); }

}  // namespace

bool TfrmConfig::FullFactToolAccess() {
  IRMainWindowServices* main = ToolHost();
  if (main && main->ToolLevel(FactToolClass) >= 2) return true;
  qvMessageDlg(MsgNoFactTool, mtError, {mbOK}, nullptr, false, {ParamToolName}, {QStringLiteral("CX Fact Tool")});
  return false;
}

// ---- Look-ups

bool TfrmConfig::AdminObjFactNameByClass(int classKey, QObject* target, int calcMode, int currentFact, int factType) {
  TRDataMan* dm = DM();
  auto* combo = dynamic_cast<TComboBox*>(target);
  if (!combo) return false;
  if (!dm->IsClassFactBased(classKey)) {
    dm->ReloadNames(classKey);
    int cursor = 0;
    dm->ObjIterInit(classKey, cursor);
    while (dm->ObjIterNext(classKey, cursor))
      if (!dm->IsObsolete(classKey, cursor)) combo->Items().AddObject(ObjName(classKey, cursor), cursor);
    return true;
  }
  if (!dm->LoadClassFacts(classKey, false)) return false;
  combo->Items().Clear();
  combo->Items().AddObject(QString(), 0);
  int cursor = 0, factKey = 0;
  dm->FactIterInit(classKey, cursor);
  while (dm->FactIterNext(classKey, cursor, factKey)) {
    if (dm->IsObsolete(ClassOfFacts, factKey)) continue;
    if (factType != -1 && dm->GetObjIntVal(ClassOfFacts, factKey, FactTypeAttr) != factType) continue;
    // Reference facts are offered only when they lead to layouts.
    if (factType == TypeReference && dm->GetObjRefKey(ClassOfFacts, factKey, FactRefClassAttr) != ClsLayout) continue;
    if (calcMode != 0 && int(dm->GetAsyncCalc(ClassOfFacts, factKey)) != calcMode) {
      if (factKey == currentFact) combo->Items().AddObject(QStringLiteral("<%1>").arg(factKey), factKey);
      continue;
    }
    combo->Items().AddObject(Str(ClassOfFacts, factKey, fact::FactNameAttr), factKey);
  }
  return true;
}

int TfrmConfig::GetAssociatedView(int classKey) {
  TRDataMan* dm = DM();
  dm->GetAllFull(ClsView);
  int cursor = 0;
  dm->ObjIterInit(ClsView, cursor);
  while (dm->ObjIterNext(ClsView, cursor))
    if (!dm->IsObsolete(ClsView, cursor) && dm->GetObjRefKey(ClsView, cursor, fact::ViewClass) == classKey &&
        dm->GetObjIntVal(ClsView, cursor, fact::ViewKind) == 0)
      return cursor;
  return 0;
}

void TfrmConfig::RefreshSecurityList(TComboBox* combo) {
  TRDataMan* dm = DM();
  combo->Items().Clear();
  dm->LoadClass(SecurityGroupClass);
  dm->GetAllFull(SecurityGroupClass);
  int cursor = 0;
  dm->ObjIterInit(SecurityGroupClass, cursor);
  while (dm->ObjIterNext(SecurityGroupClass, cursor))
    if (!dm->IsObsolete(SecurityGroupClass, cursor))
      combo->Items().AddObject(ObjName(SecurityGroupClass, cursor), cursor);
}

void TfrmConfig::RefreshViewList(TComboBox* combo, int classKey, bool summary) {
  TRDataMan* dm = DM();
  combo->Items().Clear();
  combo->Items().AddObject(QString(), 0);
  dm->GetAllFull(ClsView);
  int cursor = 0;
  dm->ObjIterInit(ClsView, cursor);
  while (dm->ObjIterNext(ClsView, cursor))
    if (!dm->IsObsolete(ClsView, cursor) &&
        (classKey == 0 || dm->GetObjRefKey(ClsView, cursor, fact::ViewClass) == classKey) &&
        dm->GetObjIntVal(ClsView, cursor, fact::ViewKind) == (summary ? 1 : 0))
      combo->Items().AddObject(Str(ClsView, cursor, fact::ViewName), cursor);
}

void TfrmConfig::RefreshDateFactList(TComboBox* combo, int classKey) {
  TRDataMan* dm = DM();
  combo->Items().Clear();
  combo->Items().AddObject(QString(), 0);
  combo->Items().AddObject(QStringLiteral("<new>"), 0);
  dm->GetNames(ClassOfFacts);
  if (!dm->LoadClassFacts(classKey, false)) return;
  int cursor = 0, factKey = 0;
  dm->FactIterInit(classKey, cursor);
  while (dm->FactIterNext(classKey, cursor, factKey))
    if (!dm->ObjNotFound(ClassOfFacts, factKey) && dm->GetObjIntVal(ClassOfFacts, factKey, FactTypeAttr) == TypeDateTime)
      combo->Items().AddObject(Str(ClassOfFacts, factKey, fact::FactNameAttr), factKey);
}

// ---- The page

bool TfrmConfig::IsViewEditable(int view) {
  return !FReadOnly && FEditMode && !DM()->IsSystemObject(ClsView, view, true);
}

void TfrmConfig::ShowViewPage() {
  const TRConfigNode* r = CurrentRecord();
  QWidget* details = Pages[pgView]->findChild<QWidget*>(QStringLiteral("scbViewDetails"));
  const bool hasView = r && r->ViewKey > 0;
  if (details) details->setVisible(hasView);
  pnlViewsGrid->setMaximumHeight(hasView ? 150 : QWIDGETSIZE_MAX);
  pnlViewsGrid->setVisible(!hasView);
  if (hasView) {
    ShowViewDetails(*r);
  } else if (r) {
    for (QLabel* title : pnlViewsGridTitle->findChildren<QLabel*>())
      title->setText(r->Kind == nkSummaryViews ? QStringLiteral("Summary View List") : QStringLiteral("View List"));
    FillViewsGrid(*r, r->Kind == nkSummaryViews);
  }
}

void TfrmConfig::ShowViewDetails(const TRConfigNode& r) {
  TRDataMan* dm = DM();
  const int view = r.ViewKey;
  UpdateLockButton();
  const bool editable = IsViewEditable(view);
  const auto factEditable = [&](int f) { return editable && dm->IsFactEditable(ClsView, view, f); };
  const auto readOnly = [](QWidget* w, bool ro) {
    if (auto* e = dynamic_cast<TQvEdit*>(w)) e->SetReadOnly(ro);
    else if (auto* c = dynamic_cast<TQvComboBox*>(w)) c->SetReadOnly(ro);
    else if (auto* l = dynamic_cast<TQvListBox*>(w)) l->SetReadOnly(ro);
  };
  readOnly(edtViewTab_Name, !editable);
  readOnly(edtViewTab_DisplayName, !editable);
  readOnly(edtViewTab_Description, !factEditable(fact::ViewDescription));
  readOnly(edtViewTab_Class, true);
  readOnly(cmbViewTab_TitleFact, !factEditable(fact::ViewTitleFact));
  readOnly(cmbViewTab_Security, !factEditable(fact::ViewSecurityGroup));
  readOnly(cmbViewTab_EffDateFact, !editable);
  readOnly(cmbViewTab_ListSectColour, !factEditable(fact::ViewListColour));
  readOnly(cmbViewTab_DetailSectColour, !factEditable(fact::ViewDetailColour));
  readOnly(cmbViewTab_SearchFunc, !editable);
  readOnly(edtViewTab_HelpFile, !editable);
  readOnly(lbxViewTab_Categories, !editable);
  for (QWidget* w : {static_cast<QWidget*>(edtViewTab_ObjKey), static_cast<QWidget*>(edtViewTab_LastMod),
                     static_cast<QWidget*>(edtViewTab_LastModUser), static_cast<QWidget*>(edtViewTab_Version)})
    readOnly(w, true);
  rgViewTab_ResultsMode->setEnabled(factEditable(fact::ViewShowResultsAs));
  btnViewTab_HelpFileBrowse->setEnabled(editable);
  btnViewTab_Categories->setEnabled(editable);
  const bool summary = r.Kind == nkSummaryView || dm->GetObjIntVal(ClsView, view, fact::ViewKind) == 1;
  cmbViewTab_DetailSectColour->setVisible(!summary);
  for (QLabel* label : Pages[pgView]->findChildren<QLabel*>())
    if (label->text() == QStringLiteral("Detail Section Colour")) label->setVisible(!summary);

  for (TEdit* e : {static_cast<TEdit*>(edtViewTab_Name), static_cast<TEdit*>(edtViewTab_Description),
                   static_cast<TEdit*>(edtViewTab_LastMod), static_cast<TEdit*>(edtViewTab_ObjKey),
                   static_cast<TEdit*>(edtViewTab_HelpFile), static_cast<TEdit*>(edtViewTab_Class),
                   static_cast<TEdit*>(edtViewTab_DisplayName), static_cast<TEdit*>(edtViewTab_LastModUser),
                   static_cast<TEdit*>(edtViewTab_Version)})
    e->SetText(QString());
  cmbViewTab_TitleFact->SetItemIndex(-1);
  cmbViewTab_Security->SetItemIndex(-1);
  if (dm->ObjNotFound(ClsView, view) || !r.Node || !r.Node->Parent()) return;

  edtViewTab_Name->SetText(Str(ClsView, view, fact::ViewName));
  edtViewTab_Description->SetText(Str(ClsView, view, fact::ViewDescription));
  const bool obsolete = dm->IsObsolete(ClsView, view);
  for (QLabel* label : Pages[pgView]->findChildren<QLabel*>())
    if (label->text() == QStringLiteral("Last Modified") || label->text() == QStringLiteral("Obsolete Date"))
      label->setText(obsolete ? QStringLiteral("Obsolete Date") : QStringLiteral("Last Modified"));
  edtViewTab_LastMod->SetText(DateText(ClsView, view, obsolete ? fact::ViewObsoleteDate : fact::ViewLastModified));
  edtViewTab_ObjKey->SetText(QString::number(view));
  dm->GetNames(UserClass);
  const int user = dm->GetObjRefKey(ClsView, view, fact::ViewLastModUser);
  edtViewTab_LastModUser->SetText(user > 0 ? ObjName(UserClass, user) : QString());

  const int classKey = dm->GetObjRefKey(ClsView, view, fact::ViewClass);
  if (classKey > 0) {
    edtViewTab_Class->SetText(Str(ClassOfClasses, classKey, fact::ClassName));
    AdminObjFactNameByClass(classKey, cmbViewTab_TitleFact, 0, -1, TypeText);
    cmbViewTab_TitleFact->Items().AddObject(QStringLiteral("<new>"), 0);
    SelectObject(cmbViewTab_TitleFact, dm->GetObjRefKey(ClsView, view, fact::ViewTitleFact));
  }
  btnViewTab_TitleZoom->setEnabled(editable || cmbViewTab_TitleFact->ItemIndex() > 0);
  RefreshSecurityList(cmbViewTab_Security);
  SelectObject(cmbViewTab_Security, dm->GetObjRefKey(ClsView, view, fact::ViewSecurityGroup));
  edtViewTab_DisplayName->SetText(Str(ClsView, view, fact::ViewCaption));

  if (summary || (classKey > 0 && dm->IsClassDateRanged(classKey))) {
    cmbViewTab_EffDateFact->Items().Clear();
    cmbViewTab_EffDateFact->setEnabled(false);
    btnViewTab_EffDateZoom->setEnabled(false);
  } else {
    cmbViewTab_EffDateFact->setEnabled(true);
    RefreshDateFactList(cmbViewTab_EffDateFact, classKey);
    SelectObject(cmbViewTab_EffDateFact, dm->GetObjRefKey(ClsView, view, fact::ViewEffectiveDateFact));
    btnViewTab_EffDateZoom->setEnabled(editable && cmbViewTab_EffDateFact->ItemIndex() > 0);
  }
  const auto colour = [&](int f) {
    return dm->IsNull(ClsView, view, f) ? uint32_t(::NoColour) : uint32_t(dm->GetObjIntVal(ClsView, view, f));
  };
  FillColourCombo(cmbViewTab_ListSectColour, colour(fact::ViewListColour));
  FillColourCombo(cmbViewTab_DetailSectColour, colour(fact::ViewDetailColour));
  const int mode = dm->GetObjIntVal(ClsView, view, fact::ViewShowResultsAs);
  rgViewTab_ResultsMode->SetItemIndex((mode <= 0 || mode == NullKey ? 1 : mode) - 1);
  FInplaceSearch.RefreshSearchFuncs(cmbViewTab_SearchFunc, dm->Connection);
  cmbViewTab_SearchFunc->SetItemIndex(
      cmbViewTab_SearchFunc->Items().IndexOf(Str(ClsView, view, fact::ViewSearchFunction)));
  edtViewTab_HelpFile->SetText(Str(ClsView, view, fact::ViewHelpLocation));
  FillCategoryListBox(lbxViewTab_Categories, ClsView, view);
  edtViewTab_Version->SetText(Str(ClsView, view, fact::ViewVersion));
}

void TfrmConfig::FillViewsGrid(const TRConfigNode&, bool summary) {
  TRDataMan* dm = DM();
  dm->LoadClass(SecurityGroupClass);
  dm->GetAllFull(SecurityGroupClass);
  dm->GetNames(UserClass);
  TDunmoreStringGrid* g = grdViewsGrid;
  for (int row = g->RowCount() - 1; row >= 1; --row) g->ClearRow(row);
  g->SetRowCount(2);
  g->SetColCount(g->ColOffset() + 9);
  static const struct {
    const char* Title;
    int Width;
  } columns[] = {{"Name", 100},           {"Views Class", 100}, {"Description", 180},
                 {"Title Fact", 100},     {"Security Group", 100}, {"Categories", 140},
                 {"Last Modified", 120},  {"Last Modified User", 100}, {"Version", 100}};
  for (int c = 0; c < 9; ++c) {
    g->SetCellText(c, 0, QString::fromLatin1(columns[c].Title));
    g->SetColWidth(c, columns[c].Width);
  }
  dm->GetAllFull(ClsView);
  int row = 1, cursor = 0;
  dm->ObjIterInit(ClsView, cursor);
  while (dm->ObjIterNext(ClsView, cursor)) {
    const int view = cursor;
    if (dm->IsObsolete(ClsView, view) || dm->GetObjIntVal(ClsView, view, fact::ViewKind) != (summary ? 1 : 0)) continue;
    if (row >= g->RowCount()) g->SetRowCount(row + 1);
    const int classKey = dm->GetObjRefKey(ClsView, view, fact::ViewClass);
    if (classKey > 0 && !dm->IsFull(ClassOfClasses, classKey)) dm->GetFullObject(ClassOfClasses, classKey, false, false);
    const int title = dm->GetObjRefKey(ClsView, view, fact::ViewTitleFact);
    if (title > 0 && !dm->IsFull(ClassOfFacts, title)) dm->GetFullObject(ClassOfFacts, title, false, false);
    const int security = dm->GetObjRefKey(ClsView, view, fact::ViewSecurityGroup);
    const int user = dm->GetObjRefKey(ClsView, view, fact::ViewLastModUser);
    const QString cells[9] = {Str(ClsView, view, fact::ViewName),
                              NameOf(ClassOfClasses, classKey, fact::ClassName),
                              Str(ClsView, view, fact::ViewDescription),
                              NameOf(ClassOfFacts, title, fact::FactNameAttr),
                              security > 0 ? ObjName(SecurityGroupClass, security) : QString(),
                              StripCategoryDelimiters(Str(ClsView, view, fact::ViewCategories)),
                              DateText(ClsView, view, fact::ViewLastModified),
                              user > 0 ? ObjName(UserClass, user) : QString(),
                              Str(ClsView, view, fact::ViewVersion)};
    for (int c = 0; c < 9; ++c) g->SetCellText(c, row, cells[c]);
    ++row;
  }
}

// ---- Zooms

void TfrmConfig::btnViewTab_TitleZoomClick() {
  if (!FullFactToolAccess()) return;
  const TRConfigNode* r = CurrentRecord();
  const int index = cmbViewTab_TitleFact->ItemIndex();
  if (!r || index <= 0) return;
  vcl::TWaitCursor hourglass;
  try {
    const int view = r->ViewKey;
    int key = int(cmbViewTab_TitleFact->Items().Objects(index));
    const bool asked = key <= 0;
    if (asked) key = -TypeText;
    const int classKey = DM()->GetObjRefKey(ClsView, view, fact::ViewClass);
    const int answer = ToolHost()->CreateConfigToolExt2(FactToolClass, key, classKey, {});
    if (asked && answer > 0 && !DM()->ObjNotFound(ClassOfFacts, answer) && StartUpdate(ClsView, view)) {
      FlagScope displaying(FDisplaying);
      AdminObjFactNameByClass(classKey, cmbViewTab_TitleFact, 0, -1, TypeText);
      cmbViewTab_TitleFact->Items().AddObject(QStringLiteral("<new>"), 0);
      SelectObject(cmbViewTab_TitleFact, answer);
      DM()->SetObjVal(ClsView, view, fact::ViewTitleFact, answer, {});
    }
  } catch (const std::exception&) {
    ShowErrorMessage(QStringLiteral("View Tab - Fact zoom. Error."));
  }
}

void TfrmConfig::btnViewTab_EffDateZoomClick() {
  if (!FullFactToolAccess()) return;
  const TRConfigNode* r = CurrentRecord();
  if (!r) return;
  const int index = cmbViewTab_EffDateFact->ItemIndex();
  const int key = index >= 0 ? int(cmbViewTab_EffDateFact->Items().Objects(index)) : 0;
  const int classKey = DM()->GetObjRefKey(ClsView, r->ViewKey, fact::ViewClass);
  vcl::TWaitCursor hourglass;
  try {
    const int answer =
        ToolHost()->CreateConfigToolExt2(FactToolClass, key > 0 ? key : -TypeDateTime, classKey, {});
    if (key <= 0 && answer > 0) {
      {
        FlagScope displaying(FDisplaying);
        cmbViewTab_EffDateFact->Items().AddObject(Str(ClassOfFacts, answer, fact::FactNameAttr), answer);
        cmbViewTab_EffDateFact->SetItemIndex(cmbViewTab_EffDateFact->Items().Count() - 1);
      }
      DataChangeControl(cmbViewTab_EffDateFact);
    }
  } catch (const std::exception&) {
    ShowErrorMessage(QStringLiteral("View Tab - Fact zoom. Error."));
  }
}
