// Live browses: what another station commits shows in an open browse at the
// presenter's next look at the file, with no event from the user; the
// highlighted record stays highlighted (a deleted one gives way to the next);
// nothing changes under an open update form; an idle browse is not told
// anything while nothing changes, nor after its own writes. On both stores;
// and once under the Qt presenter, whose own timer looks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <chrono>
#include <thread>

#include "browse_support.h"
#include "common/file_use.h"
#include "runtime/change_watch.h"
#include "runtime/other_station.h"
#include "runtime/qt/application.h"
#include "support/qt_wait.h"

namespace {

// Another station's work on CUSTOMERS, in a child process of its own.
int OtherStationDoes(void (*work)(Customers&)) {
  OtherStation other([work](OtherStation&) {
    Customers mine(customersFileDesc());
    if (!mine.open().ok()) return 1;
    work(mine);
    return 0;
  });
  return other.finish();
}

void FindCustomer(Customers& file, Long id) {
  file.buffer().CUSTOMERID = id;
  file.setOrderAt(CUS_PRI_CUSTOMERID);
  file.next();
}

class LiveBrowse : public CustomersBrowseTest, public ::testing::WithParamInterface<Store> {
 protected:
  LiveBrowse() : CustomersBrowseTest(GetParam()) {}
  void SetUp() override {
    if (folder.skipped()) GTEST_SKIP() << folder.skipReason();
  }
  std::string Company(int row) { return List().from->cell(row, 2).text(); }
  // The browses told of a change another station has committed. A server
  // sends its notification after the commit, on its own time: the first look
  // may come before it arrives, so a look that finds nothing is made again for
  // a while.
  int ToldOfCommittedChange() {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int told = driver().checkFileChanges();
    while (told == 0 && std::chrono::steady_clock::now() < giveUp) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      told = driver().checkFileChanges();
    }
    return told;
  }
};

TEST_P(LiveBrowse, AnotherStationsInsertChangeAndDeleteShowWithTheHighlightKept) {
  Start(NumberedCustomers(5));
  driver().selectRow("?BROWSE:1", 3);
  ASSERT_EQ(SelectedId(), 3);
  EXPECT_EQ(driver().checkFileChanges(), 0);   // nothing changed: nothing told, nothing read

  ASSERT_EQ(OtherStationDoes([](Customers& f) {
              f.buffer() = Customer(6, "Company 006");
              f.add();
            }),
            0);
  EXPECT_EQ(ToldOfCommittedChange(), 1);
  EXPECT_EQ(ListIds(), Range(1, 6));
  EXPECT_EQ(SelectedId(), 3);

  ASSERT_EQ(OtherStationDoes([](Customers& f) {
              FindCustomer(f, 3);
              f.buffer().COMPANY = "Bob Roe Supplies";
              f.put();
            }),
            0);
  EXPECT_EQ(ToldOfCommittedChange(), 1);
  EXPECT_EQ(Company(3), "Bob Roe Supplies");
  EXPECT_EQ(SelectedId(), 3);

  ASSERT_EQ(OtherStationDoes([](Customers& f) {
              FindCustomer(f, 3);
              f.remove();
            }),
            0);
  EXPECT_EQ(ToldOfCommittedChange(), 1);
  EXPECT_EQ(ListIds(), (std::vector<Long>{1, 2, 4, 5, 6}));
  EXPECT_EQ(SelectedId(), 4);   // the record that followed the deleted one
  EXPECT_EQ(driver().checkFileChanges(), 0);
}

TEST_P(LiveBrowse, OwnWritesAreNotToldAgainAndAnOpenFormIsNotChangedUnderTheUser) {
  Start(NumberedCustomers(3));
  driver().selectRow("?BROWSE:1", 2);
  driver().key("?BROWSE:1", rt::key::CtrlEnter);
  ASSERT_EQ(Title(), "Changing a Customers Record");
  driver().type("?CUS:CONTACT", "Zoe");
  driver().press("?OK");
  ASSERT_EQ(Title(), "Browse the Customers File");
  EXPECT_EQ(driver().checkFileChanges(), 0);   // the browse's own write

  driver().key("?BROWSE:1", rt::key::CtrlEnter);
  ASSERT_EQ(Title(), "Changing a Customers Record");
  ASSERT_EQ(OtherStationDoes([](Customers& f) {
              FindCustomer(f, 1);
              f.buffer().COMPANY = "Changed elsewhere";
              f.put();
            }),
            0);
  ToldOfCommittedChange();
  EXPECT_EQ(Title(), "Changing a Customers Record");
  EXPECT_EQ(driver().shown("?CUS:CONTACT"), "Zoe");   // the form is left as the user has it
  driver().press("?CANCEL");
  ASSERT_EQ(Title(), "Browse the Customers File");
  EXPECT_EQ(Company(1), "Changed elsewhere");
  EXPECT_EQ(SelectedId(), 2);
}

// Back to the browse (the window gains the focus), the page is the file as it
// is now, whoever wrote it: another station, or this program through another
// window's use of the file. Nothing is told by a look at the file meanwhile.
TEST_P(LiveBrowse, BackToTheBrowseThePageShowsWhatWasWrittenMeanwhile) {
  Start(NumberedCustomers(30));
  ASSERT_EQ(SelectedId(), 1);
  auto gainFocus = [this] {
    driver().window()->post(rt::event::GainFocus);
    driver().settle();
  };
  gainFocus();   // nothing changed: the same page, the same highlight
  EXPECT_EQ(ListIds(), Range(1, ListRowsShown));
  EXPECT_EQ(SelectedId(), 1);

  ASSERT_EQ(OtherStationDoes([](Customers& f) {
              FindCustomer(f, 5);
              f.buffer().COMPANY = "Changed elsewhere";
              f.put();
            }),
            0);
  gainFocus();
  EXPECT_EQ(Company(5), "Changed elsewhere");
  EXPECT_EQ(SelectedId(), 1);

  // This program's own write, as another of its windows makes it.
  CUSTOMERS.buffer().CUSTOMERID = 7;
  ASSERT_TRUE(CUSTOMERS.setOrderAt(CUS_PRI_CUSTOMERID).ok());
  ASSERT_TRUE(CUSTOMERS.next().ok());
  CUSTOMERS.buffer().COMPANY = "Changed here";
  ASSERT_TRUE(CUSTOMERS.put().ok());
  gainFocus();
  EXPECT_EQ(Company(7), "Changed here");
  EXPECT_EQ(SelectedId(), 1);

  // Others' records before the highlighted one: the page still starts at it.
  ASSERT_EQ(OtherStationDoes([](Customers& f) {
              FindCustomer(f, 1);
              f.remove();
            }),
            0);
  gainFocus();
  EXPECT_EQ(ListIds(), Range(2, ListRowsShown + 1));
  EXPECT_EQ(SelectedId(), 2);
}

// A page shorter than the list holds the whole file: the same holds for it,
// wherever its highlight is.
TEST_P(LiveBrowse, BackToABrowseOfAFewRecordsItShowsWhatWasWrittenMeanwhile) {
  Start(NumberedCustomers(5));
  driver().selectRow("?BROWSE:1", 3);
  auto gainFocus = [this] {
    driver().window()->post(rt::event::GainFocus);
    driver().settle();
  };
  gainFocus();
  EXPECT_EQ(ListIds(), Range(1, 5));
  EXPECT_EQ(SelectedId(), 3);

  ASSERT_EQ(OtherStationDoes([](Customers& f) {
              f.buffer() = Customer(6, "Company 006");
              f.add();
            }),
            0);
  gainFocus();
  EXPECT_EQ(ListIds(), Range(1, 6));
  EXPECT_EQ(SelectedId(), 3);

  CUSTOMERS.buffer().CUSTOMERID = 5;
  ASSERT_TRUE(CUSTOMERS.setOrderAt(CUS_PRI_CUSTOMERID).ok());
  ASSERT_TRUE(CUSTOMERS.next().ok());
  ASSERT_TRUE(CUSTOMERS.remove().ok());
  gainFocus();
  EXPECT_EQ(ListIds(), (std::vector<Long>{1, 2, 3, 4, 6}));
  EXPECT_EQ(SelectedId(), 3);
}

// The thumb's stops of an order are made again from its ends once anybody
// wrote the file: back on the tab, the thumb places the highlighted record
// among the ends as they are now.
TEST_P(LiveBrowse, BackOnATabTheThumbFollowsTheEndsAsTheyAreNow) {
  Start(NumberedCustomers(100));
  driver().dragThumb("?BROWSE:1", 60);
  ASSERT_EQ(SelectedId(), 60);
  auto byCompanyAndBack = [this] {
    driver().selectRow("?CURRENTTAB", 2);
    driver().selectRow("?CURRENTTAB", 1);
  };
  byCompanyAndBack();
  EXPECT_EQ(List().thumb, 60);

  ASSERT_EQ(OtherStationDoes([](Customers& f) {
              f.buffer() = Customer(199, "Company 199");
              f.add();
            }),
            0);
  byCompanyAndBack();
  EXPECT_EQ(SelectedId(), 60);
  EXPECT_EQ(List().thumb, 31);   // the stops run 1, 3, 5 ... 199

  CUSTOMERS.buffer() = Customer(298, "Company 298");
  ASSERT_TRUE(CUSTOMERS.add().ok());
  byCompanyAndBack();
  EXPECT_EQ(List().thumb, 21);   // 1, 4, 7 ... 298
}

// Opened again while another window holds the file, the browse takes over
// the thumb stops the last one left; they still follow ends that another
// station or this program moved meanwhile.
TEST_P(LiveBrowse, OpenedAgainTheThumbFollowsTheEndsAsTheyAreNow) {
  FillCustomers(NumberedCustomers(100));
  bool held = false;
  ASSERT_TRUE(held = UseFile(CUSTOMERS));   // as another window does
  auto reopenAndDragTo31 = [this] {
    driver().press("?CLOSE");
    driver().start(VIEWCUSTOMERS);
    driver().dragThumb("?BROWSE:1", 31);
  };
  driver().start(VIEWCUSTOMERS);
  reopenAndDragTo31();
  EXPECT_EQ(SelectedId(), 31);   // the stops run 1, 2, 3 ... 100

  ASSERT_EQ(OtherStationDoes([](Customers& f) {
              f.buffer() = Customer(199, "Company 199");
              f.add();
            }),
            0);
  reopenAndDragTo31();
  EXPECT_EQ(SelectedId(), 61);   // 1, 3, 5 ... 199

  CUSTOMERS.buffer() = Customer(298, "Company 298");
  ASSERT_TRUE(CUSTOMERS.add().ok());
  reopenAndDragTo31();
  EXPECT_EQ(SelectedId(), 91);   // 1, 4, 7 ... 298
  driver().press("?CLOSE");
  ReleaseFile(CUSTOMERS, held);
}

INSTANTIATE_TEST_SUITE_P(Stores, LiveBrowse, BothStores, StoreName);

// Under the Qt presenter nobody calls anything: its own look at the file
// brings another station's new customer into the list within a second. It
// looks only while a live list is shown.
TEST(LiveBrowseOnScreen, AnotherStationsCustomerAppearsWithinASecond) {
  DataFolder folder;
  InitializeGlobals();
  FillCustomers(NumberedCustomers(3));
  rt::qt::install();
  EXPECT_FALSE(rt::qt::looksAtLiveLists());
  rt::beginProgram(VIEWCUSTOMERS);
  ASSERT_TRUE(testsupport::waitFor([] { return testsupport::modelWindow("Browse the Customers File") != nullptr; }));
  rt::Window* browse = testsupport::modelWindow("Browse the Customers File");
  auto rows = [browse] { return browse->control(browse->number("?BROWSE:1"))->from->rowCount(); };
  ASSERT_TRUE(testsupport::waitFor([&] { return rows() == 3; }));
  EXPECT_TRUE(rt::qt::looksAtLiveLists());
  ASSERT_EQ(OtherStationDoes([](Customers& f) {
              f.buffer() = Customer(4, "Company 004");
              f.add();
            }),
            0);
  EXPECT_TRUE(testsupport::waitFor([&] { return rows() == 4; }, 1000));
  rt::resetThreads();
  rt::qt::uninstall();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ReleaseAllFiles();
}

}  // namespace
