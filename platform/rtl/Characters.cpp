#include "platform/rtl/Characters.h"

namespace rtl {

namespace {
bool PairAt(QStringView text, qsizetype i) {
  return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
}
}  // namespace

qsizetype CharacterCount(QStringView text) {
  qsizetype count = 0;
  for (qsizetype i = 0; i < text.size(); ++i, ++count)
    if (PairAt(text, i)) ++i;
  return count;
}

QString LeftCharacters(const QString& text, qsizetype count) {
  qsizetype i = 0;
  for (qsizetype n = 0; n < count && i < text.size(); ++n) i += PairAt(text, i) ? 2 : 1;
  return text.left(i);
}

}  // namespace rtl
