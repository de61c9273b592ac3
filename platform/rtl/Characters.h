#pragma once
// Lengths of texts in whole characters as users see them (grapheme
// clusters): a flag of two regional indicators, a letter with its combining
// accents, a family of emoji joined by zero-width joiners each count one,
// and a text is never cut inside one.
#include <QString>
#include <QStringView>

namespace rtl {

// The characters of a text.
qsizetype CharacterCount(QStringView text);
// The first `count` whole characters of a text.
QString LeftCharacters(const QString& text, qsizetype count);
// The position `count` whole characters before `end` (0 at the most).
qsizetype CharactersBefore(QStringView text, qsizetype end, qsizetype count);

}  // namespace rtl
