#pragma once
// One user prompt (class 31): a value the server asks a user for, with its
// entry text, default, data type and width, and when it is asked.
#include <QString>
#include <array>

#include "src/data/RAdminObject.h"

// The texts of the policy codes (when a prompt is asked), indexed by code.
inline constexpr std::array<const char*, 4> TRAdminPromptPolicyList{"None", "UserLogin", "FirstCall", "EachCall"};
// The texts of the data type codes, indexed by code.
inline constexpr std::array<const char*, 7> TRAdminPromptDataTypeList{"None",     "Integer", "Double",  "String",
                                                                      "DateTime", "Binary",  "Password"};

class TRAdminObj_Prompt : public TRAdminObject {
  RTL_CLASS(TRAdminObj_Prompt)
 public:
  // Named "Prompt" and the key, with an empty description.
  TRAdminObj_Prompt(int key, bool created, int classKey = 31);
  // The base fields; from another prompt also its own fields as read back
  // (a null text as empty, a null number as 0).
  void Assign(const TRAdminObject& source) override;
  void OwnValues(TRValueVisitor& v) override;

  // As the getters read them: a null text is empty, a null number 0.
  static QString ReadBack(const QString& text) { return GetStringNull(text) ? QString() : text; }
  static int ReadBack(int number) { return GetIntegerNull(number) ? 0 : number; }

  int Policy = 0;          // a code of TRAdminPromptPolicyList
  QString EntryText;       // shown beside the input field; may be "RES_NULL"
  QString DefaultValue;    // may be "RES_NULL"; a date-time as "yyyy/mm/dd hh:nn:ss"
  int DataType = 0;        // a code of TRAdminPromptDataTypeList
  bool Mandatory = false;
  int Width = 0;           // the most characters of an answer; may be the integer null
  int Decimals = 0;        // the most digits after the point of a Double answer; may be null
  int HelpContext = 0;     // may be null
  QString ExtraText;       // received and sent back unchanged
};
