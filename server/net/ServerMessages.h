#pragma once
// The server's error and validation texts. Each begins with its message key
// ("<RJ-n>  "), which the client reads to find the message's help; the texts
// themselves, and the help the server gives, come from the message catalogue
// (platform/messages/catalogue.tsv, compiled in).
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace corvex::msg {

constexpr int NotLoggedIn = 40042;            // {UserId} {SessionId}

constexpr int ObjectLocked = 43001;           // {Key} {Number} {Name}
constexpr int ObjectNotLocked = 43002;        // {Key} {Number}
constexpr int ObjectMissing = 43003;          // {Key} {Number}
constexpr int NoAdminTrans = 43004;
constexpr int AdminTransOpen = 43005;
constexpr int NoGlobalTrans = 43006;
constexpr int NotPermitted = 43007;           // {Text}
constexpr int NotCallersSession = 43008;      // {SessionId}
constexpr int NotCallersOperator = 43009;     // {UserId}
constexpr int BadRows = 43010;                // {RequestName} {Text}
constexpr int CommitWarnings = 43011;         // {Count}
constexpr int CommitErrors = 43012;           // {Count}
constexpr int KeysExhausted = 43013;          // {Number}
constexpr int AdminNotEnded = 43014;
constexpr int BadKey = 43015;                 // {Key} {Number}
constexpr int ClassNoName = 43020;            // {Key}
constexpr int ClassNoDisplayName = 43021;     // {Name} {Key}
constexpr int FactNoName = 43022;             // {Key}
constexpr int FactNoClass = 43023;            // {Name} {Key} {Number}
constexpr int FactNoDisplayName = 43024;      // {Name} {Key}
constexpr int FactStateNoFact = 43025;        // {Key} {Number}

constexpr int NotFactBased = 43100;           // {Number}
constexpr int FactNotOfClass = 43101;         // {Key} {Number}
constexpr int BadFactValue = 43102;           // {Key} {Text}
constexpr int UnknownMode = 43103;            // {Number} {RequestName}
constexpr int NoTransaction = 43104;
constexpr int NotSubset = 43105;              // {Key}
constexpr int ChangedMeanwhile = 43106;       // {Key} {Number}
constexpr int SearchParamMissing = 43107;     // {Key} {Number}
constexpr int SearchOperator = 43108;         // {Number}
constexpr int BadHandle = 43109;              // {Key}
constexpr int HandleClass = 43110;            // {Key} {Number}
constexpr int RefKeyNotFound = 43111;         // {Number} {Key} {Text}
constexpr int PathRefused = 43112;            // {FileName}
constexpr int FileFailed = 43113;             // {FileName} {Text}
constexpr int MapClassMissing = 43114;        // {Key}
constexpr int ImportRowFailed = 43115;        // {Number} {Text}
constexpr int ChangedUnderOtherRoot = 43116;  // {Name}
constexpr int NamesUnstored = 43117;          // {Name} {OtherName}: named, naming
constexpr int NamesTakenBack = 43118;         // {Name} {OtherName}: taken back, naming
constexpr int HeldBySeveralRoots = 43119;     // {Name}
constexpr int PasswordNotSearched = 43130;    // {Key}
constexpr int SearchTooLarge = 43131;         // {Number} {Count} {Key}

constexpr int ActionHierPairInvalid = 43200;  // {Key} {Number}: parent, action
constexpr int ConfigItemUnknown = 43201;      // {Key}
constexpr int ValidationRowMissing = 43202;   // {Key} {Number}: validation, row
constexpr int RowOperationUnknown = 43203;    // {Number}

constexpr int NoSecurityProfile = 43300;       // {Name}
constexpr int MessageNotFound = 43301;         // {Key}
constexpr int UnknownSaveType = 43302;         // {Number}
constexpr int TraceLineCount = 43303;
constexpr int UnknownTraceKind = 43304;        // {Number}
constexpr int TraceNotPermitted = 43305;       // {SessionId}
constexpr int NotStorageTable = 43306;         // {Name}
constexpr int NoSuchColumn = 43307;            // {Name} {Text}
constexpr int InternalError = 43308;           // {Text}

constexpr int RowLimitReached = 41159;         // a search's rows were cut at its row limit

using Params = std::initializer_list<std::pair<std::string_view, std::string>>;

// A message of the catalogue: its text (placeholders unfilled), cause and action.
struct CatalogueEntry {
  std::string Text, Cause, Action;
};
// By number, or by its key ("RJ-41321"); null when the catalogue has none.
const CatalogueEntry* Find(int number);
const CatalogueEntry* FindByKey(std::string_view key);

// The text of a message with its key in front: "<RJ-43001>  The object ...".
std::string Text(int number, Params params = {});
// The catalogue text of a server message, placeholders unfilled (empty when unknown).
std::string_view Template(int number);
// Every message the server words itself, for comparison with the catalogue.
std::span<const int> All();

}  // namespace corvex::msg
