#pragma once
// What the requests of the configuration kinds share: the choice of a
// service variant by target version, the requests that report nothing
// themselves, and the names request whose columns every kind has (key, name,
// display name, obsolete date). Each kind's names, full and define requests
// derive from these and call their own services.
#include <QString>
#include <QVariant>
#include <initializer_list>

#include "src/comm/QvcRemoteProc.h"

class TQvcKindRPC : public TQvcRemoteProc {
  RTL_CLASS(TQvcKindRPC)
 public:
  // reportsErrors false: the server's error text stays in the request and
  // only Succeeded tells the caller (a lost session is still fatal).
  explicit TQvcKindRPC(TQvcConnection* connection, bool reportsErrors = true)
      : TQvcRemoteProc(connection), FReportsErrors(reportsErrors) {}
  void HandleError() override;

  // The variant a request calls, chosen when it is called: the thresholds of
  // the newer variants, newest first; the answer counts the oldest variant
  // as 0, so ChooseVariant({"7.00.00.11", "6.01.02.00"}) is 2, 1 or 0.
  static int ChooseVariant(std::initializer_list<const char*> newestFirst);

 private:
  bool FReportsErrors;
};

// A names reply: row count and the columns key, name, display name and
// obsolete date; a kind with further columns adds its own. Row i is read
// 0-based; a missing element reads 0 or empty.
class TQvcKindNamesRPC : public TQvcKindRPC {
  RTL_CLASS(TQvcKindNamesRPC)
 public:
  using TQvcKindRPC::TQvcKindRPC;

  int GetKey(int i) const { return Element(Keys, i).toInt(); }
  QString GetName(int i) const { return Element(Names, i).toString(); }
  QString GetDisplayName(int i) const { return Element(DisplayNames, i).toString(); }
  double GetObsoleteDate(int i) const { return Element(ObsoleteDates, i).toDouble(); }
  // Element i of a column, read in place (thousands of rows are read once each); a null value when missing.
  static const QVariant& Element(const QVariantList& column, int i) {
    static const QVariant missing;
    return i >= 0 && i < column.size() ? column.at(i) : missing;
  }

  int32_t Count = 0;

 protected:
  // The kind's MakeCall hands over the arrays its stub filled.
  void TakeNames(const QVariant& keys, const QVariant& names, const QVariant& displayNames,
                 const QVariant& obsoleteDates);

 private:
  QVariantList Keys, Names, DisplayNames, ObsoleteDates;
};
