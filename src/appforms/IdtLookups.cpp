// Services the Interface Design Tool's pages share: the help file chosen with
// Browse, the drawing of the colour combos, what the Tree page's drag and
// drop boxes allow, and the tabs following a moved row of the tabs grid.
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>

#include "platform/vcl/FileDialogs.h"
#include "src/appforms/IdtConfigTool.h"
#include "src/comm/QvcConnection.h"
#include "src/comp/ColourCombo.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgTrace.h"

using namespace idt;

namespace {
TraceContext ContextOf(const TfrmConfig* w) {
  TraceContext context;
  w->GetTraceContext(context);
  return context;
}

// The label in front of a control on its form row; null without one.
QLabel* LabelOf(QWidget* control) {
  auto* grid = control->parentWidget() ? qobject_cast<QGridLayout*>(control->parentWidget()->layout()) : nullptr;
  const int index = grid ? grid->indexOf(control) : -1;
  if (index < 0) return nullptr;
  int row = 0, column = 0, rows = 0, columns = 0;
  grid->getItemPosition(index, &row, &column, &rows, &columns);
  QLayoutItem* before = column > 0 ? grid->itemAtPosition(row, column - 1) : nullptr;
  return before ? qobject_cast<QLabel*>(before->widget()) : nullptr;
}
}  // namespace

void TfrmConfig::WireLookupControls() {
  btnTabsTab_BinRef->OnClick = [this](QObject*) { btnTabsTab_BinRefClick(); };
  for (TButton* browse : {btnViewTab_HelpFileBrowse, btnTabsTab_HelpFileBrowse})
    browse->OnClick = [this](QObject* s) { btnHelpBrowseClick(s); };
  for (TComboBox* colours : {static_cast<TComboBox*>(cmbViewTab_DetailSectColour),
                             static_cast<TComboBox*>(cmbViewTab_ListSectColour),
                             static_cast<TComboBox*>(cmbTabsTab_TabColour)}) {
    colours->SetStyle(csOwnerDrawFixed);
    colours->OnDrawItem = [this](TComboBox* c, int index, const QRect& rect, TOwnerDrawState state) {
      LocalColourComboDrawItem(c, index, rect, state);
    };
  }
  for (TQvCheckBox* box : {cbTreeTab_Drag, cbTreeTab_Drop, cbTreeTab_AutoCommit})
    box->OnClick = [this](QObject* s) { cbTreeTab_DragClick(s); };
}

void TfrmConfig::btnHelpBrowseClick(QObject* sender) {
  TraceScope trace("btnHelpBrowseClick", ContextOf(this));
  TQvEdit* edit = sender == btnTabsTab_HelpFileBrowse ? edtTabsTab_HelpFile : edtViewTab_HelpFile;
  const TQvcConnection* connection = GetDataMan()->Connection;
  const QString helpPath = connection ? connection->HelpPath : QString();
  TOpenDialog dialog(this);
  dialog.setObjectName(QStringLiteral("dlgHelpBrowse"));
  dialog.InitialDir = helpPath;
  if (!edit->Text().isEmpty() && QFileInfo(edit->Text()).dir().exists()) dialog.FileName = edit->Text();
  if (!dialog.Execute(this)) return;
  QString chosen = QDir::toNativeSeparators(dialog.FileName);
  // A file under the help path is kept relative to it.
  if (!helpPath.isEmpty()) {
    const QString prefix = QDir::toNativeSeparators(helpPath) + QDir::separator();
    const qsizetype at = chosen.indexOf(prefix, 0, Qt::CaseInsensitive);
    if (at >= 0) chosen.remove(at, prefix.size());
  }
  // Shown without the edit's own change step, then written at once.
  FDisplaying = true;
  edit->SetText(chosen);
  FDisplaying = false;
  AllControlModifyOnChange(edit);
}

void TfrmConfig::LocalColourComboDrawItem(TComboBox* combo, int index, const QRect& rect, TOwnerDrawState state) {
  DrawColourComboItem(combo, index, rect, FEditMode ? state : TOwnerDrawState{});
}

void TfrmConfig::EnableTreeDragOptions() {
  TraceScope trace("EnableTreeDragOptions", ContextOf(this));
  cbTreeTab_Drag->SetEnabled(FEditMode);
  cbTreeTab_Drop->SetEnabled(FEditMode);
  cbTreeTab_MultiSelect->SetEnabled(FEditMode && cbTreeTab_Drag->Checked());
  const bool dropping = FEditMode && cbTreeTab_Drop->Checked();
  cbTreeTab_AutoCommit->SetEnabled(dropping);
  if (QLabel* label = LabelOf(cmbTreeTab_DropTrigger)) label->setEnabled(dropping);
  cmbTreeTab_DropTrigger->SetEnabled(dropping);
  const bool committing = cbTreeTab_AutoCommit->Checked() && dropping;
  rbAutoCommitAlways->SetEnabled(committing);
  rbAutoCommitView->SetEnabled(committing);
}

void TfrmConfig::cbTreeTab_DragClick(QObject* sender) {
  EnableTreeDragOptions();
  AllControlModifyOnChange(sender);
}

void TfrmConfig::grdTabsGridRowMoved(int fromIndex, int toIndex) {
  TraceScope trace("grdTabsGridRowMoved", ContextOf(this));
  const TRConfigNode* r = CurrentRecord();
  if (!r || r->ViewKey <= 0) return;
  const int view = r->ViewKey;
  // Row n of the grid shows the tab at position n.
  MoveTabPosition(fromIndex, toIndex);
  FillTabOrderList(view);
}
