// The SQL shape of a data file on the server: a table named after the label in
// lower case (CUSTOMERS -> customers) with a bigint identity `rowid` first (the
// physical order), then one column per field (text without trailing blanks,
// bigint); one index per key named like the SQLite one in lower case
// (cus_bycompany). String keys compare ignoring letter case exactly as the
// SQLite files do: the index is on lower(column COLLATE "C"), which folds
// A-Z only and orders by bytes. A key with duplicates indexes (key, rowid), so
// that every page is one range of one index: a row value (key, rowid) > (?, ?)
// seeks on both on the server. Writes take the file's writer lock (see
// PgShareLock), so they wait for another station's transaction as on SQLite.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/detail/file_pg_connection.h"
#include "runtime/record_layout.h"
#include "runtime/status.h"

namespace rt::detail {

enum class PgPage { FromStart, RowValue, BeyondValue };

struct PgSchema {
  explicit PgSchema(const FileDesc& desc);
  const FileDesc& desc;

  std::string tableName() const { return name_; }        // customers
  std::string indexName(int key) const;                  // cus_bycompany
  std::string keyExpr(int key, const char* alias = nullptr) const;
  bool keyIsText(int key) const;

  std::string createTable() const;
  std::vector<std::string> createIndexes() const;

  // Keyset pages of up to `limit` records: from the start, or after (before,
  // going backward) the bound ($1 key value, $2 rowid) by a row value, or
  // beyond the bound's value only. The physical order has only the row-value
  // form ($2). The limit is part of the text: a parameter there would make
  // the server plan each run anew, the plan for "any number of rows" being
  // costlier than the one for a page.
  std::string page(int order, bool backward, PgPage kind, std::size_t limit) const;
  std::vector<unsigned> pageTypes(int order) const;
  std::string byRowid() const;                            // $1 rowid
  // Writes under the writer lock `lock` (its two keys). The insert adds no
  // row and no error for a duplicate unique key; the update changes no row
  // when its values would duplicate a unique key.
  std::string insert(const std::string& lock) const;     // fields $1..$n; returns the rowid
  std::string update(const std::string& lock) const;     // fields $1..$n, rowid $n+1
  std::string remove(const std::string& lock) const;     // $1 rowid
  std::string exists() const;                             // $1 rowid
  std::string duplicate(int key) const;                   // $1 value, $2 rowid of the record itself
  std::vector<unsigned> duplicateTypes(int key) const;
  std::string countAll() const;
  std::vector<unsigned> recordTypes(bool withRowid) const;

 private:
  std::string name_;
  std::string table_;     // quoted
  std::string columns_;   // rowid and the field columns, in order
};

// The file's table: whether it exists, and the schema that holds it (or would).
Status findTable(PgConnection& c, const PgSchema& schema, bool& exists, std::string& inSchema);
// 47 unless the table has exactly our columns.
Status checkShape(PgConnection& c, const PgSchema& schema);
// 46 unless the physical order and every key have their index, as declared.
Status checkKeys(PgConnection& c, const PgSchema& schema);
// Drops every index of the table (and any index in `inSchema` that bears a
// key's name) and makes the physical order's and the keys' anew, inside the
// caller's transaction; the records and their rowids stay as they are.
Status recreateIndexes(PgConnection& c, const PgSchema& schema, const std::string& inSchema);

}  // namespace rt::detail
