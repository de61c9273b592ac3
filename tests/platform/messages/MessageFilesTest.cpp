#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/messages/MessageFiles.h"

using namespace msgfiles;

TEST(MessageSource, ParsesMessagesAndParameters) {
  const QByteArray src =
      "# comment\n[messages]\n41280\tUnexpected.{Details}\tA cause\tAn action\n"
      "40715\tOK\t\t\n[parameters]\n99\tDetails\n139\tNewLine\n";
  MessageSource s;
  QString error;
  ASSERT_TRUE(ParseMessageSource(src, s, error)) << error.toStdString();
  ASSERT_EQ(s.Messages.size(), 2);
  EXPECT_EQ(s.Messages[0].Number, 41280);
  EXPECT_EQ(s.Messages[0].Cause, "A cause");
  ASSERT_EQ(s.Params.size(), 2);

  // Text, cause and action land on their string ids; empty causes are left out.
  const QMap<int, QString> table = MessageStringTable(s);
  EXPECT_EQ(table.value(1280), "Unexpected.{Details}");
  EXPECT_EQ(table.value(6280), "A cause");
  EXPECT_EQ(table.value(11280), "An action");
  EXPECT_FALSE(table.contains(5715));
  EXPECT_EQ(ParamStringTable(s).value(139), "NewLine");
}

TEST(MessageSource, RejectsMalformedInput) {
  const struct {
    const char* Src;
    const char* Why;
  } cases[] = {
      {"[texts]\n", "unknown section"},
      {"40001\tx\ty\tz\n", "outside a section"},
      {"[messages]\n40001\tonly two\n", "number, text, cause"},
      {"[messages]\n39999\tx\t\t\n", "not a client message"},
      {"[messages]\nabc\tx\t\t\n", "not a client message"},
      {"[messages]\n40001\tx\t\t\n40001\ty\t\t\n", "twice"},
      {"[messages]\n40001\t\t\t\n", "no text"},
      {"[parameters]\n-1\tX\n", "bad parameter id"},
      {"[parameters]\n5\tX\n5\tY\n", "twice"},
  };
  for (const auto& c : cases) {
    MessageSource s;
    QString error;
    EXPECT_FALSE(ParseMessageSource(c.Src, s, error)) << c.Src;
    EXPECT_TRUE(error.contains(QLatin1String(c.Why))) << c.Src << " -> " << error.toStdString();
    EXPECT_TRUE(error.startsWith("line ")) << error.toStdString();
  }
}

TEST(MessageSource, EscapesRoundTrip) {
  const QString text = QStringLiteral("a\tb\r\nc\\n");
  EXPECT_EQ(EscapeField(text), "a\\tb\\nc\\\\n");
  EXPECT_EQ(UnescapeField(EscapeField(text)), text);
  QMap<int, QString> table{{1, text}, {2, QStringLiteral("plain")}};
  QMap<int, QString> back;
  QString error;
  ASSERT_TRUE(ParseStringTable(FormatStringTable(table, "t"), back, error));
  EXPECT_EQ(back, table);
  EXPECT_FALSE(ParseStringTable("12 no tab\n", back, error));
}

// The shipped source: every placeholder names a parameter, so building any of
// these messages with its parameters cannot fail on a typing error.
TEST(MessageSource, ShippedCatalogueIsConsistent) {
  MessageSource s;
  QString error;
  ASSERT_TRUE(ReadMessageSource(LOOMSTEAD_MESSAGES_SOURCE, s, error)) << error.toStdString();
  QSet<QString> names;
  for (const ParamEntry& p : s.Params) names.insert(p.Name);
  const QRegularExpression placeholder(QStringLiteral("\\{([^}]*)\\}"));
  for (const MessageEntry& m : s.Messages) {
    for (const QString& text : {m.Text, m.Cause, m.Action}) {
      EXPECT_EQ(text.count('{'), text.count('}')) << m.Number;
      for (const auto& match : placeholder.globalMatch(text))
        EXPECT_TRUE(names.contains(match.captured(1))) << m.Number << ": " << match.captured(1).toStdString();
    }
  }
  // The messages the foundation itself shows.
  QSet<int> numbers;
  for (const MessageEntry& m : s.Messages) numbers.insert(m.Number);
  for (int n : {40865, 41000, 41280, 41281, 41283, 41321, 40978, 41309, 41446, 41461, 41465, 41701, 41702})
    EXPECT_TRUE(numbers.contains(n)) << n;
}

TEST(StringLibrary, LoadsBuiltFileAndReportsDamage) {
  // The build put the generated tables beside the test program.
  const QString path = FindMessageFile(QStringLiteral("cx_errmsg.txt"));
  ASSERT_FALSE(path.isEmpty());
  TStringLibrary lib;
  QString error, text;
  ASSERT_TRUE(lib.Load(path, error)) << error.toStdString();
  EXPECT_TRUE(lib.LoadString(TextId(41280), text));
  EXPECT_TRUE(lib.LoadString(CauseId(41280), text));
  EXPECT_FALSE(lib.LoadString(3999, text));

  QTemporaryDir dir;
  QFile bad(dir.filePath("cx_errmsg.txt"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("1\tfine\nnot a line\n");
  bad.close();
  EXPECT_FALSE(lib.Load(bad.fileName(), error));
  EXPECT_TRUE(error.contains("line 2"));
  EXPECT_EQ(lib.Count(), 0);
}

TEST(StringLibrary, OverrideFolderIsSearchedAlone) {
  QTemporaryDir dir;
  qputenv("LOOMSTEAD_MESSAGES_DIR", dir.path().toLocal8Bit());
  EXPECT_EQ(SearchFolders(), QStringList{dir.path()});
  EXPECT_TRUE(FindMessageFile(QStringLiteral("cx_errmsg.txt")).isEmpty());
  qunsetenv("LOOMSTEAD_MESSAGES_DIR");
}
