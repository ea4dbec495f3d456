// libpq connections, results and errors of the server store.
#include "runtime/detail/file_pg_connection.h"

#include <endian.h>
#include <libpq-fe.h>

#include <cstdlib>
#include <cstring>

#include "runtime/detail/file_errors.h"

namespace rt::detail {
namespace {

constexpr const char* Blank = "*****";

void blankAll(std::string& text, const std::string& secret) {
  if (secret.empty()) return;
  for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + std::strlen(Blank)))
    text.replace(at, secret.size(), Blank);
}

// Blanks what follows `marker` up to the end of the value: its closing quote
// when it is quoted, else a blank, a quote or a separator.
void blankAfter(std::string& text, const std::string& marker, const char* ends) {
  for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
    std::size_t from = at + marker.size();
    std::size_t to = std::string::npos;
    if (from < text.size() && (text[from] == '\'' || text[from] == '"')) {
      char quote = text[from++];
      to = text.find(quote, from);
    } else {
      to = text.find_first_of(ends, from);
    }
    if (to == std::string::npos) to = text.size();
    if (to > from) text.replace(from, to - from, Blank);
  }
}

// The password set in `conninfo`, when it sets one.
std::string passwordOf(const std::string& conninfo) {
  std::string out;
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &error);
  if (error) PQfreemem(error);
  if (!options) return out;
  for (PQconninfoOption* o = options; o->keyword; ++o)
    if (std::strcmp(o->keyword, "password") == 0 && o->val) out = o->val;
  PQconninfoFree(options);
  return out;
}

std::string oneLine(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  for (char& c : text)
    if (c == '\n' || c == '\t') c = ' ';
  return text;
}

// The SQLSTATE as the driver's number.
int stateNumber(const std::string& state) {
  long value = 0;
  bool digits = true;
  for (char c : state) digits = digits && c >= '0' && c <= '9';
  for (char c : state) {
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'Z' ? c - 'A' + 10 : 0;
    value = value * (digits ? 10 : 36) + d;
  }
  return static_cast<int>(value);
}

constexpr int NoConnection = 8001;   // SQLSTATE 08001: the client could not connect

void quietNotices(void*, const char*) {}

}  // namespace

std::string withoutPassword(std::string text, const std::string& conninfo) {
  blankAll(text, passwordOf(conninfo));
  blankAfter(text, "password=", " '\"&;,\n");
  blankAfter(text, "PASSWORD=", " '\"&;,\n");
  // postgresql://user:secret@host
  for (std::size_t at = text.find("://"); at != std::string::npos; at = text.find("://", at + 3)) {
    std::size_t end = text.find_first_of("@/ \n", at + 3);
    if (end == std::string::npos || text[end] != '@') continue;
    std::size_t colon = text.find(':', at + 3);
    if (colon != std::string::npos && colon < end) text.replace(colon + 1, end - colon - 1, Blank);
  }
  return text;
}

int codeOfState(const std::string& s) {
  if (s == "23505") return err::DuplicateKey;
  if (s == "55P03" || s == "40P01" || s == "40001") return err::FileLocked;
  if (s == "XX001" || s == "XX002") return err::KeysInvalid;
  return 0;
}

PgResult::~PgResult() { PQclear(r_); }

PgResult& PgResult::operator=(pg_result* r) {
  if (r != r_) PQclear(r_);
  r_ = r;
  return *this;
}

int PgResult::rows() const { return r_ ? PQntuples(r_) : 0; }
bool PgResult::isNull(int row, int column) const { return PQgetisnull(r_, row, column) != 0; }

std::int64_t PgResult::number(int row, int column) const {
  std::uint64_t v = 0;
  if (PQgetlength(r_, row, column) == 8) std::memcpy(&v, PQgetvalue(r_, row, column), 8);
  return static_cast<std::int64_t>(be64toh(v));
}

const char* PgResult::text(int row, int column) const { return PQgetvalue(r_, row, column); }
std::size_t PgResult::length(int row, int column) const {
  return static_cast<std::size_t>(PQgetlength(r_, row, column));
}
std::int64_t PgResult::changed() const {
  const char* n = r_ ? PQcmdTuples(r_) : "";
  return *n ? std::atoll(n) : 0;
}

std::string PgResult::command() const { return r_ ? PQcmdStatus(r_) : ""; }

void PgParams::clear() {
  values_.clear();
  lengths_.clear();
  formats_.clear();
  numbers_.clear();
}

void PgParams::number(std::int64_t v) {
  numbers_.push_back(htobe64(static_cast<std::uint64_t>(v)));
  values_.push_back(reinterpret_cast<const char*>(&numbers_.back()));
  lengths_.push_back(8);
  formats_.push_back(1);
}

void PgParams::text(const char* data, std::size_t length) {
  values_.push_back(length ? data : "");
  lengths_.push_back(static_cast<int>(length));
  formats_.push_back(1);
}

Status PgConnection::open(const std::string& conninfo, int lockWaitSeconds) {
  close();
  conninfo_ = conninfo;
  const char* keys[] = {"dbname", "client_encoding", "fallback_application_name", nullptr};
  const char* values[] = {conninfo.c_str(), "UTF8", "zentil", nullptr};
  pg_conn* c = PQconnectdbParams(keys, values, 1);
  if (!c || PQstatus(c) != CONNECTION_OK) {
    Status s = driverFailure(NoConnection, withoutPassword(oneLine(c ? PQerrorMessage(c) : "out of memory"), conninfo));
    PQfinish(c);
    return s;
  }
  conn_ = c;
  PQsetNoticeProcessor(conn_, quietNotices, nullptr);
  Status s = exec("SET lock_timeout = " + std::to_string(lockWaitSeconds * 1000));
  if (!s.ok()) close();
  return s;
}

void PgConnection::close() {
  if (conn_) PQfinish(conn_);
  conn_ = nullptr;
  prepared_.clear();
}

Status PgConnection::failure(pg_result* r) const {
  const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
  if (!state || !*state) {
    std::string message = conn_ ? PQerrorMessage(conn_) : "no connection to the server";
    return driverFailure(NoConnection, withoutPassword(oneLine(message), conninfo_));
  }
  if (int code = codeOfState(state)) return detail::failure(code);
  const char* primary = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
  std::string message = std::string("[") + state + "] " + (primary ? primary : PQresultErrorMessage(r));
  return driverFailure(stateNumber(state), withoutPassword(oneLine(message), conninfo_));
}

Status PgConnection::outcome(PgResult& r) const {
  ExecStatusType st = r.get() ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
  if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) return Status::success();
  return failure(r.get());
}

Status PgConnection::exec(const std::string& sql, PgResult* out) {
  if (!conn_) return failure(nullptr);
  PgResult local;
  PgResult& r = out ? *out : local;
  r = PQexec(conn_, sql.c_str());
  return outcome(r);
}

Status PgConnection::query(const std::string& sql, const std::vector<std::string>& texts, PgResult& out) {
  if (!conn_) return failure(nullptr);
  std::vector<const char*> values;
  for (const std::string& t : texts) values.push_back(t.c_str());
  out = PQexecParams(conn_, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
  return outcome(out);
}

Status PgConnection::run(int id, const std::string& sql, const std::vector<unsigned>& types, const PgParams& params,
                         PgResult& out) {
  if (!conn_) return failure(nullptr);
  std::string name = "z" + std::to_string(id);
  if (!isPrepared(id)) {
    PgResult prepared(PQprepare(conn_, name.c_str(), sql.c_str(), static_cast<int>(types.size()),
                                reinterpret_cast<const Oid*>(types.data())));
    if (Status s = outcome(prepared); !s.ok()) return s;
    prepared_.insert(id);
  }
  out = PQexecPrepared(conn_, name.c_str(), params.count(), params.values(), params.lengths(), params.formats(), 1);
  return outcome(out);
}

Status PgConnection::listen(const std::string& channel) {
  if (!conn_) return failure(nullptr);
  char* quoted = PQescapeIdentifier(conn_, channel.c_str(), channel.size());
  if (!quoted) return failure(nullptr);
  Status s = exec(std::string("LISTEN ") + quoted);
  PQfreemem(quoted);
  return s;
}

Status PgConnection::notify(const std::string& channel) {
  if (!conn_) return failure(nullptr);
  PgResult r;
  return query("SELECT pg_notify($1, '')", {channel}, r);
}

int PgConnection::othersNotified() {
  if (!conn_ || PQconsumeInput(conn_) == 0) return 0;
  const int self = PQbackendPID(conn_);
  int others = 0;
  while (PGnotify* n = PQnotifies(conn_)) {
    if (n->be_pid != self) ++others;
    PQfreemem(n);
  }
  return others;
}

std::int32_t lockIdOf(const std::string& schema, const std::string& table) {
  std::uint32_t h = 2166136261u;   // FNV-1a
  for (unsigned char c : schema + "." + table) h = (h ^ c) * 16777619u;
  return static_cast<std::int32_t>(h);
}

}  // namespace rt::detail
