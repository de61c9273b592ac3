#include "src/tools/interface/IdtPickers.h"

#include <QSet>

#include "platform/vcl/Dialogs.h"
#include "src/data/RDataMan.h"
#include "src/data/RInterfaceDesign.h"
#include "src/shared/global/QvgTrace.h"

using namespace idt;

namespace {
constexpr int ClassOfClasses = 1, ClassOfFacts = 2;
TraceContext Ctx() { return TraceContext{nullptr, nullptr, tcVisualControllers}; }

void MakeButtons(TForm* form, TButton*& ok, TButton*& cancel, QWidget* parent, int top) {
  ok = new TButton(form);
  ok->setParent(parent);
  ok->SetCaption(QStringLiteral("OK"));
  ok->SetDefault(true);
  ok->SetModalResult(mrOk);
  ok->setGeometry(88, top, 75, 25);
  cancel = new TButton(form);
  cancel->setParent(parent);
  cancel->SetCaption(QStringLiteral("Cancel"));
  cancel->SetModalResult(mrCancel);
  cancel->SetCancel(true);
  cancel->setGeometry(172, top, 75, 25);
}
}  // namespace

TfrmSelection::TfrmSelection(QObject* owner) : TForm(owner) {
  SetCaption(QStringLiteral("Select Fact"));
  resize(260, 330);
  lbList = new TListBox(this);
  lbList->setParent(this);
  lbList->setSortingEnabled(true);
  lbList->setGeometry(8, 8, 244, 280);
  pnlModal = new TPanel(this);
  pnlModal->setParent(this);
  pnlModal->setGeometry(0, 292, 260, 38);
  MakeButtons(this, btnOk, btnCancel, pnlModal, 6);
}

void TfrmSelection::FillFacts(int classKey, int viewKey) {
  TraceScope ts("FillFacts", Ctx());
  TRDataMan* dm = GetDataMan();
  lbList->Clear();
  if (!dm->LoadClassFacts(classKey, false)) return;
  // Facts a live column of the view shows already.
  QSet<int> shown;
  for (int column : ChildrenOf(ClsColumn, fact::ColView, viewKey)) shown.insert(dm->GetObjRefKey(ClsColumn, column, fact::ColFact));
  int cursor = 0, factKey = 0;
  dm->FactIterInit(classKey, cursor);
  while (dm->FactIterNext(classKey, cursor, factKey)) {
    if (dm->IsObsolete(ClassOfFacts, factKey) || !(dm->GetObjIntVal(ClassOfFacts, factKey, fact::FactUsage) & 1) ||
        shown.contains(factKey))
      continue;
    QString name;
    dm->GetObjStrVal(ClassOfFacts, factKey, fact::FactNameAttr, name);
    lbList->AddObject(name, factKey);
  }
}

void TfrmSelection::FillOperations() {
  TraceScope ts("FillOperations", Ctx());
  SetCaption(QStringLiteral("Select Operation"));
  TRDataMan* dm = GetDataMan();
  lbList->Clear();
  dm->LoadClass(ClsOperation);
  dm->GetAllFull(ClsOperation);
  int key = 0;
  dm->ObjIterInit(ClsOperation, key);
  while (dm->ObjIterNext(ClsOperation, key)) {
    QString name;
    dm->GetObjectName(ClsOperation, key, name);
    if (dm->IsObsolete(ClsOperation, key) || IsGapOperation(key) || name == QLatin1String("Gap")) continue;
    lbList->AddObject(name, key);
  }
}

int TfrmSelection::GetSelectedFact() const {
  const int row = lbList->ItemIndex();
  return row < 0 ? 0 : static_cast<int>(lbList->Objects(row));
}
