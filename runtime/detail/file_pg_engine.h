// The server store of one data file: its table on the PostgreSQL server named
// by the connection string, a connection of its own while the file is open
// (so the file's access-mode locks end with it), prepared statements, keyset
// pages and transactions. One per DataFile, program-wide.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/detail/file_engine.h"
#include "runtime/detail/file_pg_connection.h"
#include "runtime/detail/file_pg_lock.h"
#include "runtime/detail/file_pg_schema.h"

namespace rt::detail {

class PgEngine : public FileEngine {
 public:
  PgEngine(const FileDesc& desc, std::string conninfo);
  ~PgEngine() override;

  const PgSchema schema;

  bool isServer() const override { return true; }
  bool followsSetting() const override {
    const char* setting = serverSetting();
    return setting && conninfo_ == setting;
  }
  Status open(int accessMode) override;
  void close() override;
  bool isOpen() const override { return open_; }
  Status create() override;
  Status rebuildKeys() override;

  Status readPage(const PageRequest& request, PageRows& rows) override;
  Status loadByRowid(std::int64_t rowid, unsigned char* image) override;
  Status insert(const void* record, std::int64_t& rowid) override;
  Status update(const void* record, std::int64_t rowid) override;
  Status remove(std::int64_t rowid) override;
  Status duplicate(int key, const KeyValue& value, std::int64_t rowid, bool& found) override;
  Status count(std::int64_t& records) override;
  std::uint64_t changesElsewhere() override;

 protected:
  Status startTransaction(int timeoutMs) override;
  Status endTransaction(bool commit) override;

 private:
  // Connects `c` and finds the table: 2 when it is missing.
  Status reach(PgConnection& c, std::string& inSchema);
  // The connection again, when the server ended it, before an operation
  // outside a transaction; called within the operation's turn.
  Status keepConnected();
  void bindRecord(const void* record);
  // False for a value its field cannot hold exactly (see detail::loadRow).
  bool loadRow(const PgResult& r, int row, unsigned char* image) const;
  Status write(int id, const std::string& sql, PgResult& r);
  // Every write that changed the table tells the other stations (their
  // changesElsewhere moves once the write commits).
  void announceWrite();
  std::string channel() const;

  void bindPage(PgParams& params, const PageRequest& q) const;
  // Whether the current snapshot has read `order` from its start that way.
  bool readFromStart(int order, bool backward) const;
  void noteFromStart(int order, bool backward);

  std::string conninfo_;
  PgConnection conn_;
  // The end of an order read together with the other end, for the snapshot
  // it was read in.
  static constexpr int NoOrder = -2;
  struct KeptEnd {
    int order = NoOrder;
    bool backward = false;
    std::uint64_t snapshot = 0;
    PgResult rows;
  } otherEnd_;
  std::uint64_t startsSnapshot_ = 0;
  std::vector<std::uint8_t> starts_;   // [order + 1][backward]
  bool open_ = false;
  std::int32_t fileId_ = 0;
  PgParams params_;
  std::uint64_t changesElsewhere_ = 0;
};

}  // namespace rt::detail
