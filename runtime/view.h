// A read-only view: ordered, filtered reading of one data file by a key (or in
// the physical order), reading its fields into the calling thread's record
// buffer of the file. The view has a place of its own, independent of the
// file's and of other views'. Every read is one index seek or a row read
// ahead (see runtime/file_cursor.h); nothing reads the whole file.
//
//   rt::View view(CUSTOMERS, {"CUSTOMERID", "COMPANY"});
//   view.setOrder(CUS_BYCOMPANY);
//   view.open();
//   while (view.next().ok()) { ... CUSTOMERS.buffer().COMPANY ... }
//
// Every operation also leaves its status as the thread's current error.
#pragma once
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/data_file.h"
#include "runtime/row_image.h"

namespace rt {

namespace detail {
struct ViewReader;
}

// A record a view read, kept apart from the view (a browse's page row): the
// whole record as stored with its rowid, and its place, from which its
// position is written out only when it is asked for. Small, as a page keeps
// its rows together.
struct ViewRecord {
  RowImage image;               // none before the first read
  int order = -2;               // the view's order when it was read; -2: none
  std::uint32_t imageSize = 0;  // the bytes of the image
  // Written out at once only where the image does not hold the key value as
  // stored (trailing blanks another program stored); none otherwise.
  std::unique_ptr<const std::string> position;
  std::int64_t rowid() const { return image ? image.rowid() : 0; }

  ViewRecord() = default;
  ViewRecord(ViewRecord&&) noexcept = default;
  ViewRecord& operator=(ViewRecord&&) noexcept = default;
  // A copy has an image of its own.
  ViewRecord(const ViewRecord& other);
  ViewRecord& operator=(const ViewRecord& other);
  friend void swap(ViewRecord& a, ViewRecord& b) noexcept {
    a.image.swap(b.image);
    std::swap(a.order, b.order);
    std::swap(a.imageSize, b.imageSize);
    a.position.swap(b.position);
  }
};

class View {
 public:
  // `fields` by name; empty: every field of the record.
  explicit View(DataFile& file, const std::vector<std::string>& fields = {});
  // `fields` by their places in the record (FileDesc::fields), names already
  // looked up; empty: every field.
  View(DataFile& file, std::span<const int> fields);
  ~View();
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  // Ordering works while the view is closed too; reads need it open.
  Status setOrder(std::string_view key = {});      // before the first record
  Status setOrderAt(std::string_view key);         // before the first record >= the buffer's key value
  Status resetKey(std::string_view key, std::string_view keyPosition);   // the next read forward returns that record
  // resetKey(key, file().keyPosition(key)): the record the buffer describes
  // under `key` (its key value there, the current record's place).
  Status resetKeyToBuffer(std::string_view key);

  Status open();   // the file must be open
  Status close();
  bool isOpen() const { return open_; }

  // 33 at the end of the order.
  Status next();
  Status previous();

  // The position of the view's record read last (blank before the first read).
  std::string position() const;
  void position(std::string& into) const;   // the same, written over `into` in the memory it has
  // The next read in either direction returns the record at `position` itself.
  Status reset(std::string_view position);

  // Reads as next() and previous() do, but the record, as stored, moves into
  // `row` without a copy, with its place (no position is written out for it),
  // and goes nowhere else: the record buffer and the file's current record
  // stay as they were. The memory `row` had (none, or an image a view of this
  // file gave; one of another size is let go) goes to the view for a later read.
  Status read(bool backward, ViewRecord& row) { return step(backward, &row); }
  Status next(ViewRecord& row) { return step(false, &row); }
  Status previous(ViewRecord& row) { return step(true, &row); }
  // A kept record's position, as position() gave it when it was read.
  std::string position(const ViewRecord& row) const;
  void position(const ViewRecord& row, std::string& into) const;
  // Whether the view's record read last is `row`: position() == position(row).
  bool standsOn(const ViewRecord& row) const;
  // reset(position(row)).
  Status reset(const ViewRecord& row);
  // The whole record at `position` into the buffer; it becomes the file's current record.
  Status reget(std::string_view position);
  // reget(position(row)).
  Status reget(const ViewRecord& row);
  // reget(position(row)) for a record kept as this view read it, which the
  // caller knows is still the record as stored (DataFile::readsAsOf): taken
  // from `row` without a read.
  Status regetAsRead(const ViewRecord& row);
  // The next read keeps the record as read for the change check of a put.
  void watch() { file_.watch(); }
  // The next run of reads will want about `rows` records (a page): they are
  // fetched together rather than one first and then a batch.
  void expect(int rows);

  // Only records for which `keep` holds are read (none: every record).
  void setFilter(std::function<bool(const void* record)> keep);
  template <class Rec>
  void setFilterOn(std::function<bool(const Rec&)> keep) {
    setFilter([keep](const void* image) {
      Rec r;
      std::memcpy(static_cast<void*>(&r), image, sizeof r);
      return keep(r);
    });
  }

  DataFile& file() { return file_; }

 private:
  // A read: into the record buffer, or, given `into`, into that row only.
  Status step(bool backward, ViewRecord* into = nullptr);
  void keep(ViewRecord& row);
  Status unreadable() const;   // a read of a view or a file that is not open
  // The order of the key named `key` (-1: none, the physical order; -2: no such key).
  int orderOf(std::string_view key) const;
  int learnOrder(std::string_view key) const;
  // Whether `row`'s image holds its key value as the view read it.
  bool imageHoldsValue(const unsigned char* image) const;

  DataFile& file_;
  std::unique_ptr<detail::ViewReader> parts_;
  std::function<bool(const void*)> filter_;
  bool open_ = false;
  bool hasRecord_ = false;
};

}  // namespace rt
