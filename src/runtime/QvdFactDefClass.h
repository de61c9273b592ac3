#pragma once
// The container of every fact definition (class 2): it reloads the facts a
// validation names from the server, in one batch from 7.00.00.00 on and one
// request per fact below, and builds each definition by its type. It owns
// the expression parser object.
#include <functional>
#include <memory>

#include "src/runtime/QvdObjectClass.h"
#include "src/shared/global/ExprOperTable.h"

class TQvcRPC_GetPartFact;

// One fact row of the server's reply.
struct TQvdDefineFactInfo {
  int FactKey = 0;
  QString Name;
  QString DisplayName;
  int32_t UsageMask = 0;
  int32_t FactFlags = 0;
  int32_t FactParam = 0;
  quint8 FactType = 0;
  quint8 DerivationType = 0;
  int32_t RefClassKey = 0;
  int32_t DisplayFactKey = 0;
  int32_t LinkParam = 0;
  quint8 AssocKind = 0;
  int32_t Length = 0;
  int32_t RefParam = 0;
  QString DisplayFormat;
  bool RefFlag = false;
  int32_t RefInt = 0;
  QString EditMask;
  int32_t FactOptions = 0;
};

class TQvdFactDefClass : public TQvdStructObjectClass {
  RTL_CLASS(TQvdFactDefClass)
 public:
  TQvdFactDefClass(TQvdCache* cache, int classKey);

  // Replaces the definitions of the keys the validation names. 40940 to
  // 40942 end the reload; definitions built before stay.
  void ReLoad(TQvcRPC_Validate* validate) override;
  void ReLoadKeys(const std::vector<int>& keys);
  // Builds and registers the definition of one reply row; a row without a name builds nothing.
  void ApplyFact(const TQvcRPC_GetPartFact& request, int index);
  TQvdFactDef* CreateFactDef(const TQvdDefineFactInfo& info);
  // Bits 0 to 15 of a mask above 0; none for 0 or less.
  static quint16 UsageFromMask(int32_t mask);

  int CurrentClassKey = 0;
  const std::unique_ptr<TQvgExpressionParserObj> Parser = std::make_unique<TQvgExpressionParserObj>();
};
