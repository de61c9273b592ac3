#pragma once
// A fact dataset's population from its master: the master link that hears
// fact datasets only, and what populate listeners are told.
#include "platform/rtl/DateTime.h"
#include "src/runtime/QvdDataSet.h"

// Events of a master that is not a fact dataset are dropped.
class TQvdFactMasterDataLink : public TQvdMasterDataLink {
  RTL_CLASS(TQvdFactMasterDataLink)
 public:
  using TQvdMasterDataLink::TQvdMasterDataLink;
  void DataEvent(TDataEvent event, TDataEventInfo info) override;
};

class TQvdPopulateDetails {
 public:
  virtual ~TQvdPopulateDetails() = default;
};

// A record added to or removed from a populated dataset.
class TQvdPopulateObjChange : public TQvdPopulateDetails {
 public:
  TQvdPopulateObjChange(int classKey, int objKey, TDateTime effDate, bool added, bool additionalObjects)
      : ClassKey(classKey), ObjKey(objKey), EffDate(effDate), Added(added), AdditionalObjects(additionalObjects) {}
  int ClassKey;
  int ObjKey;
  TDateTime EffDate;
  bool Added;
  bool AdditionalObjects;
};

// A search result starts to load (0) or has loaded (1).
class TQvdPopulateStatusChange : public TQvdPopulateDetails {
 public:
  explicit TQvdPopulateStatusChange(int status) : Status(status) {}
  int Status;
};
