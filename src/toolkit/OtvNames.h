#pragma once
// OTV function names: an identifier followed by an optional type sigil that
// gives the function's result type ("Total#" a Double, "Rows@[]" an array of
// Blobs). The name also stands in the first code line of the function's
// definition ("Total#(a, b) = { a + b }", "#" comment lines may come first);
// these plain functions keep name, result type and definition in step.
#include <QString>

// The type code of a name without one.
constexpr int OtvNoType = 255;

// True for exactly the 18 sigils ("&", "#[]", "${}", ...).
bool OtvIsValidSigil(const QString& sigil);
// The type code of a sigil; OtvNoType for any other text.
int OtvTypeFromSigil(const QString& sigil);
// The sigil of a type code; a code without one gives a text of one NUL character.
QString OtvSigilFromType(int typeCode);
// The display name of a type code ("Double", "StringArray", ...); empty without a sigil.
QString OtvTypeDisplayName(int typeCode);
// Whether a name may be given to a function (the empty name may).
bool OtvNameCheck(const QString& name);
// The name without its one- or three-character sigil.
QString OtvStripSigil(const QString& name);
// The type code of a name: -1 for an empty name; a name without a sigil gets "#" (Double).
int OtvTypeOfName(QString& name);
// The name with the sigil of typeCode in place of its own; empty for an empty name.
QString OtvNameWithType(int typeCode, const QString& name);
// The default definition of a function named name: "name() = {  }".
QString OtvDefaultDefinition(const QString& name);
// The name in the first code line of a definition (the text before its "("), empty without one.
QString OtvDefinitionName(const QString& definition);
// The definition with newName in place of the name in its first code line, its
// lines ended by CR LF. An empty definition becomes the default definition; a
// definition whose first code line does not hold its name stays as it is.
QString OtvRenameDefinition(const QString& newName, const QString& definition);
