// The browse: a window listing the records of one data file a page at a time
// in the order of the chosen tab, with Insert, Change and Delete through the
// file's update form, and a select mode (SharedRequest 4) that hands the
// chosen record back in the file's record buffer. One engine serves every
// browse; a BrowseInstance row holds what differs between them.
#pragma once
#include <memory>
#include <vector>

#include "maintenance/paging.h"
#include "runtime/threads.h"
#include "runtime/window.h"

struct BrowseTab {
  const char* caption;
  Byte order;
};

// Places of the window's controls, in dialog units.
struct BrowseLayout {
  rt::Rect list, select, insert, change, remove, sheet, close, help;
};

struct BrowseInstance {
  const char* procedure;          // "VIEWCUSTOMERS"; the window is "<procedure>$QUICKWINDOW"
  const char* title;
  int width, height;
  const char* helpContext;
  PagingInstance paging;          // file, list columns, sort orders, file text
  std::vector<BrowseTab> tabs;    // tab 1 first
  Byte primaryOrder;              // the order of tab 1 and of any tab not listed
  rt::Procedure updateForm;
  const char* listFormat;
  BrowseLayout at;
  // The window's definition, built when the first window of each mode needs
  // it and shared by every later one (BrowseWindow).
  mutable std::shared_ptr<const rt::WindowDef> browseWindow{}, selectWindow{};
};

// Control numbers, the same for every browse window.
namespace browse {
constexpr int List = 1, Select = 2, Insert = 3, Change = 4, Delete = 5, Sheet = 6;
}

// The definition of the instance's window in browse or select mode. The
// list's rows are each window's own: its control's `from` is set on it.
const std::shared_ptr<const rt::WindowDef>& BrowseWindow(const BrowseInstance& instance, bool selectMode);

// Runs one browse window until it closes (the body of VIEWCUSTOMERS and
// VIEWPRODUCTS).
void RunBrowse(const BrowseInstance& instance);
