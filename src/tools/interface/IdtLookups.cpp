// Services the Interface Design Tool's pages share: the help file chosen with
// Browse, the drawing of the colour combos, what the Tree page's drag and
// drop boxes allow, and the tabs following a row of the tabs grid dragged
// elsewhere.
#include <QDir>
#include <QFileInfo>
#include <QLabel>

#include "platform/vcl/FileDialogs.h"
#include "src/comm/QvcConnection.h"
#include "src/comp/ColourCombo.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgTrace.h"
#include "src/tools/interface/IdtConfigTool.h"
#include "src/tools/interface/IdtPageSupport.h"

using namespace idt;
using namespace idtpage;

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

void TfrmConfig::cbTreeTab_DragClick(QObject* sender) {
  EnableTreeDragOptions();
  AllControlModifyOnChange(sender);
}

void TfrmConfig::grdTabsGridRowMoved(int fromIndex, int toIndex) {
  TraceScope trace("grdTabsGridRowMoved", ContextOf(this));
  const TRConfigNode* r = CurrentRecord();
  if (!r || r->ViewKey <= 0) return;
  const int view = r->ViewKey;
  // Row n of the grid shows the n-th tab of the order list, whose positions may have gaps (showing the
  // tabs numbers none of them; the move does); a refused move shows the stored order again.
  const auto positionOfRow = [this](int row) {
    return row >= 1 && row <= FTabOrder.size() ? FTabOrder[row - 1].Position : row;
  };
  if (MoveTabPosition(positionOfRow(fromIndex), positionOfRow(toIndex)))
    FillTabOrderList(view);
  else
    FillTabsGrid(*r);
}
