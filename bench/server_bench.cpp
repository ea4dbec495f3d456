// The keyed-file driver and the customers browse on the PostgreSQL server
// (loopback), on 10,000 and 1,000,000 customers: read next and previous in
// each order, set the order at a value, position and re-read; the browse's
// first page, page down, to the bottom, a typed letter and a tab switch -
// each beside raw libpq doing the same reads (binary results, prepared
// statements) in the same run. Every figure is paced as in bench/data_files
// and bench/browse_bench (a pause longer than the read-ahead's freshness
// before each operation: a raw read then fetches the one row after the last
// one read, a raw screen what it needs and no more); the sequential reads are
// also timed back to back (tight: raw in pages of 1024 rows).
// The server is the one ZENTIL_BENCH_PG names, else ZENTIL_TEST_PG (bench/run
// starts one with scripts/services.d/postgres.sh); without either it prints
// why and ends. The records are copied once from the SQLite data sets into
// the schemas bench_10000 and bench_1000000. Our side is
// bench/ours_customers.h, the same as on SQLite, on the data set's schema.
#include <endian.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "data/data.h"
#include "customer_sets.h"
#include "ours_customers.h"
#include "ratio_lines.h"

namespace {

using zbench::Customers;
using zbench::PageRows;
constexpr int Small = 10000, Large = 1000000;
constexpr const char* Columns = "rowid, customerid, company, contact, address, city, state, zip, phone, fax, faxrcpt";

std::string server;   // the connection string, without a schema

std::string schemaFor(int records) { return "bench_" + std::to_string(records); }
std::string settingFor(int records) { return server + " options='-c search_path=" + schemaFor(records) + "'"; }
void selectSchema(int records) { setenv("ZENTIL_DATABASE", settingFor(records).c_str(), 1); }

PGconn* connect(int records) {
  PGconn* c = PQconnectdb(settingFor(records).c_str());
  if (PQstatus(c) != CONNECTION_OK) {
    std::fprintf(stderr, "cannot reach the server: %s\n", PQerrorMessage(c));
    std::exit(1);
  }
  PQsetNoticeProcessor(c, [](void*, const char*) {}, nullptr);
  return c;
}

bool ok(PGresult* r) {
  bool good = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK ||
              PQresultStatus(r) == PGRES_COPY_IN;
  if (!good) std::fprintf(stderr, "%s", PQresultErrorMessage(r));
  PQclear(r);
  return good;
}

void copyField(std::string& line, const unsigned char* text) {
  for (const unsigned char* p = text; p && *p; ++p) {
    if (*p == '\\' || *p == '\t' || *p == '\n' || *p == '\r') line += '\\';
    line += *p == '\t' ? 't' : *p == '\n' ? 'n' : *p == '\r' ? 'r' : static_cast<char>(*p);
  }
}

// The customers of the SQLite data set, copied into the schema once.
bool prepare(int records) {
  std::string folder = zbench::folderFor(records);
  if (!zbench::makeFolder(records)) return false;
  PGconn* c = connect(records);
  PGresult* r = PQexec(c, ("SELECT count(*) FROM " + schemaFor(records) + ".customers").c_str());
  bool there = PQresultStatus(r) == PGRES_TUPLES_OK && std::atol(PQgetvalue(r, 0, 0)) == records;
  PQclear(r);
  if (there) return PQfinish(c), true;
  std::fprintf(stderr, "copying %d customers to the server\n", records);
  ok(PQexec(c, ("DROP SCHEMA IF EXISTS " + schemaFor(records) + " CASCADE").c_str()));
  ok(PQexec(c, ("CREATE SCHEMA " + schemaFor(records)).c_str()));
  selectSchema(records);
  {
    Customers file(customersFileDesc());
    if (!file.create().ok()) return false;
  }
  sqlite3* db = nullptr;
  sqlite3_open_v2((folder + "/CUSTOMERS.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT rowid, * FROM CUSTOMERS ORDER BY rowid", -1, &st, nullptr);
  if (!ok(PQexec(c, (std::string("COPY customers (") + Columns + ") FROM STDIN").c_str()))) return false;
  std::string line;
  while (sqlite3_step(st) == SQLITE_ROW) {
    line.clear();
    for (int i = 0; i < 11; ++i) {
      if (i) line += '\t';
      copyField(line, sqlite3_column_text(st, i));
    }
    line += '\n';
    if (PQputCopyData(c, line.data(), static_cast<int>(line.size())) != 1) return false;
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  if (PQputCopyEnd(c, nullptr) != 1 || !ok(PQgetResult(c))) return false;
  ok(PQexec(c, "SELECT setval(pg_get_serial_sequence('customers', 'rowid'), (SELECT max(rowid) FROM customers))"));
  ok(PQexec(c, "VACUUM ANALYZE customers"));
  PQfinish(c);
  return true;
}

// ---- raw: libpq alone ----------------------------------------------------------

struct Raw {
  PGconn* c = nullptr;
  std::vector<std::string> prepared;
  void open(int records) { c = connect(records); }
  // Runs `sql` (prepared once under `name`) with text parameters; binary rows.
  PGresult* run(const std::string& name, const std::string& sql, std::vector<std::string> params) {
    bool known = false;
    for (const std::string& p : prepared) known = known || p == name;
    if (!known) {
      if (!ok(PQprepare(c, name.c_str(), sql.c_str(), 0, nullptr))) std::exit(1);
      prepared.push_back(name);
    }
    std::vector<const char*> values;
    for (const std::string& p : params) values.push_back(p.c_str());
    return PQexecPrepared(c, name.c_str(), static_cast<int>(values.size()), values.data(), nullptr, nullptr, 1);
  }
};

std::int64_t number(PGresult* r, int row, int column) {
  std::uint64_t v = 0;
  std::memcpy(&v, PQgetvalue(r, row, column), 8);
  return static_cast<std::int64_t>(be64toh(v));
}

template <int N>
void loadText(PGresult* r, int row, int column, rt::Str<N>& into) {
  int n = std::min(PQgetlength(r, row, column), N);
  std::memcpy(into.bytes.data(), PQgetvalue(r, row, column), static_cast<std::size_t>(n));
  std::memset(into.bytes.data() + n, ' ', static_cast<std::size_t>(N - n));
}

struct RawRow {
  CustomersRecord record;
  std::int64_t rowid = 0;
};

// What a program on libpq alone does with the rows of a result.
int rawRows(PGresult* r, std::vector<RawRow>& rows) {
  rows.resize(static_cast<std::size_t>(PQntuples(r)));
  for (int i = 0; i < PQntuples(r); ++i) {
    RawRow& row = rows[static_cast<std::size_t>(i)];
    row.rowid = number(r, i, 0);
    row.record.CUSTOMERID = static_cast<std::int32_t>(number(r, i, 1));
    loadText(r, i, 2, row.record.COMPANY);
    loadText(r, i, 3, row.record.CONTACT);
    loadText(r, i, 4, row.record.ADDRESS);
    loadText(r, i, 5, row.record.CITY);
    loadText(r, i, 6, row.record.STATE);
    loadText(r, i, 7, row.record.ZIP);
    row.record.PHONE = number(r, i, 8);
    row.record.FAX = number(r, i, 9);
    row.record.FAXRCPT = static_cast<Byte>(number(r, i, 10));
  }
  PQclear(r);
  return static_cast<int>(rows.size());
}

struct Order {
  const char* name;      // in figure names
  const char* key;       // "" = physical order
  const char* expr;      // the key as the raw statements order by
  bool text;
};
const Order orders[] = {{"PHYSICAL", "", nullptr, false},
                        {"PRI_CUSTOMERID", CUS_PRI_CUSTOMERID, "customerid", false},
                        {"BYCOMPANY", CUS_BYCOMPANY, "lower(company COLLATE \"C\")", true},
                        {"BYCONTACT", CUS_BYCONTACT, "lower(contact COLLATE \"C\")", true},
                        {"BYSTATE", CUS_BYSTATE, "lower(state COLLATE \"C\")", true}};

std::string keyText(const Order& o, const CustomersRecord& r) {
  if (!o.expr) return "";
  if (!o.text) return std::to_string(r.CUSTOMERID);
  return std::strcmp(o.name, "BYCOMPANY") == 0 ? r.COMPANY.trimmed()
         : std::strcmp(o.name, "BYCONTACT") == 0 ? r.CONTACT.trimmed()
                                                 : r.STATE.trimmed();
}

// A sequential read after the last row read, in pages of 1024 rows (tight)
// or one row at a time (paced).
void rawRead(benchmark::State& state, zbench::Pace& pace, Raw& raw, const Order& o, bool backward) {
  const char* cmp = backward ? " < " : " > ";
  const char* dir = backward ? " DESC" : "";
  std::string name = std::string("read_") + o.name + (backward ? "_b" : "_f");
  std::string sql = std::string("SELECT ") + Columns + " FROM customers WHERE ";
  if (o.expr) {
    std::string bound = o.text ? "lower($1::text COLLATE \"C\")" : "$1::bigint";
    sql += std::string("(") + o.expr + ", rowid)" + cmp + "(" + bound + ", $2::bigint) ORDER BY " + o.expr + dir + ", rowid" + dir;
  } else {
    sql += std::string("rowid") + cmp + "$1::bigint ORDER BY rowid" + dir;
  }
  sql += pace.paced() ? " LIMIT 1" : " LIMIT 1024";
  name += pace.paced() ? "_1" : "_1024";
  // Before the first (after the last) key: the empty text, or above every
  // text in byte order (U+FFFF).
  std::string firstValue = o.text ? (backward ? "\xef\xbf\xbf" : "") : (backward ? "9223372036854775807" : "-9223372036854775807");
  std::string firstRowid = backward ? "9223372036854775807" : "-9223372036854775807";
  std::vector<RawRow> rows;
  std::size_t next = 0;
  std::string value = firstValue, rowid = firstRowid;
  auto page = [&] {
    return o.expr ? raw.run(name, sql, {value, rowid}) : raw.run(name, sql, {rowid});
  };
  for (auto _ : state) {
    pace.start();
    if (next >= rows.size()) {
      rawRows(page(), rows);
      next = 0;
      if (rows.empty()) {
        value = firstValue;
        rowid = firstRowid;
        rawRows(page(), rows);
      }
      const RawRow& last = rows.back();
      if (o.expr) value = keyText(o, last.record);
      rowid = std::to_string(last.rowid);
    }
    benchmark::DoNotOptimize(rows[next++].record);
    pace.stop(state);
  }
}

// ---- the data sets and ours ----------------------------------------------------

// Ours (with its sample of records) and the raw connection on one data set.
struct Dataset : zbench::OursData {
  Raw raw;
};

bool open(Dataset& d, int records) {
  if (!zbench::openOurs(d, selectSchema, records)) return false;
  d.raw.open(records);
  return true;
}

void rawAtValue(benchmark::State& state, zbench::Pace& pace, Dataset& d, const Order& o) {
  std::string bound = o.text ? "lower($1::text COLLATE \"C\")" : "$1::bigint";
  std::string sql = std::string("SELECT ") + Columns + " FROM customers WHERE " + o.expr + " >= " + bound +
                    " ORDER BY " + o.expr + ", rowid LIMIT 1";
  std::vector<RawRow> rows;
  std::size_t i = 0;
  for (auto _ : state) {
    const CustomersRecord& sample = d.sampled[i++ % d.sampled.size()];
    pace.start();
    rawRows(d.raw.run(std::string("at_") + o.name, sql, {keyText(o, sample)}), rows);
    pace.stop(state);
    benchmark::DoNotOptimize(rows);
  }
}

void rawReget(benchmark::State& state, zbench::Pace& pace, Dataset& d) {
  std::string sql = std::string("SELECT ") + Columns + " FROM customers WHERE rowid = $1::bigint";
  std::vector<RawRow> rows;
  std::size_t i = 0;
  for (auto _ : state) {
    std::int64_t rowid = d.rowids[i++ % d.rowids.size()];
    pace.start();
    rawRows(d.raw.run("reget", sql, {std::to_string(rowid)}), rows);
    pace.stop(state);
    benchmark::DoNotOptimize(rows);
  }
}

// ---- the browse (ours: bench/ours_customers.h) ----------------------------------

// The raw reads of the browse's screens: by number and by company.
struct RawBrowse {
  Raw& raw;
  std::vector<RawRow> page;
  int first(int limit) {
    return rawRows(raw.run("first_id", std::string("SELECT ") + Columns + " FROM customers ORDER BY customerid LIMIT $1::int",
                           {std::to_string(limit)}),
                   page);
  }
  int last(int limit) {
    return rawRows(raw.run("last_id", std::string("SELECT ") + Columns +
                                          " FROM customers ORDER BY customerid DESC LIMIT $1::int",
                           {std::to_string(limit)}),
                   page);
  }
  int afterId(Long id, int limit) {
    return rawRows(raw.run("after_id", std::string("SELECT ") + Columns +
                                           " FROM customers WHERE customerid >= $1::bigint ORDER BY customerid LIMIT $2::int",
                           {std::to_string(id), std::to_string(limit)}),
                   page);
  }
  int atCompany(const std::string& company, int limit) {
    return rawRows(raw.run("at_company", std::string("SELECT ") + Columns +
                                             " FROM customers WHERE lower(company COLLATE \"C\") >= lower($1::text COLLATE \"C\") "
                                             "ORDER BY lower(company COLLATE \"C\"), rowid LIMIT $2::int",
                           {company, std::to_string(limit)}),
                   page);
  }
  int lastByCompany() {
    return rawRows(raw.run("last_company", std::string("SELECT ") + Columns +
                                               " FROM customers ORDER BY lower(company COLLATE \"C\") DESC, rowid DESC LIMIT 1",
                           {}),
                   page);
  }
  int byRowid(std::int64_t rowid) {
    return rawRows(raw.run("by_rowid", std::string("SELECT ") + Columns + " FROM customers WHERE rowid = $1::bigint",
                           {std::to_string(rowid)}),
                   page);
  }
  void endsById() { last(1), first(1); }
  void endsByCompany() { lastByCompany(), atCompany("", 1); }
};

using zbench::Pace;
using zbench::addPaced;

// The screens as in bench/browse_bench: the rows a screen does not hold yet
// in one statement, the highlighted record whole where a form needs it, and
// the order's ends where the thumb's stops are made anew.
void addBrowse(Dataset& d, std::vector<std::string>& operations) {
  int n = d.records;
  std::string size = "/" + std::to_string(n);
  addPaced("server/browse/open" + size + "/ours",
           [n](benchmark::State& s, Pace& p) { zbench::oursOpen(s, p, selectSchema, n, true); });
  addPaced("server/browse/open" + size + "/raw", [&d](benchmark::State& state, Pace& pace) {
    RawBrowse b{d.raw, {}};
    for (auto _ : state) {
      pace.start();
      b.first(PageRows);
      std::int64_t chosen = b.page.front().rowid;
      b.byRowid(chosen);
      b.last(1);
      pace.stop(state);
    }
  });
  addPaced("server/browse/page-down" + size + "/ours",
           [n](benchmark::State& s, Pace& p) { zbench::oursPageDown(s, p, selectSchema, n); });
  addPaced("server/browse/page-down" + size + "/raw", [&d, n](benchmark::State& state, Pace& pace) {
    RawBrowse b{d.raw, {}};
    Long last = PageRows;
    for (auto _ : state) {
      if (last > n - 2 * PageRows) last = PageRows;
      pace.start();
      b.afterId(last + 1, PageRows);
      pace.stop(state);
      last = b.page.back().record.CUSTOMERID;
    }
  });
  addPaced("server/browse/to-bottom" + size + "/ours",
           [n](benchmark::State& s, Pace& p) { zbench::oursToBottom(s, p, selectSchema, n); });
  addPaced("server/browse/to-bottom" + size + "/raw", [&d](benchmark::State& state, Pace& pace) {
    RawBrowse b{d.raw, {}};
    for (auto _ : state) {
      pace.start();
      b.last(PageRows);
      pace.stop(state);
    }
  });
  addPaced("server/browse/typed-letter" + size + "/ours",
           [n](benchmark::State& s, Pace& p) { zbench::oursTypedLetter(s, p, selectSchema, n); });
  addPaced("server/browse/typed-letter" + size + "/raw", [&d](benchmark::State& state, Pace& pace) {
    RawBrowse b{d.raw, {}};
    int i = 0;
    for (auto _ : state) {
      std::string letter = ++i % 2 ? "M" : "G";
      pace.start();
      b.atCompany(letter, PageRows);
      pace.stop(state);
    }
  });
  addPaced("server/browse/tab-switch" + size + "/ours",
           [n](benchmark::State& s, Pace& p) { zbench::oursTabSwitch(s, p, selectSchema, n); });
  addPaced("server/browse/tab-switch" + size + "/raw", [&d](benchmark::State& state, Pace& pace) {
    RawBrowse b{d.raw, {}};
    b.first(1);
    RawRow shown = b.page.front();
    bool byCompany = false;
    for (auto _ : state) {
      byCompany = !byCompany;
      pace.start();
      b.byRowid(shown.rowid);
      if (byCompany) {
        std::string company = b.page.front().record.COMPANY.trimmed();
        b.atCompany(company, PageRows);
        b.endsByCompany();
      } else {
        Long id = b.page.front().record.CUSTOMERID;
        b.afterId(id, PageRows);
        b.endsById();
      }
      pace.stop(state);
    }
  });
  for (const char* op : {"open", "page-down", "to-bottom", "typed-letter", "tab-switch"})
    operations.push_back(std::string("server/browse/") + op);
}

}  // namespace

int main(int argc, char** argv) {
  const char* named = std::getenv("ZENTIL_BENCH_PG");
  if (!named || !*named) named = std::getenv("ZENTIL_TEST_PG");
  if (!named || !*named) {
    std::fprintf(stderr, "bench_server_bench: no PostgreSQL server (ZENTIL_BENCH_PG or ZENTIL_TEST_PG); skipped\n");
    return 0;
  }
  server = named;
  static Dataset sets[2];
  int sizes[2] = {Small, Large};
  for (int s = 0; s < 2; ++s) {
    if (!prepare(sizes[s]) || !open(sets[s], sizes[s])) {
      std::fprintf(stderr, "cannot prepare %d customers on the server\n", sizes[s]);
      return 1;
    }
  }
  std::vector<std::string> operations;
  for (Dataset& d : sets) {
    std::string n = "/" + std::to_string(d.records);
    for (const Order& o : orders) {
      for (bool backward : {false, true}) {
        std::string op = std::string("server/data/") + (backward ? "previous/" : "next/") + o.name;
        zbench::addBoth(op + n + "/ours",
                        [&d, &o, backward](benchmark::State& s, Pace& p) { zbench::oursRead(s, p, d, o.key, backward); });
        zbench::addBoth(op + n + "/raw",
                        [&d, &o, backward](benchmark::State& s, Pace& p) { rawRead(s, p, d.raw, o, backward); });
        operations.push_back(op);
      }
      if (!*o.key) continue;
      std::string op = std::string("server/data/order-at-value/") + o.name;
      addPaced(op + n + "/ours", [&d, &o](benchmark::State& s, Pace& p) { zbench::oursAtValue(s, p, d, o.key); });
      addPaced(op + n + "/raw", [&d, &o](benchmark::State& s, Pace& p) { rawAtValue(s, p, d, o); });
      operations.push_back(op);
    }
    addPaced("server/data/position-and-reget" + n + "/ours",
             [&d](benchmark::State& s, Pace& p) { zbench::oursReget(s, p, d); });
    addPaced("server/data/position-and-reget" + n + "/raw", [&d](benchmark::State& s, Pace& p) { rawReget(s, p, d); });
    operations.push_back("server/data/position-and-reget");
    addBrowse(d, operations);
  }
  zbench::Figures figures = zbench::runWithRatioLines(argc, argv);
  zbench::printScales(figures, {operations.begin(), operations.begin() + operations.size() / 2}, Small, Large);
  for (Dataset& d : sets) PQfinish(d.raw.c);
  return 0;
}
