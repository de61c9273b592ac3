#pragma once
// One configuration object of the server's system configuration (class 3)
// and its items, each a named setting with its value.
#include <QString>
#include <memory>
#include <vector>

#include "src/data/RAdminObject.h"

class TRConfigItem {
 public:
  explicit TRConfigItem(int configType) : ConfigType(configType) {}

  // Copies every field (a modal copy must give back what the user changed).
  void Assign(const TRConfigItem& source) { *this = source; }
  void Values(TRValueVisitor& v);
  // The text a define sends. A DateTime item the server sent as a date number
  // goes back in that form: its own text while the shown value is unchanged,
  // an edited date as a number with a full stop, whatever the user's locale
  // (another user reads it in theirs). Any other item: the value.
  QString DefineValue() const;
  // A DateTime item's value as typed in the user's locale: the date-time as
  // the program shows it, or the locale's short form (a two-digit year placed
  // as the date picker places it). False: the text reads as no date.
  static bool ReadDate(const QString& text, double& date);
  // A DateTime item as the server sent it: its text, and the date-time shown for it.
  void SetServerDate(const QString& text, const QString& shown) {
    OriginalValue = text;
    Value = shown;
    FLoadedValue = shown;
    OnlySaveOriginalValue = true;
  }

  QString Name;
  QString Value;          // as shown and edited; a DateTime item's date-time text
  QString OriginalValue;  // a DateTime item's value as the server sent it
  bool OnlySaveOriginalValue = false;
  int ConfigType;  // the item's key on the server
  int DataType = 0;  // TFactTypeCode
  int ConfigItem = -1;
  QString ValueRange;
  QString Description;
  QString NeedServerRestart;  // "Yes" or "No"
  QString NeedClientRefresh;  // "Yes" or "No"
  int ItemLastModUser = 0;
  double ItemLastModified = 0;
  QString ItemCategories;
  QString ItemVersionStr;

 private:
  QString FLoadedValue;  // Value as loaded with OriginalValue
};

class TRAdminObj_Config : public TRAdminObject {
  RTL_CLASS(TRAdminObj_Config)
 public:
  // Named "New Config " and the key, with an empty description.
  TRAdminObj_Config(int key, bool created, int classKey = 3);
  // The base fields, then a copy of every item of the source.
  void Assign(const TRAdminObject& source) override;
  void OwnValues(TRValueVisitor& v) override;

  std::vector<std::unique_ptr<TRConfigItem>> Items;  // in the server's order
};
