#include "src/shared/global/ExprOperTable.h"

RTL_CLASS_IMPL(TQvgExpressionParserObj, TObject)

// By code. 48 "Not Between" is a function although date clauses store it;
// 63 and 66 share their name.
const TRExprOper ExprOperTable[ExprOperMaxIndex + 1] = {
    {eokExpression, "Error"},                   // 0
    {eokExpression, "List"},
    {eokExpression, "Add"},
    {eokExpression, "Subtr"},
    {eokExpression, "Multiply"},
    {eokExpression, "Div"},                     // 5
    {eokExpression, "Modulus"},
    {eokExpression, "Rounded"},
    {eokExpression, "Concat"},
    {eokExpression, "Substr"},
    {eokExpression, "Length"},                  // 10
    {eokComparison, "Null"},
    {eokComparison, "Not Null"},
    {eokComparison, "Between"},
    {eokComparison, "In"},
    {eokComparison, "Equal to"},                // 15
    {eokComparison, "Matches"},
    {eokComparison, "Not Equal To"},
    {eokComparison, "Does Not Match"},
    {eokComparison, "Less Than"},
    {eokComparison, "Greater Than"},            // 20
    {eokComparison, "Less Than or Equal to"},
    {eokComparison, "Greater Than or Equal to"},
    {eokLogical, "And"},
    {eokLogical, "Or"},
    {eokLogical, "Not"},                        // 25
    {eokExpression, "If"},
    {eokExpression, "Nullval"},
    {eokExpression, "LU"},
    {eokComparison, "Starts With"},
    {eokExpression, "Alias"},                   // 30
    {eokComparison, "Sounds Like"},
    {eokComparison, "In Record"},
    {eokFunction, "Make Date"},
    {eokFunction, "Make Time"},
    {eokFunction, "Binref Lookup"},             // 35
    {eokFunction, "Binref Filter"},
    {eokFunction, "Binref Count"},
    {eokFunction, "Binref Nth"},
    {eokFunction, "Convert"},
    {eokFunction, "Sleep"},                     // 40
    {eokFunction, "MakeList"},
    {eokFunction, "Text"},
    {eokFunction, "Sort"},
    {eokFunction, "Wildcard"},
    {eokComparison, "CI Wildcard"},             // 45
    {eokFunction, "To Integer"},
    {eokFunction, "To Ref"},
    {eokFunction, "Not Between"},
    {eokFunction, "Day Of Month"},
    {eokFunction, "Month Of Year"},             // 50
    {eokFunction, "Year"},
    {eokFunction, "Find String"},
    {eokComparison, "Like"},
    {eokComparison, "Matches Like"},
    {eokFunction, "String To Decimal"},         // 55
    {eokFunction, "String To Stamp"},
    {eokFunction, "String or Stamp to Period"},
    {eokFunction, "String or Decimal to Percent"},
    {eokFunction, "String or Decimal to Currency"},
    {eokFunction, "Integer to Bool"},           // 60
    {eokFunction, "String to Memo"},
    {eokFunction, "Removes time component"},
    {eokFunction, "Returns same value"},
    {eokFunction, "Removes decimal digits"},
    {eokFunction, "Returns next day and removes time component"},  // 65
    {eokFunction, "Returns same value"},
    {eokFunction, "Rounds up to the nearest long"},
    {eokComparison, "Matches Starts With"},     // 68
};
