// OTV function names, type sigils and the definition's first code line, as tables.
#include <gtest/gtest.h>

#include "src/toolkit/OtvNames.h"

namespace {

TEST(OtvNames, SigilTableRoundTrips) {
  const int codes[] = {0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 16, 17, 18, 19, 20, 21};
  for (int code : codes) {
    const QString sigil = OtvSigilFromType(code);
    EXPECT_TRUE(OtvIsValidSigil(sigil)) << code;
    EXPECT_EQ(OtvTypeFromSigil(sigil), code);
  }
  EXPECT_EQ(OtvSigilFromType(12), QStringLiteral("@[]"));
  EXPECT_EQ(OtvTypeDisplayName(11), QStringLiteral("DateTimeArray"));
  for (int code : {6, 7, 14, 15, 22, -1}) {
    EXPECT_EQ(OtvSigilFromType(code), QString(QChar(0))) << code;
    EXPECT_TRUE(OtvTypeDisplayName(code).isEmpty()) << code;
  }
  for (const char* text : {"", "[]", "#[", "$$", "&{", "a", "#[] "}) {
    EXPECT_FALSE(OtvIsValidSigil(QString::fromLatin1(text))) << text;
    EXPECT_EQ(OtvTypeFromSigil(QString::fromLatin1(text)), OtvNoType) << text;
  }
}

TEST(OtvNames, NameRule) {
  const QString id64(64, u'a');
  const struct {
    QString Name;
    bool Valid;
  } cases[] = {
      {QStringLiteral("Total#"), true},    {QStringLiteral("_x"), true},       {QStringLiteral("a.b:c"), true},
      {QStringLiteral("Rate~{}"), true},   {QString(), true},                  {QStringLiteral("x9?"), true},
      {QStringLiteral("1a"), false},       {QStringLiteral("a b"), false},     {QStringLiteral("a$$"), false},
      {QStringLiteral("a$["), false},      {QStringLiteral("Total[]"), false}, {QStringLiteral("x#y"), false},
      {QStringLiteral("#"), false},        {QStringLiteral(".a"), false},      {QStringLiteral("a# "), false},
      {id64 + QStringLiteral("@[]"), true}, {id64 + QStringLiteral("#"), true}, {id64, true},
      {id64 + QStringLiteral("a"), false}, {id64 + QStringLiteral("a#"), false},
      {id64 + QStringLiteral("ab@[]"), false},
  };
  for (const auto& c : cases) EXPECT_EQ(OtvNameCheck(c.Name), c.Valid) << c.Name.toStdString();
}

TEST(OtvNames, SigilsOfNames) {
  const struct {
    const char* Name;
    int Type;
    const char* After;
    const char* Stripped;
  } cases[] = {
      {"Total", 1, "Total#", "Total"},      {"Rows@[]", 12, "Rows@[]", "Rows"}, {"Sum@", 4, "Sum@", "Sum"},
      {"Map${}", 18, "Map${}", "Map"},      {"x?", 5, "x?", "x"},               {"", -1, "", ""},
  };
  for (const auto& c : cases) {
    QString name = QString::fromLatin1(c.Name);
    EXPECT_EQ(OtvStripSigil(name), QString::fromLatin1(c.Stripped)) << c.Name;
    EXPECT_EQ(OtvTypeOfName(name), c.Type) << c.Name;
    EXPECT_EQ(name, QString::fromLatin1(c.After)) << c.Name;
  }
  EXPECT_EQ(OtvNameWithType(18, QStringLiteral("Total#")), QStringLiteral("Total${}"));
  EXPECT_EQ(OtvNameWithType(10, QStringLiteral("Total#")), QStringLiteral("Total$[]"));
  EXPECT_EQ(OtvNameWithType(1, QStringLiteral("Rows@[]")), QStringLiteral("Rows#"));
  EXPECT_EQ(OtvNameWithType(2, QStringLiteral("Plain")), QStringLiteral("Plain$"));
  EXPECT_EQ(OtvNameWithType(2, QString()), QString());
}

TEST(OtvNames, DefinitionNameAndRename) {
  const QString commented = QStringLiteral("# adds two numbers\r\n\r\n  Total#(a, b) = { a + b }\r\n");
  EXPECT_EQ(OtvDefinitionName(commented), QStringLiteral("Total#"));
  EXPECT_EQ(OtvRenameDefinition(QStringLiteral("Sum#"), commented),
            QStringLiteral("# adds two numbers\r\n\r\nSum#(a, b) = { a + b }\r\n"));
  const struct {
    const char* NewName;
    const char* Definition;
    const char* Result;
  } cases[] = {
      // Empty: the default definition.
      {"F#", "", "F#() = {  }"},
      {"F#", " \n", "F#() = {  }"},
      // Unix line ends come back as CR LF; the body is untouched.
      {"B$", "A$(x) = {\n  x\n}", "B$(x) = {\r\n  x\r\n}\r\n"},
      // The name's first occurrence in the line is replaced.
      {"Ab#", "A#(A#) = { 1 }", "Ab#(A#) = { 1 }\r\n"},
      // Without a "(" there is no name to replace: the text is the user's and stays.
      {"New#", "just text", "just text"},
      {"New#", "# only a comment\r\n", "# only a comment\r\n"},
      {"New#", "(x) = { x }", "(x) = { x }"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(OtvRenameDefinition(QString::fromLatin1(c.NewName), QString::fromLatin1(c.Definition)),
              QString::fromLatin1(c.Result))
        << c.Definition;
  EXPECT_EQ(OtvDefinitionName(QStringLiteral("# c\n  Rows@[] (a) = {}")), QStringLiteral("Rows@[]"));
  EXPECT_EQ(OtvDefinitionName(QStringLiteral("no paren")), QString());
  EXPECT_EQ(OtvDefinitionName(QString()), QString());
}

}  // namespace
