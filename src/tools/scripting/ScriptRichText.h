#pragma once
// A node's verbatim text is stored as rich text. The tool shows and edits it
// as plain text: the reader drops the formatting, the writer makes the
// smallest rich text that reads back as the same plain text.
#include <QString>

namespace scriptrtf {
// The plain text of stored rich text; text that is not rich text comes back unchanged.
QString ToPlain(const QString& stored);
// Rich text of plain text: "\", "{", "}" escaped, non-ASCII as Unicode escapes, lines as paragraphs.
QString FromPlain(const QString& plain);
}  // namespace scriptrtf
