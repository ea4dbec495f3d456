// The keyed-file driver: a data file's life (open, create, rebuild, close,
// commands, transactions) and the state it keeps for each runtime thread.
#include "runtime/data_file.h"

#include <strings.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "runtime/detail/file_engine.h"
#include "runtime/detail/file_errors.h"
#include "runtime/detail/file_records.h"
#include "runtime/detail/view_reader.h"
#include "runtime/threads.h"
#include "runtime/wait.h"

namespace rt {

using detail::ThreadRecord;

namespace {

// Every data file of the program, so a thread's state goes when it ends.
std::vector<DataFile*>& allFiles() {
  static std::vector<DataFile*> files;
  return files;
}

// Marks the store as busy with an open, create or rebuild while it lives.
class StoreWork {
 public:
  explicit StoreWork(detail::FileEngine& e) : e_(e) { e_.busy = true; }
  ~StoreWork() { e_.busy = false; }
  StoreWork(const StoreWork&) = delete;
  StoreWork& operator=(const StoreWork&) = delete;

 private:
  detail::FileEngine& e_;
};

}  // namespace

DataFile::DataFile(const FileDesc& desc, MakeRecord make, FreeRecord release)
    : desc_(desc), allSpans_(detail::allFieldSpans(desc)), engine_(detail::makeEngine(desc)),
      threads_(std::make_unique<detail::ThreadRecords>()), make_(make), release_(release) {
  static bool cleanupRegistered = false;
  if (!cleanupRegistered) {
    cleanupRegistered = true;
    onThreadEnd([](ThreadId ended) {
      for (DataFile* f : allFiles()) f->dropThread(ended);
    });
  }
  allFiles().push_back(this);
}

DataFile::~DataFile() {
  auto& files = allFiles();
  files.erase(std::remove(files.begin(), files.end(), this), files.end());
  engine_->close();
  for (auto& e : threads_->byThread) release_(e.record->buffer);
}

std::string DataFile::fileName() const {
  return engine_->isServer() ? desc_.label : desc_.label + ".db";
}

// The store follows the setting whenever the file is closed, so a test (or a
// tool) can point the program's files at another place between opens.
void DataFile::followSetting() {
  if (!engine_->isOpen() && !engine_->followsSetting()) {
    int recover = engine_->recoverSeconds;
    engine_ = detail::makeEngine(desc_);
    engine_->recoverSeconds = recover;
  }
}

detail::ThreadRecord& DataFile::findThread() {
  int id = currentThread();
  ThreadRecord* found = nullptr;
  for (auto& e : threads_->byThread)
    if (e.id == id) {
      found = e.record.get();
      break;
    }
  if (!found) {
    std::unique_ptr<ThreadRecord> made =
        threads_->spare ? std::move(threads_->spare) : std::make_unique<ThreadRecord>(desc_);
    made->buffer = make_();
    found = made.get();
    threads_->byThread.push_back({id, std::move(made)});
  }
  lastThreadId_ = id;
  lastThread_ = found;
  lastBuffer_ = found->buffer;
  return *found;
}

void* DataFile::recordOfThread() { return findThread().buffer; }

void DataFile::dropThread(int threadId) {
  if (threadId == 0) return;
  // A transaction its thread left open would hold every other writer off.
  if (engine_->inTransaction() && engine_->transactionThread() == threadId) engine_->rollback();
  auto& all = threads_->byThread;
  auto it = std::find_if(all.begin(), all.end(), [threadId](const auto& e) { return e.id == threadId; });
  if (it == all.end()) return;
  release_(it->record->buffer);
  it->record->buffer = nullptr;
  if (!threads_->spare) {
    threads_->spare = std::move(it->record);
    threads_->spare->renew();
  }
  if (it + 1 != all.end()) *it = std::move(all.back());
  all.pop_back();
  lastThreadId_ = -1;
  lastThread_ = nullptr;
  lastBuffer_ = nullptr;
}

void DataFile::forgetPositions() {
  for (auto& e : threads_->byThread) {
    ThreadRecord* t = e.record.get();
    t->current = false;
    t->cursor.start(-1);
    t->watchArmed = t->watching = false;
  }
}

Status DataFile::notOpen() const {
  return detail::driverFailure(detail::MisuseCode, desc_.label + " is not open");
}

bool DataFile::isOpen() const { return engine_->isOpen(); }
int DataFile::accessMode() const { return engine_->accessMode(); }
bool DataFile::inTransaction() const { return engine_->inTransaction(); }

// An open, create or rebuild may yield while it waits (for a holder to let
// go, for the server): the same file's open, create, rebuild or close on
// another thread waits for it to end, and then goes on as it would have.
void DataFile::awaitStoreWork() {
  if (engine_->busy) waitFor([this] { return !engine_->busy; }, NoDeadline, std::chrono::milliseconds(10));
}

Status DataFile::open(int accessMode) {
  awaitStoreWork();
  if (engine_->isOpen()) {
    ++engine_->holders;
    return report(detail::failure(err::AlreadyOpen));
  }
  forgetPositions();
  followSetting();
  StoreWork work(*engine_);
  return report(engine_->open(accessMode));
}

Status DataFile::create() {
  awaitStoreWork();
  if (engine_->isOpen()) return report(detail::failure(err::AlreadyOpen));
  followSetting();
  StoreWork work(*engine_);
  return report(engine_->create());
}

Status DataFile::buildKeys() {
  awaitStoreWork();
  if (engine_->isOpen()) return report(detail::failure(err::AlreadyOpen));
  followSetting();
  StoreWork work(*engine_);
  return report(engine_->rebuildKeys());
}

Status DataFile::close() {
  awaitStoreWork();
  if (engine_->isOpen() && --engine_->holders <= 0) {
    engine_->close();
    forgetPositions();
  }
  return reportSuccess();
}

Status DataFile::send(std::string_view command, std::string* reply) {
  if (reply) reply->clear();
  std::string c(command);
  if (strcasecmp(c.c_str(), "QUICKSCAN=on") == 0 || strcasecmp(c.c_str(), "QUICKSCAN=off") == 0) {
    engine_->quickScan = strcasecmp(c.c_str(), "QUICKSCAN=on") == 0;
    return reportSuccess();
  }
  if (strncasecmp(c.c_str(), "Recover=", 8) == 0) {
    // Locks end with their process and SQLite folds in what a crashed writer
    // left, so nothing stale needs clearing; what recovery can do is give a
    // station that holds the file in an excluding mode time to let go.
    engine_->recoverSeconds = std::max(0, std::min(60, std::atoi(c.c_str() + 8)));
    return reportSuccess();
  }
  return report(detail::driverFailure(detail::MisuseCode, "unknown driver command: " + c));
}

void DataFile::clearRecord() {
  char* base = static_cast<char*>(thread().buffer);
  for (const FieldDesc& f : desc_.fields) {
    if (f.type == FieldType::String)
      std::memset(base + f.offset, ' ', static_cast<std::size_t>(f.size));
    else
      std::memset(base + f.offset, 0, detail::memoryWidth(f));
  }
}

Status DataFile::begin(int timeoutSeconds) {
  if (!isOpen()) return report(notOpen());
  return report(engine_->begin(timeoutSeconds, currentThread()));
}

Status DataFile::commit() {
  if (!isOpen()) return report(notOpen());
  return report(engine_->commit());
}

Status DataFile::rollback() {
  if (!isOpen()) return report(notOpen());
  return report(engine_->rollback());
}

}  // namespace rt
