// The dialling rule and the command texts the fax manager gets.
#include <gtest/gtest.h>

#include "fax/fax_commands.h"

namespace {

TEST(DiallingRule, LocalWithinTheHomeAreaCodeLongDistanceOtherwise) {
  struct Case {
    std::int64_t own, fax;
    const char* dialled;
  };
  const Case cases[] = {
      {5551234567, 5557654321, "7654321"},       // home area code: the local number
      {5551234567, 4167654321, "14167654321"},   // another area code: 1 and the whole number
      {5551234567, 0, "10"},                     // no fax number: its first digits differ
      {5551234567, 55512, "12"},                 // shorter than ten digits: what there is
      {5551234567, 55576543219, "7654321"},      // longer: digits 4 to 10 only
      {5551234567, 15557654321, "115557654321"},
      {0, 5557654321, "15557654321"},            // no own number: every call is long distance
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.own) + " -> " + std::to_string(c.fax));
    EXPECT_EQ(DiallingNumber(c.own, c.fax), c.dialled);
  }
}

TEST(FaxCommands, ValuesLoseTrailingBlanksAndCanEndNoQuotedArgument) {
  EXPECT_EQ(RecipientCommand("14167654321", "Ann Lee   ", "Acme  "),
            R"(recipient("14167654321",,,"Ann Lee","Acme",,,))");
  EXPECT_EQ(SetCoverPageCommand(R"(C:\WINFAX\COVER.CVP )"), R"(setcoverpage("C:\WINFAX\COVER.CVP"))");
  EXPECT_EQ(AttachCommand(R"(a"),delete("x)"), R"(attach("a'),delete('x"))");
  EXPECT_EQ(FillCoverPageCommand("Dear \"Ann\",\nnew prices\r\n  "), "fillcoverpage(\"Dear 'Ann',\nnew prices\r\n\")");
  EXPECT_EQ(ResolutionCommand(true), R"(resolution("HIGH"))");
  EXPECT_EQ(ResolutionCommand(false), R"(resolution("LOW"))");
  EXPECT_EQ(ShowSendScreenCommand(), R"(showsendscreen("1"))");
}

}  // namespace
