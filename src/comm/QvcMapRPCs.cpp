#include "src/comm/QvcMapRPCs.h"

#include <algorithm>

#include "platform/rtl/RtlErrors.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/stubs/DefineColumns.h"
#include "src/stubs/MapStubs.h"

RTL_CLASS_IMPL(TQvcRPC_GetMapNames, TQvcKindNamesRPC)
RTL_CLASS_IMPL(TQvcRPC_GetFullMap, TQvcKindRPC)
RTL_CLASS_IMPL(TQvcRPC_DefineMap, TQvcKindRPC)

namespace {
constexpr const char* ExForm = "7.00.00.00";

// Room for the rows: 5, grown by 5 whenever full.
int RoomFor(int rows) { return rows <= 5 ? 5 : (rows + 4) / 5 * 5; }
}  // namespace

void TQvcRPC_GetMapNames::MakeCall() {
  ServiceName = QStringLiteral("KVO_GetMapNames");
  QVariant keys, names, displayNames, classKeys, obsoleteDates;
  ReturnCode = KVO_GetMapNames(GetSessionId(), Count, keys, names, displayNames, classKeys, obsoleteDates, ErrorText);
  TakeNames(keys, names, displayNames, obsoleteDates);
  FClassKeys = classKeys.toList();
}

void TQvcRPC_GetFullMap::MakeCall() {
  stubs::Unread unread;
  QVariant widths, headerTexts, facts, refLookups;
  if (ChooseVariant({ExForm}) == 1) {
    ServiceName = QStringLiteral("KVO_GetFullMapEx");
    ReturnCode = KVO_GetFullMapEx(GetSessionId(), Key, InputText, unread.Int, Name, DisplayName, MapClass, Header,
                                  Format, KeyField, IntAttr, Description, LastUpdate, ObsoleteDate, TextAttr,
                                  FieldCount, unread.Array, widths, headerTexts, facts, refLookups, LastModUser,
                                  LastModified, Categories, VersionStr, ErrorText);
  } else {
    ServiceName = QStringLiteral("KVO_GetFullMap");
    ReturnCode = KVO_GetFullMap(GetSessionId(), Key, Name, DisplayName, MapClass, Header, Format, KeyField, IntAttr,
                                Description, LastUpdate, ObsoleteDate, TextAttr, FieldCount, unread.Array, widths,
                                headerTexts, facts, refLookups, ErrorText);
  }
  FWidths = stubs::IntsOf(widths);
  FHeaderTexts = stubs::TextsOf(headerTexts);
  FFacts = stubs::IntsOf(facts);
  FRefLookups = stubs::IntsOf(refLookups);
  // A count beyond the arrays would read past them.
  const auto shortest = std::min({FWidths.size(), FHeaderTexts.size(), FFacts.size(), FRefLookups.size()});
  FieldCount = std::max<int32_t>(0, std::min<int32_t>(FieldCount, static_cast<int32_t>(shortest)));
  FirstField();
}

int TQvcRPC_GetFullMap::Cursor() const {
  if (FField < 0) throw EAssertionFailed(QStringLiteral("Current Field Count is too low"), QStringLiteral("QvcMapRPCs.cpp"));
  if (FField >= FieldCount)
    throw EAssertionFailed(QStringLiteral("Current Field Count is too high"), QStringLiteral("QvcMapRPCs.cpp"));
  return FField;
}

int TQvcRPC_GetFullMap::FieldWidth() const { return FWidths[Cursor()]; }
QString TQvcRPC_GetFullMap::FieldHeaderText() const { return FHeaderTexts[Cursor()]; }
int TQvcRPC_GetFullMap::FieldFact() const { return FFacts[Cursor()]; }
int TQvcRPC_GetFullMap::FieldRefLookup() const { return FRefLookups[Cursor()]; }

void TQvcRPC_DefineMap::AddMap(int key, const QString& name, const QString& displayName, int mapClass, bool header,
                               int format, int keyField, int intAttr, const QString& description,
                               const QString& textAttr, bool obsolete, const QString& categories,
                               const QString& versionStr) {
  FKeys << key;
  FNames << name;
  FDisplayNames << displayName;
  FClasses << mapClass;
  FHeaders << (header ? 1 : 0);
  FFormats << format;
  FKeyFields << keyField;
  FIntAttrs << intAttr;
  FDescriptions << description;
  FTextAttrs << textAttr;
  FObsolete << (obsolete ? 1 : 0);
  FFieldCounts << 0;
  FCategories << categories;
  FVersions << versionStr;
}

void TQvcRPC_DefineMap::AddField(int position, int width, const QString& headerText, int fact, int refLookup) {
  FPositions << position;
  FWidths << width;
  FHeaderTexts << headerText;
  FFacts << fact;
  FRefLookups << refLookup;
  if (!FFieldCounts.isEmpty()) ++FFieldCounts.last();
}

int TQvcRPC_DefineMap::MapCapacity() const { return RoomFor(MapCount()); }
int TQvcRPC_DefineMap::FieldCapacity() const { return RoomFor(FieldTotal()); }

void TQvcRPC_DefineMap::MakeCall() {
  using stubs::NumberColumn;
  // Text columns travel at their room, the unused elements empty ("RES_NULL").
  const auto maps = [this](const QStringList& column) { return stubs::TextColumn(column, MapCapacity()); };
  const auto fields = [this](const QStringList& column) { return stubs::TextColumn(column, FieldCapacity()); };
  const int n = MapCount();
  if (ChooseVariant({ExForm}) == 1) {
    // The server stamps who changed a map and when: these go as nulls.
    const QList<int32_t> nullUsers(n, NullInteger);
    const QList<double> nullTimes(n, svc::NullReal());
    ServiceName = QStringLiteral("KVO_DefineMapEx");
    ReturnCode = KVO_DefineMapEx(
        GetSessionId(), n, NumberColumn(FKeys), maps(FNames), maps(FDisplayNames), NumberColumn(FClasses),
        NumberColumn(FHeaders), NumberColumn(FFormats), NumberColumn(FKeyFields), NumberColumn(FIntAttrs),
        maps(FDescriptions), maps(FTextAttrs), NumberColumn(FObsolete), NumberColumn(FFieldCounts), FieldTotal(),
        NumberColumn(FPositions), NumberColumn(FWidths), fields(FHeaderTexts), NumberColumn(FFacts),
        NumberColumn(FRefLookups), NumberColumn(nullUsers), NumberColumn(nullTimes), maps(FCategories),
        maps(FVersions), ErrorText);
  } else {
    ServiceName = QStringLiteral("KVO_DefineMap");
    ReturnCode = KVO_DefineMap(GetSessionId(), n, NumberColumn(FKeys), maps(FNames), maps(FDisplayNames),
                               NumberColumn(FClasses), NumberColumn(FHeaders), NumberColumn(FFormats),
                               NumberColumn(FKeyFields), NumberColumn(FIntAttrs), maps(FDescriptions),
                               maps(FTextAttrs), NumberColumn(FObsolete), NumberColumn(FFieldCounts), FieldTotal(),
                               NumberColumn(FPositions), NumberColumn(FWidths), fields(FHeaderTexts),
                               NumberColumn(FFacts), NumberColumn(FRefLookups), ErrorText);
  }
}
