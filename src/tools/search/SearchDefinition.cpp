#include "src/tools/search/SearchDefinition.h"

#include <QPainter>
#include <QScopedValueRollback>
#include <QScreen>
#include <QBoxLayout>
#include <algorithm>

#include "src/data/RDataMan.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgTraceControl.h"
#include "src/tools/search/SearchTool.h"

// The editor and its group panels: loading, layout, labels, the NOT flag and
// the drops of facts.

using namespace searchtool;

namespace searchdef {

int GroupContentHeight(const std::vector<TClauseSize>& clauses) {
  int height = 34;
  for (const TClauseSize& c : clauses) height += c.Height + c.LabelHeight + 10;
  return height + 5;
}

TGroupPlaces PlaceClauses(const std::vector<TClauseSize>& clauses, int currentWidth) {
  TGroupPlaces places;
  int y = 34, widest = 0;
  for (const TClauseSize& c : clauses) {
    places.Clauses.push_back({5, y, c.ContentWidth + 10, c.Height});
    places.Labels.push_back({5, y + c.Height + 5, 0, c.LabelHeight});
    y += c.Height + c.LabelHeight + 10;
    widest = std::max(widest, c.ContentWidth);
  }
  places.Width = clauses.empty() ? currentWidth : widest + 20;
  return places;
}

TEditorPlaces PlaceGroups(const std::vector<TGroupSize>& groups, int editorWidth) {
  TEditorPlaces places;
  int y = 5;
  for (const TGroupSize& g : groups) {
    places.Labels.push_back({5, y, g.LabelWidth, g.LabelHeight});
    y += g.LabelHeight + 5;
    const int width = g.CurrentWidth > editorWidth - 10 ? g.CurrentWidth + 10 : editorWidth - 10;
    TGroupPlaces inside = PlaceClauses(g.Clauses, width);
    const int height = GroupContentHeight(g.Clauses);
    places.Groups.push_back({5, y, inside.Width, height});
    places.Inside.push_back(std::move(inside));
    y += height + 5;
  }
  places.Height = y;
  return places;
}

}  // namespace searchdef

using namespace searchdef;

template <class Q>
void TDragPanel<Q>::SetCaption(const QString& caption) {
  FCaption = caption;
  this->update();
}

template <class Q>
void TDragPanel<Q>::paintEvent(QPaintEvent* event) {
  TWinControl<Q>::paintEvent(event);
  if (FCaption.isEmpty()) return;
  QPainter painter(this);
  painter.drawText(this->rect(), Qt::AlignCenter, FCaption);
}

template class TDragPanel<QFrame>;

namespace {

TRDataMan* DMan() { return GetDataMan(); }

// The lowered inner bevel while a drag is over a panel.
void ShowDragOver(QFrame* panel, TDragState state) {
  panel->setFrameShadow(state == dsDragLeave ? QFrame::Raised : QFrame::Sunken);
}

}  // namespace

// ---- The editor

TRASVSearch::TRASVSearch(TfrmSearch* owner) : TWinControl(owner), FTool(owner) {
  setObjectName(QStringLiteral("FVisualEditor"));
  setFont(GlobalFont());
  FContents = new QWidget;
  FContents->setObjectName(QStringLiteral("FVisualEditorContents"));
  setWidget(FContents);
  setWidgetResizable(false);
  OnDragOver = [this](QObject*, QObject* source, int, int, TDragState, bool& accept) {
    SearchDragOver(source, accept);
  };
  OnDragDrop = [this](QObject*, QObject* source, int, int) { SearchDragDrop(source); };
  OnMouseDown = [this](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { MouseDownOnObject(); };
}

TRASVSearch::~TRASVSearch() = default;

void TRASVSearch::resizeEvent(QResizeEvent* event) {
  TWinControl::resizeEvent(event);
  ResizeScrollBox();
}

TRASVGroup* TRASVSearch::GroupPanel(int position) const {
  ClientAssert(position >= 0, QStringLiteral("Index too low"));
  ClientAssert(position < GroupCount(), QStringLiteral("Index too high"));
  return position >= 0 && position < GroupCount() ? FGroups[static_cast<size_t>(position)] : nullptr;
}

TLabel* TRASVSearch::GroupLabel(int position) const {
  ClientAssert(position >= 0, QStringLiteral("Index too low"));
  ClientAssert(position < static_cast<int>(FLabels.size()), QStringLiteral("Index too high"));
  return position >= 0 && position < static_cast<int>(FLabels.size()) ? FLabels[static_cast<size_t>(position)]
                                                                         : nullptr;
}

void TRASVSearch::LoadSearch() {
  TRDataMan* dm = DMan();
  const int key = FTool->CurrentSearch();
  ClearGroupPanels();
  FNamesReloaded.clear();
  if (dm->ObjNotFound(SearchClass, key)) return;
  dm->GetNames(FactClass);  // a clause tells a fact that is gone by them
  const int groups = dm->GetObjIntVal(SearchClass, key, fkGroupCount);
  for (int g = 0; g < groups; ++g) {
    const int clauses = dm->GetObjChildIntVal(SearchClass, key, fkClauseCount, g);
    TRASVGroup* panel = nullptr;
    for (int c = 0; c < clauses; ++c) {
      if (search::IsSortOperator(dm->GetObjSubChildIntVal(SearchClass, key, fkClauseOperator, g, c))) continue;
      if (!panel) panel = GroupPanel(AddGroupPanel(g));
      panel->AddClausePanel(c);
    }
  }
  ResizeScrollBox();
  RefreshLabels();
  ShowRowsWhole();
}

bool TRASVSearch::ReloadNamesOnce(int classKey) {
  if (FNamesReloaded.contains(classKey)) return true;
  if (!DMan()->ReloadNames(classKey)) return false;
  FNamesReloaded.insert(classKey);
  return true;
}

void TRASVSearch::ApplyEditable() {
  for (TLabel* label : FLabels) label->SetEnabled(Editable);
  for (TRASVGroup* g : FGroups) {
    g->Editable = Editable;
    g->ApplyEditable();
  }
}

void TRASVSearch::ResizeScrollBox() {
  ClientAssert(FLabels.size() == FGroups.size(), QStringLiteral("Label count NOT equal to group count"));
  std::vector<TGroupSize> sizes;
  for (size_t i = 0; i < FGroups.size(); ++i) {
    TGroupSize s{FLabels[i]->sizeHint().width(), FLabels[i]->sizeHint().height(), FGroups[i]->width(), {}};
    for (int c = 0; c < FGroups[i]->ClauseCount(); ++c)
      s.Clauses.push_back({FGroups[i]->ClausePanel(c)->ContentWidth(), FGroups[i]->ClausePanel(c)->height(),
                           FGroups[i]->ClauseLabel(c)->sizeHint().height()});
    sizes.push_back(std::move(s));
  }
  const TEditorPlaces places = PlaceGroups(sizes, viewport()->width());
  int right = 0;
  for (size_t i = 0; i < FGroups.size(); ++i) {
    const TBox& l = places.Labels[i];
    FLabels[i]->setGeometry(l.Left, l.Top, l.Width, l.Height);
    const TBox& g = places.Groups[i];
    FGroups[i]->setGeometry(g.Left, g.Top, g.Width, g.Height);
    FGroups[i]->ResizePanel();
    right = std::max(right, g.Left + FGroups[i]->width());
  }
  FContents->resize(std::max(right + 5, viewport()->width()), std::max(places.Height, viewport()->height()));
}

int TRASVSearch::RowsWidth() const {
  int right = 0;
  for (size_t i = 0; i < FGroups.size(); ++i) {
    right = std::max(right, 5 + FLabels[i]->sizeHint().width());
    int widest = 0;
    for (int c = 0; c < FGroups[i]->ClauseCount(); ++c) widest = std::max(widest, FGroups[i]->ClausePanel(c)->ContentWidth());
    // As PlaceGroups and PlaceClauses put them: the group at 5, 20 wider than its widest clause.
    if (widest > 0) right = std::max(right, 5 + widest + 20);
  }
  return right > 0 ? right + 5 : 0;
}

namespace {
// The width the widgets beside w or beside one of its ancestors in a row of
// their parent's layout can give up (the object tree beside the detail pages).
int WidthBesideToGive(QWidget* w) {
  int slack = 0;
  for (QWidget* p = w; p && !p->isWindow(); p = p->parentWidget()) {
    auto* row = p->parentWidget() ? qobject_cast<QBoxLayout*>(p->parentWidget()->layout()) : nullptr;
    if (!row || (row->direction() != QBoxLayout::LeftToRight && row->direction() != QBoxLayout::RightToLeft)) continue;
    bool shared = false;
    for (int i = 0; i < row->count(); ++i) {
      QWidget* other = row->itemAt(i)->widget();
      if (!other || other == p || !other->isVisible()) continue;
      shared = true;
      slack += std::max(0, other->width() - std::max(other->minimumWidth(), other->minimumSizeHint().width()));
    }
    if (shared) return slack;
  }
  return 0;
}
}  // namespace

void TRASVSearch::ShowRowsWhole() {
  QWidget* form = window();
  QWidget* holder = parentWidget();  // the splitter beside the fact tree
  if (!holder || !isVisible() || !form->isVisible() || !form->screen()) return;
  // The holder asks for the fact tree as it is and the rows whole; the editor
  // itself asks for nothing, so the splitter still sets its width. What the
  // rows lack comes from free screen beside the window first (the window
  // moving left where it meets the screen's right edge), then from the
  // object tree beside the pages.
  const int lack = RowsWidth() - viewport()->width();
  const QRect screen = form->screen()->availableGeometry();
  const int room = std::max(0, screen.width() - form->frameGeometry().width());
  const int taken = std::clamp(lack - room, 0, WidthBesideToGive(holder));
  const int grow = std::min(lack, room + taken);
  // The holder's least width reaches the row of panes through the layouts between: the tree gives way.
  holder->setMinimumWidth(std::max(0, holder->width() + grow));
  if (const int wider = grow - taken; wider > 0) {
    const int over = form->frameGeometry().right() + wider - screen.right();
    form->resize(form->width() + wider, form->height());
    if (over > 0) form->move(form->x() - over, form->y());
  }
}

QString TRASVSearch::SearchOperatorText() {
  const int op = DMan()->GetObjIntVal(SearchClass, FTool->CurrentSearch(), fkOperator);
  ClientAssert(op == search::OperatorAnd || op == search::OperatorOr,
               QStringLiteral("Search operator is neither AND nor OR!"));
  return op == search::OperatorAnd ? QStringLiteral("AND") : QStringLiteral("OR");
}

QString TRASVSearch::ClauseOperatorText() {
  const int op = DMan()->GetObjIntVal(SearchClass, FTool->CurrentSearch(), fkOperator);
  ClientAssert(op == search::OperatorAnd || op == search::OperatorOr,
               QStringLiteral("Search's group operator is neither AND nor OR!"));
  return op == search::OperatorAnd ? QStringLiteral("OR") : QStringLiteral("AND");
}

void TRASVSearch::RefreshLabels() {
  if (FGroups.empty()) return;
  const QString between = SearchOperatorText();
  TRDataMan* dm = DMan();
  for (size_t p = 0; p < FGroups.size(); ++p) {
    const bool negated =
        dm->GetObjChildIntVal(SearchClass, FTool->CurrentSearch(), fkGroupNot, FGroups[p]->GroupIndex()) > 0;
    QString text = negated ? QStringLiteral("NOT") : QString();
    if (p > 0) text = between + QLatin1Char(' ') + text;
    FLabels[p]->SetCaption(text);
    FLabels[p]->resize(FLabels[p]->sizeHint());
    FGroups[p]->RefreshLabels();
  }
}

bool TRASVSearch::ValidateChanges() {
  QObject* active = FTool->ActiveControl();
  for (TRASVGroup* g : FGroups)
    if (!g->ValidateChanges(active)) return false;
  return true;
}

int TRASVSearch::AddGroupPanel(int groupIndex) {
  ClientAssert(groupIndex >= 0, QStringLiteral("Group number negative!"));
  auto* label = new TLabel(FContents);
  label->setObjectName(QStringLiteral("lblGroup_%1").arg(FGroups.size()));
  label->show();
  auto* group = new TRASVGroup(this, groupIndex);
  group->setParent(FContents);
  group->show();
  group->Editable = Editable;
  FLabels.push_back(label);
  FGroups.push_back(group);
  ResizeScrollBox();
  return GroupCount() - 1;
}

void TRASVSearch::RemoveGroupPanel(int position) {
  TRASVGroup* group = GroupPanel(position);
  TLabel* label = GroupLabel(position);
  if (!group || !label) return;
  FGroups.erase(FGroups.begin() + position);
  FLabels.erase(FLabels.begin() + position);
  // A panel may be running its own handler: it goes once that is done.
  for (QWidget* w : {static_cast<QWidget*>(group), static_cast<QWidget*>(label)}) {
    w->hide();
    w->setParent(nullptr);
    w->deleteLater();
  }
  ResizeScrollBox();
}

void TRASVSearch::ClearGroupPanels() {
  ++FGeneration;
  while (!FGroups.empty()) RemoveGroupPanel(0);
}

void TRASVSearch::SearchDragOver(QObject* source, bool& accept) { accept = source == FTool->tvFacts; }

void TRASVSearch::SearchDragDrop(QObject* source) {
  if (source != FTool->tvFacts || !FTool->StartUpdate(SearchClass, FTool->CurrentSearch())) return;
  FContents->setBackgroundRole(QPalette::Button);
  TTreeNode* node = FTool->tvFacts->Selected();
  if (!node) return;
  const int fact = static_cast<int>(node->Data());
  if (DMan()->GetObjIntVal(FactClass, fact, FactTypeFact) == ftReferenceSubset) return;
  const int group = DMan()->AddChildObj(SearchClass, FTool->CurrentSearch(), 0);
  if (group < 0) return;
  const int position = AddGroupPanel(group);
  GroupPanel(position)->GroupDragDrop(source);
}

// ---- A group

TRASVGroup::TRASVGroup(TRASVSearch* editor, int groupIndex)
    : TDragPanel(editor->Contents()), FEditor(editor), FGroupIndex(groupIndex), FGeneration(editor->Generation()) {
  ClientAssert(dynamic_cast<TRASVSearch*>(editor) != nullptr, QStringLiteral("Owner object is not a Search View"));
  setObjectName(QStringLiteral("TRASVGroup_%1").arg(groupIndex));
  setFrameShape(QFrame::StyledPanel);
  setFrameShadow(QFrame::Raised);
  setAutoFillBackground(true);
  FSearchKey = editor->Tool()->CurrentSearch();
  chkNot = Named(new TQvCheckBox(this), "chkNot");
  chkNot->SetCaption(QStringLiteral("Not"));
  chkNot->SetTag(fkGroupNot);
  chkNot->setGeometry(0, 0, 50, 24);  // "Not" beside the box
  {
    const QScopedValueRollback loading(FLoading, true);
    chkNot->SetChecked(GetDataMan()->GetObjChildIntVal(SearchClass, FSearchKey, fkGroupNot, groupIndex) > 0);
  }
  chkNot->OnClick = [this](QObject* s) { AllControlOnChange(s); };
  chkNot->OnExit = [this](QObject* s) { AllControlOnExit(s); };
  SetCaption(QStringLiteral("New Group"));
  resize(200, GroupContentHeight({}));
  OnMouseDown = [this](QObject*, Qt::MouseButton button, Qt::KeyboardModifiers, int, int) {
    if (button == Qt::LeftButton) MouseDownOnObject();
  };
  OnDragOver = [this](QObject*, QObject* source, int, int, TDragState state, bool& accept) {
    GroupDragOver(source, state, accept);
  };
  OnDragDrop = [this](QObject*, QObject* source, int, int) { GroupDragDrop(source); };
  OnEndDrag = [this](QObject*, QObject* target, int, int) { GroupEndDrag(target); };
}

TRASVClause* TRASVGroup::ClausePanel(int position) const {
  ClientAssert(position >= 0, QStringLiteral("Index too low"));
  ClientAssert(position < ClauseCount(), QStringLiteral("Index too high"));
  return position >= 0 && position < ClauseCount() ? FClauses[static_cast<size_t>(position)] : nullptr;
}

TLabel* TRASVGroup::ClauseLabel(int position) const {
  ClientAssert(position >= 0, QStringLiteral("Index too low"));
  ClientAssert(position < static_cast<int>(FLabels.size()), QStringLiteral("Index too high"));
  return position >= 0 && position < static_cast<int>(FLabels.size()) ? FLabels[static_cast<size_t>(position)]
                                                                         : nullptr;
}

int TRASVGroup::AddClausePanel(int clauseIndex) {
  ClientAssert(clauseIndex >= 0, QStringLiteral("Clause number is negative!"));
  auto* label = new TLabel(this);
  label->setObjectName(QStringLiteral("lblClause_%1").arg(FClauses.size()));
  label->show();
  auto* clause = new TRASVClause(this, clauseIndex);
  clause->show();
  FLabels.push_back(label);
  FClauses.push_back(clause);
  clause->SetEditable(Editable);
  RefreshLabels();
  SetCaption(QString());
  ResizePanel();
  return ClauseCount() - 1;
}

int TRASVGroup::ContentHeight() const {
  ClientAssert(FLabels.size() == FClauses.size(), QStringLiteral("LabelList count not equal to Clause List Count"));
  std::vector<TClauseSize> sizes;
  for (size_t i = 0; i < FClauses.size(); ++i)
    sizes.push_back({FClauses[i]->ContentWidth(), FClauses[i]->height(), FLabels[i]->sizeHint().height()});
  return GroupContentHeight(sizes);
}

void TRASVGroup::ResizePanel() {
  ClientAssert(FLabels.size() == FClauses.size(), QStringLiteral("Label count NOT equal to clause count"));
  std::vector<TClauseSize> sizes;
  for (size_t i = 0; i < FClauses.size(); ++i)
    sizes.push_back({FClauses[i]->ContentWidth(), FClauses[i]->height(), FLabels[i]->sizeHint().height()});
  const TGroupPlaces places = PlaceClauses(sizes, width());
  for (size_t i = 0; i < FClauses.size(); ++i) {
    const TBox& c = places.Clauses[i];
    FClauses[i]->setGeometry(c.Left, c.Top, c.Width, c.Height);
    const TBox& l = places.Labels[i];
    FLabels[i]->setGeometry(l.Left, l.Top, FLabels[i]->sizeHint().width(), l.Height);
  }
  resize(places.Width, GroupContentHeight(sizes));
}

void TRASVGroup::RefreshLabels() {
  const QString between = FClauses.size() > 1 ? FEditor->ClauseOperatorText() : QString();
  for (size_t k = 0; k < FLabels.size(); ++k) {
    FLabels[k]->SetCaption(k + 1 < FLabels.size() ? between : QString());
    FLabels[k]->resize(FLabels[k]->sizeHint());
  }
}

void TRASVGroup::ApplyEditable() {
  chkNot->SetEnabled(Editable);
  for (TLabel* label : FLabels) label->SetEnabled(Editable);
  for (TRASVClause* c : FClauses) c->SetEditable(Editable);
}

bool TRASVGroup::ValidateChanges(QObject* control) {
  if (FPendingTag != 0 && control) {
    if (!DataChangeControl(control)) return false;
  }
  for (TRASVClause* c : FClauses)
    if (!c->ValidateChanges(control)) return false;
  return true;
}

void TRASVGroup::MouseDownOnObject() {
  if (FEditor->Tool()->StartUpdate(SearchClass, FEditor->Tool()->CurrentSearch())) BeginDrag(false);
}

void TRASVGroup::GroupDragOver(QObject* source, TDragState state, bool& accept) {
  accept = source == FEditor->Tool()->tvFacts;
  ShowDragOver(this, accept ? state : dsDragLeave);
}

void TRASVGroup::GroupDragDrop(QObject* source) {
  TfrmSearch* tool = FEditor->Tool();
  ShowDragOver(this, dsDragLeave);
  if (source != tool->tvFacts || !tool->StartUpdate(SearchClass, tool->CurrentSearch())) return;
  if (Stale()) {
    // The search was read again meanwhile: the group of this index in the new build takes the drop.
    for (int p = 0; p < FEditor->GroupCount(); ++p)
      if (TRASVGroup* group = FEditor->GroupPanel(p); group->GroupIndex() == FGroupIndex) {
        group->GroupDragDrop(source);
        return;
      }
    return;
  }
  setBackgroundRole(QPalette::Button);
  TRDataMan* dm = DMan();
  TTreeNode* node = tool->tvFacts->Selected();
  if (!node) return;
  const int fact = static_cast<int>(node->Data());
  const int type = dm->GetObjIntVal(FactClass, fact, FactTypeFact);
  if (type == ftReferenceSubset) return;
  // The reference-subset facts the fact is reached through, nearest first.
  std::vector<int> chain;
  for (TTreeNode* up = node->Parent(); up; up = up->Parent()) {
    const int key = static_cast<int>(up->Data());
    if (dm->GetObjIntVal(FactClass, key, FactTypeFact) == ftReferenceSubset) chain.push_back(key);
  }
  const int search = tool->CurrentSearch();
  const int clause = dm->AddSubChildObj(SearchClass, search, 0, FGroupIndex, fact);
  if (clause < 0) return;
  int op = DefaultOperatorForFactType(0, type);
  if (type == ftDateTime && (op == opEqual || op == opNotEqual)) {
    QString start, end;
    DayBoundsText(Now(), start, end);
    dm->SetSubChildObjVal(SearchClass, search, fkClauseOperand, FGroupIndex, clause, 0, start);
    dm->SetSubChildObjVal(SearchClass, search, fkClauseOperand2, FGroupIndex, clause, 0, end);
    op = op == opEqual ? opBetween : opNotBetween;
  }
  dm->SetSubChildObjVal(SearchClass, search, fkClauseOperator, FGroupIndex, clause, op, {});
  for (auto key = chain.rbegin(); key != chain.rend(); ++key)
    dm->SetSubChildData(SearchClass, search, fkClauseBinRefs, FGroupIndex, clause,
                        reinterpret_cast<TObject*>(static_cast<std::intptr_t>(*key)));
  AddClausePanel(clause);
  FEditor->ResizeScrollBox();
  FEditor->RefreshLabels();
  FEditor->ShowRowsWhole();
  tool->UpdateOpButtons();
}

void TRASVGroup::GroupEndDrag(QObject* target) {
  TfrmSearch* tool = FEditor->Tool();
  if (!target || target != tool->tvFacts || Stale()) return;
  if (DMan()->DeleteChildObj(SearchClass, tool->CurrentSearch(), 0, FGroupIndex)) {
    FEditor->LoadSearch();
    tool->UpdateOpButtons();
  } else {
    show();  // the tree hid it at the drop
  }
}

void TRASVGroup::chkNotOnClick(QObject* sender) {
  ClientAssert(sender == chkNot, QStringLiteral("Sender is not the NOT Checkbox"));
  FEditor->RefreshLabels();
}

void TRASVGroup::AllControlOnChange(QObject* sender) {
  TfrmSearch* tool = FEditor->Tool();
  if (FLoading || DMan()->ObjNotFound(SearchClass, FSearchKey) || FPendingTag == vcl::TagOf(sender)) return;
  if (tool->StartUpdate(SearchClass, tool->CurrentSearch()) && !Stale()) {
    if (!DMan()->ObjNotFound(SearchClass, FSearchKey)) {
      FPendingTag = vcl::TagOf(sender);
      if (DataChangeControl(sender)) FPendingTag = 0;
    }
    tool->AllControlOnChange(sender);
    return;
  }
  if (Stale()) return;
  const QScopedValueRollback loading(FLoading, true);
  if (sender == chkNot)
    chkNot->SetChecked(DMan()->GetObjChildIntVal(SearchClass, FSearchKey, fkGroupNot, FGroupIndex) > 0);
  else
    ApplyEditable();
}

void TRASVGroup::AllControlOnExit(QObject* sender) {
  if (!FLoading && FPendingTag != 0 && DataChangeControl(sender)) FPendingTag = 0;
}

bool TRASVGroup::DataChangeControl(QObject* control) {
  if (vcl::TagOf(control) != fkGroupNot || control != chkNot) return true;
  return DataChangeMain(fkGroupNot, {}, chkNot->Checked() ? 1 : 0);
}

bool TRASVGroup::DataChangeMain(int field, const QString& text, int value) {
  ClientAssert(field == fkGroupNot, QStringLiteral("TRASVGroup.DataChangeMain: invalid field"));
  if (field != fkGroupNot) return false;
  const bool ok = DMan()->SetChildObjVal(SearchClass, FSearchKey, fkGroupNot, FGroupIndex, value, text);
  if (ok) FEditor->RefreshLabels();
  return ok;
}
