#pragma once
// One fact definition (an object of class 2): its data type, derivation,
// storage and usage. The fact-based lists use the same objects as the
// definitions of their classes' facts.
#include "src/data/AdminEnums.h"
#include "src/data/RNullProps.h"

class TRAdminObjList;

// Display names by code: the display tables of the derivation and calculation modes.
inline constexpr const auto& DerivationNames = DerivationTypeNames;
inline constexpr const auto& EvalTimeNames = CalcModeNames;

// InitialState bits; neither NotAllowed nor Mandatory is "Optional".
enum : int { isReadOnly = 1, isNotAllowed = 0x10, isMandatory = 0x20 };
// Usage bits.
enum : int {
  fuSummary = 1, fuDetail = 2, fuSearching = 4, fuKeywording = 8, fuSoundex = 16, fuWildCard = 64,
  fuCaseInsensitive = 128, fuDateOnly = 1024, fuForeignKey = 2048, fuStoredForeignKey = 4096, fuDeferred = 0x4000
};
// Attributes bits (faSortByExpression clear: sorted alphabetically).
enum : int {
  faUpperCase = 2, faUnique = 4, faPassword = 8, faForceExpire = 16, faSortByExpression = 32,
  faIncludeSecurity = 64, faDenormalised = 128
};

class TRAdminObj_Fact : public TRAdminObject {
  RTL_CLASS(TRAdminObj_Fact)
 public:
  TRAdminObj_Fact(int key, bool created, TRAdminObjList* factList)
      : TRAdminObject(key, 2, created), FactList(factList) {}

  void Assign(const TRAdminObject& source) override;
  void OwnValues(TRValueVisitor& v) override;
  // The storage location is forgotten.
  void ClearStorage();

  RADMIN_INT_NULL(Derivation)
  RADMIN_TEXT_NULL(Calculation)
  RADMIN_INT_NULL(Length)
  RADMIN_INT_NULL(ObjectType)
  RADMIN_INT_NULL(Icon)
  RADMIN_SHORT_NULL(RefClass)
  RADMIN_INT_NULL(LocalFact)
  RADMIN_INT_NULL(ForeignFact)
  RADMIN_INT_NULL(Search)
  RADMIN_INT_NULL(Usage)
  RADMIN_INT_NULL(Usage2)
  RADMIN_TEXT_NULL(StorageTable)
  RADMIN_TEXT_NULL(StorageRowKey)
  RADMIN_INT_NULL(StorageRow)
  RADMIN_TEXT_NULL(StorageColumn)
  RADMIN_INT_NULL(Structure)
  RADMIN_INT_NULL(ExternalAccess)
  RADMIN_INT_NULL(ExternalUpdate)
  RADMIN_DOUBLE_NULL(ExpiryDuration)
  RADMIN_INT_NULL(EvalTime)
  RADMIN_INT_NULL(Attributes)
  RADMIN_TEXT_NULL(DisplayFormat)
  RADMIN_TEXT_NULL(FilterExpr)
  RADMIN_INT_NULL(Ceiling)
  RADMIN_TEXT_NULL(EditMask)
  RADMIN_INT_NULL(ParentFact)

  int FactType = 0;
  int InitialState = 0;
  int Derivation = 0;
  QString Calculation;
  int Length = 0;
  int SecurityGroup = 0;
  int Icon = 0;
  int LocalFact = 0;
  int ForeignFact = 0;
  int Search = 0;
  int RefClass = 0;     // a class key; travels as 16 bits
  int OwningClass = 0;  // a class key; travels as 16 bits
  int Usage = 0;
  int Usage2 = 0;
  int Structure = 0;
  int ExternalAccess = 0;
  int ExternalUpdate = 0;
  double ExpiryDuration = 0;
  int EvalTime = 0;
  int Attributes = 0;
  QString DisplayFormat;
  QString FullFactText;
  QString FilterExpr;
  int Ceiling = 0;
  QString EditMask;
  int ColumnDataType = 0;
  int ParentFact = 0;
  QString StorageTable;
  QString StorageRowKey;
  int StorageRow = 0;
  QString StorageColumn;
  int AttributeType = 0;
  TRAdminObjList* FactList = nullptr;  // not owned
  int ObjectType = 0;
  int SystemFactCode = 0;  // set by the data manager
  bool UseStructure = false;
};
