#pragma once
// The prompt-definition text: the user prompts one data-entry dialog asks
// for, as records of eight fields separated by "," and each ended by ";":
//
//   key, entry text, width, default value, data type, mandatory, decimal places, help context;
//
// Integers are read as tokens without blanks. A text runs to the next "," or
// ";" that is not escaped: a backslash takes the next character literally
// (one at the very end of the text stays a backslash). Blanks (space, tab,
// line feed, form feed, carriage return) before a field are skipped, and
// after an integer. A ";" before the eighth field leaves the remaining
// fields empty or 0. Nothing, blanks included, may follow the last ";".
#include <QString>

// One record; data types are the codes of the prompt data-type list
// (1 Integer, 2 Double, 3 String, 4 DateTime, 5 Binary, 6 Password).
struct TPromptRecord {
  int Key = 0;
  QString EntryText;
  int Width = 0;
  QString DefaultValue;
  int DataType = 0;
  int Mandatory = 0;  // 0 optional, any other value mandatory
  int DecimalPlaces = 0;
  int HelpContext = 0;
};

// Reads the records of a definition one at a time.
class TPromptDefinitionReader {
 public:
  explicit TPromptDefinitionReader(const QString& definition) : FText(definition) {}

  // No character is left to read.
  bool AtEnd() const { return FPos >= FText.size(); }
  // Reads the next record; false when it is malformed (the definition is
  // then invalid and nothing further should be read).
  bool ReadRecord(TPromptRecord& record);

 private:
  void SkipBlanks();
  // Each answers false when the definition is invalid there. A ";" after the
  // field is left for the end of the record (FRecordClosed).
  bool ReadInteger(int& value);
  bool ReadText(QString& value);
  bool AfterField();
  bool ReadRecordEnd();

  QString FText;
  qsizetype FPos = 0;
  bool FRecordClosed = false;  // the last field ended with ";"
};

// The record as a writer puts it into a definition. Texts are escaped, so
// that any entry text or default value reads back unchanged.
QString PromptDefinitionRecord(const TPromptRecord& record);
