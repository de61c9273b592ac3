#pragma once
// Inplace search validation functions: the expression functions a view or a
// tab may name to validate an inplace search. The design tool offers the
// current, non-system functions of class 164 (RefreshSearchFuncs) and, before
// it stores a choice, proves the function can be called by calling it once
// with empty inputs (ValidateOTV, through TQvvOTVFunctionInplaceSearch).
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>

#include "platform/nqw32/nqw32.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/RtlClass.h"

class TComboBox;
class TQvcConnection;

// The direct call of an inplace search function: twelve transport records,
// their blocks allocated by the transport library and freed with the object.
class TQvvOTVFunctionInplaceSearch : public TObject {
  RTL_CLASS(TQvvOTVFunctionInplaceSearch)
 public:
  static constexpr int MaxInputs = 21;
  static constexpr int RecordCount = 12;
  // A call date of 0 is now.
  TQvvOTVFunctionInplaceSearch(const QString& functionName, TDateTime callDate);
  ~TQvvOTVFunctionInplaceSearch() override;
  TQvvOTVFunctionInplaceSearch(const TQvvOTVFunctionInplaceSearch&) = delete;
  TQvvOTVFunctionInplaceSearch& operator=(const TQvvOTVFunctionInplaceSearch&) = delete;

  // True when the call succeeded. A transport failure raises EQvgException;
  // an error raised by the function itself answers false (shown unless silent).
  bool CallInplaceSearch(bool silent);

  const QString FunctionName;  // with its type sigil; also the name of the service called
  const TDateTime CallDate;
  int InputCount = 0;
  std::array<int, MaxInputs> InputFacts{};
  std::array<int, MaxInputs> InputRefSubsets{};
  std::array<QVariant, MaxInputs> InputValues;
  int SearchMode = 0;

 private:
  void BuildRecords();
  TNqwValue FRecords[RecordCount]{};
};

// What the design tool's window keeps for the inplace search combos.
class TIdtInplaceSearch {
 public:
  // The window's class name, for the message detail.
  explicit TIdtInplaceSearch(const QString& windowClass) : FWindowClass(windowClass) {}

  // Empties the combo, adds the empty entry and, from stored search 8, the
  // current functions of class 164 that are not system objects (key as item data).
  void RefreshSearchFuncs(TComboBox* combo, TQvcConnection* connection);
  // Whether the function may be stored: the empty name is; any other name is
  // called once. A name the combo was not offered, or not a function name, is
  // refused as the failed call is (40912), without a call.
  bool ValidateOTV(const QString& functionName);

  // Names offered by the last RefreshSearchFuncs.
  const QStringList& Offered() const { return FOffered; }
  // The pending error code a refused name leaves (40912), 0 otherwise.
  int PendingError = 0;

 private:
  void Refuse(const QString& functionName, const QString& why);
  QString FWindowClass;
  QStringList FOffered;
};
