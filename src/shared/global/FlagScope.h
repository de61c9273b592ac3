#pragma once
// Raises a flag for a scope (a window filling its controls, a list loading)
// and puts back what it was when the scope ends, also when an exception
// passes.
class FlagScope {
 public:
  explicit FlagScope(bool& flag) : FFlag(flag), FWas(flag) { FFlag = true; }
  ~FlagScope() { FFlag = FWas; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& FFlag;
  bool FWas;
};
