// Views: a cursor of their own over a data file.
#include "runtime/view.h"

#include <algorithm>
#include <limits>

#include "runtime/detail/file_codec.h"
#include "runtime/detail/file_errors.h"
#include "runtime/detail/file_records.h"
#include "runtime/detail/view_reader.h"

namespace rt {

namespace {

Status noKey(std::string_view key) {
  return detail::driverFailure(detail::MisuseCode, "no key named " + std::string(key));
}

Status notOpen(const DataFile& file) {
  return detail::driverFailure(detail::MisuseCode, "the view of " + file.label() + " is not open");
}

// The spans of the fields wanted (one flag per field of the record), in record order.
std::vector<detail::Span> spansOfWanted(const FileDesc& desc, const std::vector<char>& wanted) {
  std::vector<int> chosen;
  for (std::size_t i = 0; i < wanted.size(); ++i)
    if (wanted[i]) chosen.push_back(static_cast<int>(i));
  return detail::spansOf(desc, chosen);
}

// A view reads with what the file's last view left (made as new when it
// went), when there is one.
std::unique_ptr<detail::ViewReader> readerFor(DataFile& file, std::unique_ptr<detail::ViewReader>& spare) {
  if (!spare) return std::make_unique<detail::ViewReader>(file.desc());
  return std::move(spare);
}

}  // namespace

View::View(DataFile& file, const std::vector<std::string>& fields)
    : file_(file), parts_(readerFor(file, file.spareReader_)) {
  const FileDesc& desc = file.desc();
  std::vector<char> wanted(desc.fields.size(), fields.empty() ? 1 : 0);
  for (const std::string& name : fields)
    for (std::size_t i = 0; i < desc.fields.size(); ++i)
      if (desc.fields[i].name == name) {
        wanted[i] = 1;
        break;
      }
  parts_->spans = spansOfWanted(desc, wanted);
  parts_->byPlaces = false;
}

// The spans the last view of the same fields made serve again.
View::View(DataFile& file, std::span<const int> fields) : file_(file), parts_(readerFor(file, file.spareReader_)) {
  if (parts_->byPlaces && std::ranges::equal(parts_->fields, fields)) return;
  const FileDesc& desc = file.desc();
  std::vector<char> wanted(desc.fields.size(), fields.empty() ? 1 : 0);
  for (int i : fields)
    if (i >= 0 && static_cast<std::size_t>(i) < wanted.size()) wanted[static_cast<std::size_t>(i)] = 1;
  parts_->spans = spansOfWanted(desc, wanted);
  parts_->fields.assign(fields.begin(), fields.end());
  parts_->byPlaces = true;
}

View::~View() {
  if (file_.spareReader_) return;
  parts_->cursor.renew();
  file_.spareReader_ = std::move(parts_);
}

// A name known lately, compared in line byte by byte (a key's name is
// short); another is looked up apart.
[[gnu::hot]] inline int View::orderOf(std::string_view key) const {
  for (const detail::ViewReader::NamedOrder& known : parts_->named) {
    if (known.size != key.size()) continue;
    std::size_t i = 0;
    while (i < key.size() && key[i] == known.name[i]) ++i;
    if (i == key.size()) [[likely]] return known.order;
  }
  return learnOrder(key);
}

[[gnu::noinline]] int View::learnOrder(std::string_view key) const {
  detail::ViewReader& r = *parts_;
  const int order = detail::orderOf(file_.desc(), key);
  if (key.empty() || key.size() > sizeof r.named[0].name) return order;
  detail::ViewReader::NamedOrder& known = r.named[r.nextNamed];
  r.nextNamed ^= 1;
  std::memcpy(known.name, key.data(), key.size());
  known.size = static_cast<std::uint8_t>(key.size());
  known.order = order;
  return order;
}

Status View::setOrder(std::string_view key) {
  int order = orderOf(key);
  if (order == -2) return report(noKey(key));
  parts_->cursor.start(order);
  hasRecord_ = false;
  return reportSuccess();
}

Status View::setOrderAt(std::string_view key) {
  int order = orderOf(key);
  if (order == -2) return report(noKey(key));
  hasRecord_ = false;
  if (order < 0)
    parts_->cursor.start(order);
  else
    parts_->cursor.afterValueIn(order, file_.record(), std::numeric_limits<std::int64_t>::min());
  return reportSuccess();
}

Status View::resetKey(std::string_view key, std::string_view keyPosition) {
  int order = orderOf(key);
  if (order == -2) return report(noKey(key));
  if (!file_.isOpen()) return report(file_.notOpen());
  hasRecord_ = false;
  return report(detail::placeAt(*file_.engine_, parts_->cursor, order, keyPosition));
}

Status View::resetKeyToBuffer(std::string_view key) {
  int order = orderOf(key);
  if (order == -2) return report(noKey(key));
  if (!file_.isOpen()) return report(file_.notOpen());
  hasRecord_ = false;
  const detail::ThreadRecord& t = file_.thread();
  if (!t.current) return report(detail::failure(err::NoRecord));   // no current record: no place
  parts_->cursor.atValueIn(order, t.buffer, t.rowid);
  return reportSuccess();
}

Status View::open() {
  if (!file_.isOpen()) return report(file_.notOpen());
  open_ = true;
  return reportSuccess();
}

Status View::close() {
  open_ = false;
  return reportSuccess();
}

// Apart from the read, so the read itself stays short.
[[gnu::cold, gnu::noinline]] Status View::unreadable() const {
  return report(open_ ? file_.notOpen() : notOpen(file_));
}

namespace {

// A position written out with its row, as few rows need.
[[gnu::cold, gnu::noinline]] std::unique_ptr<const std::string> kept(std::string position) {
  return std::make_unique<const std::string>(std::move(position));
}

}  // namespace

// In line with the read.
[[gnu::always_inline]] inline void View::keep(ViewRecord& row) {
  detail::Cursor& c = parts_->cursor;
  c.takeImage(row.image, row.imageSize);
  row.order = c.order();
  row.position.reset();
  if (!imageHoldsValue(row.image.data())) [[unlikely]] row.position = kept(position());
}

// Every way out hands back the one status, made where it is handed back.
[[gnu::hot]] Status View::step(bool backward, ViewRecord* into) {
  detail::Cursor& cursor = parts_->cursor;
  detail::FileEngine& engine = *file_.engine_;
  Status s = open_ && engine.isOpen() ? cursor.read(engine, backward, filter_ ? &filter_ : nullptr) : unreadable();
  if (s.ok()) [[likely]] {
    hasRecord_ = true;
    if (into)
      keep(*into);
    else
      detail::acceptRecord(file_.thread(), parts_->spans, cursor.image(), cursor.order(), cursor.rowid(), cursor.value());
  }
  setLastError(s);
  return s;
}

ViewRecord::ViewRecord(const ViewRecord& other) : order(other.order), imageSize(other.imageSize) {
  if (other.image) {
    image.make(imageSize);
    std::memcpy(image.data(), other.image.data(), imageSize);
    image.setRowid(other.image.rowid());
  }
  if (other.position) position = std::make_unique<const std::string>(*other.position);
}

ViewRecord& ViewRecord::operator=(const ViewRecord& other) {
  if (this != &other) *this = ViewRecord(other);
  return *this;
}

Status View::next() { return step(false); }
Status View::previous() { return step(true); }

std::string View::position() const {
  std::string out;
  position(out);
  return out;
}

void View::position(std::string& into) const {
  if (!hasRecord_) {
    into.clear();
    return;
  }
  const detail::Cursor& c = parts_->cursor;
  detail::encodePosition(c.order(), c.rowid(), c.value(), into);
}

Status View::reset(std::string_view position) {
  if (!file_.isOpen()) return report(file_.notOpen());
  hasRecord_ = false;
  return report(detail::placeAt(*file_.engine_, parts_->cursor, parts_->cursor.order(), position));
}

Status View::reget(std::string_view position) { return file_.reget(position); }

// The key value of the view's order is in the record's image too, so a kept
// record needs only its rowid to make its position from; a value the image
// does not hold exactly is written out with the record.
[[gnu::hot]] bool View::imageHoldsValue(const unsigned char* image) const {
  const detail::Cursor& c = parts_->cursor;
  const FieldDesc* f = c.keyField();
  if (!f) return true;
  const detail::KeyValue& v = c.value();
  if (f->type == FieldType::String) return v.isText && detail::textOf(*f, image) == v.text;
  return !v.isText && !v.isReal && detail::numberOf(*f, image) == v.number;
}


namespace {

detail::KeyValue valueIn(const FileDesc& desc, const ViewRecord& row) {
  if (row.order < 0) return {};
  return detail::fieldValue(desc, desc.keys[static_cast<std::size_t>(row.order)].field, row.image.data());
}

}  // namespace

// From the row's place itself: no position text is written out and read back.
Status View::reget(const ViewRecord& row) {
  if (row.order == -2 || row.position) return reget(position(row));
  if (!file_.isOpen()) return report(file_.notOpen());
  return file_.regetRow(row.order, row.rowid(), row.image.data());
}

std::string View::position(const ViewRecord& row) const {
  std::string out;
  position(row, out);
  return out;
}

void View::position(const ViewRecord& row, std::string& into) const {
  if (row.order == -2)
    into.clear();
  else if (row.position)
    into = *row.position;
  else
    detail::encodePosition(row.order, row.rowid(), valueIn(file_.desc(), row), into);
}

// As the read would: the whole record into the buffer. A row with a
// position of its own holds its key value as stored only there: that one is
// read. Any other holds it in its image, where the file's positions of the
// current record take it from, so no place value is kept for it.
Status View::regetAsRead(const ViewRecord& row) {
  if (row.order == -2 || row.position) return reget(position(row));
  if (!file_.isOpen()) return report(file_.notOpen());
  detail::acceptImage(file_.thread(), file_.allSpans_, row.image.data(), row.rowid());
  return reportSuccess();
}

[[gnu::hot]] bool View::standsOn(const ViewRecord& row) const {
  const detail::Cursor& c = parts_->cursor;
  if (!hasRecord_ || row.order == -2) return false;
  if (c.order() != row.order || c.rowid() != row.rowid()) return false;
  if (row.position) return position() == *row.position;
  return imageHoldsValue(row.image.data());
}

Status View::reset(const ViewRecord& row) {
  if (row.order == -2 || row.order != parts_->cursor.order() || row.position) return reset(position(row));
  if (!file_.isOpen()) return report(file_.notOpen());
  hasRecord_ = false;
  parts_->cursor.atValueIn(row.order, row.image.data(), row.rowid());
  return reportSuccess();
}

void View::expect(int rows) { parts_->cursor.expect(rows); }

void View::setFilter(std::function<bool(const void* record)> keep) { filter_ = std::move(keep); }

}  // namespace rt
