#pragma once
// Lengths of texts in whole characters: a character outside the basic plane
// (an emoji, a rare letter) is two UTF-16 units but one character, and a
// text is never cut between the two.
#include <QString>
#include <QStringView>

namespace rtl {

// The characters of a text; a surrogate pair counts one.
qsizetype CharacterCount(QStringView text);
// The first `count` whole characters of a text.
QString LeftCharacters(const QString& text, qsizetype count);

}  // namespace rtl
