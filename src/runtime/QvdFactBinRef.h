#pragma once
// Reference-subset facts: the objects of a linked class that belong to an
// object. The server sends only their number; the list comes on demand and
// its objects are held by the owning object while listed.
#include <vector>

#include "src/runtime/QvdFact.h"
#include "src/shared/global/QvgLists.h"

class TQvdFactDefBinRef : public TQvdFactDef {
  RTL_CLASS(TQvdFactDefBinRef)
 public:
  TQvdFactDefBinRef(int key, TQvdObjectClass* owner);
  TQvdEditKind EditKind() const override { return TQvdEditKind::ekRefSubset; }
  TFieldType FieldType() const override { return TFieldType::Integer; }
  std::unique_ptr<TQvdFactVal> CreateFactVal(TQvdBaseObj* owner) override;
  void ReadSelf(TRCacheStream& stream) override;
  void WriteSelf(TRCacheStream& stream) const override;
  bool IsValidStr(const QString& text) const override;
  int RefClassKey() const override { return LinkedClassKey; }
  TQvdObjectClass* GetLinkedClass() const;

  int LinkedClassKey = 0;
  int32_t LinkParam1 = 0;
  int32_t LinkParam2 = 0;
};

class TQvdFactValBinRef : public TQvdFactVal {
  RTL_CLASS(TQvdFactValBinRef)
 public:
  using TQvdFactVal::TQvdFactVal;
  ~TQvdFactValBinRef() override;

  // A count that comes during a retrieval is ignored unless AllowUpdate is set.
  void SetDataValue(int32_t nInt, const QString& sStr, double dDec) override;
  void GetDataValue(int32_t& nInt, QString& sStr, double& dDec) const override;
  void SetNull(bool flag) override;
  QVariant GetData() const override { return LinkCount; }
  void SetData(const QVariant& data) override;
  int Compare(const TQvdFactVal& other) const override;
  void ReadSelf(TRCacheStream& stream) override;
  void WriteSelf(TRCacheStream& stream) const override;

  // Releases every listed object and empties the list.
  void ReleaseList();
  // The linked objects, fetched when the list is not current. A call made
  // while a retrieval runs (from a notification) only copies the list.
  bool GetObjects(const std::vector<TQvdFactDef*>* factDefs, std::vector<TQvgObjectDetails>* outList,
                  bool notifyCache, bool force, TDateTime asAt, bool second, bool alwaysRefresh = false,
                  int rootClassKey = 0, int rootObjKey = 0, bool checkDateRanged = false);
  // serviceType 3 fills Links (holding their objects), 6 SecondLinks. A
  // failed request leaves the target empty and what Links held released.
  bool RetrieveFromServer(const std::vector<TQvdFactDef*>* factDefs, bool notifyCache, int serviceType,
                          TDateTime asAt, int rootClassKey, int rootObjKey);
  // Lists the number item keys of a reference-subset request from first, as
  // the request's date sees them. A range outside the items, a key the linked
  // container refuses or a missing linked container leaves the value as it was.
  void ApplyRefSubset(const TQvcRPC_ObjGetRefSubset& request, int first, int number) override;

  int32_t LinkCount = 0;
  std::vector<TQvgObjectDetails> Links;
  int32_t SecondLinkCount = 0;
  std::vector<TQvgObjectDetails> SecondLinks;
  bool HoldsList = false;
  TDateTime ListStamp = 0;
  QString LastErrorText;
  bool Retrieving = false;
  bool SecondRetrieving = false;
  bool AllowUpdate = false;
  bool ListLoaded = false;

 private:
  bool CountsIgnored() const { return Retrieving && !AllowUpdate; }
  TQvdBaseObj* ObjectOf(const TQvgObjectDetails& entry) const;
  bool LinkedDateRanged() const;
};
