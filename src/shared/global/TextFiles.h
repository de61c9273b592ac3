#pragma once
// Text files that people write and read in their own editors.
#include <QString>

// The text of a file: UTF-8 or UTF-16 (little or big end first) when it
// starts with that byte-order mark, UTF-16 without the mark where its NULs
// say so (one in every other byte), UTF-8 when it reads as UTF-8 throughout,
// else the client's code page. False, with the reason in `error`, when the
// file cannot be read, holds a byte the code page has no character for, a
// NUL character, or stops reading as what its mark says (its line is named);
// `text` is then left as it was.
bool ReadTextFile(const QString& fileName, QString& text, QString& error);
