#pragma once
// What the data manager's kind helpers need of the lists of a few fixed
// configuration kinds. Each kind's list implements its interface; the data
// manager finds the list by class key and casts to it.
#include <QString>
#include <QVariant>

class TObject;

// Merge templates (class 10): merge fields addressed 0-based, moved 1-based.
class IRTemplateList {
 public:
  virtual ~IRTemplateList() = default;
  virtual int AddTemplateField(int objKey) = 0;
  virtual void DeleteTemplateField(int objKey, int index) = 0;
  virtual bool MoveTemplateField(int objKey, int fromPos, int toPos) = 0;
};

// Calendars (class 9): periods addressed 1-based.
class IRCalendarList {
 public:
  virtual ~IRCalendarList() = default;
  virtual int AddPeriod(int objKey, TObject* data) = 0;  // 0 when the object is not held
  virtual void DeletePeriod(int objKey, int position) = 0;
};

// Action hierarchy (class 28): entries named by parent and action.
class IRActionHierList {
 public:
  virtual ~IRActionHierList() = default;
  virtual int FindEntry(int parentKey, int actionKey) = 0;
  virtual int AddHierarchyEntry(int parentKey, int actionKey) = 0;
};

// Fact states (class 29): rows keyed by owner and fact.
class IRFactStateList {
 public:
  virtual ~IRFactStateList() = default;
  virtual int GetStateKey(int ownerKey, int factKey) = 0;
  virtual int ChangeStateFact(int stateKey, int ownerKey, int factKey) = 0;
  virtual int CopyStateToOwner(int stateKey, int ownerKey) = 0;
  virtual int FindStateKey(int ownerKey, int factKey) = 0;
  virtual void RemoveStatesOfOwner(int ownerKey) = 0;
};

// Validations (class 22).
class IRValidationList {
 public:
  virtual ~IRValidationList() = default;
  virtual bool LoadFactsFromFile(int objKey) = 0;
};

// The system configuration (class 3, object 1): its named items.
class IRConfigItemList {
 public:
  virtual ~IRConfigItemList() = default;
  virtual int ConfigItemCount() const = 0;
  virtual QString ConfigItemName(int index) const = 0;
  virtual QString ConfigItemValue(int index) const = 0;
};
