// The notice naming whom a fax run did not send to: one recipient a line, a
// name that would break its line kept on it, a long list cut with a count.
#include <gtest/gtest.h>

#include "fax/unsent_notice.h"

namespace {

FaxQueueEntry Entry(const char* company, const char* contact) {
  FaxQueueEntry entry;
  entry.Company = company;
  entry.Contact = contact;
  return entry;
}

TEST(UnsentNotice, EachRecipientOnALineOfItsOwn) {
  EXPECT_EQ(UnsentRecipient(Entry("Acme", "Ann Lee"), "7654321"), "Acme, Ann Lee: 7654321");
  EXPECT_EQ(UnsentRecipient(Entry("Acme", ""), ""), "Acme: no fax number");
  EXPECT_EQ(UnsentRecipient(Entry("Say\nBolt Works", "Bo\tChen"), "1"), "Say Bolt Works, Bo Chen: 1");
}

TEST(UnsentNotice, ALongListNamesTwentyAndCountsTheRest) {
  std::vector<std::string> many;
  for (int i = 1; i <= 23; ++i) many.push_back("R" + std::to_string(i));
  const std::string text = UnsentNoticeText(UnsentReason::RecipientsRefused, many);
  EXPECT_NE(text.find("\nR20\nand 3 more"), std::string::npos) << text;
  EXPECT_EQ(text.find("R21"), std::string::npos);
}

}  // namespace
