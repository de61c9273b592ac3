#pragma once
// Operations (class 52): the commands of the runtime client's menus, tool
// bars and tabs. The container reads them as objects of class 52 and builds
// each as the class its type name selects; a type the client does not know is
// asked about once per operation until the user accepts them all.
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "src/runtime/QvdObjectClass.h"

class TQvcRPC_GetPartOperation;

struct TQvdKeyFlagPair {
  int32_t Key = 0;
  bool Flag = false;
};

class TQvdOperationDef : public TQvdStructObj {
  RTL_CLASS(TQvdOperationDef)
 public:
  TQvdOperationDef(int key, TQvdObjectClass* owner, TDateTime effDate = 0) : TQvdStructObj(key, owner, effDate) {}
  void ReadSelf(TRCacheStream& stream) override;
  void WriteSelf(TRCacheStream& stream) const override;
  // The values of the subclass's own facts from row i.
  virtual void LoadOwnFacts(const TQvcRPC_GetPartOperation&, int) {}

  int32_t IconKey = 0;
  bool Fact311Flag = false;
  QString MacroName;
  int32_t TriggerKey = 0;
  bool RunOnceOnly = false;
  bool SuppressSingleResult = false;
  bool AutoCommit = false;
  // Context class and add-to-master; auto-zoom class and list-section objects; search to run and reuse-view.
  std::array<TQvdKeyFlagPair, 3> KeyFlagPairs{};
  int32_t StateObjectKey = 0;  // 0 from servers before 7.00.00.00
  int32_t StateFactKey = 0;
  std::unique_ptr<TObject> Attachment;  // the user's; freed with the definition
};

// The null key a type key takes when its operation names no class.
constexpr int32_t kQvdNullKey = static_cast<int32_t>(0x80000000u);

#define QVD_OPERATION(Name, Parent)               \
  class Name : public Parent {                    \
    RTL_CLASS_INLINE(Name, Parent)                \
   public:                                        \
    using Parent::Parent;                         \
  };

class TQvdOpNewObj : public TQvdOperationDef {
  RTL_CLASS(TQvdOpNewObj)
 public:
  TQvdOpNewObj(int key, TQvdObjectClass* owner, TDateTime = 0) : TQvdOperationDef(key, owner, 0) {}
  void ReadSelf(TRCacheStream& stream) override;
  void WriteSelf(TRCacheStream& stream) const override;
  void LoadOwnFacts(const TQvcRPC_GetPartOperation& r, int i) override;
  qint16 NewClassKey = 0;
  int32_t NewTypeKey = 0;  // client form
};

class TQvdOpNewCampaign : public TQvdOpNewObj {
  RTL_CLASS(TQvdOpNewCampaign)
 public:
  static constexpr qint16 kCampaignClass = 102;
  using TQvdOpNewObj::TQvdOpNewObj;
  void LoadOwnFacts(const TQvcRPC_GetPartOperation& r, int i) override;
};

class TQvdOpNavButton : public TQvdOperationDef {
  RTL_CLASS(TQvdOpNavButton)
 public:
  TQvdOpNavButton(int key, TQvdObjectClass* owner, TDateTime effDate, int32_t kind)
      : TQvdOperationDef(key, owner, effDate), NavKind(kind) {}
  void ReadSelf(TRCacheStream& stream) override;
  void WriteSelf(TRCacheStream& stream) const override;
  int32_t NavKind;  // 1 first, 2 prior, 3 next, 4 last
};

#define QVD_NAV_OPERATION(Name, Kind)                                                                      \
  class Name : public TQvdOpNavButton {                                                                   \
    RTL_CLASS_INLINE(Name, TQvdOpNavButton)                                                                \
   public:                                                                                                \
    Name(int key, TQvdObjectClass* owner, TDateTime effDate = 0) : TQvdOpNavButton(key, owner, effDate, Kind) {} \
  };
QVD_NAV_OPERATION(TQvdOpNavFirst, 1)
QVD_NAV_OPERATION(TQvdOpNavPrior, 2)
QVD_NAV_OPERATION(TQvdOpNavNext, 3)
QVD_NAV_OPERATION(TQvdOpNavLast, 4)

class TQvdOpNewAssoc : public TQvdOperationDef {
  RTL_CLASS(TQvdOpNewAssoc)
 public:
  TQvdOpNewAssoc(int key, TQvdObjectClass* owner, TDateTime = 0) : TQvdOperationDef(key, owner, 0) {}
  void ReadSelf(TRCacheStream& stream) override;
  void WriteSelf(TRCacheStream& stream) const override;
  void LoadOwnFacts(const TQvcRPC_GetPartOperation& r, int i) override;
  qint16 AssocClassKey = 0;
  int32_t AssocTypeKey = 0;  // client form
  qint16 NewClassKey = 0;
  int32_t NewTypeKey = 0;  // client form
  bool CreateOne = false;
};
QVD_OPERATION(TQvdOpNewAssocCreate, TQvdOpNewAssoc)
QVD_OPERATION(TQvdOpNewAssocSearch, TQvdOpNewAssoc)
QVD_OPERATION(TQvdOpNewAssocLink, TQvdOpNewAssoc)

class TQvdOpZoom : public TQvdOperationDef {
  RTL_CLASS(TQvdOpZoom)
 public:
  using TQvdOperationDef::TQvdOperationDef;
  void ReadSelf(TRCacheStream& stream) override;
  void WriteSelf(TRCacheStream& stream) const override;
  void LoadOwnFacts(const TQvcRPC_GetPartOperation& r, int i) override;
  int32_t ClassKey = 0;
  int32_t ZoomFactKey = 0;
};

class TQvdOpSetFactVal : public TQvdOperationDef {
  RTL_CLASS(TQvdOpSetFactVal)
 public:
  using TQvdOperationDef::TQvdOperationDef;
  void ReadSelf(TRCacheStream& stream) override;
  void WriteSelf(TRCacheStream& stream) const override;
  void LoadOwnFacts(const TQvcRPC_GetPartOperation& r, int i) override;
  int32_t FactKey = 0;
};

// Operations that carry the class they work on (fact 315).
class TQvdOpClassOperation : public TQvdOperationDef {
  RTL_CLASS(TQvdOpClassOperation)
 public:
  using TQvdOperationDef::TQvdOperationDef;
  void ReadSelf(TRCacheStream& stream) override;
  void WriteSelf(TRCacheStream& stream) const override;
  void LoadOwnFacts(const TQvcRPC_GetPartOperation& r, int i) override;
  int32_t ClassKey = 0;
};
QVD_OPERATION(TQvdOpSearchList, TQvdOpClassOperation)
QVD_OPERATION(TQvdOpDeleteObj, TQvdOpClassOperation)
QVD_OPERATION(TQvdOpInPlaceSearchView, TQvdOpClassOperation)

// The same with the class taken as a 16-bit key.
class TQvdOpSmallClassOperation : public TQvdOpClassOperation {
  RTL_CLASS(TQvdOpSmallClassOperation)
 public:
  using TQvdOpClassOperation::TQvdOpClassOperation;
  void LoadOwnFacts(const TQvcRPC_GetPartOperation& r, int i) override;
};
QVD_OPERATION(TQvdOpComplexSearchView, TQvdOpSmallClassOperation)
QVD_OPERATION(TQvdOpSavedSearch, TQvdOpSmallClassOperation)
QVD_OPERATION(TQvdOpRunComplexSearch, TQvdOpSmallClassOperation)
QVD_OPERATION(TQvdOpDisplayAll, TQvdOpSmallClassOperation)

class TQvdOpSummaryView : public TQvdOpClassOperation {
  RTL_CLASS(TQvdOpSummaryView)
 public:
  using TQvdOpClassOperation::TQvdOpClassOperation;
  void ReadSelf(TRCacheStream& stream) override;
  void WriteSelf(TRCacheStream& stream) const override;
  void LoadOwnFacts(const TQvcRPC_GetPartOperation& r, int i) override;
  int32_t SummaryKey = 0;
};

class TQvdOpTriggerOnly : public TQvdOperationDef {
  RTL_CLASS(TQvdOpTriggerOnly)
 public:
  using TQvdOperationDef::TQvdOperationDef;
  void ReadSelf(TRCacheStream& stream) override;
  void WriteSelf(TRCacheStream& stream) const override;
  void LoadOwnFacts(const TQvcRPC_GetPartOperation& r, int i) override;
  bool AlwaysEnabled = false;
};

class TQvdOpTriggerValue : public TQvdOpTriggerOnly {
  RTL_CLASS(TQvdOpTriggerValue)
 public:
  using TQvdOpTriggerOnly::TQvdOpTriggerOnly;
  void ReadSelf(TRCacheStream& stream) override;
  void WriteSelf(TRCacheStream& stream) const override;
  void LoadOwnFacts(const TQvcRPC_GetPartOperation& r, int i) override;
  int32_t SelectionMenuKey = 0;
};

class TQvdOpRunSearch : public TQvdOperationDef {
  RTL_CLASS(TQvdOpRunSearch)
 public:
  using TQvdOperationDef::TQvdOperationDef;
  void ReadSelf(TRCacheStream& stream) override;
  void WriteSelf(TRCacheStream& stream) const override;
};

QVD_OPERATION(TQvdOpDoNothing, TQvdOperationDef)
QVD_OPERATION(TQvdOpAccept, TQvdOperationDef)
QVD_OPERATION(TQvdOpCancel, TQvdOperationDef)
QVD_OPERATION(TQvdOpDbIndicator, TQvdOperationDef)
QVD_OPERATION(TQvdOpExit, TQvdOperationDef)
QVD_OPERATION(TQvdOpInPlaceSearch, TQvdOperationDef)
QVD_OPERATION(TQvdOpGap, TQvdOperationDef)
QVD_OPERATION(TQvdOpDocument, TQvdOperationDef)
QVD_OPERATION(TQvdOpInsertSearchData, TQvdOperationDef)
QVD_OPERATION(TQvdOpRefreshFacts, TQvdOperationDef)
QVD_OPERATION(TQvdOpExcelExport, TQvdOperationDef)
QVD_OPERATION(TQvdOpGetNextAction, TQvdOperationDef)
QVD_OPERATION(TQvdOpClientScript, TQvdOperationDef)
QVD_OPERATION(TQvdOpCloseView, TQvdOperationDef)
QVD_OPERATION(TQvdOpToggleViewList, TQvdOperationDef)
QVD_OPERATION(TQvdOpToggleViewDetails, TQvdOperationDef)
QVD_OPERATION(TQvdOpToggleViewTab, TQvdOperationDef)
QVD_OPERATION(TQvdOpChangePassword, TQvdOperationDef)
QVD_OPERATION(TQvdOpUpdateCache, TQvdOperationDef)
QVD_OPERATION(TQvdOpReloadCache, TQvdOperationDef)
QVD_OPERATION(TQvdOpToggleCommitPrompt, TQvdOperationDef)
QVD_OPERATION(TQvdOpCascadeWindows, TQvdOperationDef)
QVD_OPERATION(TQvdOpTileWindowsVertical, TQvdOperationDef)
QVD_OPERATION(TQvdOpTileWindowsHorizontal, TQvdOperationDef)
QVD_OPERATION(TQvdOpHelpContents, TQvdOperationDef)
QVD_OPERATION(TQvdOpHelpSearch, TQvdOperationDef)
QVD_OPERATION(TQvdOpHelpHowTo, TQvdOperationDef)
QVD_OPERATION(TQvdOpAbout, TQvdOperationDef)
QVD_OPERATION(TQvdOpNewSearch, TQvdOperationDef)
QVD_OPERATION(TQvdOpOpenSearch, TQvdOperationDef)
QVD_OPERATION(TQvdOpSaveSearch, TQvdOperationDef)
QVD_OPERATION(TQvdOpSaveAsSearch, TQvdOperationDef)
QVD_OPERATION(TQvdOpCloseSearch, TQvdOperationDef)
QVD_OPERATION(TQvdOpDeleteSearch, TQvdOperationDef)
QVD_OPERATION(TQvdOpOperationsMenuFrame, TQvdOperationDef)
QVD_OPERATION(TQvdOpOperationsMenuView, TQvdOperationDef)
QVD_OPERATION(TQvdOpOperationsMenuTab, TQvdOperationDef)
QVD_OPERATION(TQvdOpSetEffectiveDate, TQvdOperationDef)
QVD_OPERATION(TQvdOpCSVExport, TQvdOperationDef)
QVD_OPERATION(TQvdOpTroubleshooting, TQvdOperationDef)
QVD_OPERATION(TQvdOpCloseAllViews, TQvdOperationDef)

#undef QVD_OPERATION
#undef QVD_NAV_OPERATION

// Whether unknown operation types are accepted without asking: cleared when
// the program starts, set for good by a Yes to all.
bool& AcceptUnknownOperationTypes();

class TQvdOperationDefClass : public TQvdStructObjectClass {
  RTL_CLASS(TQvdOperationDefClass)
 public:
  using TQvdStructObjectClass::TQvdStructObjectClass;
  void ReLoad(TQvcRPC_Validate* validate) override;
  // Drops the operations of the keys and builds them again in one request.
  // 40950 when the user refuses an unknown type: what was built before stays.
  void ReLoadKeys(const std::vector<int>& keys);
  void AddRequestFacts(TQvcRPC_GetPartOperation& request) const;
  void LoadOperations(const TQvcRPC_GetPartOperation& request);
  // The definition row i's type name selects; null when the user refuses it.
  std::unique_ptr<TQvdOperationDef> CreateOperation(const TQvcRPC_GetPartOperation& request, int i);

  // After a reload that succeeded, with the number of keys reloaded.
  std::function<void(int)> OnClassObjectsRefreshed;
};

// The container a cache registers under class key 52.
std::unique_ptr<TQvdStructObjectClass> NewOperationDefClass(TQvdCache& cache);
