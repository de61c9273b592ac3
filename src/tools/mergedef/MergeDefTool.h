#pragma once
// The Merge Definition Tool (class 10): merge definitions in a Current and
// an Obsolete tree beside their details, the main document and the grid of
// merge fields (each a fact of class 56 or 100 to 103). "Open" writes the
// data source and hands the main document to the merge editor.
#include <QStringList>

#include "src/toolkit/FlatObjectsMaint.h"
#include "src/tools/mergedef/MergeFiles.h"

class TButton;
class TDunmoreStringGrid;
class TQvComboBox;

class TfrmMergDef : public TfrmFlatObjectsMaint {
 public:
  static constexpr int MergeClass = 10;
  // Facts of a merge definition.
  static constexpr int NameFact = 100001, DisplayNameFact = 100002, DescriptionFact = 100003, MainDocFact = 100005,
                       ObsoleteDateFact = 100007, FieldCountFact = 100011, FieldFactFact = 100012,
                       FieldClassFact = 100013, LastModifiedFact = 100014, LastModUserFact = 100015;
  // Field numbers the detail controls carry as tags.
  enum { TagName = 1, TagDisplayName, TagDescription, TagMainDoc, TagClass, TagFact };
  // Validation errors beyond the refused names (1, 2).
  enum { ErrFact = 3, ErrFile, ErrValue };
  // The classes whose facts can be merge fields.
  static bool IsMergeClass(int classKey) { return classKey == 56 || (classKey >= 100 && classKey <= 103); }

  explicit TfrmMergDef(QObject* owner);
  ~TfrmMergDef() override;

  QString FormClassName() const override { return QStringLiteral("TfrmMergDef"); }

  // ---- Commands and the edit protocol
  // In the grid (Current page): the merge field of the row goes instead.
  void ToggleObsolete() override;
  bool ValidateChanges() override;
  void InitialiseTool() override;
  bool DataChangeControl(QObject* control) override;
  bool SetObjectText(int tag, const QString& text, int value) override;
  void SetModalDisplay(int classKey, int& objKey) override;
  void ShowDetails() override;

  // ---- The window's own
  void FillClassList();
  // The facts of a class offered as merge fields into cmbTemplate_Fact.
  void FillFactList(int classKey);
  void FillGrid();
  void UpdateEnabled();
  // Main document, at least one field, the Current page, every field complete.
  bool CanBeOpened();
  // The grid's complete rows as "Class Fact", in order; false when there is none.
  bool BuildMergeFieldList(QStringList* list);
  // The files and the editing step; each shows its own error.
  bool CreateBlankMainDocFile(const QString& path);
  bool CreateTemplateMergeFile(const QString& path, const QStringList& fields);
  bool OpenInWordProcessor(const mergefiles::TMergePaths& paths);

  // ---- Handlers
  void btnTemplate_OpenMainClick();
  void btnTemplate_BrowseForMainDocClick();
  void grdTemplateKeyDown(int& key);
  void grdTemplateRowMoved(int fromIndex, int toIndex);

  // The folder the documents folder and the merge template are looked up in
  // (the program's; tests put theirs).
  QString ProgramFolder;

  TPanel* pnlTemplateDetail;
  TEdit *edtTemplate_Name, *edtDisplayName, *edtObjKey, *edtTemplate_LastMod, *edtTemplate_Description,
      *edtTemplate_ModUser, *edtTemplate_MainDoc;
  TLabel* lblLastMod;
  TButton *btnTemplate_BrowseForMainDoc, *btnTemplate_OpenMain;
  TDunmoreStringGrid* grdTemplate;
  TQvComboBox *cmbTemplate_Class, *cmbTemplate_Fact;

 protected:
  QString NewObjectName(int key) override;
  void WriteNewObject(int key, const QString& name) override;
  QString CopyObjectName(int, int copy, const QString& sourceName) override;
  void FillLists() override { FillClassList(); }
  // With the facts of the classes the merge fields come from.
  void ReloadNames() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void ShowToolError(int kind) override;
  bool GridRowFocused() override;

 private:
  void FitGridColumns();
  int FieldCount();
  int CellKey(int col, int row) const;
  // The grid row's merge field (from 0), or -1 for the empty last row.
  int FieldOfRow(int row);
  void AfterGridChange();
  bool DeleteField(int row);
};

// Registers the tool window of class 10 with the main window's registry.
void RegisterMergeDefinitionTool();
