#pragma once
// The requests that move class and fact definitions: the class names, one
// class in full, the define of classes, the facts of one class or one fact
// in full, and the define of facts. Each picks the service form that the
// target version names.
#include <QString>
#include <QVariantList>
#include <array>

#include "src/comm/QvcRemoteProc.h"
#include "src/stubs/TypedArrays.h"

// A class key as the 16 bits the fact services take it in; the null marker
// becomes the 16-bit one. False for a key those bits cannot hold: cut to 16
// bits it would name another class.
bool ToClassKey16(int key, int& sent);

class TQvcRPC_GetClassNames : public TQvcRemoteProc {
  RTL_CLASS(TQvcRPC_GetClassNames)
 public:
  using TQvcRemoteProc::TQvcRemoteProc;
  void MakeCall() override;

  // Row i (0-based); names trimmed of blanks and control characters.
  int GetKey(int i) const { return stubs::ValueAt(FKeys, i); }
  QString GetName(int i) const;
  QString GetDisplayName(int i) const;
  int GetUsage(int i) const { return stubs::ValueAt(FUsage, i); }
  int GetCoreKeyLimit(int i) const { return stubs::ValueAt(FCoreKeyLimits, i); }
  double GetObsoleteDate(int i) const { return stubs::ValueAt(FObsoleteDates, i); }

  int Count = 0;

 private:
  stubs::IntArray FKeys, FUsage, FCoreKeyLimits;
  stubs::TextArray FNames, FDisplayNames;
  stubs::RealArray FObsoleteDates;
};

class TQvcRPC_GetFullClass : public TQvcRemoteProc {
  RTL_CLASS(TQvcRPC_GetFullClass)
 public:
  TQvcRPC_GetFullClass(TQvcConnection* connection, int classKey);
  ~TQvcRPC_GetFullClass() override;
  void MakeCall() override;

  qint16 ClassKey;
  int Unsent = 1;
  QString TextInput = QStringLiteral("RES_NULL");
  // Outputs; those the called form lacks stay 0 or empty.
  QString Name, DisplayName, Description;
  int SecurityGroup = 0;
  QString PrimaryKeyCol;
  int HelpContext = 0, ThisParam = 0, TypeFact = 0, LastUpdateFact = 0, ObsoleteFact = 0, SecurityGroupFact = 0,
      AssocAFact = 0, AssocBFact = 0, NameFact = 0, DisplayNameFact = 0, DescriptionFact = 0, StatusFact = 0,
      ClassUsage = 0;
  double LastUpdate = 0, ObsoleteDate = 0;
  int DefaultSearch = 0;
  QString TableName, RemoteTableName, ObjKeyColumn, ClassIDColumn, ClassID, EntityName;
  int StartDateFact = 0, EndDateFact = 0, CommitSequence = 0;
  double ExpiryDuration = 0;
  int LastModUserFact = 0, LastModifiedFact = 0, CategoriesFact = 0, VersionFact = 0, LastModUser = 0;
  double LastModified = 0;
  QString Categories, VersionStr, AllocationFunction;
};

// Parallel arrays with room for 6 rows at first, grown by 5 rows.
class TQvcDefineArrays {
 public:
  explicit TQvcDefineArrays(std::initializer_list<QMetaType::Type> kinds);
  // Index of the next row, after making room for it.
  int NextRow();
  void Set(int column, int row, const QVariant& value) { FArrays[static_cast<size_t>(column)][row] = value; }
  const QVariantList& Column(int column) const { return FArrays[static_cast<size_t>(column)]; }
  int Capacity() const { return FCapacity; }
  int RowCount = 0;

 private:
  std::vector<QMetaType::Type> FKinds;
  std::vector<QVariantList> FArrays;
  int FCapacity = 5;
};

class TQvcRPC_DefineClass : public TQvcRemoteProc {
  RTL_CLASS(TQvcRPC_DefineClass)
 public:
  explicit TQvcRPC_DefineClass(TQvcConnection* connection);
  void AddClass(int key, const QString& name, const QString& displayName, const QString& description,
                int securityGroup, const QString& primaryKeyCol, int helpContext, int thisParam, int typeFact,
                int lastUpdateFact, int obsoleteFact, int securityGroupFact, int assocAFact, int assocBFact,
                int nameFact, int descriptionFact, int displayNameFact, int statusFact, int classUsage,
                const QString& documentation, int coreKeyLimit, int defaultSearch, const QString& tableName,
                const QString& remoteTableName, const QString& objKeyColumn, const QString& classIDColumn,
                const QString& classID, const QString& entityName, int startDateFact, int endDateFact,
                int commitSequence, double expiryDuration, int lastModUserFact, int lastModifiedFact,
                int categoriesFact, int versionFact, const QString& categories, const QString& versionStr,
                const QString& allocationFunction, bool obsolete);
  void MakeCall() override;

  // Columns in the order of the newest form, the class id as an integer last.
  enum Column {
    cKey, cName, cDisplayName, cDescription, cSecurityGroup, cPrimaryKeyCol, cHelpContext, cThisParam, cTypeFact,
    cLastUpdateFact, cObsoleteFact, cSecurityGroupFact, cAssocAFact, cAssocBFact, cNameFact, cDisplayNameFact,
    cDescriptionFact, cStatusFact, cClassUsage, cDocumentation, cObsolete, cCoreKeyLimit, cDefaultSearch,
    cTableName, cRemoteTableName, cObjKeyColumn, cClassIDColumn, cClassID, cEntityName, cStartDateFact,
    cEndDateFact, cCommitSequence, cExpiryDuration, cLastModUserFact, cLastModifiedFact, cCategoriesFact,
    cVersionFact, cLastModUser, cLastModified, cCategories, cVersionStr, cAllocationFunction, cClassIDInt,
    ColumnCount
  };
  TQvcDefineArrays Arrays;

 private:
  void TraceRow(int row) const;
};

class TQvcRPC_GetFullFact : public TQvcRemoteProc {
  RTL_CLASS(TQvcRPC_GetFullFact)
 public:
  using TQvcRemoteProc::TQvcRemoteProc;
  // Class 0 and a fact: that fact; a class and fact 0: every fact of the class.
  void SetParams(int classKey, int factKey, int further);
  void MakeCall() override;

  // Output columns, numbered as the newest form returns them.
  enum Column {
    cFactKey = 3, cName, cDisplayName, cDescription, cFactType, cInitialState, cDerivation, cAsyncCalc,
    cCalculation, cFilterExpr, cCeiling, cLength, cSecurityGroup, cIcon, cRefClass, cLocalFact, cForeignFact,
    cSearch, cOwningClass, cObjectType, cUsage, cUsage2, cStorageTable, cStorageRowKey, cStorageRow,
    cStorageColumn, cStructure, cExternalAccess, cExternalUpdate, cExpiryDuration, cEvalTime, cAttributes,
    cDisplayFormat, cEditMask, cLastUpdate, cObsoleteDate, cFullFactText, cColumnDataType, cParentFact,
    cLastModUser, cLastModified, cCategories, cVersionStr, cAttributeType, ColumnCount
  };
  // Element i of a column; a column the called form lacks answers its null
  // (column 10: 0, synchronous).
  int GetFactKey(int i) const { return Int(cFactKey, i); }
  int Int(int column, int i) const;
  double Dbl(int column, int i) const;
  QString Str(int column, int i) const;

  qint16 ClassKey = 0;
  int FactKey = 0;
  int Further = 0;
  QString Text1 = QStringLiteral("RES_NULL"), Text2 = QStringLiteral("RES_NULL");
  int Count = 0;
  QString FullFactText;

 private:
  bool Returned(int column) const;
  std::array<stubs::TypedColumn, ColumnCount> FColumns;
  int FForm = 0;  // 0 the oldest form, 2 to 5 the Ex forms
};

class TQvcRPC_DefineFact : public TQvcRemoteProc {
  RTL_CLASS(TQvcRPC_DefineFact)
 public:
  explicit TQvcRPC_DefineFact(TQvcConnection* connection);
  // False, and the request will send nothing, when a class key does not fit
  // the 16 bits it travels in.
  bool AddFact(int key, const QString& name, const QString& displayName, const QString& description, int factType,
               int initialState, int derivation, const QString& calculation, int length, int securityGroup, int icon,
               int refClass, int localFact, int foreignFact, int search, int owningClass, int objectType, int usage,
               int usage2, const QString& storageTable, const QString& storageRowKey, int storageRow,
               const QString& storageColumn, int structure, int externalAccess, int externalUpdate,
               double expiryDuration, int evalTime, int attributes, const QString& displayFormat,
               const QString& fullFactText, bool obsolete, const QString& filterExpr, int ceiling,
               const QString& editMask, int columnDataType, int parentFact, const QString& categories,
               const QString& versionStr, int attributeType);
  void MakeCall() override;
  // Server failures are left to the caller; only the client's own refusals are reported.
  void HandleError() override;
  void ProcessResult() override {}

  // Columns in the order of the newest form.
  enum Column {
    cKey, cName, cDisplayName, cDescription, cFactType, cInitialState, cDerivation, cCalculation, cFilterExpr,
    cCeiling, cLength, cSecurityGroup, cIcon, cRefClass, cLocalFact, cForeignFact, cSearch, cOwningClass,
    cObjectType, cUsage, cUsage2, cStorageTable, cStorageRowKey, cStorageRow, cStorageColumn, cStructure,
    cExternalAccess, cExternalUpdate, cExpiryDuration, cEvalTime, cAttributes, cDisplayFormat, cEditMask,
    cFullFactText, cObsolete, cColumnDataType, cParentFact, cLastModUser, cLastModified, cCategories, cVersionStr,
    cAttributeType, ColumnCount
  };
  TQvcDefineArrays Arrays;
  QString Refusal;  // why nothing may be sent; empty when the rows may go

 private:
  bool FRefused = false;
};
