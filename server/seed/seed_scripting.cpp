// Starter data of the guided scripts: two current scripts of three questions
// each, chained one to the next with the last leading back to the first, one
// of them with a retired question besides; an obsolete script; a question
// that belongs to no script, one that names a script that does not exist and
// a retired one of that missing script. Keys start above the classes' core
// key limit (100), so none is a system object. Three triggers besides: one
// whose operation opens Billing Enquiry, one whose condition watches it, and
// one that has nothing to do with any script.
#include <string>

#include "server/handlers/Handlers.h"
#include "server/seed/SeedValues.h"

namespace corvex {

namespace {

using seed::Num;
using seed::Put;
using seed::Txt;

constexpr int32_t ScriptClass = 66, NodeClass = 67, ChainClass = 68;
constexpr int32_t ScriptName = 348, ScriptDescription = 344, ScriptObsoleteDate = 349, InitialNode = 346,
                  AllowCancel = 342, AllowBackup = 341, AllowChangeFocus = 343;
constexpr int32_t NodeName = 286, NodeDescription = 281, NodeObsoleteDate = 287, NodeScript = 290, InfoType = 284,
                  Verbatim = 292, GotoField = 282, InfoFilename = 283;
constexpr int32_t ChainName = 299, OwnerNode = 301, DefaultChain = 294, AutoChain = 293,
                  EqualTo = 297, NextNode = 300, CompareFact = 296, ChainObsoleteDate = 302;
constexpr int32_t MissingScript = 199;  // no script has this key
constexpr double RetiredOn = 45000.0;   // 15 March 2023

struct SeedScript {
  int32_t Key;
  const char* Name;
  int32_t Initial;
  bool Obsolete;
};
const SeedScript kScripts[] = {
    {101, "Billing Enquiry", 201, false},
    {102, "Fault Report", 205, false},
    {103, "Old Survey", 0, true},
};

struct SeedNode {
  int32_t Key;
  const char* Name;
  int32_t Script;  // 0: none
  bool Obsolete;
};
const SeedNode kNodes[] = {
    {201, "Ask Account", 101, false},     {202, "Ask Amount", 101, false},   {203, "Confirm Payment", 101, false},
    {204, "Old Question", 101, true},     {205, "Describe Fault", 102, false}, {206, "Check Power", 102, false},
    {207, "Book Engineer", 102, false},   {211, "Loose Question", 0, false},  {212, "Stray Question", MissingScript, false},
    {213, "Retired Stray", MissingScript, true},
};

struct SeedChain {
  int32_t Key;
  const char* Name;
  int32_t Owner, Next;
  bool IsDefault;
  const char* Equal;  // empty: none
  bool Obsolete = false;
};
const SeedChain kChains[] = {
    {301, "Account Given", 201, 202, true, ""}, {302, "Amount Given", 202, 203, false, "Yes"},
    {303, "Start Again", 203, 201, true, ""},   {304, "Fault Described", 205, 206, true, ""},
    {305, "Power On", 206, 207, false, "Yes"},  {306, "Back To Start", 207, 205, true, ""},
    // Check Power has a retired way on between two current ones.
    {307, "Retired Route", 206, 205, false, "", true}, {308, "Power Off", 206, 205, true, "No"},
};

// Describe Fault's verbatim text carries formatting, a font table and a
// character outside ASCII; Ask Amount shows a picture from a file.
const char* const kFormattedVerbatim =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Describe the {\\b fault}\\par\n"
    "Caf\\'e9 \\{open\\}\\par\n}";
const char* const kPictureFile = "xxC:\\\\pictures\\\\amount.jpg";

// The triggers: trigger (25), condition (26) and operation (27) share a key.
constexpr int32_t TriggerClass = 25, ConditionClass = 26, OperationClass = 27;
constexpr int32_t TriggerCondition = 250004, TriggerOperation = 250007;
// The object a condition watches and the one an operation acts on: here a script.
constexpr int32_t ConditionObject = 260006, OperationObject = 270006;

struct SeedTrigger {
  int32_t Key;
  const char* Name;
  int32_t ConditionScript, OperationScript;  // 0: none
};
const SeedTrigger kTriggers[] = {
    {121, "Open Billing Enquiry", 0, 101},
    {122, "Billing Enquiry Watch", 101, 0},
    {123, "Unrelated Alarm", 0, 0},
};

void SeedTriggers(ObjectStore& store, double stamp) {
  for (const SeedTrigger& t : kTriggers) {
    Put(store, stamp, TriggerClass, t.Key,
        {{250001, Txt(t.Name)},
         {250002, Txt(t.Name)},
         {250003, Num(1)},
         {TriggerCondition, Num(t.Key)},
         {250005, Num(0)},
         {250006, Num(0)},
         {TriggerOperation, Num(t.Key)},
         {250008, Num(0)},
         {250011, Num(1)},
         {250012, stamp},
         {250013, Txt("")},
         {250014, Txt("1.0")}});
    Put(store, stamp, ConditionClass, t.Key,
        {{260001, Txt(t.Name)},
         {260002, Txt(t.Name)},
         {260003, Num(12)},
         {260004, Num(1)},
         {260005, Num(0)},
         {ConditionObject, Num(t.ConditionScript)},
         {260007, Txt("Return(True);")}});
    std::map<int32_t, StoredValue> operation{{270001, Txt(t.Name)},
                                             {270002, Txt(t.Name)},
                                             {270003, Num(12)},
                                             {270012, Num(1)},
                                             {270017, Txt("Return(True);")}};
    for (int32_t k : {270005, 270007, 270008, 270009, 270010, 270011, 270013, 270016}) operation[k] = Num(0);
    operation[OperationObject] = Num(t.OperationScript);
    operation[270015] = 0.0;
    Put(store, stamp, OperationClass, t.Key, std::move(operation));
  }
}

void Seed(Store& db, const InitSettings&) {
  ObjectStore store(db);
  const double stamp = NowAsDateTime();
  for (const SeedScript& s : kScripts) {
    std::map<int32_t, StoredValue> values{{ScriptName, Txt(s.Name)},
                                          {ScriptDescription, std::string(s.Name) + " questions"},
                                          {AllowCancel, Num(1)},
                                          {AllowBackup, Num(1)},
                                          {AllowChangeFocus, Num(0)}};
    if (s.Initial > 0) values[InitialNode] = Num(s.Initial);
    if (s.Obsolete) values[ScriptObsoleteDate] = RetiredOn;
    Put(store, stamp, ScriptClass, s.Key, std::move(values), s.Obsolete);
  }
  for (const SeedNode& n : kNodes) {
    std::map<int32_t, StoredValue> values{{NodeName, Txt(n.Name)},
                                          {NodeDescription, std::string("Question: ") + n.Name},
                                          {InfoType, Num(0)},
                                          {Verbatim, std::string(n.Name) + "?"}};
    if (n.Script > 0) values[NodeScript] = Num(n.Script);
    if (n.Obsolete) values[NodeObsoleteDate] = RetiredOn;
    if (n.Key == 205) values[Verbatim] = std::string(kFormattedVerbatim);
    if (n.Key == 202) {
      values[InfoType] = Num(3);
      values[InfoFilename] = Txt(kPictureFile);
    }
    if (n.Key == 206) values[GotoField] = Num(ScriptName);
    Put(store, stamp, NodeClass, n.Key, std::move(values), n.Obsolete);
  }
  for (const SeedChain& c : kChains) {
    std::map<int32_t, StoredValue> values{{ChainName, Txt(c.Name)},
                                          {OwnerNode, Num(c.Owner)},
                                          {NextNode, Num(c.Next)},
                                          {DefaultChain, Num(c.IsDefault ? 1 : 0)},
                                          {AutoChain, Num(0)}};
    if (*c.Equal) values[EqualTo] = Txt(c.Equal);
    if (c.Key == 305) values[CompareFact] = Num(NodeName);
    if (c.Obsolete) values[ChainObsoleteDate] = RetiredOn;
    Put(store, stamp, ChainClass, c.Key, std::move(values), c.Obsolete);
  }
  SeedTriggers(store, stamp);
}

// What a trigger is made of, and what its condition and operation reach, are
// references: the dependents of a script lead to its triggers.
void Register(HandlerRegistry& r) {
  r.AddReference(TriggerCondition, ConditionClass);
  r.AddReference(TriggerOperation, OperationClass);
  r.AddReference(ConditionObject, ScriptClass);
  r.AddReference(OperationObject, ScriptClass);
}

}  // namespace

const ServerFamily ScriptingSeed{"Scripting", Register, nullptr, Seed};

}  // namespace corvex
