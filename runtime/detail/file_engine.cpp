// What every store of a data file shares: the transaction's bookkeeping, the
// rows of a page, and the choice of the store from the setting.
#include "runtime/detail/file_engine.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "runtime/detail/file_errors.h"
#include "runtime/detail/file_pg_engine.h"
#include "runtime/detail/file_sqlite.h"
#include "runtime/wait.h"

namespace rt::detail {

void PageRows::reserve(std::size_t rows) {
  capacity = rows;
  count = 0;
  // The memory only grows, zeroed when it does: a read writes what each row
  // uses, so a smaller batch after a larger one writes nothing beyond its own
  // rows (zeroing or shrinking would touch memory no read then looks at).
  // Loading never touches the gaps between fields of the images, so they
  // stay zero for comparisons; memory handed back for an image taken away
  // was an image of the same rows before.
  if (images.size() < capacity) {
    images.resize(capacity);
    keyNumbers.resize(capacity);
    keyEnds.resize(capacity);
    flags.resize(capacity);
    keyReals.resize(capacity);
  }
  keyTexts.clear();
}

void FileEngine::opened(int accessMode) {
  access_ = accessMode;
  holders = 1;
  ++generation;
}

void FileEngine::closed() {
  inTx_ = false;
  txThread_ = 0;
  holders = 0;
  quickScan = false;
  ++generation;
}

Status FileEngine::begin(int timeoutSeconds, int thread) {
  const auto giveUp = WaitClock::now() + std::chrono::seconds(std::max(0, timeoutSeconds));
  if (inTx_ && txThread_ != thread && thread != 0)
    waitFor([this] { return !inTx_; }, giveUp, std::chrono::milliseconds(10));
  if (inTx_ && txThread_ != thread) return failure(err::FileLocked);
  if (inTx_) return driverFailure(MisuseCode, "a transaction is already open on " + desc.label);
  // What is left of the timeout after waiting for our own threads.
  auto left = std::chrono::ceil<std::chrono::milliseconds>(giveUp - WaitClock::now()).count();
  Status s = startTransaction(timeoutSeconds > 0 ? static_cast<int>(std::max<long long>(1, left)) : 0);
  if (!s.ok()) return s;
  inTx_ = true;
  txThread_ = thread;
  return s;
}

Status FileEngine::commit() {
  if (!inTx_) return driverFailure(MisuseCode, "no transaction is open on " + desc.label);
  // A commit that cannot finish leaves nothing open behind it.
  Status s = endTransaction(true);
  inTx_ = false;
  txThread_ = 0;
  ++generation;
  return s;
}

Status FileEngine::rollback() {
  if (!inTx_) return Status::success();
  Status s = endTransaction(false);
  inTx_ = false;
  txThread_ = 0;
  ++generation;
  return s;
}

const char* serverSetting() {
  const char* setting = std::getenv("ZENTIL_DATABASE");
  return setting && *setting ? setting : nullptr;
}

bool serverConfigured() { return serverSetting() != nullptr; }

std::unique_ptr<FileEngine> makeEngine(const FileDesc& desc) {
  if (const char* setting = serverSetting()) return std::make_unique<PgEngine>(desc, setting);
  return std::make_unique<SqliteEngine>(desc);
}

}  // namespace rt::detail
