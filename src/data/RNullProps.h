#pragma once
// Null state properties of an object's fields, written the same way for
// every kind: Field##Null() reads, SetField##Null(bool) sets or clears.
#include "src/data/RAdminObject.h"

#define RADMIN_INT_NULL(F)                                     \
  bool F##Null() const { return GetIntegerNull(F); }           \
  void Set##F##Null(bool v) { SetIntegerNull(F, v, false); }
#define RADMIN_SHORT_NULL(F)                                   \
  bool F##Null() const { return GetIntegerNull(F); }           \
  void Set##F##Null(bool v) { SetIntegerNull(F, v, true); }
#define RADMIN_TEXT_NULL(F)                                    \
  bool F##Null() const { return GetStringNull(F); }            \
  void Set##F##Null(bool v) { SetStringNull(F, v); }
#define RADMIN_DOUBLE_NULL(F)                                  \
  bool F##Null() const { return GetDoubleNull(F); }            \
  void Set##F##Null(bool v) { SetDoubleNull(F, v); }
