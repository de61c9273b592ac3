#include "src/toolkit/SelectClass.h"

#include <QSet>

#include "src/data/RDataMan.h"
#include "src/data/RInterfaceDesign.h"
#include "src/shared/global/QvgTrace.h"

using namespace idt;

namespace {
constexpr int ClassOfClasses = 1;
TraceContext Ctx() { return TraceContext{nullptr, nullptr, tcVisualControllers}; }
}  // namespace

TfrmSelectClass::TfrmSelectClass(QObject* owner) : TForm(owner) {
  SetCaption(QStringLiteral("Select a class for new View"));
  resize(260, 330);
  lbClasses = new TListBox(this);
  lbClasses->setParent(this);
  lbClasses->setSortingEnabled(true);
  lbClasses->setToolTip(QStringLiteral("Select a class to create a new View"));
  lbClasses->setGeometry(8, 8, 244, 280);
  btnOk = new TButton(this);
  btnOk->setParent(this);
  btnOk->SetCaption(QStringLiteral("OK"));
  btnOk->SetDefault(true);
  btnOk->SetModalResult(mrOk);
  btnOk->setGeometry(88, 296, 75, 25);
  btnCancel = new TButton(this);
  btnCancel->setParent(this);
  btnCancel->SetCaption(QStringLiteral("Cancel"));
  btnCancel->SetModalResult(mrCancel);
  btnCancel->SetCancel(true);
  btnCancel->setGeometry(172, 296, 75, 25);
}

void TfrmSelectClass::FillClassList(bool summary, bool views) {
  TraceScope ts("FillClassList", Ctx());
  TRDataMan* dm = GetDataMan();
  lbClasses->Clear();
  QSet<int> viewed;
  if (views && !summary) {
    int cursor = 0;
    dm->ObjIterInit(ClsView, cursor);
    while (dm->ObjIterNext(ClsView, cursor))
      if (!dm->IsObsolete(ClsView, cursor) && dm->GetObjIntVal(ClsView, cursor, fact::ViewKind) != 1)
        viewed.insert(dm->GetObjRefKey(ClsView, cursor, fact::ViewClass));
  }
  int key = 0;
  dm->ObjIterInit(ClassOfClasses, key);
  while (dm->ObjIterNext(ClassOfClasses, key)) {
    if (dm->IsObsolete(ClassOfClasses, key) || !dm->IsClassFactBased(key)) continue;
    const bool adminStatic = dm->IsClassAdminStatic(key);
    if ((dm->IsClassStatic(key) && !adminStatic) || (dm->IsClassConfig(key) && !adminStatic)) continue;
    if (summary && !dm->IsClassDateRanged(key)) continue;
    if (viewed.contains(key) || FExcluded.contains(key)) continue;
    QString name;
    dm->GetObjectName(ClassOfClasses, key, name);
    lbClasses->AddObject(name, key);
  }
}

int TfrmSelectClass::GetSelectedClass() {
  if (lbClasses->Count() == 0) return 0;
  if (lbClasses->ItemIndex() < 0) lbClasses->SetItemIndex(0);
  return static_cast<int>(lbClasses->Objects(lbClasses->ItemIndex()));
}
