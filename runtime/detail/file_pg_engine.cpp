// The server store: opening with its checks, keyset pages, single records,
// writes under the writer lock and transactions of one data file.
#include "runtime/detail/file_pg_engine.h"

#include <limits>

#include "runtime/data_file.h"
#include "runtime/detail/file_errors.h"
#include "runtime/threads.h"

namespace rt::detail {
namespace {

constexpr std::int64_t Lowest = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t Highest = std::numeric_limits<std::int64_t>::max();

// Statement numbers on a connection.
enum : int { ByRowid = 1, Insert, Update, Remove, Exists, Count, Duplicates = 10, Pages = 100 };

// One statement for each order, direction, kind and page size.
int pageId(int order, bool backward, PgPage kind, std::size_t limit) {
  int shape = ((order + 1) * 2 + (backward ? 1 : 0)) * 3 + static_cast<int>(kind);
  return Pages + shape * 8192 + static_cast<int>(limit);
}

}  // namespace

PgEngine::PgEngine(const FileDesc& d, std::string conninfo) : FileEngine(d), schema(d), conninfo_(std::move(conninfo)) {}

PgEngine::~PgEngine() { close(); }

Status PgEngine::reach(PgConnection& c, std::string& inSchema) {
  if (Status s = c.open(conninfo_, DefaultWriteWaitSeconds); !s.ok()) return s;
  bool exists = false;
  if (Status s = findTable(c, schema, exists, inSchema); !s.ok()) return s;
  return exists ? Status::success() : failure(err::FileMissing);
}

// A server restarted, or a network that was down, ends the connection under
// an open file. The next operation outside a transaction makes it again,
// with the file's share lock in its mode and its notices as the open had
// them, so the window goes on once the server is back. A transaction the
// loss cut short fails, and is rolled back, before any new one begins. What
// other stations did meanwhile counts as changed elsewhere.
Status PgEngine::keepConnected() {
  if (!open_ || !conn_.lost() || inTransaction()) return Status::success();
  std::string inSchema;
  Status s = reach(conn_, inSchema);
  if (s.ok() && lockIdOf(inSchema, schema.tableName()) != fileId_) s = failure(err::FileMissing);
  if (s.ok()) {
    PgShareLock lock;
    s = lock.acquire(conn_, fileId_, accessMode());
  }
  if (s.ok()) s = conn_.listen(channel());
  if (!s.ok()) {
    conn_.close();
    return s;
  }
  otherEnd_.order = NoOrder;
  ++changesElsewhere_;
  return s;
}

Status PgEngine::open(int accessMode) {
  close();
  int wait = recoverSeconds;
  recoverSeconds = 0;
  std::string inSchema;
  Status s = reach(conn_, inSchema);
  if (s.ok()) {
    fileId_ = lockIdOf(inSchema, schema.tableName());
    PgShareLock lock;
    s = lock.acquire(conn_, fileId_, accessMode, wait);
  }
  if (s.ok()) {   // gone while we waited for its holder?
    bool exists = false;
    s = findTable(conn_, schema, exists, inSchema);
    if (s.ok() && !exists) s = failure(err::FileMissing);
  }
  if (s.ok()) s = checkShape(conn_, schema);
  if (s.ok()) s = checkKeys(conn_, schema);
  if (s.ok()) s = conn_.listen(channel());
  if (!s.ok()) {
    conn_.close();
    return s;
  }
  open_ = true;
  opened(accessMode);
  return s;
}

void PgEngine::close() {
  // Ending the connection ends its transaction and its locks.
  conn_.close();
  open_ = false;
  closed();
}

Status PgEngine::create() {
  PgConnection c;
  std::string inSchema;
  Status s = reach(c, inSchema);
  if (s.ok()) return driverFailure(MisuseCode, schema.tableName() + " already exists in " + inSchema);
  if (s.code != err::FileMissing) return s;
  // One creator at a time; one that finds the table made meanwhile is done.
  std::int32_t id = lockIdOf(inSchema, schema.tableName());
  s = c.exec("BEGIN; SELECT " + PgShareLock::writerLock(id));
  bool exists = false;
  if (s.ok()) s = findTable(c, schema, exists, inSchema);
  if (s.ok() && !exists) s = c.exec(schema.createTable());
  for (const std::string& index : schema.createIndexes())
    if (s.ok() && !exists) s = c.exec(index);
  if (s.ok()) s = c.exec("COMMIT");
  return s;
}

Status PgEngine::rebuildKeys() {
  PgConnection c;
  std::string inSchema;
  Status s = reach(c, inSchema);
  if (!s.ok()) return s;
  PgShareLock alone;
  s = alone.acquire(c, lockIdOf(inSchema, schema.tableName()), access::ReadWrite | access::DenyAll);
  if (s.ok()) s = checkShape(c, schema);
  if (!s.ok()) return s;
  // Indexes are built from the table's rows; the rows and their rowids stay.
  s = c.exec("BEGIN");
  if (s.ok()) s = recreateIndexes(c, schema, inSchema);
  if (s.ok()) s = c.exec("COMMIT");
  return s;
}

bool PgEngine::loadRow(const PgResult& r, int row, unsigned char* image) const {
  int column = 1;
  bool exact = true;
  for (const FieldDesc& f : desc.fields) {
    if (f.type == FieldType::String) {
      storeText(f, image, r.text(row, column), r.length(row, column));
      exact = exact && r.length(row, column) <= static_cast<std::size_t>(f.size);
    } else {
      std::int64_t v = r.number(row, column);
      storeNumber(f, image, v);
      exact = exact && holds(f, v);
    }
    ++column;
  }
  return exact;
}

void PgEngine::bindRecord(const void* record) {
  params_.clear();
  for (const FieldDesc& f : desc.fields) {
    if (f.type == FieldType::String) {
      std::string_view t = textOf(f, record);
      params_.text(t.data(), t.size());
    } else {
      params_.number(numberOf(f, record));
    }
  }
}

void PgEngine::bindPage(PgParams& params, const PageRequest& q) const {
  params.clear();
  static const KeyValue none;
  const KeyValue& value = q.value ? *q.value : none;
  if (q.order >= 0 && schema.keyIsText(q.order))
    params.text(value.text.data(), value.text.size());
  else
    params.number(value.number);
  params.number(q.fromStart ? (q.backward ? Highest : Lowest) : q.rowid);
}

bool PgEngine::readFromStart(int order, bool backward) const {
  std::size_t at = static_cast<std::size_t>(order + 1) * 2 + (backward ? 1 : 0);
  const std::uint64_t now = conn_.snapshotFor(currentThread());
  return now != 0 && startsSnapshot_ == now && at < starts_.size() && starts_[at];
}

void PgEngine::noteFromStart(int order, bool backward) {
  const std::uint64_t now = conn_.snapshotFor(currentThread());
  if (now == 0) return;
  if (startsSnapshot_ != now) starts_.assign(2 * (desc.keys.size() + 1), 0);
  startsSnapshot_ = now;
  starts_[static_cast<std::size_t>(order + 1) * 2 + (backward ? 1 : 0)] = 1;
}

Status PgEngine::readPage(const PageRequest& q, PageRows& rows) {
  PgConnection::Turn turn(conn_);
  if (Status s = keepConnected(); !s.ok()) return s;
  std::size_t limit = std::min(q.limit, rows.capacity - rows.count);
  PgPage kind = q.order < 0 || (!q.fromStart && q.sameValueCanFollow) ? PgPage::RowValue
                : q.fromStart                                       ? PgPage::FromStart
                                                                    : PgPage::BeyondValue;
  bindPage(params_, q);
  PgResult r;
  int id = pageId(q.order, q.backward, kind, limit);
  const std::string sql = conn_.isPrepared(id) ? std::string() : schema.page(q.order, q.backward, kind, limit);
  const std::vector<unsigned> types = schema.pageTypes(q.order);
  // The thumb reads both ends of an order: in one snapshot one end, or a
  // page from the first record on (a browse opening), brings the other end in
  // the same round trip, exact until the snapshot ends (one not asked for
  // costs the server an index step and a record).
  const bool end = q.fromStart && limit == 1;
  Status s;
  if (end && otherEnd_.order == q.order && otherEnd_.backward == q.backward &&
      otherEnd_.snapshot == conn_.snapshotFor(currentThread()) && otherEnd_.snapshot != 0) {
    r = otherEnd_.rows.release();
    otherEnd_.order = NoOrder;
  } else if ((end || (q.fromStart && !q.backward)) && currentThread() != 0 && !inTransaction() &&
             !readFromStart(q.order, !q.backward)) {
    PageRequest other = q;
    other.backward = !q.backward;
    PgParams otherParams;
    bindPage(otherParams, other);
    int otherId = pageId(q.order, other.backward, kind, 1);
    const std::string otherSql = conn_.isPrepared(otherId) ? std::string() : schema.page(q.order, other.backward, kind, 1);
    PgResult otherRows;
    s = conn_.readBoth({id, sql, types, params_, r}, {otherId, otherSql, types, otherParams, otherRows});
    if (s.ok() && conn_.snapshotFor(currentThread()) != 0) {
      otherEnd_.order = q.order;
      otherEnd_.backward = other.backward;
      otherEnd_.snapshot = conn_.snapshotFor(currentThread());
      otherEnd_.rows = otherRows.release();
    }
  } else {
    s = conn_.read(id, sql, types, params_, r);
  }
  if (!s.ok()) return s;
  if (q.fromStart) noteFromStart(q.order, q.backward);
  int keyColumn = q.order >= 0 ? 1 + desc.keys[static_cast<std::size_t>(q.order)].field : 0;
  for (int row = 0; row < r.rows() && !rows.full(); ++row) {
    rows.flags[rows.count] = loadRow(r, row, rows.load(rows.count, r.number(row, 0))) ? 0 : PageRows::Unfit;
    if (rows.textKey) {
      rows.keyTexts.append(r.text(row, keyColumn), r.length(row, keyColumn));
      rows.keyEnds[rows.count] = static_cast<std::uint32_t>(rows.keyTexts.size());
    } else if (q.order >= 0) {
      rows.keyNumbers[rows.count] = r.number(row, keyColumn);
    }
    ++rows.count;
  }
  return s;
}

Status PgEngine::loadByRowid(std::int64_t rowid, unsigned char* image) {
  PgConnection::Turn turn(conn_);
  if (Status s = keepConnected(); !s.ok()) return s;
  params_.clear();
  params_.number(rowid);
  PgResult r;
  Status s = conn_.read(ByRowid, schema.byRowid(), {20}, params_, r);
  if (!s.ok()) return s;
  if (r.rows() == 0) return failure(err::NoRecord);
  return loadRow(r, 0, image) ? s : failure(err::InvalidFile);
}

Status PgEngine::write(int id, const std::string& sql, PgResult& r) {
  std::vector<unsigned> types = schema.recordTypes(id == Update);
  if (id == Remove) types = {20};
  return conn_.run(id, conn_.isPrepared(id) ? std::string() : sql, types, params_, r);
}

std::string PgEngine::channel() const { return "zentil_" + std::to_string(static_cast<std::uint32_t>(fileId_)); }

void PgEngine::announceWrite() { conn_.notify(channel()); }

std::uint64_t PgEngine::changesElsewhere() {
  if (open_) changesElsewhere_ += static_cast<std::uint64_t>(conn_.othersNotified());
  return changesElsewhere_;
}

Status PgEngine::insert(const void* record, std::int64_t& rowid) {
  PgConnection::Turn turn(conn_);
  if (Status s = keepConnected(); !s.ok()) return s;
  bindRecord(record);
  PgResult r;
  Status s = write(Insert, schema.insert(PgShareLock::writerLock(fileId_)), r);
  if (!s.ok()) return s;
  if (r.rows() == 0) return failure(err::DuplicateKey);
  rowid = r.number(0, 0);
  announceWrite();
  return s;
}

Status PgEngine::update(const void* record, std::int64_t rowid) {
  PgConnection::Turn turn(conn_);
  if (Status s = keepConnected(); !s.ok()) return s;
  bindRecord(record);
  params_.number(rowid);
  PgResult r;
  Status s = write(Update, schema.update(PgShareLock::writerLock(fileId_)), r);
  if (s.ok() && r.changed() > 0) announceWrite();
  if (!s.ok() || r.changed() > 0) return s;
  // Nothing written: the record is gone, or its new values duplicate a key.
  params_.clear();
  params_.number(rowid);
  s = conn_.run(Exists, schema.exists(), {20}, params_, r);
  if (!s.ok()) return s;
  return failure(r.rows() > 0 ? err::DuplicateKey : err::NoRecord);
}

Status PgEngine::remove(std::int64_t rowid) {
  PgConnection::Turn turn(conn_);
  if (Status s = keepConnected(); !s.ok()) return s;
  params_.clear();
  params_.number(rowid);
  PgResult r;
  Status s = write(Remove, schema.remove(PgShareLock::writerLock(fileId_)), r);
  if (!s.ok()) return s;
  if (r.changed() == 0) return failure(err::NoRecord);
  announceWrite();
  return s;
}

Status PgEngine::duplicate(int key, const KeyValue& value, std::int64_t rowid, bool& found) {
  PgConnection::Turn turn(conn_);
  if (Status s = keepConnected(); !s.ok()) return s;
  found = false;
  params_.clear();
  if (value.isText)
    params_.text(value.text.data(), value.text.size());
  else
    params_.number(value.number);
  params_.number(rowid);
  PgResult r;
  int id = Duplicates + key;
  Status s = conn_.read(id, conn_.isPrepared(id) ? std::string() : schema.duplicate(key), schema.duplicateTypes(key),
                       params_, r);
  found = s.ok() && r.rows() > 0;
  return s;
}

Status PgEngine::count(std::int64_t& records) {
  PgConnection::Turn turn(conn_);
  if (Status s = keepConnected(); !s.ok()) return s;
  records = 0;
  params_.clear();
  PgResult r;
  Status s = conn_.read(Count, schema.countAll(), {}, params_, r);
  if (s.ok() && r.rows() == 1) records = r.number(0, 0);
  return s;
}

Status PgEngine::startTransaction(int timeoutMs) {
  PgConnection::Turn turn(conn_);
  if (Status s = keepConnected(); !s.ok()) return s;
  // The writer lock, had within the timeout, keeps every other station's
  // writes out until the transaction ends; without a wait it is only tried.
  if (timeoutMs <= 0) {
    PgResult r;
    Status s = conn_.exec("BEGIN; SELECT " + PgShareLock::tryWriterLock(fileId_), &r);
    if (s.ok() && r.rows() == 1 && *r.text(0, 0) == 't') return s;
    conn_.exec("ROLLBACK");
    return s.ok() ? failure(err::FileLocked) : s;
  }
  Status s = conn_.exec("BEGIN; SET LOCAL lock_timeout = " + std::to_string(timeoutMs) + "; SELECT " +
                        PgShareLock::writerLock(fileId_) + "; SET LOCAL lock_timeout = " +
                        std::to_string(DefaultWriteWaitSeconds * 1000));
  if (!s.ok()) conn_.exec("ROLLBACK");
  return s;
}

Status PgEngine::endTransaction(bool commit) {
  PgConnection::Turn turn(conn_);
  PgResult r;
  Status s = conn_.exec(commit ? "COMMIT" : "ROLLBACK", &r);
  if (!s.ok()) {
    conn_.exec("ROLLBACK");
    return s;
  }
  // The server ends a transaction in which a step failed with a rollback,
  // whatever was asked: that is no commit.
  if (commit && r.command() == "ROLLBACK")
    return driverFailure(25000, "the transaction was rolled back: one of its steps had failed");
  return s;
}

}  // namespace rt::detail
