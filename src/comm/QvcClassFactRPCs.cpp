#include "src/comm/QvcClassFactRPCs.h"

#include <limits>

#include "src/shared/global/QvgFuncs.h"
#include "src/stubs/CoreStubs.h"
#include "src/stubs/contract/ServiceContract.h"

RTL_CLASS_IMPL(TQvcRPC_GetClassNames, TQvcRemoteProc)
RTL_CLASS_IMPL(TQvcRPC_GetFullClass, TQvcRemoteProc)
RTL_CLASS_IMPL(TQvcRPC_DefineClass, TQvcRemoteProc)
RTL_CLASS_IMPL(TQvcRPC_GetFullFact, TQvcRemoteProc)
RTL_CLASS_IMPL(TQvcRPC_DefineFact, TQvcRemoteProc)

namespace {

constexpr int IntNull = static_cast<int>(0x80000000u);
constexpr int ShortNull = -32768;
const QString NullText = QStringLiteral("RES_NULL");

// Blanks and control characters off both ends.
QString TrimControl(QStringView s) {
  qsizetype b = 0, e = s.size();
  while (b < e && s[b].unicode() <= ' ') ++b;
  while (e > b && s[e - 1].unicode() <= ' ') --e;
  return s.mid(b, e - b).toString();
}

TraceContext Rpcs(const TQvcRemoteProc* rpc) { return {rpc->ClassType(), rpc, tcRPCs}; }

}  // namespace

// ---- Class names

void TQvcRPC_GetClassNames::MakeCall() {
  ServiceName = QStringLiteral("KVO_GetClassNames");
  int32_t count = 0;
  stubs::IntArray c6, c11, c12, c13, c14;  // not kept
  stubs::TextArray c9, c10;
  // A call that does not complete leaves the outputs as passed: none from a call before.
  FKeys.clear();
  FUsage.clear();
  FCoreKeyLimits.clear();
  FNames.clear();
  FDisplayNames.clear();
  FObsoleteDates.clear();
  ReturnCode = KVO_GetClassNames(GetSessionId(), count, FKeys, FNames, FDisplayNames, c6, FUsage, FCoreKeyLimits, c9,
                                 c10, c11, c12, c13, c14, FObsoleteDates, ErrorText);
  Count = count;
}

QString TQvcRPC_GetClassNames::GetName(int i) const { return TrimControl(stubs::ValueAt(FNames, i)); }
QString TQvcRPC_GetClassNames::GetDisplayName(int i) const { return TrimControl(stubs::ValueAt(FDisplayNames, i)); }

// ---- One class

TQvcRPC_GetFullClass::TQvcRPC_GetFullClass(TQvcConnection* connection, int classKey)
    : TQvcRemoteProc(connection), ClassKey(static_cast<qint16>(classKey)) {}

TQvcRPC_GetFullClass::~TQvcRPC_GetFullClass() {
  QvgTrace()->Enter("Destroy", GetTraceContext());
  QvgTrace()->Leave("Destroy", GetTraceContext());
}

void TQvcRPC_GetFullClass::MakeCall() {
  const int32_t s = GetSessionId();
  int32_t unread = 0, coreKeyLimit = 0;
  QString documentation;
  const bool ex2 = ServerVersionAtLeast(QStringLiteral("7.00.03.00"));
  if (ex2 || ServerVersionAtLeast(QStringLiteral("6.01.08.00"))) {
    const char* form = ex2 ? "TQvcRPC_GetFullClassEx2" : "TQvcRPC_GetFullClassEx";
    QvgTrace()->WriteMsg(QString::asprintf("Calling %s, Class: %d", form, ClassKey), Rpcs(this));
    if (ex2) {
      ServiceName = QStringLiteral("KVO_GetFullClassEx2");
      ReturnCode = KVO_GetFullClassEx2(
          s, ClassKey, TextInput, unread, Name, DisplayName, Description, SecurityGroup, PrimaryKeyCol, HelpContext,
          ThisParam, TypeFact, LastUpdateFact, ObsoleteFact, SecurityGroupFact, AssocAFact, AssocBFact, NameFact,
          DisplayNameFact, DescriptionFact, StatusFact, ClassUsage, LastUpdate, ObsoleteDate, documentation,
          coreKeyLimit, DefaultSearch, TableName, RemoteTableName, ObjKeyColumn, ClassIDColumn, ClassID, EntityName,
          StartDateFact, EndDateFact, CommitSequence, ExpiryDuration, LastModUserFact, LastModifiedFact,
          CategoriesFact, VersionFact, LastModUser, LastModified, Categories, VersionStr, AllocationFunction,
          ErrorText);
    } else {
      ServiceName = QStringLiteral("KVO_GetFullClassEx");
      ReturnCode = KVO_GetFullClassEx(
          s, ClassKey, TextInput, unread, Name, DisplayName, Description, SecurityGroup, PrimaryKeyCol, HelpContext,
          ThisParam, TypeFact, LastUpdateFact, ObsoleteFact, SecurityGroupFact, AssocAFact, AssocBFact, NameFact,
          DisplayNameFact, DescriptionFact, StatusFact, ClassUsage, LastUpdate, ObsoleteDate, documentation,
          coreKeyLimit, DefaultSearch, TableName, RemoteTableName, ObjKeyColumn, ClassIDColumn, ClassID, EntityName,
          StartDateFact, EndDateFact, CommitSequence, ExpiryDuration, LastModUserFact, LastModifiedFact,
          CategoriesFact, VersionFact, LastModUser, LastModified, Categories, VersionStr, ErrorText);
    }
    return;
  }
  QvgTrace()->WriteMsg(QString::asprintf("Calling TQvcRPC_GetFullClass, Class: %d", ClassKey), Rpcs(this));
  ServiceName = QStringLiteral("KVO_GetFullClass");
  int32_t classId = 0;
  ReturnCode = KVO_GetFullClass(s, ClassKey, Name, DisplayName, Description, SecurityGroup, PrimaryKeyCol,
                                HelpContext, ThisParam, TypeFact, LastUpdateFact, ObsoleteFact, SecurityGroupFact,
                                AssocAFact, AssocBFact, NameFact, DisplayNameFact, DescriptionFact, StatusFact,
                                ClassUsage, LastUpdate, ObsoleteDate, documentation, coreKeyLimit, DefaultSearch,
                                TableName, RemoteTableName, ObjKeyColumn, ClassIDColumn, classId, EntityName,
                                StartDateFact, EndDateFact, CommitSequence, ExpiryDuration, ErrorText);
  // A null id is no number to show: it reads empty, as the other forms give it.
  ClassID = classId == IntNull ? QString() : QString::number(classId);
}

// ---- Define arrays

TQvcDefineArrays::TQvcDefineArrays(std::initializer_list<QMetaType::Type> kinds) : FKinds(kinds) {
  for (QMetaType::Type k : FKinds) {
    const QVariant empty = k == QMetaType::QString ? QVariant(QString()) : k == QMetaType::Double ? QVariant(0.0)
                                                                                                 : QVariant(0);
    FArrays.emplace_back(FCapacity + 1, empty);
  }
}

int TQvcDefineArrays::NextRow() {
  if (RowCount == FCapacity) {
    FCapacity += 5;
    for (size_t c = 0; c < FArrays.size(); ++c) {
      const QVariant empty = FKinds[c] == QMetaType::QString ? QVariant(QString())
                             : FKinds[c] == QMetaType::Double ? QVariant(0.0)
                                                              : QVariant(0);
      FArrays[c].resize(FCapacity + 1, empty);
    }
  }
  return RowCount++;
}

// ---- Define classes

namespace {
constexpr QMetaType::Type I = QMetaType::Int, T = QMetaType::QString, R = QMetaType::Double;
}

TQvcRPC_DefineClass::TQvcRPC_DefineClass(TQvcConnection* connection)
    : TQvcRemoteProc(connection),
      Arrays({I, T, T, T, I, T, I, I, I, I, I, I, I, I, I, I, I, I, I, T, I, I, I, T, T, T, T, T, T, I, I, I, R,
              I, I, I, I, I, R, T, T, T, I}) {}

void TQvcRPC_DefineClass::AddClass(
    int key, const QString& name, const QString& displayName, const QString& description, int securityGroup,
    const QString& primaryKeyCol, int helpContext, int thisParam, int typeFact, int lastUpdateFact, int obsoleteFact,
    int securityGroupFact, int assocAFact, int assocBFact, int nameFact, int descriptionFact, int displayNameFact,
    int statusFact, int classUsage, const QString& documentation, int coreKeyLimit, int defaultSearch,
    const QString& tableName, const QString& remoteTableName, const QString& objKeyColumn,
    const QString& classIDColumn, const QString& classID, const QString& entityName, int startDateFact,
    int endDateFact, int commitSequence, double expiryDuration, int lastModUserFact, int lastModifiedFact,
    int categoriesFact, int versionFact, const QString& categories, const QString& versionStr,
    const QString& allocationFunction, bool obsolete) {
  const int r = Arrays.NextRow();
  bool isInt = false;
  const int classIdInt = classID.toInt(&isInt);
  const QVariant row[ColumnCount] = {
      key, name, displayName, description, securityGroup, primaryKeyCol, helpContext, thisParam, typeFact,
      lastUpdateFact, obsoleteFact, securityGroupFact, assocAFact, assocBFact, nameFact, displayNameFact,
      descriptionFact, statusFact, classUsage, documentation, obsolete ? 1 : 0, coreKeyLimit, defaultSearch,
      tableName, remoteTableName, objKeyColumn, classIDColumn, classID, entityName, startDateFact, endDateFact,
      commitSequence, expiryDuration, lastModUserFact, lastModifiedFact, categoriesFact, versionFact, IntNull,
      svc::NullReal(), categories, versionStr, allocationFunction, isInt ? classIdInt : IntNull};
  for (int c = 0; c < ColumnCount; ++c) Arrays.Set(c, r, row[c]);
  if (QvgTrace()->IsTraced(GetSentRPCTraceContext())) TraceRow(r);
}

void TQvcRPC_DefineClass::TraceRow(int r) const {
  auto i = [&](int c) { return Arrays.Column(c).at(r).toInt(); };
  auto t = [&](int c) { return Arrays.Column(c).at(r).toString(); };
  const QString p = QStringLiteral("=>");
  WriteSent(QString::asprintf("Session key: %d", GetSessionId()));
  WriteSent(QStringLiteral("=== DEFINE CLASS %1(%2) ===").arg(t(cName)).arg(i(cKey)));
  const std::pair<const char*, int> lines[] = {
      {"Display name", cDisplayName}, {"Description", cDescription}, {"Security Group", cSecurityGroup},
      {"Class Usage", cClassUsage}, {"Obsolete", cObsolete}, {"Table Name", cTableName},
      {"Primary key Col", cPrimaryKeyCol}, {"Remote Table Name", cRemoteTableName},
      {"Obj Key Column", cObjKeyColumn}, {"Class ID Column", cClassIDColumn}, {"Class ID", cClassID},
      {"Entity Name", cEntityName}, {"Name Fact", cNameFact}, {"Display Name Fact", cDisplayNameFact},
      {"Description Fact", cDescriptionFact}, {"Last Update Fact", cLastUpdateFact},
      {"Obsolete Fact", cObsoleteFact}, {"Type Fact", cTypeFact}, {"Status Fact", cStatusFact},
      {"Security Group Fact", cSecurityGroupFact}, {"Assoc A Fact", cAssocAFact}, {"Assoc B Fact", cAssocBFact},
      {"Start Date Fact", cStartDateFact}, {"End Date Fact", cEndDateFact}, {"This Param", cThisParam},
      {"Default Search", cDefaultSearch}, {"Help Context", cHelpContext}, {"Core key limit", cCoreKeyLimit},
      {"Documentation", cDocumentation}, {"Commit Sequence", cCommitSequence},
      {"Expiry Duration", cExpiryDuration}};
  for (const auto& [label, c] : lines) {
    QString value;
    if (c == cClassID)
      value = QLatin1Char('"') + t(c) + QLatin1Char('"');
    else if (c == cExpiryDuration)
      value = QString::asprintf("%g", Arrays.Column(c).at(r).toDouble());
    else
      value = Arrays.Column(c).at(r).typeId() == QMetaType::QString ? t(c) : QString::number(i(c));
    WriteSent(QStringLiteral("%1 %2: %3").arg(p, QLatin1String(label), value));
  }
  if (ServerVersionAtLeast(QStringLiteral("6.01.14.00")))
    WriteSent(QStringLiteral("%1 Remote Allocation Function: %2").arg(p, t(cAllocationFunction)));
}

void TQvcRPC_DefineClass::MakeCall() {
  const int32_t s = GetSessionId(), n = Arrays.RowCount;
  auto a = [&](int c) { return QVariant(Arrays.Column(c)); };
  if (ServerVersionAtLeast(QStringLiteral("7.00.03.00"))) {
    ServiceName = QStringLiteral("KVO_DefineClassEx2");
    ReturnCode = KVO_DefineClassEx2(
        s, n, a(cKey), a(cName), a(cDisplayName), a(cDescription), a(cSecurityGroup), a(cPrimaryKeyCol),
        a(cHelpContext), a(cThisParam), a(cTypeFact), a(cLastUpdateFact), a(cObsoleteFact), a(cSecurityGroupFact),
        a(cAssocAFact), a(cAssocBFact), a(cNameFact), a(cDisplayNameFact), a(cDescriptionFact), a(cStatusFact),
        a(cClassUsage), a(cDocumentation), a(cObsolete), a(cCoreKeyLimit), a(cDefaultSearch), a(cTableName),
        a(cRemoteTableName), a(cObjKeyColumn), a(cClassIDColumn), a(cClassID), a(cEntityName), a(cStartDateFact),
        a(cEndDateFact), a(cCommitSequence), a(cExpiryDuration), a(cLastModUserFact), a(cLastModifiedFact),
        a(cCategoriesFact), a(cVersionFact), a(cLastModUser), a(cLastModified), a(cCategories), a(cVersionStr),
        a(cAllocationFunction), ErrorText);
  } else if (ServerVersionAtLeast(QStringLiteral("6.01.08.00"))) {
    ServiceName = QStringLiteral("KVO_DefineClassEx");
    ReturnCode = KVO_DefineClassEx(
        s, n, a(cKey), a(cName), a(cDisplayName), a(cDescription), a(cSecurityGroup), a(cPrimaryKeyCol),
        a(cHelpContext), a(cThisParam), a(cTypeFact), a(cLastUpdateFact), a(cObsoleteFact), a(cSecurityGroupFact),
        a(cAssocAFact), a(cAssocBFact), a(cNameFact), a(cDisplayNameFact), a(cDescriptionFact), a(cStatusFact),
        a(cClassUsage), a(cDocumentation), a(cObsolete), a(cCoreKeyLimit), a(cDefaultSearch), a(cTableName),
        a(cRemoteTableName), a(cObjKeyColumn), a(cClassIDColumn), a(cClassID), a(cEntityName), a(cStartDateFact),
        a(cEndDateFact), a(cCommitSequence), a(cExpiryDuration), a(cLastModUserFact), a(cLastModifiedFact),
        a(cCategoriesFact), a(cVersionFact), a(cLastModUser), a(cLastModified), a(cCategories), a(cVersionStr),
        ErrorText);
  } else {
    ServiceName = QStringLiteral("KVO_DefineClass");
    ReturnCode = KVO_DefineClass(
        s, n, a(cKey), a(cName), a(cDisplayName), a(cDescription), a(cSecurityGroup), a(cPrimaryKeyCol),
        a(cHelpContext), a(cThisParam), a(cTypeFact), a(cLastUpdateFact), a(cObsoleteFact), a(cSecurityGroupFact),
        a(cAssocAFact), a(cAssocBFact), a(cNameFact), a(cDisplayNameFact), a(cDescriptionFact), a(cStatusFact),
        a(cClassUsage), a(cDocumentation), a(cObsolete), a(cCoreKeyLimit), a(cDefaultSearch), a(cTableName),
        a(cRemoteTableName), a(cObjKeyColumn), a(cClassIDColumn), a(cClassIDInt), a(cEntityName),
        a(cStartDateFact), a(cEndDateFact), a(cCommitSequence), a(cExpiryDuration), ErrorText);
  }
}

// ---- Facts in full

void TQvcRPC_GetFullFact::SetParams(int classKey, int factKey, int further) {
  ClassKey = static_cast<qint16>(classKey);
  FactKey = factKey;
  Further = further;
  Text1 = Text2 = NullText;
}

void TQvcRPC_GetFullFact::MakeCall() {
  const int32_t s = GetSessionId();
  FForm = ServerVersionAtLeast(QStringLiteral("7.00.05.00"))   ? 5
          : ServerVersionAtLeast(QStringLiteral("7.00.02.05")) ? 4
          : ServerVersionAtLeast(QStringLiteral("7.00.02.00")) ? 3
          : ServerVersionAtLeast(QStringLiteral("7.00.00.00")) ? 2
                                                               : 0;
  const QString form = FForm ? QStringLiteral("TRPC_GetFullFactEx%1").arg(FForm) : QStringLiteral("TRPC_GetFullFact");
  QvgTrace()->WriteMsg(QStringLiteral("Calling %1, Class: %2, Fact: %3").arg(form).arg(ClassKey).arg(FactKey),
                       Rpcs(this));
  auto& c = FColumns;
  c = {};
  int16_t unread = 0;
  int32_t count = 0;
  switch (FForm) {
    case 5:
      ServiceName = QStringLiteral("KVO_GetFullFctEx5");
      ReturnCode = KVO_GetFullFctEx5(
          s, FactKey, ClassKey, Text1, Text2, unread, count, c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[10], c[11],
          c[12], c[13], c[14], c[15], c[16], c[17], c[18], c[19], c[20], c[21], c[22], c[23], c[24], c[25], c[26],
          c[27], c[28], c[29], c[30], c[31], c[32], c[33], c[34], c[35], c[36], c[37], c[38], FullFactText, c[40],
          c[41], c[42], c[43], c[44], c[45], c[46], ErrorText);
      break;
    case 4:
      ServiceName = QStringLiteral("KVO_GetFullFctEx4");
      ReturnCode = KVO_GetFullFctEx4(
          s, FactKey, ClassKey, Text1, Text2, unread, count, c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[10], c[11],
          c[12], c[13], c[14], c[15], c[16], c[17], c[18], c[19], c[20], c[21], c[22], c[23], c[24], c[25], c[26],
          c[27], c[28], c[29], c[30], c[31], c[32], c[33], c[34], c[35], c[36], c[37], c[38], FullFactText, c[40],
          c[41], c[42], c[43], c[44], c[45], ErrorText);
      break;
    case 3:
      ServiceName = QStringLiteral("KVO_GetFullFctEx3");
      ReturnCode = KVO_GetFullFctEx3(
          s, FactKey, ClassKey, Text1, Text2, unread, count, c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[10], c[11],
          c[12], c[13], c[14], c[15], c[16], c[17], c[18], c[19], c[20], c[21], c[23], c[24], c[25], c[26], c[27],
          c[28], c[29], c[30], c[31], c[32], c[33], c[34], c[35], c[36], c[37], c[38], FullFactText, c[40], c[41],
          c[42], c[43], c[44], c[45], ErrorText);
      break;
    case 2:
      ServiceName = QStringLiteral("KVO_GetFullFctEx2");
      ReturnCode = KVO_GetFullFctEx2(
          s, FactKey, ClassKey, Text1, Text2, unread, count, c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[11], c[12],
          c[13], c[14], c[15], c[16], c[17], c[18], c[19], c[20], c[21], c[23], c[24], c[25], c[26], c[27], c[28],
          c[29], c[30], c[31], c[32], c[33], c[34], c[35], c[36], c[37], c[38], FullFactText, c[40], c[41], c[42],
          c[43], c[44], c[45], ErrorText);
      break;
    default:
      ServiceName = QStringLiteral("KVO_GetFullFact");
      ReturnCode = KVO_GetFullFact(s, FactKey, ClassKey, count, c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[11],
                                   c[12], c[13], c[14], c[15], c[16], c[17], c[18], c[19], c[20], c[21], c[23], c[24],
                                   c[25], c[26], c[27], c[28], c[29], c[30], c[31], c[32], c[33], c[34], c[35], c[36],
                                   c[37], c[38], FullFactText, c[40], ErrorText);
  }
  Count = count;
}

bool TQvcRPC_GetFullFact::Returned(int column) const {
  switch (column) {
    case cAsyncCalc: return FForm >= 3;
    case cObjectType: return FForm >= 4;
    case cAttributeType: return FForm >= 5;
    case cParentFact: case cLastModUser: case cLastModified: case cCategories: case cVersionStr: return FForm >= 2;
    default: return true;
  }
}

int TQvcRPC_GetFullFact::Int(int column, int i) const {
  if (!Returned(column)) return column == cAsyncCalc ? 0 : IntNull;
  return stubs::ValueAt(FColumns[static_cast<size_t>(column)].Ints, i);
}

double TQvcRPC_GetFullFact::Dbl(int column, int i) const {
  if (!Returned(column)) return svc::NullReal();
  return stubs::ValueAt(FColumns[static_cast<size_t>(column)].Reals, i);
}

QString TQvcRPC_GetFullFact::Str(int column, int i) const {
  if (!Returned(column)) return NullText;
  return stubs::ValueAt(FColumns[static_cast<size_t>(column)].Texts, i).toString();
}

// ---- Define facts

TQvcRPC_DefineFact::TQvcRPC_DefineFact(TQvcConnection* connection)
    : TQvcRemoteProc(connection),
      Arrays({I, T, T, T, I, I, I, T, T, I, I, I, I, I, I, I, I, I, I, I, I, T, T, I, T, I, I, I, R, I, I, T, T, T,
              I, I, I, I, R, T, T, I}) {}

bool ToClassKey16(int key, int& sent) {
  if (key == IntNull) key = ShortNull;
  if (key < std::numeric_limits<qint16>::min() || key > std::numeric_limits<qint16>::max()) return false;
  sent = key;
  return true;
}

bool TQvcRPC_DefineFact::AddFact(
    int key, const QString& name, const QString& displayName, const QString& description, int factType,
    int initialState, int derivation, const QString& calculation, int length, int securityGroup, int icon,
    int refClass, int localFact, int foreignFact, int search, int owningClass, int objectType, int usage, int usage2,
    const QString& storageTable, const QString& storageRowKey, int storageRow, const QString& storageColumn,
    int structure, int externalAccess, int externalUpdate, double expiryDuration, int evalTime, int attributes,
    const QString& displayFormat, const QString& fullFactText, bool obsolete, const QString& filterExpr, int ceiling,
    const QString& editMask, int columnDataType, int parentFact, const QString& categories,
    const QString& versionStr, int attributeType) {
  int ref16 = 0, owner16 = 0;
  const bool refOk = ToClassKey16(refClass, ref16), ownerOk = ToClassKey16(owningClass, owner16);
  if (!refOk || !ownerOk) {
    // Cut to 16 bits the key would name another class.
    if (!FRefused)
      Refusal = QStringLiteral("The fact %1 (%2) names the class %3 as its %4 class, which is no class key (class "
                               "keys run from -32768 to 32767). No fact was saved.")
                    .arg(name)
                    .arg(key)
                    .arg(refOk ? owningClass : refClass)
                    .arg(refOk ? QStringLiteral("owning") : QStringLiteral("referenced"));
    FRefused = true;
    return false;
  }
  const int r = Arrays.NextRow();
  const QVariant row[ColumnCount] = {
      key, name, displayName, description, factType, initialState, derivation, calculation, filterExpr, ceiling,
      length, securityGroup, icon, ref16, localFact, foreignFact, search, owner16, objectType, usage, usage2,
      storageTable, storageRowKey, storageRow, storageColumn, structure, externalAccess, externalUpdate,
      expiryDuration, evalTime, attributes, displayFormat, editMask, fullFactText, obsolete ? 1 : 0,
      columnDataType, parentFact, IntNull, svc::NullReal(), categories, versionStr, attributeType};
  for (int c = 0; c < ColumnCount; ++c) Arrays.Set(c, r, row[c]);
  return true;
}

void TQvcRPC_DefineFact::MakeCall() {
  const int32_t s = GetSessionId(), n = Arrays.RowCount;
  if (FRefused) {
    ReturnCode = 1;
    ErrorText = Refusal;
    return;
  }
  auto a = [&](int c) { return QVariant(Arrays.Column(c)); };
  if (ServerVersionAtLeast(QStringLiteral("7.00.05.00"))) {
    ServiceName = QStringLiteral("KVO_DefineFactEx3");
    ReturnCode = KVO_DefineFactEx3(
        s, n, a(cKey), a(cName), a(cDisplayName), a(cDescription), a(cFactType), a(cInitialState), a(cDerivation),
        a(cCalculation), a(cFilterExpr), a(cCeiling), a(cLength), a(cSecurityGroup), a(cIcon), a(cRefClass),
        a(cLocalFact), a(cForeignFact), a(cSearch), a(cOwningClass), a(cObjectType), a(cUsage), a(cUsage2),
        a(cStorageTable), a(cStorageRowKey), a(cStorageRow), a(cStorageColumn), a(cStructure), a(cExternalAccess),
        a(cExternalUpdate), a(cExpiryDuration), a(cEvalTime), a(cAttributes), a(cDisplayFormat), a(cEditMask),
        a(cFullFactText), a(cObsolete), a(cColumnDataType), a(cParentFact), a(cLastModUser), a(cLastModified),
        a(cCategories), a(cVersionStr), a(cAttributeType), ErrorText);
  } else if (ServerVersionAtLeast(QStringLiteral("7.00.00.00"))) {
    ServiceName = QStringLiteral("KVO_DefineFact");
    ReturnCode = KVO_DefineFact(
        s, n, a(cKey), a(cName), a(cDisplayName), a(cDescription), a(cFactType), a(cInitialState), a(cDerivation),
        a(cCalculation), a(cFilterExpr), a(cCeiling), a(cLength), a(cSecurityGroup), a(cIcon), a(cRefClass),
        a(cLocalFact), a(cForeignFact), a(cSearch), a(cOwningClass), a(cUsage), a(cUsage2), a(cStorageTable),
        a(cStorageRowKey), a(cStorageRow), a(cStorageColumn), a(cStructure), a(cExternalAccess), a(cExternalUpdate),
        a(cExpiryDuration), a(cEvalTime), a(cAttributes), a(cDisplayFormat), a(cEditMask), a(cFullFactText),
        a(cObsolete), a(cColumnDataType), ErrorText);
  } else if (n > 0) {
    // No service takes facts from a client this old: the edits must not look saved.
    ReturnCode = 1;
    ErrorText = QStringLiteral("Saving facts needs a server of version 7.00.00.00 or later; the target version is "
                               "older. No fact was saved.");
    FRefused = true;
  }
}

void TQvcRPC_DefineFact::HandleError() {
  // A lost session is fatal even though server failures are otherwise left to the caller.
  RaiseIfSessionLost();
  if (FRefused) TQvcRemoteProc::HandleError();
}
