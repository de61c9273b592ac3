#pragma once
// The requests of the import/export maps (class 24): the names of every map,
// one map in full with its fields, and the define of the changed maps at
// commit. From target version 7.00.00.00 the full read and the define use
// the services that also carry categories, version text and the last
// modification. The full read and the define report nothing themselves: the
// caller sees Succeeded and the server's text in ErrorText (a lost session
// is still fatal).
#include <QList>
#include <QStringList>
#include <QVariantList>

#include "src/comm/QvcKindRPCs.h"

class TQvcRPC_GetMapNames : public TQvcKindNamesRPC {
  RTL_CLASS(TQvcRPC_GetMapNames)
 public:
  using TQvcKindNamesRPC::TQvcKindNamesRPC;
  void MakeCall() override;

  // Row i (0-based) of the reply.
  int MapKey(int i) const { return GetKey(i); }
  QString MapName(int i) const { return GetName(i); }
  QString MapDisplayName(int i) const { return GetDisplayName(i); }
  int MapClass(int i) const { return Element(FClassKeys, i).toInt(); }
  double MapObsoleteDate(int i) const { return GetObsoleteDate(i); }

 private:
  QVariantList FClassKeys;
};

class TQvcRPC_GetFullMap : public TQvcKindRPC {
  RTL_CLASS(TQvcRPC_GetFullMap)
 public:
  TQvcRPC_GetFullMap(TQvcConnection* connection, int key) : TQvcKindRPC(connection, false), Key(key) {}
  void MakeCall() override;

  bool HasHeader() const { return Header != 0; }
  // The field cursor: FirstField, then NextField until it answers false; the
  // field accessors read the field at the cursor and fail their assertion
  // outside the fields.
  void FirstField() { FField = -1; }
  bool NextField() { return ++FField < FieldCount; }
  int FieldWidth() const;
  QString FieldHeaderText() const;
  int FieldFact() const;
  int FieldRefLookup() const;

  int Key;
  QString InputText;  // the newer service's third input, never set
  QString Name, DisplayName, Description, TextAttr, Categories, VersionStr;
  int32_t MapClass = 0, Header = 0, Format = 0, KeyField = 0, IntAttr = 0, FieldCount = 0, LastModUser = 0;
  double LastUpdate = 0, ObsoleteDate = 0, LastModified = 0;

 private:
  int Cursor() const;  // the cursor, checked
  QList<int32_t> FWidths, FFacts, FRefLookups;
  QStringList FHeaderTexts;
  int FField = -1;
};

// The changed maps of a commit: per-map columns with room for 5 maps, grown
// by 5, and the fields of every map one after the other in flat columns with
// their own room; each map's field count says how many of them are its own.
class TQvcRPC_DefineMap : public TQvcKindRPC {
  RTL_CLASS(TQvcRPC_DefineMap)
 public:
  explicit TQvcRPC_DefineMap(TQvcConnection* connection) : TQvcKindRPC(connection, false) {}
  void MakeCall() override;

  void AddMap(int key, const QString& name, const QString& displayName, int mapClass, bool header, int format,
              int keyField, int intAttr, const QString& description, const QString& textAttr, bool obsolete,
              const QString& categories, const QString& versionStr);
  // A field of the map added last.
  void AddField(int position, int width, const QString& headerText, int fact, int refLookup);

  int MapCount() const { return static_cast<int>(FKeys.size()); }
  int FieldTotal() const { return static_cast<int>(FPositions.size()); }
  int MapCapacity() const;
  int FieldCapacity() const;

 private:
  QList<int32_t> FKeys, FClasses, FHeaders, FFormats, FKeyFields, FIntAttrs, FObsolete, FFieldCounts;
  QStringList FNames, FDisplayNames, FDescriptions, FTextAttrs, FCategories, FVersions;
  QList<int32_t> FPositions, FWidths, FFacts, FRefLookups;
  QStringList FHeaderTexts;
};
