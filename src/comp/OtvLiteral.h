#pragma once
// A text put into a generated expression-language script as a string
// literal, so that no character of it is read as code.
#include <QString>

namespace otv {

// The text as a single-quoted literal as the script tokenizer reads it (a
// backslash before a quote or a backslash); false for a text a literal
// cannot hold (a line break or another control character).
bool QuotedName(const QString& name, QString& literal);

}  // namespace otv
