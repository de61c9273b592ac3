#pragma once
// The requests of the parameters (class 8): the names, the full request,
// which is a query (by key, or by any of name, type, reference class,
// derivation method and last modified), and the define of the created and
// modified parameters. The full and define requests pick their service when
// they are called.
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "src/comm/QvcKindRPCs.h"

class TQvcRPC_GetParameterNames : public TQvcKindNamesRPC {
  RTL_CLASS(TQvcRPC_GetParameterNames)
 public:
  using TQvcKindNamesRPC::TQvcKindNamesRPC;
  void MakeCall() override;

  int GetFirstRef(int i) const { return FFirstRefs.value(i); }

 private:
  QList<int32_t> FFirstRefs;
};

// One parameter of a full reply.
struct TQvcParamRow {
  int Key = 0;
  QString Name, DisplayName;
  int FirstRef = 0, FactType = 0, RefClass = 0, SecondInt = 0;
  QString Description, Expression;
  int DerivationMethod = 0;
  double LastUpdate = 0, ObsoleteDate = 0;
  QString FurtherText;
  int LastModUser = 0;
  double LastModified = 0;
  QString Categories, VersionStr;
};

class TQvcRPC_GetFullParameter : public TQvcKindRPC {
  RTL_CLASS(TQvcRPC_GetFullParameter)
 public:
  static constexpr int32_t NullInt = static_cast<int32_t>(0x80000000u);
  static constexpr int16_t NullShort = -32768;

  // A query with every input not given (sent as its null) and the flag set.
  explicit TQvcRPC_GetFullParameter(TQvcConnection* connection);
  // The query of one parameter: only its key.
  static std::unique_ptr<TQvcRPC_GetFullParameter> CreateForKey(TQvcConnection* connection, int key);

  TraceContext GetTraceContext() const override { return {ClassType(), this, tcRPCs}; }
  // Traces the query before and the rows after the call.
  void Call() override;
  void MakeCall() override;

  // The query.
  int32_t Key = NullInt;
  QString Name;  // "RES_NULL" when not given
  int32_t FactType = NullInt;
  int16_t RefClass = NullShort;
  int32_t DerivationMethod = NullInt;
  double LastModified;  // the null double when not given
  bool ByKey = true;

  // The result.
  std::vector<TQvcParamRow> Rows;
  int RowCount() const { return static_cast<int>(Rows.size()); }
};

// One batch of 16 columns, one row per parameter.
class TQvcRPC_DefineParam : public TQvcKindRPC {
  RTL_CLASS(TQvcRPC_DefineParam)
 public:
  explicit TQvcRPC_DefineParam(TQvcConnection* connection) : TQvcKindRPC(connection, false) {}
  void MakeCall() override;

  // One row; its last-modified user and time go as their nulls.
  void AddParam(int key, const QString& name, const QString& displayName, int firstRef, int factType, int refClass,
                int secondInt, const QString& description, const QString& expression, int derivationMethod,
                const QString& furtherText, bool obsolete, const QString& categories, const QString& versionStr);
  int RowCount() const { return static_cast<int>(FKeys.size()); }

 private:
  QList<int32_t> FKeys, FFirstRefs, FFactTypes, FRefClasses, FSecondInts, FDerivations, FObsolete;
  QStringList FNames, FDisplayNames, FDescriptions, FExpressions, FFurtherTexts, FCategories, FVersions;
};
