#include "src/comm/QvcParamRPCs.h"

#include "src/stubs/DefineColumns.h"
#include "src/stubs/ParameterStubs.h"

RTL_CLASS_IMPL(TQvcRPC_GetParameterNames, TQvcKindNamesRPC)
RTL_CLASS_IMPL(TQvcRPC_GetFullParameter, TQvcKindRPC)
RTL_CLASS_IMPL(TQvcRPC_DefineParam, TQvcKindRPC)

void TQvcRPC_GetParameterNames::MakeCall() {
  ServiceName = QStringLiteral("KVO_GetParameterNames");
  QVariant keys, names, displayNames, firstRefs, obsoleteDates;
  ReturnCode =
      KVO_GetParameterNames(GetSessionId(), Count, keys, names, displayNames, firstRefs, obsoleteDates, ErrorText);
  TakeNames(keys, names, displayNames, obsoleteDates);
  FFirstRefs = stubs::IntsOf(firstRefs);
}

// ---- Full request

TQvcRPC_GetFullParameter::TQvcRPC_GetFullParameter(TQvcConnection* connection)
    : TQvcKindRPC(connection), Name(QStringLiteral("RES_NULL")), LastModified(svc::NullReal()) {}

std::unique_ptr<TQvcRPC_GetFullParameter> TQvcRPC_GetFullParameter::CreateForKey(TQvcConnection* connection,
                                                                                 int key) {
  auto request = std::make_unique<TQvcRPC_GetFullParameter>(connection);
  request->Key = key;
  return request;
}

void TQvcRPC_GetFullParameter::Call() {
  const TraceContext ctx = GetTraceContext();
  const bool traced = QvgTrace()->IsTraced(ctx);
  if (traced) {
    QString line = QStringLiteral("Retrieve param => ");
    if (Key != NullInt) line += QStringLiteral("Key=%1; ").arg(Key);
    if (Name != QLatin1String("RES_NULL")) line += QStringLiteral("Name=%1; ").arg(Name);
    if (RefClass != NullShort) line += QStringLiteral("RefClass=%1; ").arg(RefClass);
    if (FactType != NullInt) line += QStringLiteral("Type=%1; ").arg(FactType);
    if (DerivationMethod != NullInt) line += QStringLiteral("DerivMthd=%1; ").arg(DerivationMethod);
    if (LastModified > svc::NullReal()) line += QString::asprintf("LastMod=%g; ", LastModified);
    QvgTrace()->WriteMsg(line, ctx);
  }
  TQvcKindRPC::Call();
  if (traced) {
    QvgTrace()->WriteMsg(QStringLiteral("Returned %1 parameters").arg(RowCount()), ctx);
    for (int i = 0; i < RowCount(); ++i)
      QvgTrace()->WriteMsg(QStringLiteral("   %1: Key=%2 Name=%3").arg(i).arg(Rows[i].Key).arg(Rows[i].Name), ctx);
  }
}

void TQvcRPC_GetFullParameter::MakeCall() {
  Rows.clear();
  if (ChooseVariant({"7.00.00.00"}) == 0) {
    // The older service reads one parameter by key: its outputs become one row.
    ServiceName = QStringLiteral("KVO_GetFullParameter");
    TQvcParamRow row;
    ReturnCode = KVO_GetFullParameter(GetSessionId(), Key, row.Name, row.DisplayName, row.FirstRef, row.FactType,
                                      row.RefClass, row.SecondInt, row.Description, row.Expression,
                                      row.DerivationMethod, row.LastUpdate, row.ObsoleteDate, row.FurtherText,
                                      ErrorText);
    if (ReturnCode != 0) return;
    row.Key = Key;
    row.LastModUser = NullInt;
    Rows.push_back(std::move(row));
    return;
  }
  ServiceName = QStringLiteral("KVO_GetFullParameterEx");
  int32_t count = 0;
  QVariant keys, names, displayNames, firstRefs, factTypes, refClasses, secondInts, descriptions, expressions,
      derivations, lastUpdates, obsoleteDates, furtherTexts, modUsers, modDates, categories, versions;
  ReturnCode = KVO_GetFullParameterEx(Key, Name, FactType, RefClass, DerivationMethod, LastModified, ByKey ? 1 : 0,
                                      count, keys, names, displayNames, firstRefs, factTypes, refClasses, secondInts,
                                      descriptions, expressions, derivations, lastUpdates, obsoleteDates,
                                      furtherTexts, modUsers, modDates, categories, versions, ErrorText);
  using stubs::IntsOf;
  using stubs::RealsOf;
  using stubs::TextsOf;
  const QList<int32_t> k = IntsOf(keys), fr = IntsOf(firstRefs), ft = IntsOf(factTypes), rc = IntsOf(refClasses),
                       si = IntsOf(secondInts), dm = IntsOf(derivations), mu = IntsOf(modUsers);
  const QStringList n = TextsOf(names), dn = TextsOf(displayNames), de = TextsOf(descriptions),
                    ex = TextsOf(expressions), fx = TextsOf(furtherTexts), ca = TextsOf(categories),
                    vs = TextsOf(versions);
  const QList<double> lu = RealsOf(lastUpdates), od = RealsOf(obsoleteDates), md = RealsOf(modDates);
  // A row needs its key: a count beyond the keys is not read.
  const qsizetype rows = std::clamp<qsizetype>(count, 0, k.size());
  Rows.reserve(static_cast<size_t>(rows));
  for (qsizetype i = 0; i < rows; ++i) {
    TQvcParamRow row;
    row.Key = k[i];
    row.Name = n.value(i);
    row.DisplayName = dn.value(i);
    row.FirstRef = fr.value(i);
    row.FactType = ft.value(i);
    row.RefClass = rc.value(i);
    row.SecondInt = si.value(i);
    row.Description = de.value(i);
    row.Expression = ex.value(i);
    row.DerivationMethod = dm.value(i);
    row.LastUpdate = lu.value(i);
    row.ObsoleteDate = od.value(i);
    row.FurtherText = fx.value(i);
    row.LastModUser = mu.value(i);
    row.LastModified = md.value(i);
    row.Categories = ca.value(i);
    row.VersionStr = vs.value(i);
    Rows.push_back(std::move(row));
  }
}

// ---- Define

void TQvcRPC_DefineParam::AddParam(int key, const QString& name, const QString& displayName, int firstRef,
                                   int factType, int refClass, int secondInt, const QString& description,
                                   const QString& expression, int derivationMethod, const QString& furtherText,
                                   bool obsolete, const QString& categories, const QString& versionStr) {
  FKeys << key;
  FNames << name;
  FDisplayNames << displayName;
  FFirstRefs << firstRef;
  FFactTypes << factType;
  // The server keeps the reference class in 16 bits: its null is -32768 there.
  FRefClasses << (refClass == TQvcRPC_GetFullParameter::NullInt ? TQvcRPC_GetFullParameter::NullShort : refClass);
  FSecondInts << secondInt;
  FDescriptions << description;
  FExpressions << expression;
  FDerivations << derivationMethod;
  FFurtherTexts << furtherText;
  FObsolete << (obsolete ? 1 : 0);
  FCategories << categories;
  FVersions << versionStr;
}

void TQvcRPC_DefineParam::MakeCall() {
  using stubs::NumberColumn;
  const auto texts = [](const QStringList& column) { return stubs::TextColumn(column, stubs::kBatchOfFivePlusOne); };
  if (ChooseVariant({"7.00.00.00"}) == 1) {
    ServiceName = QStringLiteral("KVO_DefineParameterEx");
    const QList<int32_t> modUsers(FKeys.size(), TQvcRPC_GetFullParameter::NullInt);
    const QList<double> modDates(FKeys.size(), svc::NullReal());
    ReturnCode = KVO_DefineParameterEx(
        GetSessionId(), RowCount(), NumberColumn(FKeys), texts(FNames), texts(FDisplayNames),
        NumberColumn(FFirstRefs), NumberColumn(FFactTypes), NumberColumn(FRefClasses), NumberColumn(FSecondInts),
        texts(FDescriptions), texts(FExpressions), NumberColumn(FDerivations), texts(FFurtherTexts),
        NumberColumn(FObsolete), NumberColumn(modUsers), NumberColumn(modDates), texts(FCategories),
        texts(FVersions), ErrorText);
  } else {
    ServiceName = QStringLiteral("KVO_DefineParameter");
    ReturnCode = KVO_DefineParameter(GetSessionId(), RowCount(), NumberColumn(FKeys), texts(FNames),
                                     texts(FDisplayNames), NumberColumn(FFirstRefs), NumberColumn(FFactTypes),
                                     NumberColumn(FRefClasses), NumberColumn(FSecondInts), texts(FDescriptions),
                                     texts(FExpressions), NumberColumn(FDerivations), texts(FFurtherTexts),
                                     NumberColumn(FObsolete), ErrorText);
  }
}
