#pragma once
// An import/export map (class 24): the fact-based class whose objects a file
// holds, the file's format and header line, the field that identifies
// existing objects on an update, and the ordered fields, each carrying one
// fact. The server reads and writes the files; the client only edits maps.
#include <QString>
#include <memory>
#include <vector>

#include "src/data/RAdminObject.h"

class TRAdminObj_Map;

// One field of a map, in file order.
class TRAdminMapField : public TObject {
  RTL_CLASS(TRAdminMapField)
 public:
  explicit TRAdminMapField(TRAdminObj_Map* owner) : FOwner(owner) {}
  // Copies the four values; null changes nothing.
  void Assign(const TRAdminMapField* source);
  TRAdminObj_Map* Owner() const { return FOwner; }

  // The null states, through the shared null helpers: a fact is nulled
  // with the long marker, a width and a lookup with the short one.
  bool FactNull() const { return TRAdminObject::GetIntegerNull(Fact); }
  void SetFactNull(bool isNull) { TRAdminObject::SetIntegerNull(Fact, isNull, false); }
  bool WidthNull() const { return TRAdminObject::GetIntegerNull(Width); }
  void SetWidthNull(bool isNull) { TRAdminObject::SetIntegerNull(Width, isNull, true); }
  bool RefLookupNull() const { return TRAdminObject::GetIntegerNull(RefLookup); }
  void SetRefLookupNull(bool isNull) { TRAdminObject::SetIntegerNull(RefLookup, isNull, true); }
  bool HeaderTextNull() const { return TRAdminObject::GetStringNull(HeaderText); }
  void SetHeaderTextNull(bool isNull) { TRAdminObject::SetStringNull(HeaderText, isNull); }

  QString HeaderText;  // a new field has none until a fact or a text is given
  int Width = 1;      // SDF: characters; CSV/TSV: columns an entry without a fact skips
  int Fact = 0;       // the fact carried (class 2); 0 none
  int RefLookup = 0;  // for a reference fact: the referenced class's fact that identifies the object; 0 none

 private:
  TRAdminObj_Map* FOwner;
};

class TRAdminObj_Map : public TRAdminObject {
  RTL_CLASS(TRAdminObj_Map)
 public:
  static constexpr int ClassKey = 24;
  enum Format : int { fmtNone = 0, fmtCsv = 1, fmtSdf = 2, fmtTsv = 3, fmtXml = 4 };
  enum : int { NoKeyField = 0, KeyFieldUnpicked = -1 };

  // Named "Map" and the key, no description, last update now, no fields.
  TRAdminObj_Map(int key, bool created, int classKey = ClassKey) : TRAdminObj_Map(key, created, classKey, DataNow()) {}
  // The same with "now" given: a load of thousands of maps reads the clock once.
  TRAdminObj_Map(int key, bool created, int classKey, TDateTime now);
  // The base fields, then, from another map, its own fields and a copy of
  // its field list, which replaces the target's (a modal cancel assigns the
  // kept copy back into a map that has fields).
  void Assign(const TRAdminObject& source) override;
  void OwnValues(TRValueVisitor& v) override;

  // Appends a new field and answers its index.
  int AddField();
  int FieldCount() const { return static_cast<int>(Fields.size()); }
  // The field at the 0-based index; null outside the list.
  TRAdminMapField* Field(int index) const;
  void ClearFields() { Fields.clear(); }

  int MapClass = 0;    // the fact-based class; 0 none chosen
  bool Header = false;  // the file's first line holds the header texts
  int FileFormat = fmtNone;
  int KeyField = NoKeyField;  // 1-based field position; 0 no key (imports create), -1 updating but unpicked
  int IntAttr = 0;     // delivered by the server, sent back unchanged
  QString TextAttr;    // delivered by the server, sent back unchanged
  std::vector<std::unique_ptr<TRAdminMapField>> Fields;
};
