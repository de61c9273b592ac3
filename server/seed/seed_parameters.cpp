// Starter parameters and user prompts that an administrator may edit (keys
// above the classes' core keys): parameters of each input method, two
// references (to the users and to the searches) and an obsolete one; prompts of each data type, among them a Password with
// a default, a DateTime with a stored default, a Double with two decimal
// places, an entry text holding "," and ";", a plain text one and an
// obsolete one.
#include "server/handlers/Handlers.h"
#include "server/seed/SeedValues.h"

namespace corvex {

namespace {

using seed::Num;
using seed::Put;
using seed::Txt;

constexpr int32_t ParamClass = 8, PromptClass = 31;
constexpr int64_t NoRefClass = -32768;  // the 16-bit null of a parameter's reference class

struct StarterParam {
  int32_t Key;
  const char* Name;
  int32_t Method;  // 1 Input, 2 Expression, 3 Internal
  int32_t Type;    // a fact type code
  int64_t RefClass;
  const char* EntryText;
  const char* Expression;  // or the default value of an Input parameter
  bool Obsolete;
};

struct StarterPrompt {
  int32_t Key;
  const char* Name;
  int32_t Policy;
  const char* EntryText;
  const char* Default;  // null: none
  int32_t DataType;
  int32_t Mandatory, Width, Decimals;
  bool Obsolete;
};

void Seed(Store& db, const InitSettings&) {
  ObjectStore store(db);
  const double now = NowAsDateTime();
  const double longAgo = 45000.0;  // the date an obsolete starter was retired
  const StarterParam params[] = {
      {101, "ShipperReference", 1, 3, NoRefClass, "Shipper's reference", "'REF-'", false},
      {102, "VoyageDays", 2, 2, NoRefClass, "Days at sea", "DaysBetween(Departure, Arrival)", false},
      {103, "ServerClock", 3, 9, NoRefClass, "The server's time", nullptr, false},
      {104, "HarbourMaster", 1, 11, 56, "Harbour master", nullptr, false},
      {105, "ReportSearch", 1, 11, 7, "Report search", nullptr, false},
      {106, "RetiredRate", 1, 6, NoRefClass, "Rate before 2020", "1.5", true},
  };
  for (const StarterParam& p : params) {
    std::map<int32_t, StoredValue> values = {
        {80001, Txt(p.Name)},       {80002, Txt(p.Name)},     {80003, Num(0)},  {80004, Num(p.Type)},
        {80005, Num(p.RefClass)},   {80006, Num(0)},          {80007, Txt(p.EntryText)},
        {80009, Num(p.Method)},     {80014, Num(1)},          {80015, StoredValue(now)}};
    if (p.Expression) values[80008] = Txt(p.Expression);
    if (p.Obsolete) {
      if (!store.Exists(ParamClass, p.Key)) store.Save({ParamClass, p.Key, std::move(values), {}, true}, longAgo);
      continue;
    }
    Put(store, now, ParamClass, p.Key, std::move(values));
  }

  const StarterPrompt prompts[] = {
      {101, "CrewCount", 1, "Crew on board", "12", 1, 1, 4, 0, false},
      {102, "FreightRate", 2, "Freight rate", "12.50", 2, 0, 10, 2, false},
      {103, "PortList", 3, "Ports, in order; home port first", nullptr, 3, 0, 60, 0, false},
      {104, "SailingDate", 2, "Sailing date", "2026/03/14 21:30:00", 4, 1, 19, 0, false},
      {105, "SealCode", 3, "Seal code", "0a ff", 5, 0, 8, 0, false},
      {106, "ShiftPassword", 1, "Shift password", "harbour-light-7", 6, 1, 20, 0, false},
      {107, "OldDockFee", 3, "Dock fee (before 2020)", "40", 1, 0, 6, 0, true},
      {1234, "HolderName", 1, "Name", nullptr, 3, 0, 20, 0, false},
  };
  for (const StarterPrompt& p : prompts) {
    std::map<int32_t, StoredValue> values = {
        {310001, Txt(p.Name)},     {310002, Txt(p.Name)},      {310003, Txt("")},          {310004, Num(p.Policy)},
        {310005, Txt(p.EntryText)}, {310007, Num(p.DataType)}, {310008, Num(p.Mandatory)}, {310009, Num(p.Width)},
        {310010, Num(p.Decimals)}, {310013, Num(0)},           {310016, Num(1)},           {310015, StoredValue(now)}};
    if (p.Default) values[310006] = Txt(p.Default);
    if (p.Obsolete) {
      if (!store.Exists(PromptClass, p.Key)) store.Save({PromptClass, p.Key, std::move(values), {}, true}, longAgo);
      continue;
    }
    Put(store, now, PromptClass, p.Key, std::move(values));
  }
}

}  // namespace

const ServerFamily ParameterPromptSeed{"ParameterPromptStarters", nullptr, nullptr, Seed};

}  // namespace corvex
