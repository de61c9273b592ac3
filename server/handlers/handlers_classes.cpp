// Class, fact and fact-state services, and the starter classes and facts.
//
// Classes are objects of class 1 keyed by class key, facts objects of class 2
// keyed by fact key, fact states objects of class 29 named by their status and
// fact; each attribute is kept under its pseudo-fact key (class key x 10000 + n).
#include <optional>
#include <string>
#include <vector>

#include "server/handlers/Generic.h"
#include "server/net/ServerMessages.h"
#include "server/store/FactValues.h"

namespace corvex {

namespace {

using namespace generic;

// Numbers a run of columns from first on, in wire order.
std::vector<Field> Seq(uint8_t first, std::initializer_list<std::initializer_list<Field>> runs) {
  std::vector<Field> out;
  for (const auto& run : runs)
    for (Field f : run) {
      f.No = first++;
      out.push_back(f);
    }
  return out;
}

// Server-side attributes the client neither reads nor sends.
constexpr int32_t ClassDocumentation = 10090;
constexpr int32_t FactAsyncCalc = 20090;

// ---- Classes

// KVO_GetFullClass from No. 3, the Ex variants from No. 5: name .. class-id column.
const std::initializer_list<Field> kClassHead = {
    Attr(0, 10001), Attr(0, 10002), Attr(0, 10007), Attr(0, 10003), Attr(0, 10004), Attr(0, 10005),
    Attr(0, 10006), Attr(0, 10008), Attr(0, 10009), Attr(0, 10010), Attr(0, 10011), Attr(0, 10012),
    Attr(0, 10013), Attr(0, 10014), Attr(0, 10015), Attr(0, 10016), Attr(0, 10031), Attr(0, 10017),
    LastUpdate(0),  ObsoleteDate(0), Attr(0, ClassDocumentation), Attr(0, 10022), Attr(0, 10023),
    Attr(0, 10032), Attr(0, 10033), Attr(0, 10034), Attr(0, 10035)};
const std::initializer_list<Field> kClassMiddle = {Attr(0, 10036), Attr(0, 10037), Attr(0, 10038),
                                                   Attr(0, 10039), Attr(0, 10040), Attr(0, 10041)};
const std::initializer_list<Field> kClassEx = {Attr(0, 10050),        Attr(0, 10051),        Attr(0, 10052),
                                               Attr(0, 10053),        LastModUser(0, 10054), LastModDate(0, 10055),
                                               Attr(0, 10056),        Attr(0, 10057)};
const std::initializer_list<Field> kClassEx2 = {Attr(0, 10060)};

// Define columns from No. 3: key .. expiry duration.
const std::initializer_list<Field> kDefineClassHead = {
    Key(0),         Attr(0, 10001), Attr(0, 10002), Attr(0, 10007), Attr(0, 10003), Attr(0, 10004),
    Attr(0, 10005), Attr(0, 10006), Attr(0, 10008), Attr(0, 10009), Attr(0, 10010), Attr(0, 10011),
    Attr(0, 10012), Attr(0, 10013), Attr(0, 10014), Attr(0, 10015), Attr(0, 10016), Attr(0, 10031),
    Attr(0, 10017), Attr(0, ClassDocumentation), ObsoleteFlag(0), Attr(0, 10022), Attr(0, 10023),
    Attr(0, 10032), Attr(0, 10033), Attr(0, 10034), Attr(0, 10035)};

const std::vector<Field> kClassNames = {Count(2),        Key(3),          Attr(4, 10001), Attr(5, 10002),
                                        Attr(6, 10003),  Attr(7, 10017),  Attr(8, 10022), Attr(9, 10032),
                                        Attr(10, 10037), Attr(11, 10014), Attr(12, 10031), Attr(13, 10023),
                                        Attr(14, 10040), ObsoleteDate(15)};
const std::vector<Field> kFullClass = Seq(3, {kClassHead, kClassMiddle});
const std::vector<Field> kFullClassEx = Join({Fixed(4)}, Seq(5, {kClassHead, kClassMiddle, kClassEx}));
const std::vector<Field> kFullClassEx2 = Join({Fixed(4)}, Seq(5, {kClassHead, kClassMiddle, kClassEx, kClassEx2}));
const std::vector<Field> kDefineClass = Join({Count(2)}, Seq(3, {kDefineClassHead, kClassMiddle}));
const std::vector<Field> kDefineClassEx = Join({Count(2)}, Seq(3, {kDefineClassHead, kClassMiddle, kClassEx}));
const std::vector<Field> kDefineClassEx2 =
    Join({Count(2)}, Seq(3, {kDefineClassHead, kClassMiddle, kClassEx, kClassEx2}));

Shape ClassShape(const std::vector<Field>& fields) { return Shape{1, fields}; }

int GetClassNames(CallContext& c) {
  if (!CheckCaller(c, 1)) return 1;
  return Names(c, ClassShape(kClassNames));
}

template <const std::vector<Field>& Fields>
int GetFullClass(CallContext& c) {
  if (!CheckCaller(c, 1)) return 1;
  return One(c, ClassShape(Fields), c.Int(2));
}

template <const std::vector<Field>& Fields>
int DefineClass(CallContext& c) {
  if (!CheckCaller(c, 1)) return 1;
  return Define(c, ClassShape(Fields));
}

void ValidateClass(ObjectStore&, const StoredObject& o, std::vector<AdminFinding>& out) {
  const std::string key = std::to_string(o.Key), name = o.Text(10001);
  if (name.empty())
    out.push_back({AdminFinding::Error, 1, o.Key, msg::Text(msg::ClassNoName, {{"Key", key}})});
  else if (o.Text(10002).empty())
    out.push_back({AdminFinding::Warning, 1, o.Key, msg::Text(msg::ClassNoDisplayName, {{"Name", name}, {"Key", key}})});
}

// ---- Facts

const std::initializer_list<Field> kFactHead = {Key(0),         Attr(0, 20001), Attr(0, 20002), Attr(0, 20017),
                                                Attr(0, 20003), Attr(0, 20004), Attr(0, 20005)};
const std::initializer_list<Field> kFactAsync = {Attr(0, FactAsyncCalc)};
const std::initializer_list<Field> kFactMiddle = {Attr(0, 20006), Attr(0, 20035), Attr(0, 20036), Attr(0, 20007),
                                                  Attr(0, 20008), Attr(0, 20009), Attr(0, 20010), Attr(0, 20011),
                                                  Attr(0, 20012), Attr(0, 20013), Attr(0, 20014)};
const std::initializer_list<Field> kFactObjectType = {Attr(0, 20044)};
const std::initializer_list<Field> kFactTail = {
    Attr(0, 20015), Attr(0, 20016), Attr(0, 20018), Attr(0, 20019), Attr(0, 20020), Attr(0, 20021),
    Attr(0, 20022), Attr(0, 20023), Attr(0, 20024), Attr(0, 20025), Attr(0, 20026), Attr(0, 20027),
    Attr(0, 20030), Attr(0, 20037), LastUpdate(0),  ObsoleteDate(0), Attr(0, 20031), Attr(0, 20038)};
const std::initializer_list<Field> kFactEx = {Attr(0, 20039), LastModUser(0, 20040), LastModDate(0, 20041),
                                              Attr(0, 20042), Attr(0, 20043)};
const std::initializer_list<Field> kFactMasking = {Attr(0, 20045)};
// The define sends the text [20031] per fact and an obsolete flag where the read has the dates.
const std::initializer_list<Field> kDefineFactTail = {
    Attr(0, 20015), Attr(0, 20016), Attr(0, 20018), Attr(0, 20019), Attr(0, 20020), Attr(0, 20021),
    Attr(0, 20022), Attr(0, 20023), Attr(0, 20024), Attr(0, 20025), Attr(0, 20026), Attr(0, 20027),
    Attr(0, 20030), Attr(0, 20037), Attr(0, 20031), ObsoleteFlag(0), Attr(0, 20038)};

const std::vector<Field> kFullFact = Join({Count(4)}, Seq(5, {kFactHead, kFactMiddle, kFactTail}));
const std::vector<Field> kFullFactEx2 = Join({Fixed(6), Count(7)}, Seq(8, {kFactHead, kFactMiddle, kFactTail, kFactEx}));
const std::vector<Field> kFullFactEx3 =
    Join({Fixed(6), Count(7)}, Seq(8, {kFactHead, kFactAsync, kFactMiddle, kFactTail, kFactEx}));
const std::vector<Field> kFullFactEx4 =
    Join({Fixed(6), Count(7)}, Seq(8, {kFactHead, kFactAsync, kFactMiddle, kFactObjectType, kFactTail, kFactEx}));
const std::vector<Field> kFullFactEx5 = Join(
    {Fixed(6), Count(7)},
    Seq(8, {kFactHead, kFactAsync, kFactMiddle, kFactObjectType, kFactTail, kFactEx, kFactMasking}));
const std::vector<Field> kDefineFact = Join({Count(2)}, Seq(3, {kFactHead, kFactMiddle, kDefineFactTail}));
const std::vector<Field> kDefineFactEx3 = Join(
    {Count(2)}, Seq(3, {kFactHead, kFactMiddle, kFactObjectType, kDefineFactTail, kFactEx, kFactMasking}));

Shape FactShape(const std::vector<Field>& fields) { return Shape{2, fields}; }

// Reads one fact (No. 2 not 0) or every fact of the class in No. 3.
template <const std::vector<Field>& Fields>
int GetFullFact(CallContext& c) {
  if (!CheckCaller(c, 1)) return 1;
  const int32_t factKey = c.Int(2), classKey = c.Int(3);
  if (factKey != 0) return One(c, FactShape(Fields), factKey);
  if (!c.Objects.Exists(1, classKey))
    return c.Fail(msg::Text(msg::ObjectMissing, {{"Key", std::to_string(classKey)}, {"Number", "1"}}));
  return RowsWhere(c, FactShape(Fields), 20014, static_cast<int64_t>(classKey));
}

template <const std::vector<Field>& Fields>
int DefineFact(CallContext& c) {
  if (!CheckCaller(c, 1)) return 1;
  return Define(c, FactShape(Fields));
}

void ValidateFact(ObjectStore& store, const StoredObject& o, std::vector<AdminFinding>& out) {
  const std::string key = std::to_string(o.Key), name = o.Text(20001);
  const int32_t owner = o.Int(20014);
  if (name.empty()) {
    out.push_back({AdminFinding::Error, 2, o.Key, msg::Text(msg::FactNoName, {{"Key", key}})});
    return;
  }
  if (owner == NullInt || owner <= 0 || !store.Exists(1, owner))
    out.push_back({AdminFinding::Error, 2, o.Key,
                   msg::Text(msg::FactNoClass, {{"Name", name}, {"Key", key}, {"Number", std::to_string(owner)}})});
  else if (o.Text(20002).empty())
    out.push_back({AdminFinding::Warning, 2, o.Key, msg::Text(msg::FactNoDisplayName, {{"Name", name}, {"Key", key}})});
}

// ---- Fact states: rows named by (status, fact), locked through their status.

constexpr int32_t StatusClass = 64;
constexpr int32_t kFactStateIdentity[] = {290000, 290001};
const std::vector<Field> kFactStateNames = {Count(2), Attr(3, 290000), Attr(4, 290001), Attr(5, 290003),
                                            Attr(6, 290004)};
const std::vector<Field> kDefineFactState = {Count(2),        Attr(3, 290000), Attr(4, 290001),
                                             Attr(5, 290003), Attr(6, 290004), ObsoleteFlag(7)};

Shape FactStateShape(const std::vector<Field>& fields) {
  Shape s{29, fields, kFactStateIdentity};
  s.LockClass = StatusClass;
  s.LockAttr = 290000;
  s.ReplaceAttr = 290000;  // the complete set of rows of a status travels each time
  return s;
}

int GetFactStateNames(CallContext& c) {
  if (!CheckCaller(c, 1)) return 1;
  // The rows carry no obsolete state, so obsolete rows are not listed.
  std::vector<StoredObject> rows;
  for (StoredObject& o : c.Objects.LoadClass(29))
    if (!o.Obsolete()) rows.push_back(std::move(o));
  return Rows(c, FactStateShape(kFactStateNames), rows);
}

int DefineFactState(CallContext& c) {
  if (!CheckCaller(c, 1)) return 1;
  return Define(c, FactStateShape(kDefineFactState));
}

// The client finds a row by (status, fact), so an error names the row by the
// key it computes from them, not by the stored row's key. A fact made
// obsolete since is refused like a missing one.
int32_t FactStateErrorKey(int32_t status, int32_t fact) { return (status - 1) * 20000 + fact; }

void ValidateFactState(ObjectStore& store, const StoredObject& o, std::vector<AdminFinding>& out) {
  if (o.Obsolete()) return;
  const int32_t status = o.Int(290000), fact = o.Int(290001);
  const std::optional<StoredObject> def = store.Load(2, fact, false);
  if (!def || def->Obsolete())
    out.push_back({AdminFinding::Error, 29, FactStateErrorKey(status, fact),
                   msg::Text(msg::FactStateNoFact, {{"Key", std::to_string(status)},
                                                    {"Number", std::to_string(fact)}})});
}

void Register(HandlerRegistry& r) {
  r.Add("KVO_GetClassNames", GetClassNames);
  r.Add("KVO_GetFullClass", GetFullClass<kFullClass>);
  r.Add("KVO_GetFullClassEx", GetFullClass<kFullClassEx>);
  r.Add("KVO_GetFullClassEx2", GetFullClass<kFullClassEx2>);
  r.Add("KVO_DefineClass", DefineClass<kDefineClass>);
  r.Add("KVO_DefineClassEx", DefineClass<kDefineClassEx>);
  r.Add("KVO_DefineClassEx2", DefineClass<kDefineClassEx2>);
  r.Add("KVO_GetFullFact", GetFullFact<kFullFact>);
  r.Add("KVO_GetFullFctEx2", GetFullFact<kFullFactEx2>);
  r.Add("KVO_GetFullFctEx3", GetFullFact<kFullFactEx3>);
  r.Add("KVO_GetFullFctEx4", GetFullFact<kFullFactEx4>);
  r.Add("KVO_GetFullFctEx5", GetFullFact<kFullFactEx5>);
  r.Add("KVO_DefineFact", DefineFact<kDefineFact>);
  r.Add("KVO_DefineFactEx3", DefineFact<kDefineFactEx3>);
  r.Add("KVO_GetFactStateNames", GetFactStateNames);
  r.Add("KVO_DefineFactState", DefineFactState);

  r.AddValidator(1, ValidateClass);
  r.AddValidator(2, ValidateFact);
  r.AddValidator(29, ValidateFactState);

  // Attributes that hold keys of other objects.
  for (int32_t attr : {10008, 10009, 10010, 10011, 10012, 10013, 10014, 10015, 10016, 10031, 10038, 10039, 10050,
                       10051, 10052, 10053, 20011, 20012, 20039, 290001})
    r.AddReference(attr, 2);
  for (int32_t attr : {20010, 20014}) r.AddReference(attr, 1);
  r.AddReference(10023, 7);
  r.AddReference(20013, 7);
  r.AddReference(20009, 70);
  r.AddReference(290000, StatusClass);
  // Guided scripts: a node's script and a script's first node, a chain's node and the node it leads to.
  r.AddReference(290, 66);
  r.AddReference(346, 67);
  r.AddReference(301, 67);
  r.AddReference(300, 67);
}

// ---- Starter classes and facts

struct StarterClass {
  int32_t Key;
  const char* Name;
  const char* DisplayName;
  int32_t Usage;         // 1: fact-based
  int32_t CoreKeyLimit;  // keys up to this are the system's own
};

// The configuration classes and the fact-based classes the client reads.
const StarterClass kStarterClasses[] = {
    {1, "Class", "Class", 0, 1000},
    {2, "Fact", "Fact", 0, 5000},
    {3, "Configuration", "Configuration", 0, 100},
    {7, "Search", "Search", 0, 100},
    {8, "Parameter", "Parameter", 0, 100},
    {9, "Calendar", "Calendar", 0, 100},
    {10, "MergeDefinition", "Merge Definition", 0, 100},
    {21, "BusinessRule", "Business Rule", 0, 100},
    {22, "Validation", "Validation", 0, 100},
    {23, "Thesaurus", "Thesaurus", 0, 100},
    {24, "ImportExportMap", "Import/Export Map", 0, 100},
    {25, "Trigger", "Trigger", 0, 100},
    {26, "TriggerCondition", "Trigger Condition", 0, 100},
    {27, "TriggeredOperation", "Triggered Operation", 0, 100},
    {28, "ActionGroup", "Action Group", 0, 100},
    {29, "FactState", "Fact State", 0, 0},
    {30, "ExternalServices", "External Services", 0, 100},
    {31, "UserPrompt", "User Prompt", 0, 100},
    {50, "Message", "Message", 1, 44999},
    {51, "MessageParameter", "Message Parameter", 1, 1000},
    {56, "User", "User", 1, 100},
    {64, "Status", "Status", 1, 100},
    {65, "Escalation", "Escalation", 1, 100},
    {66, "Script", "Script", 1, 100},
    {67, "ScriptNode", "Script Node", 1, 100},
    {68, "NodeChain", "Node Chain", 1, 100},
    {69, "Image", "Image", 1, 100},
    {70, "Icon", "Icon", 1, 100},
    {71, "ServerMessage", "Server Message", 1, 39999},
    {149, "Notification", "Notification", 1, 100},
    {150, "NotificationMethod", "Notification Method", 1, 100},
    {122, "WorkflowActionType", "Action Type", 1, 0},
    {62, "WorkGroup", "Work Group", 1, 0},
    {153, "MenuItem", "Menu Item", 1, 100},
    {164, "ExpressionFunction", "Expression Function", 1, 100},
    {171, "AuditProfile", "Audit Profile", 1, 100},
    {174, "AuditSetting", "Audit Setting", 1, 100},
    {141, "Priority", "Priority", 1, 0},
    // What a campaign action type starts, and the templates of an action's documents.
    {120, "CaseType", "Case Type", 1, 0},
    {124, "CaseContactType", "Case-Contact Type", 1, 0},
    {125, "CaseActionType", "Case-Action Type", 1, 0},
    {126, "ContactActionType", "Contact-Action Type", 1, 0},
    {facts::DocumentTemplateClass, "DocumentTemplate", "Document Template", 1, 0},
};

struct StarterFact {
  int32_t Key;
  int32_t ClassKey;
  const char* Name;
  const char* DisplayName;
  int32_t TypeCode;  // 2 integer, 3 text, 4 memo, 9 date and time, 11 reference
  int32_t Length;
  int32_t RefClass = 0;  // the class a reference names
};

// The facts the client reads of the fact-based classes (message texts and
// keys, parameter names), and a name fact for each of the others.
const StarterFact kStarterFacts[] = {
    {905, 50, "MessageKey", "Message Key", 3, 40},
    {194, 50, "MessageText", "Message Text", 4, 2000},
    {195, 50, "MessageName", "Message Name", 3, 100},
    {201, 51, "ParameterName", "Parameter Name", 3, 80},
    {970, 71, "ServerMessageText", "Server Message Text", 4, 2000},
    {1056, 56, "UserName", "User Name", 3, 80},
    {1064, 64, "StatusName", "Status Name", 3, 80},
    {379, 64, "Name", "Name", 3, 40},
    {639, 64, "DisplayName", "Display Name", 3, 80},
    {375, 64, "Description", "Description", 3, 100},
    {373, 64, "ActionType", "Action Type", 11, 0, 122},
    {1051, 64, "Categories", "Categories", 3, 255},
    {1052, 64, "Version", "Version", 2, 0},
    {1049, 64, "LastModified", "Last Modified", 9, 0},
    {380, 64, "ObsoleteDate", "Obsolete Date", 9, 0},
    {1050, 64, "LastModifiedUser", "Last Modified User", 11, 0, 56},
    {680, 64, "StatusClass", "Class", 11, 0, 1},
    {381, 64, "StatusType", "Status Type", 2, 0},
    {1065, 65, "EscalationName", "Escalation Name", 3, 80},
    // Guided scripts (66), their nodes (67) and node chains (68); the name first.
    {348, 66, "ScriptName", "Script Name", 3, 40},
    {344, 66, "ScriptDescription", "Script Description", 3, 255},
    {350, 66, "ScriptSecurityGroup", "Script Security Group", 11, 4, 54},
    {349, 66, "ScriptObsoleteDate", "Script Obsolete Date", 9, 8},
    {1057, 66, "ScriptLastModified", "Script Last Modified", 9, 8},
    {1058, 66, "ScriptLastModUser", "Script Last Modified User", 11, 4, 56},
    {1059, 66, "ScriptCategories", "Script Categories", 3, 255},
    {1060, 66, "ScriptVersion", "Script Version", 3, 40},
    {346, 66, "InitialNode", "Initial Node", 11, 4, 67},
    {342, 66, "AllowCancel", "Allow Cancel", 2, 4},
    {341, 66, "AllowBackup", "Allow Backup", 2, 4},
    {343, 66, "AllowChangeFocus", "Allow Change Focus", 2, 4},
    {286, 67, "NodeName", "Node Name", 3, 40},
    {281, 67, "NodeDescription", "Node Description", 3, 255},
    {287, 67, "NodeObsoleteDate", "Node Obsolete Date", 9, 8},
    {1061, 67, "NodeLastModified", "Node Last Modified", 9, 8},
    {1062, 67, "NodeLastModUser", "Node Last Modified User", 11, 4, 56},
    {290, 67, "NodeScript", "Node Script", 11, 4, 66},
    {282, 67, "GotoField", "Goto Field", 11, 4, 2},
    {283, 67, "InfoFilename", "Information Filename", 3, 255},
    {284, 67, "InfoType", "Information Type", 2, 4},
    {292, 67, "Verbatim", "Verbatim", 4, 4000},
    {299, 68, "ChainName", "Node Chain Name", 3, 40},
    {295, 68, "ChainDescription", "Node Chain Description", 3, 255},
    {302, 68, "ChainObsoleteDate", "Node Chain Obsolete Date", 9, 8},
    {301, 68, "OwnerNode", "Owner Node", 11, 4, 67},
    {294, 68, "DefaultChain", "Default", 2, 4},
    {293, 68, "AutoChain", "Auto", 2, 4},
    {296, 68, "CompareFact", "Compare Fact", 11, 4, 2},
    {297, 68, "EqualTo", "Equal To", 3, 255},
    {300, 68, "NextNode", "Next Node", 11, 4, 67},
    {228, 69, "ImageName", "Image Name", 3, 40},
    {221, 70, "IconName", "Icon Name", 3, 40},
    {560, 149, "NotificationName", "Notification Name", 3, 40},
    {658, 153, "MenuItemName", "Menu Item Name", 3, 80},
    {803, 164, "FunctionName", "Function Name", 3, 80},
    {facts::AuditProfileNameFact, 171, "AuditProfileName", "Audit Profile Name", 3, 80},
    {569, 150, "NotificationMethodName", "Notification Method Name", 3, 40},
    {68, 122, "ActionTypeName", "Action Type Name", 3, 40},
    {478, 62, "WorkGroupName", "Work Group Name", 3, 40},
    {48523, 120, "CaseTypeName", "Case Type Name", 3, 40},
    {48524, 124, "CaseContactTypeName", "Case-Contact Type Name", 3, 40},
    {48525, 125, "CaseActionTypeName", "Case-Action Type Name", 3, 40},
    {48526, 126, "ContactActionTypeName", "Contact-Action Type Name", 3, 40},
    {48527, facts::DocumentTemplateClass, "DocumentTemplateName", "Document Template Name", 3, 80},
    {240001, 24, "MapName", "Map Name", 3, 40},
    // Audit profiles (171), their groups (172) and audited facts (173).
    {1225, 171, "ProfileName", "Name", 3, 80},
    {1226, 171, "ProfileDisplayName", "Display Name", 3, 80},
    {1227, 171, "ProfileDescription", "Description", 3, 255},
    {1228, 171, "ProfileCategories", "Categories", 3, 255},
    {1229, 171, "ProfileVersion", "Version", 3, 40},
    {1230, 171, "ProfileSecurityGroup", "Security Group", 11, 0, 54},
    {1231, 171, "ProfileLastModUser", "Last Modified User", 11, 0, 56},
    {1233, 171, "ProfileObsoleteDate", "Obsolete Date", 9, 0},
    {1234, 171, "ProfileLastModified", "Last Modified", 9, 0},
    {1237, 172, "GroupName", "Name", 3, 80},
    {1238, 172, "GroupDisplayName", "Display Name", 3, 80},
    {1239, 172, "GroupDescription", "Description", 3, 255},
    {1240, 172, "GroupCategories", "Categories", 3, 255},
    {1241, 172, "GroupVersion", "Version", 3, 40},
    {1242, 172, "GroupContext", "Context", 3, 255},
    {1243, 172, "GroupSecurityGroup", "Security Group", 11, 0, 54},
    {1244, 172, "GroupLastModUser", "Last Modified User", 11, 0, 56},
    {1245, 172, "GroupClass", "Class", 11, 0, 1},
    {1246, 172, "GroupCreate", "Create", 2, 0},
    {1247, 172, "GroupRetrieve", "Retrieve", 2, 0},
    {1248, 172, "GroupUpdate", "Update", 2, 0},
    {1249, 172, "GroupObsolete", "Obsolete", 2, 0},
    {1250, 172, "GroupAuditSecurityGroup", "Audit Security Group", 11, 0, 54},
    {1251, 172, "GroupParentFact", "Parent Fact", 11, 0, 2},
    {1253, 172, "GroupObsoleteDate", "Obsolete Date", 9, 0},
    {1254, 172, "GroupLastModified", "Last Modified", 9, 0},
    {1318, 172, "GroupEligibilityFact", "Eligibility Fact", 11, 0, 2},
    {1257, 173, "AuditedFactName", "Name", 3, 80},
    {1258, 173, "AuditedFactDisplayName", "Display Name", 3, 80},
    {1260, 173, "AuditedFactCategories", "Categories", 3, 255},
    {1261, 173, "AuditedFactVersion", "Version", 3, 40},
    {1262, 173, "AuditedFactContext", "Context", 3, 255},
    {1263, 173, "AuditedFactSecurityGroup", "Security Group", 11, 0, 54},
    {1264, 173, "AuditedFactLastModUser", "Last Mod User", 11, 0, 56},
    {1265, 173, "AuditedFactFact", "Fact", 11, 0, 2},
    {1266, 173, "AuditedFactRetrieve", "Retrieve", 2, 0},
    {1267, 173, "AuditedFactUpdate", "Update", 2, 0},
    {1268, 173, "AuditedFactDetail", "Detail", 2, 0},
    {1270, 173, "AuditedFactLastUpdate", "Last Update", 9, 0},
    {1271, 173, "AuditedFactObsoleteDate", "Obsolete Date", 9, 0},
    {1272, 173, "AuditedFactLastModified", "Last Modified", 9, 0},
    // Escalation records (65): a chain of them is one policy; 208 is the name.
    {208, 65, "EscalationRecordName", "Name", 3, 40},
    {205, 65, "EscalationDescription", "Description", 3, 255},
    {206, 65, "EscalationPeriod", "Period", 10, 0},
    {209, 65, "EscalationNext", "Next Escalation", 11, 0, 65},
    {211, 65, "EscalationObsoleteDate", "Obsolete Date", 9, 0},
    {212, 65, "EscalationHead", "Policy Head", 2, 0},
    {213, 65, "EscalationPriority", "New Priority", 11, 0, 141},
    {214, 65, "EscalationWorkGroup", "Reassign To", 11, 0, 62},
    {215, 65, "EscalationRepeat", "Repeat", 2, 0},
    {216, 65, "EscalationHeadState", "Head State", 2, 0},
    {597, 65, "AssignedToNotification", "Assigned To Notification", 11, 0, 149},
    {598, 65, "AssignedByNotification", "Assigned By Notification", 11, 0, 149},
    {599, 65, "ManagerNotification", "Manager Notification", 11, 0, 149},
    {619, 65, "EscalationDisplayName", "Display Name", 3, 40},
    {1053, 65, "EscalationLastModified", "Last Modified", 9, 0},
    {1054, 65, "EscalationLastModUser", "Last Modified User", 11, 0, 56},
    {1141, 141, "PriorityName", "Priority Name", 3, 40},
    {1142, 141, "PriorityObsoleteDate", "Obsolete Date", 9, 0},
};

// The facts that hold a class's description (10016), obsolete date (10010),
// security group (10011), categories (10052), last-modified date (10051) and
// last-modified user (10050), beside its name.
struct ClassFactAttr {
  int32_t ClassKey, Attr, Fact;
};
const ClassFactAttr kClassFactAttrs[] = {
    {66, 10016, 344}, {66, 10010, 349}, {66, 10011, 350}, {66, 10052, 1059}, {66, 10050, 1058},
    {67, 10016, 281}, {67, 10010, 287}, {67, 10050, 1062}, {68, 10016, 295}, {68, 10010, 302},
    {64, 10016, 375}, {64, 10010, 380}, {64, 10051, 1049}, {64, 10050, 1050},
    {65, 10016, 205}, {65, 10010, 211}, {65, 10015, 619}, {65, 10009, 1053}, {65, 10050, 1054},
    {141, 10010, 1142},
};

int32_t NameFactOf(int32_t classKey) {
  switch (classKey) {
    case 50: return 195;
    case 51: return 201;
    case 71: return 970;
    case 64: return 379;  // 1064 stays for the rows that name it
    case 65: return 208;  // 1065 stays for the seeded views that show it
    default:
      for (const StarterFact& f : kStarterFacts)
        if (f.ClassKey == classKey) return f.Key;
      return 0;
  }
}

// Two statuses, each with the states of two facts while an object is in it.
void SeedFactStates(ObjectStore& store, double stamp) {
  constexpr int32_t OldNameFact = 1064, NameFact = 379, DisplayFact = 639;
  for (const auto& [key, name] : {std::pair<int32_t, const char*>{1, "Open"}, {2, "Closed"}})
    store.Save({StatusClass, key,
                {{OldNameFact, std::string(name)}, {NameFact, std::string(name)}, {DisplayFact, std::string(name)}},
                {},
                false},
               stamp);
  const struct {
    int32_t Key, Status, Fact, ValueState, EditState;
  } rows[] = {{1, 1, 1056, 3, 2}, {2, 1, 1064, 2, 2}, {3, 2, 1056, 4, 1}, {4, 2, 1064, 1, 1}};
  for (const auto& r : rows)
    store.Save({29, r.Key,
                {{290000, int64_t{r.Status}}, {290001, int64_t{r.Fact}}, {290003, int64_t{r.ValueState}},
                 {290004, int64_t{r.EditState}}},
                {}, false},
               stamp);
}

// The facts of the notifications (class 149) beyond their name, and the
// class attributes that name the system facts a client's list reads; the
// obsolete date of the security groups (class 54) they are restricted to.
void SeedNotificationFacts(ObjectStore& store, double stamp) {
  using namespace facts;
  constexpr int32_t NotifyClass = 149, SecurityGroupClass = 54, MethodClass = 150, UserClass = 56;
  const struct {
    int32_t Key;
    const char* Name;
    const char* DisplayName;
    int32_t Type, Length, RefClass;
  } facts[] = {
      {651, "NotificationDisplayName", "Display Name", TypeText, 40, 0},
      {564, "NotificationDescription", "Description", TypeText, 100, 0},
      {563, "NotificationSecurityGroup", "Security Group", TypeReference, 0, SecurityGroupClass},
      {565, "NotificationMethod", "Notification Method", TypeReference, 0, MethodClass},
      {566, "NotificationSendTo", "Send To", TypeInteger, 0, 0},
      {1328, "NotificationPopup", "Show Pop-Up Message", TypeInteger, 0, 0},
      {567, "NotificationSubject", "Subject Text", TypeText, 100, 0},
      {568, "NotificationBody", "Body Text", TypeMemo, 2000, 0},
      {562, "NotificationObsoleteDate", "Obsolete Date", TypeDateTime, 0, 0},
      {1149, "NotificationLastModified", "Last Modified", TypeDateTime, 0, 0},
      {1150, "NotificationLastModUser", "Last Modified User", TypeReference, 0, UserClass},
  };
  for (const auto& f : facts) {
    ObjectChange c{2, f.Key, {}, {}, false};
    c.Values = {{20001, std::string(f.Name)}, {20002, std::string(f.DisplayName)}, {20003, int64_t{f.Type}},
                {20004, int64_t{0}},          {20005, int64_t{1}},                 {20007, int64_t{f.Length}},
                {20014, int64_t{NotifyClass}}, {20015, int64_t{3}}};
    if (f.RefClass) c.Values[20010] = int64_t{f.RefClass};
    store.Save(c, stamp);
  }
  // Security groups can be retired: the workflow seed names this fact their obsolete date.
  {
    ObjectChange c{2, 636, {}, {}, false};
    c.Values = {{20001, std::string("SecurityGroupObsoleteDate")}, {20002, std::string("Obsolete Date")},
                {20003, int64_t{TypeDateTime}}, {20004, int64_t{0}}, {20005, int64_t{1}}, {20007, int64_t{0}},
                {20014, int64_t{SecurityGroupClass}}, {20015, int64_t{3}}};
    store.Save(c, stamp);
  }
  // Display name, description, last modified, obsolete date, security group, last modified user.
  store.Save({1,
              NotifyClass,
              {{10015, int64_t{651}}, {10016, int64_t{564}}, {10009, int64_t{1149}}, {10010, int64_t{562}},
               {10011, int64_t{563}}, {10050, int64_t{1150}}},
              {},
              std::nullopt},
             stamp);
}

// The facts of the action types (class 122) beyond their name, and the class
// attributes that name their system facts. The document template's fact is
// found by its name, which must stay "Document_Template".
void SeedActionTypeFacts(ObjectStore& store, double stamp) {
  using namespace facts;
  constexpr int32_t ActionTypeClass = 122;
  const struct {
    int32_t Key;
    const char* Name;
    int32_t Type, RefClass;
  } kFacts[] = {
      {602, "ActionTypeDisplayName", TypeText, 0},   {63, "ActionTypeDescription", TypeText, 0},
      {72, "ActionTypeSecurityGroup", TypeReference, 54}, {58, "ActionTypeDefaultUser", TypeReference, 56},
      {59, "ActionTypeDefaultWorkGroup", TypeReference, 62}, {61, "ActionTypeDuration", TypeDuration, 0},
      {54, "ActionTypeClassification", TypeReference, 142}, {65, "ActionTypeIcon", TypeReference, 70},
      {67, "ActionTypeLayout", TypeReference, 158},  {62, "ActionTypeMergeDefinition", TypeReference, 10},
      {60, "ActionTypeCalendar", TypeReference, 9},  {64, "ActionTypeEscalation", TypeReference, 65},
      {74, "ActionTypeTabLayout", TypeReference, 158}, {76, "ActionTypeGroupOnly", TypeInteger, 0},
      {71, "ActionTypeRetrievable", TypeInteger, 0}, {69, "ActionTypeFlags", TypeInteger, 0},
      {49, "CampaignActionType", TypeReference, 122}, {51, "CampaignCaseType", TypeReference, 120},
      {52, "CampaignCaseActionType", TypeReference, 125}, {53, "CampaignCaseContactType", TypeReference, 124},
      {56, "CampaignContactActionType", TypeReference, 126}, {594, "NotifyOnAssign", TypeReference, 149},
      {595, "NotifyOnUnblock", TypeReference, 149}, {596, "NotifyOnCompletion", TypeReference, 149},
      {1085, "ActionTypeLastModified", TypeDateTime, 0}, {70, "ActionTypeObsoleteDate", TypeDateTime, 0},
      {1086, "ActionTypeLastModUser", TypeReference, 56}, {50, "ActionTypeCampaignOnly", TypeInteger, 0},
      {856, "ActionTypeContactTabLayout", TypeReference, 158},
      {1356, "Document_Template", TypeReference, DocumentTemplateClass},
  };
  for (const auto& f : kFacts) {
    ObjectChange c{2, f.Key, {}, {}, false};
    c.Values = {{20001, std::string(f.Name)}, {20002, std::string(f.Name)}, {20003, int64_t{f.Type}},
                {20004, int64_t{0}},          {20005, int64_t{1}},          {20007, int64_t{f.Type == TypeText ? 100 : 0}},
                {20014, int64_t{ActionTypeClass}}, {20015, int64_t{3}}};
    if (f.RefClass) c.Values[20010] = int64_t{f.RefClass};
    store.Save(c, stamp);
  }
  // Display name, description, last modified, obsolete date, security group, last modified user.
  store.Save({1,
              ActionTypeClass,
              {{10015, int64_t{602}}, {10016, int64_t{63}}, {10009, int64_t{1085}}, {10010, int64_t{70}},
               {10011, int64_t{72}}, {10050, int64_t{1086}}},
              {},
              std::nullopt},
             stamp);
}

void Seed(Store& db, const InitSettings&) {
  ObjectStore store(db);
  const double stamp = NowAsDateTime();
  for (const StarterClass& k : kStarterClasses) {
    ObjectChange c{1, k.Key, {}, {}, false};
    c.Values = {{10001, std::string(k.Name)}, {10002, std::string(k.DisplayName)},
                {10017, int64_t{k.Usage}},     {10022, int64_t{k.CoreKeyLimit}},
                {10003, int64_t{0}},           {10040, int64_t{0}}};
    if (int32_t nameFact = NameFactOf(k.Key)) c.Values[10014] = int64_t{nameFact};
    for (const ClassFactAttr& a : kClassFactAttrs)
      if (a.ClassKey == k.Key) c.Values[a.Attr] = int64_t{a.Fact};
    store.Save(c, stamp);
  }
  for (const StarterFact& f : kStarterFacts) {
    ObjectChange c{2, f.Key, {}, {}, false};
    c.Values = {{20001, std::string(f.Name)}, {20002, std::string(f.DisplayName)}, {20003, int64_t{f.TypeCode}},
                {20004, int64_t{0}},          {20005, int64_t{1}},                 {20007, int64_t{f.Length}},
                {20014, int64_t{f.ClassKey}}, {20015, int64_t{3}}};
    if (f.RefClass > 0) c.Values[20010] = int64_t{f.RefClass};
    store.Save(c, stamp);
  }
  SeedFactStates(store, stamp);
  SeedNotificationFacts(store, stamp);
  SeedActionTypeFacts(store, stamp);
}

}  // namespace

// A database made before the starter classes named their last-modified-user
// fact (class attribute 10050) keeps the user a client sends back (the one it
// read) as the saver; the start gives such a class its fact: the starter one,
// or the class's reference to users whose system code says it is that fact.
size_t MendLastModUserFacts(Store& db) {
  constexpr int32_t LastModUserAttr = 10050, FactSystemCode = 20033, LastModUserCode = 259, UserClass = 56;
  std::vector<std::pair<int32_t, int32_t>> wanted;  // (class, fact)
  for (const ClassFactAttr& a : kClassFactAttrs)
    if (a.Attr == LastModUserAttr) wanted.emplace_back(a.ClassKey, a.Fact);
  // Seeded with the notification, action type and user classes.
  wanted.insert(wanted.end(), {{149, 1150}, {122, 1086}, {UserClass, 1018}});
  size_t mended = 0;
  InTransaction(db, [&] {
    ObjectStore store(db);
    for (const StoredObject& f : store.LoadWhere(facts::ClassOfFacts, FactSystemCode, int64_t{LastModUserCode}))
      wanted.emplace_back(f.Int(facts::FactOwnerClass), f.Key);
    const double stamp = NowAsDateTime();
    for (const auto& [classKey, factKey] : wanted) {
      const std::optional<StoredObject> cls = store.Load(facts::ClassOfClasses, classKey, false);
      if (!cls || (cls->Int(LastModUserAttr) > 0 && cls->Int(LastModUserAttr) != NullInt)) continue;
      const facts::FactInfo fact = facts::Fact(store, factKey);
      if (!fact.Known || fact.OwnerClass != classKey || fact.Type != facts::TypeReference || fact.RefClass != UserClass)
        continue;
      store.Save({facts::ClassOfClasses, classKey, {{LastModUserAttr, int64_t{factKey}}}, {}, std::nullopt}, stamp);
      ++mended;
    }
  });
  return mended;
}

std::vector<int32_t> StarterFactKeys() {
  std::vector<int32_t> keys;
  for (const StarterFact& f : kStarterFacts) keys.push_back(f.Key);
  return keys;
}

const ServerFamily ClassHandlers{"Classes", Register, nullptr, Seed};

}  // namespace corvex
