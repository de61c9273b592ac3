#pragma once
// "Instantiated Data Set View": a diagnostic window listing the layout data
// sets of the preview's groups, made by the layout builder per use.
#include <vector>

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class TRLayoutDataSet;

class TfrmDataSetView : public TForm {
 public:
  explicit TfrmDataSetView(QObject* owner = nullptr);

  // One item per group template key that names an existing template: "i : name".
  void FillGroups(const std::vector<int>& templateKeys);
  // One item per group with a data set (none: skipped), with the data set's subtree.
  void FillDataSets(const std::vector<TRLayoutDataSet*>& dataSets);

  TTreeView* tvGroups;
  TTreeView* tvDataSets;
  TTreeView* ttvLayoutGroups;  // the builder fills it itself
  TTreeView* ttvResizeGroups;
  TButton* btnClose;

 private:
  void AddDataSetItem(const TRLayoutDataSet* dataSet, TTreeNode* parent, int index);
};
