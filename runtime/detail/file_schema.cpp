// Table, index and statement texts of a data file, and the checks on open.
// Every name comes from the program's own file declarations, never from input.
#include "runtime/detail/file_schema.h"

#include <sqlite3.h>

#include <strings.h>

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

Schema::Schema(const FileDesc& d) : desc(d), table_(quoted(d.label)) {
  for (std::size_t i = 0; i < d.fields.size(); ++i) {
    if (i) columns_ += ", ";
    columns_ += quoted(d.fields[i].name);
  }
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
  if (sameValue) return sql + " WHERE " + k + " = ?1 AND rowid" + cmp + "?2 ORDER BY rowid" + dir + " LIMIT ?3";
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

// Whether index `name` is on our table, over the key's one column, with the
// key's uniqueness and letter-case rule.
int keyIndexMatches(sqlite3* db, const Schema& schema, int key, bool& matches) {
  const FileDesc& desc = schema.desc;
  const KeyDesc& k = desc.keys[static_cast<std::size_t>(key)];
  const FieldDesc& f = desc.fields[static_cast<std::size_t>(k.field)];
  std::string name = schema.indexName(key);
  bool onTable = false;
  int rc = eachRow(db, "SELECT tbl_name FROM sqlite_schema WHERE type = 'index' AND name = ?1", &name,
                   [&](sqlite3_stmt* st) { onTable = sameName(text(st, 0), desc.label); });
  if (rc != SQLITE_OK || !onTable) {
    matches = false;
    return rc;
  }
  int columns = 0;
  bool columnOk = false;
  rc = eachRow(db, "PRAGMA index_xinfo(" + quoted(name) + ")", nullptr, [&](sqlite3_stmt* st) {
    if (sqlite3_column_int(st, 5) == 0) return;   // the rowid that every index carries
    ++columns;
    columnOk = sameName(text(st, 2), f.name) && sqlite3_column_int(st, 3) == 0 &&
               sameName(text(st, 4), schema.keyIsText(key) ? "NOCASE" : "BINARY");
  });
  if (rc != SQLITE_OK) return rc;
  bool uniqueOk = false;
  rc = eachRow(db, "PRAGMA index_list(" + quoted(desc.label) + ")", nullptr, [&](sqlite3_stmt* st) {
    if (sameName(text(st, 1), name))
      uniqueOk = (sqlite3_column_int(st, 2) != 0) == k.unique() && sqlite3_column_int(st, 4) == 0;
  });
  matches = columns == 1 && columnOk && uniqueOk;
  return rc;
}

// Reads the first and the last entry of a key's index: a damaged index
// usually shows itself there first. A value of another type than the key's
// (text or a blob in a number key, a blob in a text key), which another
// program can store, sorts after every value of the key's own type, so the
// last entry shows whether there is one: `foreign` is then set.
int probeIndex(sqlite3* db, const Schema& schema, int key, bool& foreign) {
  std::string from = " FROM \"" + schema.desc.label + "\" INDEXED BY \"" + schema.indexName(key) + "\" ORDER BY " +
                     schema.keyColumn(key);
  const char* own = schema.keyIsText(key) ? "text" : "integer";
  foreign = false;
  for (const char* dir : {"", " DESC"}) {
    int rc = eachRow(db, "SELECT typeof(" + schema.keyColumn(key) + "), rowid" + from + dir + " LIMIT 1", nullptr,
                     [&](sqlite3_stmt* st) { foreign = foreign || !sameName(text(st, 0), own); });
    if (rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

}  // namespace

Status checkKeys(sqlite3* db, const Schema& schema) {
  for (std::size_t k = 0; k < schema.desc.keys.size(); ++k) {
    bool matches = false, foreign = false;
    int rc = keyIndexMatches(db, schema, static_cast<int>(k), matches);
    if (rc == SQLITE_OK && matches) rc = probeIndex(db, schema, static_cast<int>(k), foreign);
    if ((rc & 0xFF) == SQLITE_CORRUPT || (rc == SQLITE_OK && !matches)) return failure(err::KeysInvalid);
    if (rc != SQLITE_OK) return fromSqlite(db, rc);
    if (foreign) return failure(err::InvalidFile);
  }
  return Status::success();
}

}  // namespace rt::detail
