#pragma once
// The Validation Tool (class 22): the validations grouped by the
// configuration class they belong to, current and obsolete, and the details
// of one: name, display name, type, message, object type, categories, and
// its value table: up to five value facts (the grid's columns and the search
// criteria) with their rows, typed in the grid or loaded from a
// comma-separated file. Every read and write goes through the data manager.
//
// The detail controls carry small tags (1 to 13, see the Tag enum) that the
// window translates into the validation's facts; they use the window's own
// edit protocol (ControlOnChange / ControlOnExit), except the object-type
// combo, which uses TfrmMaint's.
#include <QPointer>
#include <array>

#include "src/comp/GridColumnControls.h"
#include "src/toolkit/ObjectTreeMaint.h"

class TMemo;
class TEdit;
class TComboBox;
class TLabel;
class TButton;
class TGroupBox;
class TListBox;
class TRadioGroup;
class TDunmoreStringGrid;
class TOpenDialog;

class TfrmBusValidRule : public TfrmClassObjectsMaint {
  RTL_CLASS(TfrmBusValidRule)
 public:
  static constexpr int ValidationClass = 22;
  static constexpr int MaxCriteria = 5;
  // The tags of the detail controls.
  enum Tag : int {
    tagName = 1, tagDisplayName, tagObjectType, tagType, tagMessage, tagFile, tagRowOperation, tagColumn1,
    tagColumn5 = tagColumn1 + 4, tagCategories
  };

  explicit TfrmBusValidRule(QObject* owner);
  ~TfrmBusValidRule() override;

  QString FormClassName() const override { return QStringLiteral("TfrmBusValidRule"); }
  void GetTraceContext(TraceContext& context) const override;

  // ---- Commands and the edit protocol (the rest is TfrmClassObjectsMaint's)
  void UpdateOpButtons() override;
  void InitialiseTool() override;
  bool DataChangeControl(QObject* control) override;
  // Row is the data row (from 1) of the row facts (tags 7 to 12).
  bool SetObjectText(int tag, const QString& text, int value) override { return SetRowText(tag, text, 0, value); }
  bool SetRowText(int tag, const QString& text, int row, int value);

  void ControlOnChange(QObject* sender);
  void ControlOnExit(QObject* sender);

  // ---- Trees and details
  bool IsClassShown(int classKey) override;
  void ShowDetails() override;
  void UpdateEnabled();
  void FillObjectTypes() { TfrmClassObjectsMaint::FillObjectTypes(cmbObjectType); }
  void btnEditCategClick();

  // ---- The value table (QvaFrmBusValidRuleValues.cpp)
  void FillFieldList(int classKey);
  void FillDetailGrid();
  void ClearValueGrid();
  void RemoveSearchCriteria();
  void AddSearchCriterion(int fact);
  void AddValidationDataToGrid();
  void ApplySearch();
  bool RowMatchesNoCriterion(int row);
  bool CriterionMatches(int criterion, const QString& value);
  static QString NormalizeText(const QString& text);
  // False with the reason in FileErrorText.
  bool OkToLoadFile(const QString& fileName);
  // The value file read once and checked against the grid's headings. False
  // when refused: FFileErrorText says why, or, for a file that could not be
  // read at all, `unreadable` holds the reader's reason.
  bool ReadValueFile(const QString& fileName, QStringList& lines, QString& unreadable);
  void ShowCannotOpen(const QString& fileName, const QString& why, const QString& method);
  void btnSearchClick();
  void sbValidFileChooseClick();
  void btnLoadFileClick();
  void DoChangeEvents();
  void FactDragDrop(QObject* source);
  void lbValidFieldsDragDrop(QObject* source);
  void rsgValidFactsKeyDown(int& key);
  // The place of criterion n (0 to 4) in the "Search Criteria" box.
  static QPoint CriterionPlace(int n);

  const QString& FileErrorText() const { return FFileErrorText; }
  int CriteriaCount() const { return FCriteriaCount; }
  // The labels and edits of the criteria shown, in order.
  QList<TLabel*> CriterionLabels() const;
  QList<TEdit*> CriterionEdits() const;

  TEdit *edtName, *edtDisplayName, *edtObjKey, *edtLastMod, *edtLastModUser, *edtVersion, *edtValidFile;
  TLabel* lblLastMod;
  TRadioGroup* rgType;
  TMemo* memMessage;
  TComboBox* cmbObjectType;
  TListBox *lbxCategories, *lbValidFields;
  TButton *btnEditCateg, *btnSearch, *btnLoadFile, *sbValidFileChoose;
  TGroupBox* gbSearch;
  TDunmoreStringGrid* rsgValidFacts;
  std::array<TEdit*, MaxCriteria> edtColControl;
  TOpenDialog* dlgOpen;

 protected:
  void ShowToolError(int kind) override;
  void WriteNewObject(int key, const QString& name, int classKey) override;
  int CheckModified(int key) override;
  // A class node stays while it holds validations, also when its class went obsolete or away.
  bool KeepsClassNode(TTreeNode* classNode) override;

 private:
  // Control tag -> the fact the tag stands for; 0 for tags that are no fact.
  static int FactOfTag(int tag);
  void SetGridColumnWidth();
  // The grid row r shows data row i (object of column 0) and its values.
  void ShowDataRow(int r, int i);
  // The value of column k (0 to 4) of data row i; empty for null.
  QString RowValue(int i, int k);
  bool WriteCell(int tag);
  void TraceMsg(const QString& text);
  void LabelMouseDown(TLabel* label);

  QString FFileErrorText;
  TCellOptions FCellOptions;
  int FCriteriaCount = 0;
  std::array<QString, MaxCriteria> FCriteria;
  QList<QPointer<TLabel>> FCriterionLabels;
  QList<QPointer<TEdit>> FCriterionEdits;
};

// Registers the tool window of class 22 with the main window's registry.
void RegisterValidationTool();
