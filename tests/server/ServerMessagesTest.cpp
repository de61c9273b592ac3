// The server words its errors with the catalogue's texts, key in front.
#include <gtest/gtest.h>

#include <QMap>

#include "platform/messages/MessageFiles.h"
#include "server/net/ServerMessages.h"

namespace {

TEST(ServerMessagesTest, EveryServerTextStandsInTheCatalogue) {
  msgfiles::MessageSource source;
  QString error;
  ASSERT_TRUE(msgfiles::ReadMessageSource(QStringLiteral(LOOMSTEAD_MESSAGES_SOURCE), source, error))
      << error.toStdString();
  QMap<int, QString> texts;
  for (const msgfiles::MessageEntry& m : source.Messages) texts.insert(m.Number, m.Text);
  for (int number : corvex::msg::All()) {
    std::string_view t = corvex::msg::Template(number);
    ASSERT_TRUE(texts.contains(number)) << number;
    EXPECT_EQ(texts.value(number).toStdString(), std::string(t)) << number;
  }
}

TEST(ServerMessagesTest, HelpForEveryCatalogueMessageByNumberAndKey) {
  msgfiles::MessageSource source;
  QString error;
  ASSERT_TRUE(msgfiles::ReadMessageSource(QStringLiteral(LOOMSTEAD_MESSAGES_SOURCE), source, error));
  for (const msgfiles::MessageEntry& m : source.Messages) {
    const corvex::msg::CatalogueEntry* e = corvex::msg::Find(m.Number);
    ASSERT_TRUE(e) << m.Number;
    EXPECT_EQ(e->Text, m.Text.toStdString());
    EXPECT_EQ(e->Cause, m.Cause.toStdString());
    EXPECT_EQ(e->Action, m.Action.toStdString());
    EXPECT_EQ(corvex::msg::FindByKey("RJ-" + std::to_string(m.Number)), e);
  }
  EXPECT_FALSE(corvex::msg::Find(1001));
  EXPECT_FALSE(corvex::msg::FindByKey("41321"));
}

TEST(ServerMessagesTest, EveryServerTextBeginsWithItsKey) {
  for (int number : corvex::msg::All())
    EXPECT_EQ(corvex::msg::Text(number).rfind("<RJ-" + std::to_string(number) + ">  ", 0), 0u) << number;
}

TEST(ServerMessagesTest, KeyInFrontAndPlaceholdersFilled) {
  using namespace corvex::msg;
  EXPECT_EQ(Text(NotLoggedIn, {{"UserId", "7"}, {"SessionId", "1001"}}),
            "<RJ-40042>  User 7 at session 1001 is not logged in");
  // A placeholder without a value stays as written.
  EXPECT_EQ(Text(ObjectLocked, {{"Key", "5"}}), "<RJ-43001>  The object 5 of class {Number} is locked by {Name}.");
}

}  // namespace
