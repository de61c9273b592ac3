#include "src/shared/appforms/QvaPromptDefinition.h"

#include <type_traits>

namespace {

bool IsBlank(QChar c) {
  return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\f') ||
         c == QLatin1Char('\r');
}

bool IsFieldEnd(QChar c) { return c == QLatin1Char(',') || c == QLatin1Char(';'); }

QString EscapedText(const QString& text) {
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    // A leading blank would be skipped by the reader; an escaped one is kept.
    if (c == QLatin1Char('\\') || IsFieldEnd(c) || (i == 0 && IsBlank(c))) out += QLatin1Char('\\');
    out += c;
  }
  return out;
}

}  // namespace

void TPromptDefinitionReader::SkipBlanks() {
  while (!AtEnd() && IsBlank(FText.at(FPos))) ++FPos;
}

bool TPromptDefinitionReader::AfterField() {
  if (AtEnd() || !IsFieldEnd(FText.at(FPos))) return false;
  if (FText.at(FPos) == QLatin1Char(','))
    ++FPos;
  else
    FRecordClosed = true;
  return true;
}

bool TPromptDefinitionReader::ReadInteger(int& value) {
  SkipBlanks();
  const qsizetype start = FPos;
  while (!AtEnd() && !IsFieldEnd(FText.at(FPos)) && !IsBlank(FText.at(FPos))) ++FPos;
  const QString token = FText.mid(start, FPos - start);
  SkipBlanks();
  if (!AfterField()) return false;
  if (token.isEmpty()) {
    value = 0;
    return true;
  }
  bool ok = false;
  value = token.toInt(&ok, 10);
  return ok;
}

bool TPromptDefinitionReader::ReadText(QString& value) {
  SkipBlanks();
  value.clear();
  while (!AtEnd() && !IsFieldEnd(FText.at(FPos))) {
    if (FText.at(FPos) == QLatin1Char('\\') && FPos + 1 < FText.size()) ++FPos;
    value += FText.at(FPos++);
  }
  return AfterField();
}

bool TPromptDefinitionReader::ReadRecordEnd() {
  if (AtEnd() || FText.at(FPos) != QLatin1Char(';')) return false;
  ++FPos;
  return true;
}

bool TPromptDefinitionReader::ReadRecord(TPromptRecord& record) {
  record = TPromptRecord();
  FRecordClosed = false;
  // The fields in their order; a ";" closes the record early.
  const auto field = [this](auto& target) {
    if (FRecordClosed) return true;
    if constexpr (std::is_same_v<std::decay_t<decltype(target)>, QString>)
      return ReadText(target);
    else
      return ReadInteger(target);
  };
  return field(record.Key) && field(record.EntryText) && field(record.Width) && field(record.DefaultValue) &&
         field(record.DataType) && field(record.Mandatory) && field(record.DecimalPlaces) &&
         field(record.HelpContext) && ReadRecordEnd();
}

QString PromptDefinitionRecord(const TPromptRecord& r) {
  // Joined piece by piece: an escaped text may hold "%1" and the like.
  const QChar comma = QLatin1Char(',');
  return QString::number(r.Key) + comma + EscapedText(r.EntryText) + comma + QString::number(r.Width) + comma +
         EscapedText(r.DefaultValue) + comma + QString::number(r.DataType) + comma + QString::number(r.Mandatory) +
         comma + QString::number(r.DecimalPlaces) + comma + QString::number(r.HelpContext) + QLatin1Char(';');
}
