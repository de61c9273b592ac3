#pragma once
// One validation (class 22): a check the server applies to the objects of a
// class, with its message, up to five value facts and a value table whose
// rows hold one value per value fact. The rows carry the change the next
// commit sends for them.
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "src/data/RAdminObject.h"

// One value fact: a fact whose values fill one column of the value table.
class TRAdminValFact : public TObject {
  RTL_CLASS(TRAdminValFact)
 public:
  int FactKey = 0;
  QString Text;  // the column's name as the server returned it ("FACTSTRING1" to "FACTSTRING5")
};

// One row of the value table and the change a commit sends for it.
class TRValidationDataObj : public TObject {
  RTL_CLASS(TRValidationDataObj)
 public:
  enum TOperation { AsLoaded = 0, Insert = 1, Replace = 2, Delete = 3, DeleteAll = 4 };
  static constexpr int ValueCount = 5;
  // The fields of values 1 to 5, for the attribute table.
  static QString TRValidationDataObj::* const ValueFields[ValueCount];

  const QString& Value(int k) const { return this->*ValueFields[k]; }  // k = 0 to 4
  // Each stores the field and marks the row modified.
  void SetValue(int k, const QString& value) {
    this->*ValueFields[k] = value;
    Modified = true;
  }
  void SetOperation(int operation) {
    Operation = operation;
    Modified = true;
  }
  void SetRowKey(int rowKey) {
    RowKey = rowKey;
    Modified = true;
  }

  bool Modified = false;
  int Operation = AsLoaded;
  int RowKey = 0;  // the server's key of the row
  QString Value1, Value2, Value3, Value4, Value5;
};

class TRAdminObj_Validation : public TRAdminObject {
  RTL_CLASS(TRAdminObj_Validation)
 public:
  TRAdminObj_Validation(int key, bool created, int classKey = 22);
  // The base fields and every field of the validation, its value facts, rows
  // and file name included, so a modal copy gives back the whole table.
  void Assign(const TRAdminObject& source) override;
  void OwnValues(TRValueVisitor& v) override;

  // Positions from 1.
  int AddValFact();
  int AddDataRow();
  TRAdminValFact* GetValFact(int n) const;
  TRValidationDataObj* GetDataRow(int n) const;
  void DeleteValFact(int n);
  void ClearValFacts() { ValFacts.clear(); }
  void ClearDataRows() { DataRows.clear(); }
  // Replaces the rows by a delete-all row and one insert row per line of the
  // file after its header line. A file that cannot be read leaves the rows as
  // they were and answers false with the reason in `error`.
  bool LoadFactsFromFile(QString& error);
  // The same from lines already read, the first being the header.
  void LoadFactsFromLines(const QStringList& lines);
  // The lines of a validation file (read as ReadTextFile does; CR LF, LF or
  // CR line ends, a final line end starts no further line); false with the
  // reason in `error` when it cannot be read.
  static bool ReadFileLines(const QString& fileName, QStringList& lines, QString& error);

  int MessageType = 0;
  QString Message;  // may hold "RES_NULL"
  int ValClassKey = 0;  // the class the validation checks
  int ObjectTypeKey = 0;
  QString FileName;  // may hold "RES_NULL"; never sent
  int ExtraInt = 0;
  QString ExtraText;
  std::vector<std::unique_ptr<TRAdminValFact>> ValFacts;
  std::vector<std::unique_ptr<TRValidationDataObj>> DataRows;
};
