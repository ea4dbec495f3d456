// libpq connections, results and errors of the server store.
#include "runtime/detail/file_pg_connection.h"

#include <endian.h>
#include <libpq-fe.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "runtime/detail/file_errors.h"
#include "runtime/threads.h"
#include "runtime/wait.h"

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

// How long a connection attempt waits for a server that does not answer.
constexpr std::chrono::seconds ConnectTimeout{10};

void quietNotices(void*, const char*) {}

// How long a connection attempt may take: the connection string's
// connect_timeout when it sets one, else ConnectTimeout.
std::chrono::seconds connectTimeout(pg_conn* c) {
  std::chrono::seconds limit = ConnectTimeout;
  PQconninfoOption* options = c ? PQconninfo(c) : nullptr;
  if (!options) return limit;
  for (PQconninfoOption* o = options; o->keyword; ++o)
    if (std::strcmp(o->keyword, "connect_timeout") == 0 && o->val && std::atoi(o->val) > 0)
      limit = std::chrono::seconds(std::atoi(o->val));
  PQconninfoFree(options);
  return limit;
}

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
  // Connecting without blocking: each step waits for the socket by yielding,
  // and a server that never answers ends the attempt at the connect timeout.
  pg_conn* c = PQconnectStartParams(keys, values, 1);
  auto giveUp = WaitClock::now() + connectTimeout(c);
  PostgresPollingStatusType step = PGRES_POLLING_WRITING;
  bool timedOut = false;
  while (c && PQstatus(c) != CONNECTION_BAD && step != PGRES_POLLING_OK && step != PGRES_POLLING_FAILED) {
    int events = step == PGRES_POLLING_READING ? socket_wait::Readable : socket_wait::Writable;
    if (PQsocket(c) < 0 || waitForSocket(PQsocket(c), events, giveUp) == Waited::TimedOut) {
      timedOut = PQsocket(c) >= 0;
      break;
    }
    step = PQconnectPoll(c);
  }
  if (!c || PQstatus(c) != CONNECTION_OK || step != PGRES_POLLING_OK) {
    std::string why = !c ? "out of memory"
                      : timedOut ? "the server did not answer within " + std::to_string(connectTimeout(c).count()) + " s"
                                 : PQerrorMessage(c);
    Status s = driverFailure(NoConnection, withoutPassword(oneLine(why), conninfo));
    PQfinish(c);
    return s;
  }
  conn_ = c;
  PQsetnonblocking(conn_, 1);
  PQsetNoticeProcessor(conn_, quietNotices, nullptr);
  Status s = exec("SET lock_timeout = " + std::to_string(lockWaitSeconds * 1000));
  if (!s.ok()) close();
  return s;
}

void PgConnection::close() {
  // Not under another thread's statement: it ends first.
  if (depth_ > 0 && owner_ != currentThread())
    waitFor([this] { return depth_ == 0; }, NoDeadline, std::chrono::milliseconds(10));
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

PgConnection::Turn::Turn(PgConnection& c) : c_(c) {
  const int self = currentThread();
  if (c_.depth_ > 0 && c_.owner_ != self)
    waitFor([this] { return c_.depth_ == 0; }, NoDeadline, std::chrono::milliseconds(10));
  c_.owner_ = self;
  ++c_.depth_;
}

PgConnection::Turn::~Turn() {
  if (--c_.depth_ > 0) return;
  c_.owner_ = -1;
  // A thread discarded while the server was still answering leaves the
  // connection in the middle of a statement: nothing else can use it now.
  if (c_.conn_ && PQisBusy(c_.conn_)) c_.close();
}

Status PgConnection::roundTrip(bool sent, PgResult& out) {
  if (!sent) return failure(nullptr);
  // The statement leaves in full, then its results come in; the thread waits
  // for the socket by yielding whenever the server is not done.
  for (int flushed; (flushed = PQflush(conn_)) != 0;) {
    if (flushed < 0) return failure(nullptr);
    waitForSocket(PQsocket(conn_), socket_wait::Readable | socket_wait::Writable, NoDeadline);
    if (!PQconsumeInput(conn_)) return failure(nullptr);
  }
  // Like PQexec: the last result, or the first error (the server skips the
  // statements after it).
  PgResult last, error;
  for (;;) {
    bool lost = false;
    while (PQisBusy(conn_) && !lost) {
      waitForSocket(PQsocket(conn_), socket_wait::Readable, NoDeadline);
      lost = !PQconsumeInput(conn_);   // then PQgetResult tells what happened
    }
    if (lost && PQisBusy(conn_)) break;
    pg_result* r = PQgetResult(conn_);
    if (!r) break;
    ExecStatusType st = PQresultStatus(r);
    bool failed = st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK && st != PGRES_EMPTY_QUERY;
    if (failed && !error.get())
      error = r;
    else if (!failed)
      last = r;
    else
      PQclear(r);
  }
  out = error.get() ? error.release() : last.release();
  return outcome(out);
}

Status PgConnection::exec(const std::string& sql, PgResult* out) {
  if (!conn_) return failure(nullptr);
  Turn turn(*this);
  PgResult local;
  return roundTrip(PQsendQuery(conn_, sql.c_str()) == 1, out ? *out : local);
}

Status PgConnection::query(const std::string& sql, const std::vector<std::string>& texts, PgResult& out) {
  if (!conn_) return failure(nullptr);
  Turn turn(*this);
  std::vector<const char*> values;
  for (const std::string& t : texts) values.push_back(t.c_str());
  return roundTrip(PQsendQueryParams(conn_, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                                     nullptr, nullptr, 0) == 1,
                   out);
}

Status PgConnection::run(int id, const std::string& sql, const std::vector<unsigned>& types, const PgParams& params,
                         PgResult& out) {
  if (!conn_) return failure(nullptr);
  Turn turn(*this);
  std::string name = "z" + std::to_string(id);
  if (!isPrepared(id)) {
    PgResult prepared;
    Status s = roundTrip(PQsendPrepare(conn_, name.c_str(), sql.c_str(), static_cast<int>(types.size()),
                                       reinterpret_cast<const Oid*>(types.data())) == 1,
                         prepared);
    if (!s.ok()) return s;
    prepared_.insert(id);
  }
  return roundTrip(PQsendQueryPrepared(conn_, name.c_str(), params.count(), params.values(), params.lengths(),
                                       params.formats(), 1) == 1,
                   out);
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
