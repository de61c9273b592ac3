#pragma once
// One configuration class (an object of class 1): its naming facts, storage,
// usage flags and commit order, and the client-side state tools keep on it.
#include "src/data/RNullProps.h"

class TRAdminObjList;

// A usage test: (usage and Mask) = Value, both 16-bit.
struct TClassUsageTest {
  quint16 Mask, Value;
  bool operator()(int usage) const { return (static_cast<quint16>(usage) & Mask) == Value; }
};

namespace usage {
inline constexpr TClassUsageTest FactBased{1, 1}, Extensible{2, 2}, Usage4{4, 4}, Usage8{8, 8}, Static{16, 16},
    Cached{32, 32}, Config{64, 64}, Structured{128, 128}, External{256, 256}, AdminStatic{512, 512},
    Shared{1024, 1024}, DateRanged{0x0800, 0x0800}, DateOnlyRanged{0x4800, 0x0800},
    DateTimeRanged{0x4800, 0x4800}, Usage4096{4096, 4096}, KeyAdjusted{8192, 8192};
}  // namespace usage

class TRAdminObj_Class : public TRAdminObject {
  RTL_CLASS(TRAdminObj_Class)
 public:
  TRAdminObj_Class(int key, bool created) : TRAdminObject(key, 1, created) {}

  void Cancel() override { TRAdminObject::Cancel(); }
  void Assign(const TRAdminObject& source) override;
  void OwnValues(TRValueVisitor& v) override;
  // The configuration object list of this class (not owned).
  void AddList(TRAdminObjList* list) { AdminList = list; }

  bool TestUsage(TClassUsageTest test) const { return test(ClassUsage); }
  bool IsFactBased() const { return TestUsage(usage::FactBased); }
  bool IsExtensible() const { return TestUsage(usage::Extensible); }
  bool IsUsage4() const { return TestUsage(usage::Usage4); }
  bool IsUsage8() const { return TestUsage(usage::Usage8); }
  bool IsStatic() const { return TestUsage(usage::Static); }
  bool IsCached() const { return TestUsage(usage::Cached); }
  bool IsConfig() const { return TestUsage(usage::Config); }
  bool IsStructured() const { return TestUsage(usage::Structured); }
  bool IsExternal() const { return TestUsage(usage::External); }
  bool IsAdminStatic() const { return TestUsage(usage::AdminStatic); }
  bool IsShared() const { return TestUsage(usage::Shared); }
  bool IsDateRanged() const { return TestUsage(usage::DateRanged); }
  bool IsDateOnlyRanged() const { return TestUsage(usage::DateOnlyRanged); }
  bool IsDateTimeRanged() const { return TestUsage(usage::DateTimeRanged); }
  bool IsUsage4096() const { return TestUsage(usage::Usage4096); }
  bool IsKeyAdjusted() const { return TestUsage(usage::KeyAdjusted); }

  // Null states (IColumnCount and the other counts are only ever set null).
  RADMIN_INT_NULL(TypeFact)
  RADMIN_INT_NULL(AssocAFact)
  RADMIN_INT_NULL(AssocBFact)
  RADMIN_INT_NULL(StatusFact)
  RADMIN_TEXT_NULL(TableName)
  RADMIN_TEXT_NULL(RemoteTableName)
  RADMIN_TEXT_NULL(ObjKeyColumn)
  RADMIN_TEXT_NULL(ClassIDColumn)
  RADMIN_TEXT_NULL(ClassID)
  RADMIN_TEXT_NULL(EntityName)
  RADMIN_INT_NULL(StartDateFact)
  RADMIN_INT_NULL(EndDateFact)
  RADMIN_INT_NULL(CommitSequence)
  RADMIN_DOUBLE_NULL(ExpiryDuration)
  bool DescriptionFactNull() const { return GetIntegerNull(DescriptionFact); }
  RADMIN_INT_NULL(IColumnCount)
  RADMIN_INT_NULL(SColumnCount)
  RADMIN_INT_NULL(DColumnCount)
  RADMIN_INT_NULL(IndexedIColumnCount)
  RADMIN_INT_NULL(IndexedSColumnCount)
  RADMIN_INT_NULL(IndexedDColumnCount)
  RADMIN_INT_NULL(IndexedTColumnCount)

  int SecurityGroup = 0;
  QString PrimaryKeyCol;
  int HelpContext = 0;
  int ThisParam = 0;
  int TypeFact = 0;
  int NameFact = 0;
  int LastUpdateFact = 0;
  int ObsoleteFact = 0;
  int SecurityGroupFact = 0;
  int DescriptionFact = 0;
  int DisplayNameFact = 0;
  int StatusFact = 0;
  int AssocAFact = 0;
  int AssocBFact = 0;
  int ClassUsage = 0;
  int CoreKeyLimit = 0;
  int DefaultSearch = 0;
  int ServerObsoleteState = 0;  // the Class and Data Tool's note; cleared after commit
  QString TableName;
  QString RemoteTableName;
  QString ObjKeyColumn;
  QString ClassIDColumn;
  QString ClassID;
  QString EntityName;
  int StartDateFact = 0;
  int EndDateFact = 0;
  int CommitSequence = 0;
  double ExpiryDuration = 0;
  int LastModUserFact = 0;
  int LastModifiedFact = 0;
  int CategoriesFact = 0;
  int VersionFact = 0;
  TRAdminObjList* AdminList = nullptr;
  bool DefaultTableUsed = false;
  bool Keyless = false;
  QString AllocationFunction;
  bool ObjectsModified = false;
  int CurrentNode = 0;   // node registry ids
  int ObsoleteNode = 0;
  QString ClientText;
  QString LocalKeyColumn;
  int IColumnCount = 0, SColumnCount = 0, DColumnCount = 0, TColumnCount = 0;
  int IndexedIColumnCount = 0, IndexedSColumnCount = 0, IndexedDColumnCount = 0, IndexedTColumnCount = 0;
};
