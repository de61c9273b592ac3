#pragma once
// The pickers of names out of the database behind the server: a table, an
// entity name, a column of a table and a value of a column. Each reads only
// through the data manager's look-ups; the caller presets it, shows it
// modally and reads the result after OK. A look-up that fails leaves its list
// empty without a message.
#include "platform/vcl/Forms.h"
#include "platform/vcl/ListView.h"
#include "platform/vcl/StdCtrls.h"

// "Remote Table Selection": the remote (or, with SetLocal, the local) tables.
class TdlgTableSelection : public TForm {
 public:
  explicit TdlgTableSelection(QObject* owner);
  void SetSelectedTable(const QString& name) { SelectedTable = name.toUpper(); }
  void SetLocal(bool local) { chkLocal->SetChecked(local); }
  void FillTables();

  QString SelectedTable;
  QString ExtraTable;  // one more name to list
  TLabel* lblTables;
  TListView* lsvTables;
  TCheckBox* chkLocal;
  TButton *btnOK, *btnCancel;

 protected:
  void showEvent(QShowEvent* event) override;
};

// "Entity Name Selection": the entity names of ENTITY_MAPPING with their tables.
class TdlgEntityName : public TForm {
 public:
  explicit TdlgEntityName(QObject* owner);
  void SetSelectedEntity(const QString& name);

  QString SelectedEntity;
  TListView* lstEntityNames;
  TButton *btnOK, *btnCancel;
};

// "Column Selection": the columns of TableName, of ColumnType only when it is
// not 0, and fitting the fact when "Filter Types" is ticked. OK asks the
// owning tool window to start editing; when it refuses the choice is dropped.
class TdlgColumnSelect : public TForm {
 public:
  explicit TdlgColumnSelect(QObject* owner);
  // For a key above 0: the fact the column is for, and its type.
  void SetFact(int fact);
  void FillColumns();

  QString TableName;
  QString SelectedColumn;
  int ColumnType = 0;  // required on entry (0 any); the chosen column's after a selection
  int FactType = 0;
  int FactObject = 0;
  int ColumnLength = 0;
  bool OfferLocalStorage = false;
  static const QString LocalStorage;  // "<<Local Storage>>"

  TLabel* lblColumns;
  TListView* lsvColumns;
  TCheckBox* chkFilterTypes;
  TButton *btnOK, *btnCancel;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ColumnSelected(TListItem* item, bool selected);
  void btnOKClick();
};

// "Class ID Value Selection": the values of a column of a table, each beside
// the text of another column, filtered by a LIKE pattern on that column.
class TdlgClassIDVal : public TForm {
 public:
  explicit TdlgClassIDVal(QObject* owner);
  void SetRemoteTable(const QString& value);
  void SetClassIDColumn(const QString& value);
  void SetStringColumn(const QString& value);
  void SetSelectedValue(const QString& value);
  int ShowModal();

  void AllButtonOnClick(QObject* sender);
  void btnQueryClick();
  void btnClearClick();
  // Column 0 sorts by value, 1 by text; the same column again reverses.
  void ColumnClick(int column);

  QString RemoteTable, ClassIDColumn, StringColumn, SelectedValue;
  int SortState = 0;  // 0 unsorted; ±1 by value, ±2 by text; the sign is the direction
  bool Locked = false;
  int ValueKind = 0;  // 1 Integer, 3 String, -1 not listed, 0 not given
  int ScrollMargin = 0;
  int StringMinWidth = 0;

  TEdit *edtRemTable, *edtClassIDCol, *edtStringCol, *edtFilter, *edtSelected;
  TButton *btnRemTable, *btnClassIDCol, *btnStringCol, *btnQuery, *btnClear, *btnOK, *btnCancel;
  TListView* lsvValues;

 private:
  void ValueSelected(TListItem* item, bool selected);
  void SelectedChanged();
  void EnableQuery();
};
