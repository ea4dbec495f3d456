// The SQL shape of a data file: its table (one column per field, string key
// columns declared TEXT COLLATE NOCASE so that keyset seeks use the index),
// one index per key, the statements of the driver, and the checks an open
// makes (the table's shape, every key's index).
#pragma once
#include <string>
#include <vector>

#include "runtime/record_layout.h"
#include "runtime/status.h"

struct sqlite3;

namespace rt::detail {

struct Schema {
  explicit Schema(const FileDesc& desc);
  const FileDesc& desc;

  bool keyIsText(int key) const;
  std::string indexName(int key) const;      // "CUS:BYCOMPANY" -> CUS_BYCOMPANY
  std::string keyColumn(int key) const;

  std::string createTable() const;
  std::vector<std::string> createIndexes() const;

  // Keyset reads of up to ?3 records after (forward) or before (backward) the
  // bound (?1 key value, ?2 rowid) in the order of `order`, each one seek on
  // the index. Under a key, `sameValue` reads from the place (?1, ?2) itself:
  // the records that share its key value beyond its rowid, then those beyond
  // the value, as the row value `(key, rowid) > (?1, ?2 COLLATE BINARY)`,
  // which SQLite seeks on both parts (the index's rowid part compares as
  // BINARY; without that collation it seeks on the key alone and steps
  // through every record of an equal key). Otherwise the records whose key
  // lies beyond ?1. The physical order (-1) is one seek on the rowid.
  std::string page(int order, bool backward, bool sameValue) const;
  // The two seeks of a key's `page` in one, for a bound that takes in every
  // record of its value: up to ?3 records whose key is ?1 or beyond it.
  std::string pageFrom(int order, bool backward) const;
  std::string byRowid() const;               // ?1 rowid
  std::string insert() const;                // fields as ?1..?n
  std::string update() const;                // fields ?1..?n, rowid ?n+1
  std::string remove() const;                // ?1 rowid
  std::string duplicate(int key) const;      // ?1 value, ?2 rowid of the record itself
  std::string countAll() const;
  std::string copyRows(const std::string& fromSchema) const;  // INSERT ... SELECT from another database

  // What the open's checks compare and run, made once per file.
  const std::string& tableText() const { return tableText_; }
  const std::vector<std::string>& indexTexts() const { return indexTexts_; }
  const std::string& keyEnds() const { return keyEnds_; }   // every key's first and last entry

 private:
  std::string table_;
  std::string columns_;                      // the field columns, in order
  std::string tableText_;
  std::vector<std::string> indexTexts_;
  std::string keyEnds_;
  bool isKeyField(int field) const;
};

// Every statement that reads by seeking: the keyset pages of each order, the
// read by rowid and the duplicate tests (each must be a SEARCH in its plan).
std::vector<std::string> seekingStatements(const Schema& schema);

// Whether the table and every key's index stand in the database exactly as
// createTable() and createIndexes() make them (SQLite keeps the text of each
// CREATE statement): then their shape needs no closer look. False on any
// error too: the closer look reports it.
bool madeAsDeclared(sqlite3* db, const Schema& schema);
// 47 unless the database holds the table with exactly our columns.
Status checkShape(sqlite3* db, const Schema& schema);
// 46 unless every key has its index, as declared, and the index can be read;
// 47 when a key holds a value of another type than its own.
Status checkKeys(sqlite3* db, const Schema& schema);
// The part of checkKeys left where every index is known to be as declared:
// the first and the last entry of each.
Status checkKeyEnds(sqlite3* db, const Schema& schema);

}  // namespace rt::detail
