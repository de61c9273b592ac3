#pragma once
// The frames of the OTV Function Tool, but for the details:
// - TOtvFunctionSearchFrame: the strip with the name to search for;
// - TOtvFunctionSearchListDetailsFrame: the strip above the list and details;
// - TOTVFunctionListDetailsFrame: the function trees beside the details,
//   passing object, filter and page events on to its parts;
// - TOTVFunctionTreeListFrame: the functions on four pages ("CX", "CX
//   Built-in", "DQ", "Obsolete"), each listed by a stored search of the server
//   and, but for "Obsolete", filtered by another one with the name text.
#include <QPointer>
#include <QString>
#include <QList>
#include <array>
#include <map>

#include "src/toolkit/CompositeFrames.h"

class TEdit;
class TLabel;
class TButton;

class TOtvFunctionSearchFrame : public TTreeListFrame {
 public:
  explicit TOtvFunctionSearchFrame(QObject* owner = nullptr);

  void Initialise(const QList<TFrameController*>& controllers, QWidget* owner) override;
  void PageChanged(TPageChangeEvent& event) override;
  // The inherited trees stay hidden and empty; the strip refreshes nothing.
  void FillList() override {}
  void RefreshTrees() override {}
  void RefreshDisplay() override {}
  void tvCurrentChange(QObject* /*sender*/, TTreeNode* /*node*/) override {}
  void InitNewObj(int /*objKey*/, int /*classKey*/, QString& /*name*/) override {}
  void CommitComplete() override {}
  void CancelComplete() override {}
  void Refresh() {}

  void btnApplyClick();
  void btnClearClick();

  TPanel* pnlSearch;
  TLabel* lblOtvName;
  TEdit* EdtSearchOtvName;
  TButton *btnApply, *btnClear;
};

class TOTVFunctionTreeListFrame;

class TOTVFunctionListDetailsFrame : public TListDetailsFrame {
 public:
  explicit TOTVFunctionListDetailsFrame(QObject* owner = nullptr);
  void Initialise(const QList<TFrameController*>& controllers, QWidget* owner) override;
  void LinkFrames() override;
  // Passed on to the linked frames.
  void ObjectChanged(TObjectChangeEvent& event) override;
  void FilterChanged(TFilterChangeEvent& event) override;
  void PageChanged(TPageChangeEvent& event) override;

  TOTVFunctionTreeListFrame* TreeFrame() const;
};

class TOtvFunctionSearchListDetailsFrame : public TIconListDetailsFrame {
 public:
  explicit TOtvFunctionSearchListDetailsFrame(QObject* owner = nullptr);
  void Initialise(const QList<TFrameController*>& controllers, QWidget* owner) override;
  void LinkFrames() override;

  TOtvFunctionSearchFrame* SearchFrame() const;
  TOTVFunctionListDetailsFrame* ListDetailsFrame() const;
};

class TOTVFunctionTreeListFrame : public TTreeListFrame {
 public:
  enum TPage { pgCurrent, pgBuiltin, pgDQ, pgObsolete, PageCount };

  explicit TOTVFunctionTreeListFrame(QObject* owner = nullptr);
  ~TOTVFunctionTreeListFrame() override;

  // ---- Frame slots
  void Initialise(const QList<TFrameController*>& controllers, QWidget* owner) override;
  void FilterChanged(TFilterChangeEvent& event) override;
  void ControlRecycling() override;
  void CopyObject() override;
  bool Restore() override;
  void RefreshDisplay() override;
  void CancelComplete() override;
  // Remembers the functions the commit sends: the server stamps what it stores.
  bool CanCommit() override;
  // The functions sent are read again, so that they show as stored.
  void CommitComplete() override;
  // Fills the trees: loads the active page and selects the current function, else the first.
  void FillList() override;
  void RefreshTrees() override;
  void pgcListViewChange(QObject* sender) override;
  void InitNewObj(int objKey, int classKey, QString& name) override;
  bool IncludeObject(int objKey) override;
  TTreeViewDrag* GetCurrentTree() override;
  TTreeNode* AddToCurrentTree(const QString& text, int objKey) override;
  // With a filter active the page's filter again, else the trees filled anew.
  void Refresh();
  void tvOtvEdited(QObject* sender, TTreeNode* node, QString& s);

  // ---- Pages and searches
  TPage ActivePageKind() const;
  TTreeViewDrag* PageTree(int page) const { return FTrees[page]; }
  // Runs a stored search (the filter text as parameter 4, on "DQ" also "0" as
  // parameter 14): its handle when rows remain, else 0. Failed tells a search
  // that did not run, or whose rows the user dropped at the row-limit question.
  int RunSearch(int searchKey, const QString& filterText, int page, bool* failed = nullptr);
  // The function keys of a handle's rows, in row order, loaded into the data manager.
  QList<int> RowKeys(int handle);
  // A stored search's row limit (its maximum rows, 0 when unlimited).
  int SearchLimit(int searchKey);
  void UpdateSearchLimitLabel();
  // Tells the linked frames which function is selected.
  void BroadcastSelection();

  TTabSheet *tsBuiltin, *tsDQ;
  TTreeViewDrag *tvBuiltinTree, *tvDQTree;
  TPanel* pnlBottom;
  TLabel* lblSearchLimit;
  QPointer<TOtvFunctionSearchFrame> SearchFrame;  // the strip, for the filter text

  std::array<bool, PageCount> NeedsLoading{true, true, true, true};
  std::array<QString, PageCount> PageFilter;
  std::array<int, PageCount> PageLimit{-1, -1, -1, -1};
  bool FilterActive = false;

 private:
  void LoadPage(int page);
  // "CX" becomes the active page (with the page change's steps).
  void ShowCurrentPage();
  // The page's tree holds these functions (and on "CX" the functions created since the last commit).
  void FillPage(int page, const QList<int>& keys);
  void AddCreatedFunctions();
  // The current function's node on the page, else its first node, becomes selected.
  void SelectCurrentOrFirst(int page);
  void ClearTree(TTreeViewDrag* tree);
  QString FunctionName(int key);

  std::array<TTreeViewDrag*, PageCount> FTrees{};
  std::map<int, int> FSearchLimits;  // by search key
  QList<int> FSent;                   // the functions created or modified when the commit began
};
