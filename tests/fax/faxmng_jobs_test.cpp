// The fax manager's pure parts: gathering a job from what a send pokes, the
// sendfax arguments for each recipient, reading sendfax's answer, the outbox
// and finding the report's printed pages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/faxmng/job_gathering.h"
#include "tools/faxmng/outbox.h"
#include "tools/faxmng/printed_pages.h"
#include "tools/faxmng/sendfax_arguments.h"

namespace {

using Args = std::vector<std::string>;
using namespace std::string_literals;
namespace fs = std::filesystem;

// What the fax run pokes for a send with every option and two recipients.
TEST(FaxmngGathering, TheCommandsOfASendMakeOneJob) {
  JobGathering gathering;
  // begin() hands back a send that was left open, so the first call on a fresh gathering has
  // nothing to return and tests false.
  EXPECT_FALSE(gathering.begin());
  // The mix of upper and lower case is deliberate: RESOLUTION("high") here and resolution("HIGH")
  // in a later test must both set highResolution. The cover text holds a line break and
  // parentheses, and one company holds a comma inside its quotes, so none of these may end a value
  // or a field.
  for (const char* command : {
           "setcoverpage(\"C:\\WINFAX\\COVER.CVP\")",
           "fillcoverpage(\"Dear customer,\nour (new) prices\")",
           "attach(\"prices.pdf\")",
           "RESOLUTION(\"high\")",
           "showsendscreen(\"1\")",
           "recipient(\"7654321\",,,\"Ann Lee\",\"Smith, Jones & Co\",,,)",
           "recipient(\"14161234567\",,,\"\",\"\",,,)",
       })
    gathering.take(command);
  // finish() hands the job over and leaves the gathering empty, which the second call at the end
  // of this test relies on.
  const FaxJob job = gathering.finish();
  EXPECT_EQ(job.coverPage, "C:\\WINFAX\\COVER.CVP");
  EXPECT_EQ(job.coverText, "Dear customer,\nour (new) prices");
  EXPECT_EQ(job.attachments, Args{"prices.pdf"});
  EXPECT_TRUE(job.highResolution);
  EXPECT_TRUE(job.showSendScreen);
  // This is an ASSERT because the lines below index both recipients.
  ASSERT_EQ(job.recipients.size(), 2u);
  EXPECT_EQ(job.recipients[0].number, "7654321");
  EXPECT_EQ(job.recipients[0].contact, "Ann Lee");
  EXPECT_EQ(job.recipients[0].company, "Smith, Jones & Co");
  EXPECT_EQ(job.recipients[1].number, "14161234567");
  EXPECT_EQ(job.recipients[1].contact, "");
  EXPECT_TRUE(job.notUnderstood.empty());
  // The next send starts empty.
  EXPECT_TRUE(gathering.finish().recipients.empty());
}

TEST(FaxmngGathering, AOneValueCommandTakesQuotesInsideItsValue) {
  JobGathering gathering;
  // The value runs from the quote after the opening parenthesis to the last quote before the
  // closing one. Here the text ends in "(1)"", so stopping at the first quote or the first closing
  // parenthesis would cut it short.
  gathering.take("fillcoverpage(\"Dear \"Ann\", see \"(1)\"\")");
  EXPECT_EQ(gathering.finish().coverText, "Dear \"Ann\", see \"(1)\"");
}

TEST(FaxmngGathering, WhatIsNotUnderstoodIsKeptAsSentAndChangesNothing) {
  for (const char* command : {
           "recipient(\"555\",,,\"Ann \"AL\" Lee\",\"Acme\",,,)",   // a quote inside a field
           "recipient(\"555\"",
           "resolution(\"MEDIUM\")",
           "attach(prices.pdf)",
           "showsendscreen(\"yes\")",
           "dial(\"555\")",
           "",
       }) {
    SCOPED_TRACE(command);
    // Each command gets a gathering of its own, so a change made by one cannot hide behind
    // another.
    JobGathering gathering;
    gathering.take(command);
    const FaxJob job = gathering.finish();
    // The list must hold exactly one entry with the command unchanged. This goes for the empty
    // command too: it leaves one empty string, not an empty list.
    EXPECT_EQ(job.notUnderstood, Args{command});
    EXPECT_TRUE(job.recipients.empty());
    EXPECT_TRUE(job.attachments.empty());
    EXPECT_FALSE(job.highResolution);
    EXPECT_FALSE(job.showSendScreen);
  }
}

TEST(FaxmngGathering, ASendNeverMadeActiveIsHandedBackWhenANewOneBegins) {
  JobGathering gathering;
  gathering.take("resolution(\"HIGH\")");
  EXPECT_FALSE(gathering.begin()) << "nothing to lose without recipients";
  gathering.take("recipient(\"7654321\",,,\"Ann Lee\",\"Acme\",,,)");
  // begin() does two things here: it returns the open send, which now has a recipient, and it
  // starts an empty one, as the finish() below shows.
  auto open = gathering.begin();
  ASSERT_TRUE(open);
  EXPECT_EQ(open->recipients.size(), 1u);
  EXPECT_TRUE(gathering.finish().recipients.empty());
}

FaxJob jobWith(std::string cover, std::string text, Args attachments, bool high) {
  FaxJob job;
  job.coverPage = std::move(cover);
  job.coverText = std::move(text);
  job.attachments = std::move(attachments);
  job.highResolution = high;
  // The same path as `page` in the test below, where it has to appear straight after "--".
  job.pages = {"/o/job-0001/report-1.pdf"};
  return job;
}

TEST(FaxmngSendfaxArguments, OneCallPerRecipientWithItsCoverPageDetails) {
  struct Case {
    const char* what;
    FaxJob job;
    FaxRecipient to;
    std::string host;
    Args expected;
  };
  const std::string page = "/o/job-0001/report-1.pdf";
  // The expected order is: -h only if a host is given, -m for high or -l for low resolution, -C
  // and -c for whichever of template and text is set, or -n when both are empty, then -x for a
  // company and -d for the destination. The printed page and then the attachments follow "--", so
  // an attachment named "-rf" is taken as a file and not as an option.
  const Case cases[] = {
      {"every option", jobWith("/srv/cover.ps", "Dear customer,\nnew prices", {"/srv/prices.pdf"}, true),
       {"7654321", "Ann Lee", "Acme"}, "fax.example:4559",
       {"-h", "fax.example:4559", "-m", "-C", "/srv/cover.ps", "-c", "Dear customer,\nnew prices", "-x", "Acme",
        "-d", "Ann Lee@7654321", "--", page, "/srv/prices.pdf"}},
      {"no cover page: none is sent", jobWith("", "", {}, false), {"14161234567", "", ""}, "",
       {"-l", "-n", "-d", "14161234567", "--", page}},
      {"a cover text alone goes on the default cover page", jobWith("", "Hello", {}, false),
       {"7654321", "Bo Chen", ""}, "", {"-l", "-c", "Hello", "-d", "Bo Chen@7654321", "--", page}},
      {"a template without text", jobWith("/srv/cover.ps", "", {}, true), {"7654321", "", "Acme"}, "",
       {"-m", "-C", "/srv/cover.ps", "-x", "Acme", "-d", "7654321", "--", page}},
      // Leading dashes, quotes, spaces and shell words are values, each one argument.
      {"awkward values",
       jobWith("-C my cover.ps", "-n \"it's\" $(id) `x`", {"-rf", "a b.pdf"}, false),
       {"+1 (416) 555-1234", "-Ann 'AL' O'Neil", "-x Say \"Hi\"; rm -rf ~"}, "",
       {"-l", "-C", "-C my cover.ps", "-c", "-n \"it's\" $(id) `x`", "-x", "-x Say \"Hi\"; rm -rf ~", "-d",
        "-Ann 'AL' O'Neil@+1 (416) 555-1234", "--", page, "-rf", "a b.pdf"}},
      // sendfax ends the name at the first "@" and the number at the first "#".
      {"@ and # in the contact", jobWith("", "", {}, false), {"7654321", "ann@acme.example #2", ""}, "",
       {"-l", "-n", "-d", "ann acme.example  2@7654321", "--", page}},
      {"a contact that is only @", jobWith("", "", {}, false), {"7654321", "@", ""}, "",
       {"-l", "-n", "-d", "7654321", "--", page}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SendfaxArguments(c.job, c.to, c.host), c.expected);
  }
}

TEST(FaxmngSendfaxArguments, OnlyADialStringCanBeSent) {
  struct Case {
    const char* number;
    const char* reason;
  };
  // An empty reason means the number can be sent. Spaces, dots, dashes, parentheses and a leading
  // plus are accepted around digits, but "--" is refused although a dash is accepted elsewhere: it
  // has no digit to dial.
  for (const Case& c : {
           Case{"7654321", ""},
           Case{"+1 (416) 555-1234", ""},
           Case{"1.416.555.1234", ""},
           Case{"", "no number to dial"},
           Case{"--", "not a fax number: --"},
           Case{"555#12", "not a fax number: 555#12"},   // a subaddress is not ours to give
           Case{"ann@5551234", "not a fax number: ann@5551234"},
           Case{"555-CALL", "not a fax number: 555-CALL"},
       }) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(UnsendableReason({c.number, "Ann", "Acme"}), c.reason);
  }
}

TEST(FaxmngSendfaxArguments, TheJobIdIsReadFromSendfaxsAnswer) {
  EXPECT_EQ(SendfaxJobId("request id is 17 (group id 17) for host localhost (2 files)\n"), "17");
  // The group id differs from the job id here, so reading the wrong one would give 4020. The line
  // before the answer must be skipped as well.
  EXPECT_EQ(SendfaxJobId("converting...\nrequest id is 4021 (group id 4020) for host fax (1 file)"), "4021");
  EXPECT_EQ(SendfaxJobId(""), "");
  // With the id missing, the result is empty; the 1 of the group id must not be taken in its
  // place.
  EXPECT_EQ(SendfaxJobId("request id is  (group id 1)"), "");
}

TEST(FaxmngSendfaxArguments, TheLoggedCommandLineReadsBackAsTheArguments) {
  // A quote inside a word closes the quoting, adds an escaped quote and opens it again, so it's
  // becomes 'it'\''s'. The empty argument is written as '' because it would otherwise vanish from
  // the line.
  EXPECT_EQ(CommandLineText("sendfax", {"-d", "Ann Lee@7654321", "--", "/o/a.pdf", "it's", ""}),
            "sendfax -d 'Ann Lee@7654321' -- /o/a.pdf 'it'\\''s' ''");
}

class InTempFolder : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so it needs a writable string, and that string then holds
    // the real folder name.
    std::string pattern = (fs::temp_directory_path() / "zentil-faxmng-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    // With an error code, remove_all reports a failure there instead of throwing out of the
    // teardown.
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  std::string path(const std::string& name) const { return (folder_ / name).string(); }
  static void write(const std::string& file, const std::string& content) {
    fs::create_directories(fs::path(file).parent_path());
    // The temporary stream closes at the end of the statement, so the content is on disk before
    // the next line of a test reads it. An existing file is replaced, not appended to.
    std::ofstream(file, std::ios::binary) << content;
  }
  static std::string read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  fs::path folder_;
};

using FaxmngPrintedPages = InTempFolder;

TEST_F(FaxmngPrintedPages, OnlyFilesPrintedSinceTheSendBeganAndWrittenToTheirEnd) {
  const std::string printed = path("printed/winFax");
  write(printed + "/job-0001.pdf", "%PDF-1.4 old\n%%EOF\n");
  // What is already in the folder counts as old from this point, so job-0001.pdf has to be written
  // before it and job-0002.pdf after it.
  PrintedPages pages(printed);
  EXPECT_TRUE(pages.newPages({}).empty());
  // There is no %%EOF at the end, which is how a page still being written is told from a finished
  // one.
  write(printed + "/job-0002.pdf", "%PDF-1.4 half writ");
  EXPECT_TRUE(pages.newPages({}).empty()) << "a page still being written holds the job back";
  write(printed + "/job-0002.pdf", "%PDF-1.4 whole\n%%EOF\n");
  write(printed + "/notes.txt", "not a page");
  EXPECT_EQ(pages.newPages({}), Args{printed + "/job-0002.pdf"});
  EXPECT_TRUE(pages.newPages({printed + "/job-0002.pdf"}).empty()) << "taken by an earlier job";
  EXPECT_TRUE(PrintedPages(path("missing")).newPages({}).empty());
}

using FaxmngOutbox = InTempFolder;

TEST_F(FaxmngOutbox, AJobFolderHoldsItsPagesAndArgumentsUntilEveryRecipientIsSent) {
  const std::string outbox = path("outbox");
  OutboxJob first, second;
  ASSERT_EQ(first.make(outbox), "");
  // The first job's folder already exists, so the second takes the next number, 0002.
  ASSERT_EQ(second.make(outbox), "");
  EXPECT_EQ(first.folder(), outbox + "/job-0001");
  EXPECT_EQ(second.number(), "0002");

  write(path("printed/winFax/job-0007.pdf"), "%PDF-1.4\n%%EOF\n");
  std::vector<std::string> copies;
  ASSERT_EQ(first.copyPages({path("printed/winFax/job-0007.pdf")}, copies), "");
  // Copies are named by their place in the job, not after the printed file: job-0007.pdf becomes
  // report-1.pdf.
  EXPECT_EQ(copies, Args{fs::absolute(outbox + "/job-0001/report-1.pdf").string()});
  EXPECT_EQ(read(copies[0]), "%PDF-1.4\n%%EOF\n");
  EXPECT_NE(first.copyPages({path("gone.pdf")}, copies), "");

  ASSERT_EQ(first.writeArguments(1, {"-d", "Ann Lee@7654321", ""}), "");
  // Each argument ends with a NUL, so the empty last one shows as a second NUL in a row. The s
  // suffix keeps the literal from ending at its first NUL. `xargs -0` can read the file back as
  // the same arguments.
  EXPECT_EQ(read(outbox + "/job-0001/recipient-1.args"), "-d\0Ann Lee@7654321\0\0"s);
  ASSERT_EQ(first.writeArguments(2, {"-n"}), "");
  ASSERT_EQ(first.writeKept(2, {"555", "Bo\nChen", "Acme"}, "refused"), "");
  // The line break in the contact is written as a backslash and an n, which keeps each field on
  // one line.
  EXPECT_EQ(read(outbox + "/job-0001/recipient-2.txt"), "number: 555\ncontact: Bo\\nChen\ncompany: Acme\nkept: refused\n");

  first.sent(1);
  EXPECT_FALSE(first.removeWhenDone()) << "recipient 2 is still in it";
  first.sent(2);
  // Only now, with both recipients marked as sent, does the folder go, along with the page copied
  // into it.
  EXPECT_TRUE(first.removeWhenDone());
  EXPECT_FALSE(fs::exists(first.folder()));
}

}  // namespace
