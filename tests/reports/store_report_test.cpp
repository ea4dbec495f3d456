// PRINTPRODUCTS on each store (the SQLite files and the server): the report
// reads PRODUCTS in name order ignoring letter case, eleven products a page.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/procedures.h"
#include "runtime/data_folder.h"
#include "runtime/headless/driver.h"
#include "runtime/page.h"
#include "tests/reports/report_fixture.h"

namespace {

// The number of the preview's first thumbnail, whose text names the page file being shown.
constexpr int FirstThumbnail = 204;

// Runs the same test once for each store, with the store as its parameter. The program and the
// checks do not depend on which one it is.
class ReportOnEachStore : public report_test::InFreshFolder, public ::testing::WithParamInterface<Store> {
 protected:
  void SetUp() override {
    // The skip returns before the base has made its folder. The framework still calls TearDown,
    // which therefore tests the same condition and leaves the base alone.
    if (server.skipped()) GTEST_SKIP() << server.skipReason();
    InFreshFolder::SetUp();
    ProductsUseCount = 0;
    ui_ = std::make_unique<rt::headless::Driver>();
  }
  void TearDown() override {
    ui_.reset();
    while (PRODUCTS.isOpen()) PRODUCTS.close();
    if (!server.skipped()) InFreshFolder::TearDown();
  }
  // A member, so the store is chosen before SetUp runs and stays in place until TearDown is over.
  DataFolder server{GetParam()};   // on the server: the schema the files are in
  std::unique_ptr<rt::headless::Driver> ui_;
};

TEST_P(ReportOnEachStore, ProductsComeInNameOrderIgnoringCaseElevenAPage) {
  std::vector<ProductsRecord> products = {Product(1, "delta"), Product(2, "Alpha"),
                                          Product(3, "charlie"), Product(4, "Bravo")};
  // Names from "zz 15" to "zz 24": adding 10 gives them all two digits, so their order as text is
  // their order as numbers.
  for (Long id = 5; id <= 14; ++id) products.push_back(Product(id, "zz " + std::to_string(id + 10)));
  FillFile(PRODUCTS, products);
  ui_->start(PRINTPRODUCTS);
  ui_->runUntilIdle();
  ASSERT_NE(ui_->window(), nullptr);
  ASSERT_EQ(ui_->window()->title(), "Report Preview");
  rt::Window* w = ui_->window();
  std::vector<std::string> names;
  std::vector<std::string> pages{w->control(FirstThumbnail)->text};
  ui_->press("?NEXT");
  pages.push_back(w->control(FirstThumbnail)->text);
  for (const std::string& page : pages)
    for (const rt::PageText& t : rt::pageTexts(page))
      if (t.text == "Alpha" || t.text == "Bravo" || t.text == "charlie" || t.text == "delta" || t.text.rfind("zz ", 0) == 0)
        names.push_back(t.text);
  // Must hold before the first five names and the last one are taken from the list.
  ASSERT_EQ(names.size(), 14u);
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 5),
            (std::vector<std::string>{"Alpha", "Bravo", "charlie", "delta", "zz 15"}));
  EXPECT_EQ(names.back(), "zz 24");
  // Eleven on the first page, the rest on the second.
  int onFirst = 0;
  for (const rt::PageText& t : rt::pageTexts(pages[0])) onFirst += t.text == "Alpha" || t.text.rfind("zz ", 0) == 0 ||
                                                                 t.text == "Bravo" || t.text == "charlie" || t.text == "delta";
  // The four words and the seven names from "zz 15" to "zz 21" make eleven, which leaves three of
  // the 14 for the second page.
  EXPECT_EQ(onFirst, 11);
  ui_->press("?EXIT");
}

INSTANTIATE_TEST_SUITE_P(Stores, ReportOnEachStore, BothStores, StoreName);

}  // namespace
