#pragma once
// "Select Reference Subset": the user picks, from a tree of layout data sets,
// the data set (and so the reference subset) through which a group or a tab
// reaches its class. The caller fills the tree (TRLayoutDataSet::FillTree),
// shows the dialog and takes the data set of the selected item; the dialog
// only decides which items may be chosen, by their picture.
#include <QFrame>

#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/StdCtrls.h"
#include "src/comp/TreeViewDrag.h"

class QStatusBar;
class TRLayoutDataSet;

class TfrmBinRefDlg : public TForm {
 public:
  explicit TfrmBinRefDlg(QObject* owner = nullptr);

  // The name of the class a data set is chosen for.
  void SetTargetClass(const QString& text);
  // The data set of the selected item; null without a selection.
  TRLayoutDataSet* SelectedDataSet() const;
  // The picture of an item: 0 may be chosen, 1 may not; -1 without one.
  static int ImageIndexOf(const TTreeNode* node);

  // OK follows the picture of the selected item.
  void tvBinRefsChange(TTreeNode* node);
  // A double click closes with OK on an item that may be chosen.
  void tvBinRefsDblClick();

  TLabel* Label1;
  TEdit* edtSlaveClass;
  QFrame* Bevel1;
  TTreeViewDrag* tvBinRefs;
  TButton *OKBtn, *CancelBtn;
  QStatusBar* StatusBar1;
  TImageList ImageList1;  // 0: may be chosen, 1: may not
};
