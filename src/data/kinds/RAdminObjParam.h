#pragma once
// One parameter of the configuration (class 8): a named value of a fact type,
// given by an expression or entered by the user.
#include <QString>

#include "src/data/RAdminObject.h"

class TRAdminObj_Param : public TRAdminObject {
  RTL_CLASS(TRAdminObj_Param)
 public:
  // Named "Parameter" and the key, with an empty description.
  TRAdminObj_Param(int key, bool created, int classKey = 8);
  // The base fields; from another parameter also its own fields, categories
  // and version text.
  void Assign(const TRAdminObject& source) override;
  void OwnValues(TRValueVisitor& v) override;

  int FirstRef = 0;        // a reference key of the names; kept and sent back
  int FactType = 0;        // TFactTypeCode
  int RefClass = 0;        // of a reference parameter; travels in 16 bits
  int SecondInt = 0;       // kept and sent back
  QString Expression;      // the expression, or the default value of an input parameter
  int DerivationMethod = 0;
  QString FurtherText;     // kept and sent back
};
