// Every message the program shows by its number has words in the message file
// the build puts beside the program: a number missing there would show an
// empty question or one reduced to its number.
#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include "platform/messages/MessageFiles.h"

namespace {

// The calls that show or read a message by its number (MessageText also finds GetMessageText and
// LoadMessageText).
const QString kCalls = QStringLiteral("(?:qvMessageDlg|MessageText|FormatMessage|LoadResourceString)");

// The client message numbers the program's sources pass to those calls, as literals or as named constants.
QSet<int> MessageNumbersInSources(const QString& root) {
  const QRegularExpression literal(kCalls + QStringLiteral("\\(\\s*(4\\d{4})\\b"));
  const QRegularExpression named(kCalls + QStringLiteral("\\(\\s*([A-Za-z_]\\w*)\\s*[,)]"));
  const QRegularExpression constant(QStringLiteral("\\b([A-Za-z_]\\w*)\\s*=\\s*(4\\d{4})\\s*[;,]"));
  QSet<int> numbers;
  QDirIterator files(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    QFile file(files.next());
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QString text = QString::fromUtf8(file.readAll());
    for (const auto& m : literal.globalMatch(text)) numbers.insert(m.captured(1).toInt());
    QSet<QString> names;
    for (const auto& m : named.globalMatch(text)) names.insert(m.captured(1));
    for (const auto& m : constant.globalMatch(text))
      if (names.contains(m.captured(1))) numbers.insert(m.captured(2).toInt());
  }
  return numbers;
}

TEST(MessageKeys, EveryMessageTheProgramShowsByNumberHasWordsInTheInstalledMessageFile) {
  const QSet<int> numbers = MessageNumbersInSources(QStringLiteral(LOOMSTEAD_SOURCE_DIR "/src"));
  // The scan sees the questions: the tool bar's Undo asks by a named number.
  ASSERT_TRUE(numbers.contains(41255));
  ASSERT_TRUE(numbers.contains(41768));

  const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/cx_errmsg.txt");
  msgfiles::TStringLibrary library;
  QString error;
  ASSERT_TRUE(library.Load(path, error)) << path.toStdString() << ": " << error.toStdString();
  QStringList missing;
  for (int number : numbers) {
    QString words;
    if (!library.LoadString(msgfiles::TextId(number), words) || words.trimmed().isEmpty())
      missing << QString::number(number);
  }
  missing.sort();
  EXPECT_TRUE(missing.isEmpty()) << "without words in " << path.toStdString() << ": "
                                 << missing.join(QStringLiteral(", ")).toStdString();
}

}  // namespace
