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
      {5551234567, 0, ""},                       // no fax number: nothing to dial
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
  EXPECT_EQ(FillCoverPageCommand("Dear \"Ann\",\r\nnew\tprices\r\rsoon\n  "),
            "fillcoverpage(\"Dear 'Ann',\nnew prices\n\nsoon\n\")");
  EXPECT_EQ(ResolutionCommand(true), R"(resolution("HIGH"))");
  EXPECT_EQ(ResolutionCommand(false), R"(resolution("LOW"))");
  EXPECT_EQ(ShowSendScreenCommand(), R"(showsendscreen("1"))");
}

// Typed values that would break a line of the fax manager's protocols, or of
// HylaFAX's behind it: every control character reaches it as a blank.
TEST(FaxCommands, NoControlCharacterReachesAOneLineValue) {
  struct Case {
    const char* typed;
    const char* sent;
  };
  const Case cases[] = {
      {"Acme\nJKILL 5", "Acme JKILL 5"},
      {"Acme\r\nJKILL 5\r\n", "Acme  JKILL 5"},
      {"Ann\rLee", "Ann Lee"},
      {"Ann\tLee\x1b[2J", "Ann Lee [2J"},
      {"\x01\x7f\x1f", ""},
      {"Caf\xc3\xa9 M\xc3\xbcller", "Caf\xc3\xa9 M\xc3\xbcller"},   // letters beyond ASCII stay
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(CommandValue(c.typed), c.sent);
    EXPECT_EQ(RecipientCommand(c.typed, c.typed, c.typed),
              "recipient(\"" + std::string(c.sent) + "\",,,\"" + c.sent + "\",\"" + c.sent + "\",,,)");
    EXPECT_EQ(SetCoverPageCommand(c.typed), "setcoverpage(\"" + std::string(c.sent) + "\")");
    EXPECT_EQ(AttachCommand(c.typed), "attach(\"" + std::string(c.sent) + "\")");
  }
}

}  // namespace
