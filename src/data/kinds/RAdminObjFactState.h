#pragma once
// One fact state (class 29): how a fact behaves while an object is in one
// status (class 64), its value state and its edit state. The server gives
// fact states no keys: the list numbers its rows and finds a row by its
// (status, fact) pair.
#include "src/data/RAdminObject.h"

class TRAdminObj_FactState : public TRAdminObject {
  RTL_CLASS(TRAdminObj_FactState)
 public:
  TRAdminObj_FactState(int key, bool created, int classKey = 29) : TRAdminObject(key, classKey, created) {}
  // The base fields, the pair and the states.
  void Assign(const TRAdminObject& source) override;
  void OwnValues(TRValueVisitor& v) override;

  // The values as the last names load left them, and back to them.
  void SaveLoaded();
  void RestoreLoaded();
  // Whether a names load ever gave the row values: one made here has none to go back to.
  bool WasLoaded() const { return FWasLoaded; }

  int OwnerKey = 0;  // the status
  int FactKey = 0;
  int FactClassKey = 0;  // the fact's class
  int ValueState = 0;
  int EditState = 0;

 private:
  struct TLoaded {
    int OwnerKey = 0, FactKey = 0, FactClassKey = 0, ValueState = 0, EditState = 0;
  } FLoaded;
  bool FWasLoaded = false;
};
