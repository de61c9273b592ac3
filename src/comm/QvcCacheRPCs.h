#pragma once
// The requests that refresh the data layer's definition containers: which
// cached definitions changed since the last validation, and the definitions
// of given keys. From server 7.00.00.00 on one batch call answers any number
// of keys; below it each key costs a call of the older single-key service,
// whose answer is kept as a batch of one.
//
// Result columns are typed and every read is checked against their length.
// A mandatory value the server left null fails the request with message 40917
// as a refused reply (return code 1, its text reported), as does a reply whose
// counts do not fit its arrays.
#include <QString>
#include <cstdint>
#include <exception>
#include <vector>

#include "src/comm/QvcObjectDataRPCs.h"
#include "src/comm/QvcRemoteProc.h"

// Raises 40921 naming the column: a read before the request ran or past the rows the server sent.
[[noreturn]] void RaiseColumnRead(const char* column, int row);

template <typename T>
class TQvcColumn {
 public:
  explicit TQvcColumn(const char* name) : Name(name) {}
  int Count() const { return static_cast<int>(Values.size()); }
  const T& operator[](int i) const {
    if (i < 0 || i >= Count()) RaiseColumnRead(Name, i);
    return Values[static_cast<size_t>(i)];
  }
  T& operator[](int i) {
    if (i < 0 || i >= Count()) RaiseColumnRead(Name, i);
    return Values[static_cast<size_t>(i)];
  }

  const char* Name;
  std::vector<T> Values;
};

using TQvcIntColumn = TQvcColumn<int32_t>;
using TQvcTextColumn = TQvcColumn<QString>;
using TQvcRealColumn = TQvcColumn<double>;

// Which cached definitions changed since LastValidated, class entry by class
// entry; NextObj hands them out to the container of the current entry.
class TQvcRPC_Validate : public TQvcRemoteProc {
  RTL_CLASS(TQvcRPC_Validate)
 public:
  explicit TQvcRPC_Validate(TQvcConnection* connection);
  void MakeCall() override;

  // The next changed key of the current class entry; false when the entry
  // has none left. Raises 40926 when the keys have run out, EAbort once
  // Cancelled is set.
  bool NextObj(int& key);
  int CurrentClassChangeCount() const;

  double LastValidated = 0;
  int32_t ValidateResult1 = 0;
  int32_t ChangedTotal = 0;
  TQvcIntColumn ClassChangeCounts{"ClassChangeCounts"};
  TQvcIntColumn ValidateResult2{"ValidateResult2"};
  TQvcIntColumn ChangedKeys{"ChangedKeys"};
  double ValidateStamp = 0;
  int32_t ValidateResult3 = 0;
  int CurrentClass = 0;   // 1-based class entry that NextObj reads
  int Position = 0;       // next index into ChangedKeys
  int ClassPosition = 0;  // keys already handed out for the current entry
  bool Cancelled = false;
};

// What the four definition requests share: the collected keys and the choice
// of service, made once when the request is created.
class TQvcRPC_DefinitionRequest : public TQvcRemoteProc {
  RTL_CLASS(TQvcRPC_DefinitionRequest)
 public:
  explicit TQvcRPC_DefinitionRequest(TQvcConnection* connection);
  bool Batch() const { return FBatch; }
  void MakeCall() final;

  qint16 KeyCount = 0;
  std::vector<int32_t> Keys;
  int ResultCount = 0;

 protected:
  // Batch: one more key (a repeat too); single: the one key, replacing the last.
  void CollectKey(int key);
  virtual void CallBatch() = 0;
  virtual void CallSingle() = 0;
  // Null rules and checks of row i; raise 40917 through Missing.
  virtual void CheckRow(int i) = 0;
  // Counts the reply carries beside ResultCount, checked before the rows.
  virtual void CheckCounts() {}
  [[noreturn]] void Missing(const char* column) const;
  virtual const char* RequestName() const = 0;
  // Takes a batch column, refusing one that does not hold ResultCount rows.
  void Take(TQvcIntColumn& column, const QVariant& values) const;
  void Take(TQvcTextColumn& column, const QVariant& values) const;
  void Take(TQvcRealColumn& column, const QVariant& values) const;
  int32_t SessionKey() const { return Keys.empty() ? 0 : Keys.front(); }

 private:
  bool FBatch = false;
};

class TQvcRPC_GetPartFact : public TQvcRPC_DefinitionRequest {
  RTL_CLASS(TQvcRPC_GetPartFact)
 public:
  explicit TQvcRPC_GetPartFact(TQvcConnection* connection);
  void SetParams(int factKey) { CollectKey(factKey); }

  TQvcIntColumn FactKeys{"FactKeys"};
  TQvcTextColumn Names{"Names"};
  TQvcTextColumn DisplayNames{"DisplayNames"};
  TQvcIntColumn FactTypes{"FactTypes"};
  TQvcIntColumn DerivationTypes{"DerivationTypes"};
  TQvcIntColumn RefFlags{"RefFlags"};
  TQvcIntColumn IntColumn7{"IntColumn7"};
  TQvcIntColumn IntColumn8{"IntColumn8"};
  TQvcIntColumn IntColumn9{"IntColumn9"};
  TQvcIntColumn RefClassKeys{"RefClassKeys"};
  TQvcIntColumn IntColumn11{"IntColumn11"};
  TQvcIntColumn RefFactKeys{"RefFactKeys"};
  TQvcIntColumn IntColumn13{"IntColumn13"};
  TQvcIntColumn ClassKeys{"ClassKeys"};
  TQvcIntColumn UsageMasks{"UsageMasks"};
  TQvcIntColumn IntColumn16{"IntColumn16"};
  TQvcTextColumn TextColumn17{"TextColumn17"};
  TQvcTextColumn TextColumn18{"TextColumn18"};
  TQvcIntColumn AssocKinds{"AssocKinds"};
  TQvcIntColumn FlagsColumn{"FlagsColumn"};
  TQvcIntColumn IntColumn21{"IntColumn21"};

  // The single-key service's derivation code as the batch one gives it.
  static int32_t DerivationFromOldCode(int32_t code);

 protected:
  void CallBatch() override;
  void CallSingle() override;
  void CheckRow(int i) override;
  const char* RequestName() const override { return "GetPartFact"; }
};

class TQvcRPC_GetPartClass : public TQvcRPC_DefinitionRequest {
  RTL_CLASS(TQvcRPC_GetPartClass)
 public:
  explicit TQvcRPC_GetPartClass(TQvcConnection* connection);
  void AddClass(int classKey) { CollectKey(classKey); }

  // One bit of ClassFlags at row i; false for a row the reply does not have.
  bool IsCached(int i) const { return Flag(i, 32); }
  bool IsDateRanged(int i) const { return Flag(i, 2048); }
  bool IsStatic(int i) const { return Flag(i, 16); }
  bool IsStructured(int i) const { return Flag(i, 128); }
  bool ClassFlag4096(int i) const { return Flag(i, 4096); }
  bool ClassFlag8192(int i) const { return Flag(i, 8192); }

  TQvcIntColumn ClassKeys{"ClassKeys"};
  TQvcTextColumn Names{"Names"};
  TQvcTextColumn DisplayNames{"DisplayNames"};
  TQvcIntColumn ClassFlags{"ClassFlags"};
  TQvcIntColumn NameFactKeys{"NameFactKeys"};
  TQvcIntColumn DisplayNameFactKeys{"DisplayNameFactKeys"};
  TQvcIntColumn IntColumn7{"IntColumn7"};
  TQvcIntColumn SecurityGroups{"SecurityGroups"};
  TQvcIntColumn SecurityGroupFactKeys{"SecurityGroupFactKeys"};
  TQvcIntColumn IntColumn10{"IntColumn10"};
  TQvcIntColumn IntColumn11{"IntColumn11"};
  TQvcIntColumn ObsoleteFactKeys{"ObsoleteFactKeys"};
  TQvcIntColumn ThisParams{"ThisParams"};
  TQvcIntColumn IntColumn14{"IntColumn14"};
  TQvcIntColumn StartDateFactKeys{"StartDateFactKeys"};
  TQvcIntColumn EndDateFactKeys{"EndDateFactKeys"};

 protected:
  void CallBatch() override;
  void CallSingle() override;
  void CheckRow(int) override {}
  const char* RequestName() const override { return "GetPartClass"; }

 private:
  bool Flag(int i, int32_t bit) const { return i >= 0 && i < ResultCount && (ClassFlags[i] & bit) != 0; }
};

class TQvcRPC_GetPartSearch : public TQvcRPC_DefinitionRequest {
  RTL_CLASS(TQvcRPC_GetPartSearch)
 public:
  explicit TQvcRPC_GetPartSearch(TQvcConnection* connection);
  void AddSearch(int searchKey) { CollectKey(searchKey); }
  // Index in ParamKeys of search n's first parameter key; -1 past the last search.
  int ParamOffset(int n) const;

  TQvcIntColumn SearchKeys{"SearchKeys"};
  TQvcTextColumn Names{"Names"};
  TQvcTextColumn DisplayNames{"DisplayNames"};
  TQvcIntColumn IntColumn4{"IntColumn4"};
  TQvcIntColumn IntColumn5{"IntColumn5"};
  TQvcIntColumn FlagColumn6{"FlagColumn6"};
  TQvcIntColumn IntColumn7{"IntColumn7"};
  TQvcIntColumn IntColumn8{"IntColumn8"};
  TQvcRealColumn RealColumn9{"RealColumn9"};
  int32_t ParamTotal = 0;
  TQvcIntColumn ParamCounts{"ParamCounts"};
  TQvcIntColumn ParamKeys{"ParamKeys"};

 protected:
  void CallBatch() override;
  void CallSingle() override;
  void CheckCounts() override;
  void CheckRow(int i) override;
  const char* RequestName() const override { return "GetPartSearch"; }
};

class TQvcRPC_GetPartParameter : public TQvcRPC_DefinitionRequest {
  RTL_CLASS(TQvcRPC_GetPartParameter)
 public:
  explicit TQvcRPC_GetPartParameter(TQvcConnection* connection);
  void SetParams(int parameterKey) { CollectKey(parameterKey); }

  TQvcIntColumn ParameterKeys{"ParameterKeys"};
  TQvcTextColumn Names{"Names"};
  TQvcTextColumn DisplayNames{"DisplayNames"};
  TQvcTextColumn TextColumn4{"TextColumn4"};
  TQvcIntColumn SmallColumn5{"SmallColumn5"};
  TQvcIntColumn ParmTypes{"ParmTypes"};
  TQvcIntColumn DerivMethods{"DerivMethods"};

 protected:
  void CallBatch() override;
  void CallSingle() override;
  void CheckRow(int i) override;
  const char* RequestName() const override { return "GetPartParameter"; }
};

// One configuration with its items, whatever the server version.
class TQvcRPC_GetPartConfig : public TQvcRemoteProc {
  RTL_CLASS(TQvcRPC_GetPartConfig)
 public:
  using TQvcRemoteProc::TQvcRemoteProc;
  void SetParams(int key);
  void MakeCall() override;

  // Item i trimmed of blanks and control characters; 40921 at or past ConfigItemCount.
  int GetItem(int i) const;  // EConvertError when it is no number
  QString GetStrItem(int i) const;
  int GetItemType(int i) const;

  int32_t ConfigKey = 0;
  QString Name;
  QString ConfigDisplayName;
  int32_t ConfigItemCount = 0;
  TQvcIntColumn ItemTypes{"ItemTypes"};
  TQvcTextColumn Items{"Items"};

 private:
  void CheckItem(int i, const char* accessor) const;
};

class TQvcRPC_GetPartCalendar : public TQvcRemoteProc {
  RTL_CLASS(TQvcRPC_GetPartCalendar)
 public:
  using TQvcRemoteProc::TQvcRemoteProc;
  void SetParams(int key) { CalendarKey = key; }
  void MakeCall() override;

  int32_t CalendarKey = 0;
  QString Name;
  QString CalendarDisplayName;
};

class TQvcRPC_GetPartTemplate : public TQvcRemoteProc {
  RTL_CLASS(TQvcRPC_GetPartTemplate)
 public:
  using TQvcRemoteProc::TQvcRemoteProc;
  void SetParams(int key) { TemplateKey = key; }
  void MakeCall() override;
  int AssocAction(int i) const { return AssocActions[i]; }
  int MergeField(int i) const { return MergeFields[i]; }

  int32_t TemplateKey = 0;
  QString Name;
  QString TemplateDisplayName;
  int32_t TemplateInt = 0;
  QString TemplateText;
  int32_t AssocActionCount = 0;
  TQvcIntColumn AssocActions{"AssocActions"};
  int32_t MergeFieldCount = 0;
  TQvcIntColumn MergeFields{"MergeFields"};
};

// Operation definitions read as objects of class 52: the raw reply's facts
// turned into one column per operation fact, a row per returned object.
class TQvcRPC_GetPartOperation : public TQvcRPC_GetRawData {
  RTL_CLASS(TQvcRPC_GetPartOperation)
 public:
  explicit TQvcRPC_GetPartOperation(TQvcConnection* connection);
  void ProcessResult() override;

  static constexpr int kIntFacts[] = {304, 305, 307, 308, 315, 316, 656, 691, 694, 852, 878, 987, 988, 1007};
  static constexpr int kTextFacts[] = {310, 312, 314, 630};
  static constexpr int kFlagFacts[] = {311, 528, 657, 679, 692, 693, 695, 877, 879};

  // Row i of the column of a fact; 40921 for a row the reply does not have or a fact of no column.
  int32_t IntFact(int factKey, int i) const;
  QString TextFact(int factKey, int i) const;
  bool FlagFact(int factKey, int i) const;
  int Rows() const { return FRows; }

  qint16 AssocClassKey(int i) const { return static_cast<qint16>(IntFact(304, i)); }
  int AssocTypeKey(int i) const { return IntFact(305, i); }
  int ZoomFactKey(int i) const { return IntFact(307, i); }
  int IconKey(int i) const { return IntFact(308, i); }
  QString MacroName(int i) const { return TextFact(310, i); }
  bool Fact311Flag(int i) const { return FlagFact(311, i); }
  QString OperationName(int i) const { return TextFact(312, i); }
  QString OperationTypeName(int i) const { return TextFact(314, i); }
  qint16 NewClassKey(int i) const { return static_cast<qint16>(IntFact(315, i)); }
  int NewTypeKey(int i) const { return IntFact(316, i); }
  bool CreateOne(int i) const { return FlagFact(528, i); }
  QString OperationDisplayName(int i) const { return TextFact(630, i); }
  int TriggerKey(int i) const { return IntFact(656, i); }
  bool RunOnceOnly(int i) const { return FlagFact(657, i); }
  bool SuppressSingleResult(int i) const { return FlagFact(679, i); }
  int PairKey0(int i) const { return IntFact(691, i); }
  bool AlwaysEnabled(int i) const { return FlagFact(692, i); }
  bool PairFlag0(int i) const { return FlagFact(693, i); }
  int PairKey1(int i) const { return IntFact(694, i); }
  bool AutoCommit(int i) const { return FlagFact(695, i); }
  int SummaryKey(int i) const { return IntFact(852, i); }
  bool PairFlag1(int i) const { return FlagFact(877, i); }
  int PairKey2(int i) const { return IntFact(878, i); }
  bool PairFlag2(int i) const { return FlagFact(879, i); }
  int StateFactKey(int i) const { return IntFact(987, i); }
  int SelectionMenuKey(int i) const { return IntFact(988, i); }
  int StateObjectKey(int i) const { return IntFact(1007, i); }

 private:
  struct TColumn {
    int FactKey = 0;
    char Kind = 'i';  // 'i' integer, 't' text, 'b' flag
    std::vector<int32_t> Ints;
    std::vector<QString> Texts;
  };
  const TColumn& Column(int factKey, char kind, int i) const;
  std::vector<TColumn> FColumns;  // the 27, in fact key order
  int FRows = 0;
};
