// Table, index and statement texts of a data file, and the checks on open.
// Every name comes from the program's own file declarations, never from input.
#include "runtime/detail/file_schema.h"

#include <sqlite3.h>

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "runtime/detail/file_errors.h"

namespace rt::detail {
namespace {

std::string quoted(const std::string& name) { return "\"" + name + "\""; }

bool sameName(const char* a, const std::string& b) { return a && strcasecmp(a, b.c_str()) == 0; }

// Runs `sql` with one text parameter and calls `row` for each result row.
template <class F>
int eachRow(sqlite3* db, const std::string& sql, const std::string* param, F row) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
  if (rc != SQLITE_OK) return rc;
  if (param) sqlite3_bind_text(st, 1, param->c_str(), -1, SQLITE_TRANSIENT);
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) row(st);
  sqlite3_finalize(st);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

const char* text(sqlite3_stmt* st, int column) {
  return reinterpret_cast<const char*>(sqlite3_column_text(st, column));
}

}  // namespace

namespace {
std::string endsOf(const Schema& schema, int key);
}

Schema::Schema(const FileDesc& d) : desc(d), table_(quoted(d.label)) {
  for (std::size_t i = 0; i < d.fields.size(); ++i) {
    if (i) columns_ += ", ";
    columns_ += quoted(d.fields[i].name);
  }
  tableText_ = createTable();
  indexTexts_ = createIndexes();
  keyEnds_ = "SELECT ";
  for (std::size_t k = 0; k < d.keys.size(); ++k) keyEnds_ += (k ? ", " : "") + endsOf(*this, static_cast<int>(k));
}

bool Schema::isKeyField(int field) const {
  for (const KeyDesc& k : desc.keys)
    if (k.field == field) return true;
  return false;
}

bool Schema::keyIsText(int key) const {
  return desc.fields[static_cast<std::size_t>(desc.keys[static_cast<std::size_t>(key)].field)].type ==
         FieldType::String;
}

std::string Schema::indexName(int key) const {
  std::string name = desc.keys[static_cast<std::size_t>(key)].name;
  for (char& c : name)
    if (c == ':') c = '_';
  return name;
}

std::string Schema::keyColumn(int key) const {
  return quoted(desc.fields[static_cast<std::size_t>(desc.keys[static_cast<std::size_t>(key)].field)].name);
}

std::string Schema::createTable() const {
  std::string sql = "CREATE TABLE " + table_ + " (";
  for (std::size_t i = 0; i < desc.fields.size(); ++i) {
    const FieldDesc& f = desc.fields[i];
    if (i) sql += ", ";
    sql += quoted(f.name);
    if (f.type == FieldType::String)
      sql += isKeyField(static_cast<int>(i)) ? " TEXT COLLATE NOCASE NOT NULL DEFAULT ''" : " TEXT NOT NULL DEFAULT ''";
    else
      sql += " INTEGER NOT NULL DEFAULT 0";
  }
  return sql + ")";
}

std::vector<std::string> Schema::createIndexes() const {
  std::vector<std::string> out;
  for (std::size_t k = 0; k < desc.keys.size(); ++k)
    out.push_back(std::string("CREATE ") + (desc.keys[k].unique() ? "UNIQUE " : "") + "INDEX " +
                  quoted(indexName(static_cast<int>(k))) + " ON " + table_ + " (" +
                  keyColumn(static_cast<int>(k)) + ")");
  return out;
}

std::string Schema::page(int order, bool backward, bool sameValue) const {
  std::string sql = "SELECT rowid, " + columns_ + " FROM " + table_;
  const char* cmp = backward ? " < " : " > ";
  const char* dir = backward ? " DESC" : "";
  if (order < 0) return sql + " WHERE rowid" + cmp + "?2 ORDER BY rowid" + dir + " LIMIT ?3";
  std::string k = keyColumn(order);
  // The rowid's collation is what makes SQLite seek the index on both parts
  // of the row value (the index's rowid part compares as BINARY; without a
  // collation on either side SQLite takes the key part alone).
  if (sameValue)
    return sql + " WHERE (" + k + ", rowid)" + cmp + "(?1, ?2 COLLATE BINARY) ORDER BY " + k + dir + ", rowid" + dir +
           " LIMIT ?3";
  return sql + " WHERE " + k + cmp + "?1 ORDER BY " + k + dir + ", rowid" + dir + " LIMIT ?3";
}

std::string Schema::pageFrom(int order, bool backward) const {
  std::string k = keyColumn(order);
  const char* dir = backward ? " DESC" : "";
  return "SELECT rowid, " + columns_ + " FROM " + table_ + " WHERE " + k + (backward ? " <= " : " >= ") +
         "?1 ORDER BY " + k + dir + ", rowid" + dir + " LIMIT ?3";
}

std::string Schema::byRowid() const {
  return "SELECT rowid, " + columns_ + " FROM " + table_ + " WHERE rowid = ?1";
}

std::string Schema::insert() const {
  std::string params;
  for (std::size_t i = 1; i <= desc.fields.size(); ++i) params += (i > 1 ? ", ?" : "?") + std::to_string(i);
  return "INSERT INTO " + table_ + " (" + columns_ + ") VALUES (" + params + ")";
}

std::string Schema::update() const {
  std::string sets;
  for (std::size_t i = 0; i < desc.fields.size(); ++i)
    sets += (i ? ", " : "") + quoted(desc.fields[i].name) + " = ?" + std::to_string(i + 1);
  return "UPDATE " + table_ + " SET " + sets + " WHERE rowid = ?" + std::to_string(desc.fields.size() + 1);
}

std::string Schema::remove() const { return "DELETE FROM " + table_ + " WHERE rowid = ?1"; }

std::string Schema::duplicate(int key) const {
  return "SELECT rowid FROM " + table_ + " WHERE " + keyColumn(key) + " = ?1 AND rowid <> ?2 LIMIT 1";
}

std::string Schema::countAll() const { return "SELECT count(*) FROM " + table_; }

std::string Schema::copyRows(const std::string& fromSchema) const {
  return "INSERT INTO main." + table_ + " (rowid, " + columns_ + ") SELECT rowid, " + columns_ + " FROM " +
         fromSchema + "." + table_ + " NOT INDEXED";
}

std::vector<std::string> seekingStatements(const Schema& schema) {
  std::vector<std::string> out;
  int keys = static_cast<int>(schema.desc.keys.size());
  for (bool backward : {false, true}) {
    out.push_back(schema.page(-1, backward, false));
    for (int order = 0; order < keys; ++order) {
      for (bool same : {true, false}) out.push_back(schema.page(order, backward, same));
      out.push_back(schema.pageFrom(order, backward));
    }
  }
  out.push_back(schema.byRowid());
  for (int k = 0; k < keys; ++k) out.push_back(schema.duplicate(k));
  return out;
}

Status checkShape(sqlite3* db, const Schema& schema) {
  const FileDesc& desc = schema.desc;
  std::size_t seen = 0;
  bool same = true;
  int rc = eachRow(db, "PRAGMA table_info(" + quoted(desc.label) + ")", nullptr, [&](sqlite3_stmt* st) {
    std::size_t cid = static_cast<std::size_t>(sqlite3_column_int(st, 0));
    if (cid != seen || seen >= desc.fields.size()) {
      same = false;
      return;
    }
    const FieldDesc& f = desc.fields[seen++];
    const char* want = f.type == FieldType::String ? "TEXT" : "INTEGER";
    // NOT NULL too: a NULL has no place in a record, and a key's seek could not
    // go past it.
    if (!sameName(text(st, 1), f.name) || !sameName(text(st, 2), want) || sqlite3_column_int(st, 3) == 0 ||
        sqlite3_column_int(st, 5) != 0)
      same = false;
  });
  if (rc != SQLITE_OK) return fromSqlite(db, rc);
  if (!same || seen != desc.fields.size()) return failure(err::InvalidFile);
  // String keys must compare without regard to letter case on the column itself.
  for (std::size_t k = 0; k < desc.keys.size(); ++k) {
    if (!schema.keyIsText(static_cast<int>(k))) continue;
    const FieldDesc& f = desc.fields[static_cast<std::size_t>(desc.keys[k].field)];
    const char* collation = nullptr;
    rc = sqlite3_table_column_metadata(db, "main", desc.label.c_str(), f.name.c_str(), nullptr, &collation,
                                       nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fromSqlite(db, rc);
    if (!sameName(collation, "NOCASE")) return failure(err::InvalidFile);
  }
  return Status::success();
}

namespace {

// What one key's index is made of: its uniqueness, whether it is partial,
// and its key columns (the rowid every index carries left out).
struct IndexFacts {
  bool found = false, unique = false, partial = false;
  int columns = 0;
  std::string column, collation;   // of the last key column
  bool ascendingColumn = false;     // a column (not an expression), ascending
};

// The index of each key, by its exact name, as the table's index list and
// the index's own columns tell.
int readIndexes(sqlite3* db, const Schema& schema, std::vector<IndexFacts>& out) {
  const std::size_t keys = schema.desc.keys.size();
  out.assign(keys, IndexFacts{});
  int rc = eachRow(db, "PRAGMA index_list(" + quoted(schema.desc.label) + ")", nullptr, [&](sqlite3_stmt* st) {
    const char* name = text(st, 1);
    for (std::size_t k = 0; k < keys && name; ++k)
      if (schema.indexName(static_cast<int>(k)) == name) {
        out[k].found = true;
        out[k].unique = sqlite3_column_int(st, 2) != 0;
        out[k].partial = sqlite3_column_int(st, 4) != 0;
      }
  });
  for (std::size_t k = 0; k < keys && rc == SQLITE_OK; ++k) {
    if (!out[k].found) continue;
    IndexFacts& f = out[k];
    rc = eachRow(db, "PRAGMA index_xinfo(" + quoted(schema.indexName(static_cast<int>(k))) + ")", nullptr,
                 [&](sqlite3_stmt* st) {
                   if (sqlite3_column_int(st, 5) == 0) return;   // the rowid that every index carries
                   ++f.columns;
                   const char* column = text(st, 2);
                   const char* collation = text(st, 4);
                   f.column = column ? column : "";
                   f.collation = collation ? collation : "";
                   f.ascendingColumn = column != nullptr && sqlite3_column_int(st, 3) == 0;
                 });
  }
  return rc;
}

// Whether the key's index is on its one column, with the key's uniqueness
// and letter-case rule, over every record.
bool keyIndexMatches(const Schema& schema, int key, const std::vector<IndexFacts>& indexes) {
  const KeyDesc& k = schema.desc.keys[static_cast<std::size_t>(key)];
  const FieldDesc& f = schema.desc.fields[static_cast<std::size_t>(k.field)];
  const IndexFacts& i = indexes[static_cast<std::size_t>(key)];
  return i.found && i.columns == 1 && i.ascendingColumn && sameName(i.column.c_str(), f.name) &&
         sameName(i.collation.c_str(), schema.keyIsText(key) ? "NOCASE" : "BINARY") && i.unique == k.unique() &&
         !i.partial;
}

// The first and the last entry of key `key`'s index, as scalar subqueries:
// the type of the key's value there, NULL when the file holds no record.
std::string endsOf(const Schema& schema, int key) {
  std::string from = " FROM \"" + schema.desc.label + "\" INDEXED BY \"" + schema.indexName(key) + "\" ORDER BY " +
                     schema.keyColumn(key);
  std::string pick = "(SELECT typeof(" + schema.keyColumn(key) + ")" + from;
  return pick + " LIMIT 1), " + pick + " DESC LIMIT 1)";
}

// Reads the first and the last entry of a key's index: a damaged index
// usually shows itself there first. A value of another type than the key's
// (text or a blob in a number key, a blob in a text key), which another
// program can store, sorts after every value of the key's own type, so the
// last entry shows whether there is one: `foreign` is then set.
int probeIndex(sqlite3* db, const Schema& schema, int key, bool& foreign) {
  const char* own = schema.keyIsText(key) ? "text" : "integer";
  foreign = false;
  return eachRow(db, "SELECT " + endsOf(schema, key), nullptr, [&](sqlite3_stmt* st) {
    for (int end = 0; end < 2; ++end)
      if (sqlite3_column_type(st, end) != SQLITE_NULL) foreign = foreign || !sameName(text(st, end), own);
  });
}

// The ends of the first `keys` keys' indexes in one statement: for each key,
// whether a value of another type stands at one of its ends.
int probeIndexes(sqlite3* db, const Schema& schema, int keys, std::vector<bool>& foreign) {
  std::string some;
  if (keys < static_cast<int>(schema.desc.keys.size())) {
    some = "SELECT ";
    for (int k = 0; k < keys; ++k) some += (k ? ", " : "") + endsOf(schema, k);
  }
  foreign.assign(static_cast<std::size_t>(keys), false);
  return eachRow(db, some.empty() ? schema.keyEnds() : some, nullptr, [&](sqlite3_stmt* st) {
    for (int k = 0; k < keys; ++k) {
      const char* own = schema.keyIsText(k) ? "text" : "integer";
      for (int end = 2 * k; end < 2 * k + 2; ++end)
        if (sqlite3_column_type(st, end) != SQLITE_NULL && !sameName(text(st, end), own))
          foreign[static_cast<std::size_t>(k)] = true;
    }
  });
}

// SQLite's answer where a key's index or its ends could not be read.
Status probeFailure(sqlite3* db, int rc) {
  if ((rc & 0xFF) == SQLITE_CORRUPT) return failure(err::KeysInvalid);
  return fromSqlite(db, rc);
}

// 46 from the first of `matching` keys whose ends cannot be read, 47 from
// the first one holding a value of another type there, else 46 when some
// key's index is not as declared (`matching` short of every key).
Status checkEnds(sqlite3* db, const Schema& schema, int matching) {
  const int keys = static_cast<int>(schema.desc.keys.size());
  std::vector<bool> foreign;
  int rc = SQLITE_OK;
  rc = matching > 0 ? probeIndexes(db, schema, matching, foreign) : SQLITE_OK;
  if (rc != SQLITE_OK) {
    // Which key's ends could not be read, each on its own, for the answer
    // of the first one that fails.
    for (int k = 0; k < matching; ++k) {
      bool other = false;
      if (int one = probeIndex(db, schema, k, other); one != SQLITE_OK) return probeFailure(db, one);
      if (other) return failure(err::InvalidFile);
    }
    return probeFailure(db, rc);
  }
  for (int k = 0; k < matching; ++k)
    if (foreign[static_cast<std::size_t>(k)]) return failure(err::InvalidFile);
  return matching == keys ? Status::success() : failure(err::KeysInvalid);
}

}  // namespace

bool madeAsDeclared(sqlite3* db, const Schema& schema) {
  const std::vector<std::string>& indexes = schema.indexTexts();
  bool table = false;
  std::vector<bool> index(indexes.size(), false);
  int rc = eachRow(db, "SELECT type, name, sql FROM sqlite_schema WHERE tbl_name = ?1", &schema.desc.label,
                   [&](sqlite3_stmt* st) {
                     const char* type = text(st, 0);
                     const char* name = text(st, 1);
                     const char* sql = text(st, 2);
                     if (!type || !name || !sql) return;
                     if (std::strcmp(type, "table") == 0 && name == schema.desc.label)
                       table = sql == schema.tableText();
                     else if (std::strcmp(type, "index") == 0)
                       for (std::size_t k = 0; k < indexes.size(); ++k)
                         if (name == schema.indexName(static_cast<int>(k))) index[k] = sql == indexes[k];
                   });
  return rc == SQLITE_OK && table && std::find(index.begin(), index.end(), false) == index.end();
}

Status checkKeys(sqlite3* db, const Schema& schema) {
  std::vector<IndexFacts> indexes;
  int rc = readIndexes(db, schema, indexes);
  if (rc != SQLITE_OK) return probeFailure(db, rc);
  // Keys are answered in their order: the first key whose index is missing
  // or another is 46, unless a key before it holds a value of another type.
  const int keys = static_cast<int>(schema.desc.keys.size());
  int matching = 0;
  while (matching < keys && keyIndexMatches(schema, matching, indexes)) ++matching;
  return checkEnds(db, schema, matching);
}

Status checkKeyEnds(sqlite3* db, const Schema& schema) {
  return checkEnds(db, schema, static_cast<int>(schema.desc.keys.size()));
}

}  // namespace rt::detail
