#pragma once
// The operators of expressions and search clauses: one fixed table of the
// client, indexed by operator code 0 to 68, giving each code its kind and the
// name the clause panel shows. Codes 72 and 73 (the sort order of a search)
// have no entry. It is the constant data of the expression parser's unit.
#include <QString>

#include "platform/rtl/RtlClass.h"

struct TRExprOper {
  qint16 Kind;  // 1 comparison, 2 logical connective, 3 expression operator, 5 function or conversion
  const char* Name;
};

enum : qint16 { eokComparison = 1, eokLogical = 2, eokExpression = 3, eokFunction = 5 };

constexpr int ExprOperMaxIndex = 68;
extern const TRExprOper ExprOperTable[ExprOperMaxIndex + 1];

// The caller passes a code from 0 to ExprOperMaxIndex.
inline QString ExprOperName(int code) { return QString::fromLatin1(ExprOperTable[code].Name); }
inline qint16 ExprOperKind(int code) { return ExprOperTable[code].Kind; }

// The expression parser object the fact-definition container owns. It has no
// state of its own: what it knows of the language is the table above.
class TQvgExpressionParserObj : public TObject {
  RTL_CLASS(TQvgExpressionParserObj)
};
