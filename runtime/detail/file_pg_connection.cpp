// libpq connections, results and errors of the server store.
#include "runtime/detail/file_pg_connection.h"

#include <endian.h>
#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "runtime/detail/file_errors.h"
#include "runtime/detail/file_pg_hosts.h"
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

constexpr const char* BeginReads = "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY";

std::uint64_t roundTripCount = 0;

// Runtime threads in the middle of an operation on some connection, with the
// number of turns (PgConnection::Turn) each holds or waits for.
std::unordered_map<int, int>& talking() {
  static auto* threads = new std::unordered_map<int, int>;   // outlives the program's files
  return *threads;
}

bool isTalking(int thread) { return talking().count(thread) != 0; }

// The connections with a read transaction open or its end on the way.
std::vector<PgConnection*>& watched() {
  static auto* connections = new std::vector<PgConnection*>;   // outlives the program's files
  return *connections;
}

int sendPlain(pg_conn* c, const char* sql) { return PQsendQueryParams(c, sql, 0, nullptr, nullptr, nullptr, nullptr, 0); }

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

std::string lostConnectionReason(const std::string& libpqMessage) {
  std::string line = oneLine(libpqMessage.substr(0, libpqMessage.find('\n')));
  return line.empty() ? "no connection to the server" : line;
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
  PgHostList hosts;
  if (Status looked = resolvePgHosts(conninfo, hosts); !looked.ok()) return looked;
  // Empty values change nothing: what the string and the environment say stands.
  const char* keys[] = {"dbname", "host", "hostaddr", "port", "client_encoding", "fallback_application_name", nullptr};
  const char* values[] = {conninfo.c_str(), hosts.host.c_str(), hosts.hostaddr.c_str(), hosts.port.c_str(),
                          "UTF8", "zentil", nullptr};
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
    Status s = driverFailure(PgNoConnection, withoutPassword(oneLine(why), conninfo));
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
  // Ending the connection ends its transaction.
  if (conn_) PQfinish(conn_);
  conn_ = nullptr;
  prepared_.clear();
  reading_ = ending_ = false;
  endFailure_ = Status::success();
  track();
}

bool PgConnection::lost() const { return !conn_ || PQstatus(conn_) == CONNECTION_BAD; }

std::uint64_t PgConnection::roundTrips() { return roundTripCount; }

void PgConnection::track() {
  std::vector<PgConnection*>& all = watched();
  auto at = std::find(all.begin(), all.end(), this);
  const bool wanted = conn_ && (reading_ || ending_);
  if (wanted && at == all.end()) {
    static const bool hooked = (onTurnEnd(turnEnded), true);
    (void)hooked;
    all.push_back(this);
  }
  if (!wanted && at != all.end()) all.erase(at);
}

void PgConnection::turnEnded() {
  std::vector<PgConnection*> all = watched();
  for (PgConnection* c : all) {
    // An operation under way on the connection ends the transaction or keeps
    // it; a thread waiting for some server's answer is still at its screen.
    if (c->depth_ > 0) continue;
    if (c->reading_ && !isTalking(c->readThread_)) c->endReadsSoon();
    if (c->ending_) c->takeEnd(false);
    c->track();
  }
}

std::uint64_t PgConnection::snapshotFor(int thread) const {
  const bool joins = reading_ && !ending_ && readThread_ == thread && PQtransactionStatus(conn_) == PQTRANS_INTRANS;
  return joins ? snapshot_ : 0;
}

const char* PgConnection::endOfReads() const {
  return PQtransactionStatus(conn_) == PQTRANS_INERROR ? "ROLLBACK" : "COMMIT";
}

void PgConnection::endReadsSoon() {
  reading_ = false;
  if (PQsendQuery(conn_, endOfReads()) != 1) {
    if (endFailure_.ok()) endFailure_ = failure(nullptr);
    return;
  }
  ending_ = true;   // what libpq could not send at once goes at the next look
}

void PgConnection::takeEnd(bool wait) {
  while (ending_) {
    int flushed = PQflush(conn_);
    bool lost = flushed < 0 || !PQconsumeInput(conn_);
    while (ending_ && !PQisBusy(conn_)) {
      pg_result* r = PQgetResult(conn_);
      if (!r) {
        ending_ = false;
        break;
      }
      ExecStatusType st = PQresultStatus(r);
      if (st != PGRES_COMMAND_OK && endFailure_.ok()) endFailure_ = failure(r);
      PQclear(r);
    }
    if (ending_ && lost) {
      // Nothing more will come: the connection is gone, and says so.
      if (endFailure_.ok()) endFailure_ = failure(nullptr);
      ending_ = false;
    }
    if (!ending_ || !wait) break;
    waitForSocket(PQsocket(conn_), socket_wait::Readable | (flushed > 0 ? socket_wait::Writable : 0), NoDeadline);
  }
}

Status PgConnection::settle() {
  if (ending_) takeEnd(true);
  track();
  Status s = endFailure_;
  endFailure_ = Status::success();
  return s;
}

Status PgConnection::failure(pg_result* r) const {
  const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
  if (!state || !*state) {
    std::string message = lostConnectionReason(conn_ ? PQerrorMessage(conn_) : "");
    return driverFailure(PgNoConnection, withoutPassword(message, conninfo_));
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
  ++talking()[self];
  c_.owner_ = self;
  ++c_.depth_;
}

PgConnection::Turn::~Turn() {
  const int self = c_.owner_;
  if (auto t = talking().find(self); t != talking().end() && --t->second == 0) talking().erase(t);
  if (--c_.depth_ > 0) return;
  c_.owner_ = -1;
  // A thread discarded while the server was still answering leaves the
  // connection in the middle of a statement: nothing else can use it now.
  if (c_.conn_ && (PQisBusy(c_.conn_) || PQpipelineStatus(c_.conn_) != PQ_PIPELINE_OFF)) c_.close();
}

Status PgConnection::roundTrip(bool sent, PgResult& out) {
  if (!sent) return failure(nullptr);
  ++roundTripCount;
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
  if (Status s = settle(); !s.ok()) return s;
  PgResult local;
  // The turn's read transaction ends in the same round trip.
  std::string text = sql;
  if (reading_) {
    text = std::string(endOfReads()) + "; " + sql;
    reading_ = false;
    track();
  }
  return roundTrip(PQsendQuery(conn_, text.c_str()) == 1, out ? *out : local);
}

Status PgConnection::query(const std::string& sql, const std::vector<std::string>& texts, PgResult& out) {
  if (!conn_) return failure(nullptr);
  Turn turn(*this);
  std::vector<const char*> values;
  for (const std::string& t : texts) values.push_back(t.c_str());
  Statement one{-1, sql, {}, [&] {
                  return PQsendQueryParams(conn_, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                                           nullptr, nullptr, 0);
                }, out};
  return statements(Reads::Leave, &one, 1);
}

Status PgConnection::run(int id, const std::string& sql, const std::vector<unsigned>& types, const PgParams& params,
                         PgResult& out) {
  if (!conn_) return failure(nullptr);
  Turn turn(*this);
  Read r{id, sql, types, params, out};
  Statement one = prepared(r);
  return statements(Reads::Leave, &one, 1);
}

Status PgConnection::read(int id, const std::string& sql, const std::vector<unsigned>& types, const PgParams& params,
                          PgResult& out) {
  if (!conn_) return failure(nullptr);
  Turn turn(*this);
  Read r{id, sql, types, params, out};
  Statement one = prepared(r);
  return statements(Reads::Join, &one, 1);
}

Status PgConnection::readBoth(const Read& first, const Read& second) {
  if (!conn_) return failure(nullptr);
  Turn turn(*this);
  Statement both[] = {prepared(first), prepared(second)};
  return statements(Reads::Join, both, 2);
}

PgConnection::Statement PgConnection::prepared(const Read& r) {
  return {isPrepared(r.id) ? -1 : r.id, r.sql, r.types, [this, &r] {
            std::string name = "z" + std::to_string(r.id);
            return PQsendQueryPrepared(conn_, name.c_str(), r.params.count(), r.params.values(), r.params.lengths(),
                                       r.params.formats(), 1);
          }, r.out};
}

Status PgConnection::statements(Reads reads, Statement* list, int count) {
  if (Status s = settle(); !s.ok()) return s;
  const int self = currentThread();
  const bool failedReads = reading_ && PQtransactionStatus(conn_) == PQTRANS_INERROR;
  // A read of the thread whose transaction is open joins it; anything else
  // ends it. A read starts one unless it runs outside the threads or within
  // a transaction of ours (a write's, which must see the newest rows).
  const bool join = reads == Reads::Join && reading_ && readThread_ == self && !failedReads;
  const char* end = reading_ && !join ? endOfReads() : nullptr;
  const bool ownTransaction = !reading_ && PQtransactionStatus(conn_) != PQTRANS_IDLE;
  const bool begin = reads == Reads::Join && !join && self != 0 && !ownTransaction;
  if (!end && !begin && count == 1 && list[0].prepareId < 0) return roundTrip(list[0].send() == 1, list[0].out);

  // One pipeline: the end, the begin, each statement with its preparation,
  // then one synchronisation point; the answers come in that order.
  enum Kind { End, Begin, Prepare, Run };
  constexpr int Most = 2 + 2 * 2;
  if (count > 2) return driverFailure(MisuseCode, "more statements than one batch takes");
  Kind parts[Most];
  int of[Most];   // the statement of each part
  int n = 0;
  auto add = [&](Kind k, int statement) { parts[n] = k, of[n++] = statement; };
  bool sent = PQenterPipelineMode(conn_) == 1;
  if (sent && end) sent = sendPlain(conn_, end) == 1, add(End, -1);
  if (sent && begin) sent = sendPlain(conn_, BeginReads) == 1, add(Begin, -1);
  for (int i = 0; i < count && sent; ++i) {
    Statement& st = list[i];
    if (st.prepareId >= 0) {
      std::string name = "z" + std::to_string(st.prepareId);
      sent = PQsendPrepare(conn_, name.c_str(), st.sql.c_str(), static_cast<int>(st.types.size()),
                           reinterpret_cast<const Oid*>(st.types.data())) == 1;
      add(Prepare, i);
    }
    if (sent) sent = st.send() == 1, add(Run, i);
  }
  if (sent) sent = PQpipelineSync(conn_) == 1;
  if (end) reading_ = false;
  if (!sent) {
    // Half a pipeline cannot be taken back: the connection ends with it.
    Status s = failure(nullptr);
    close();
    return s;
  }
  ++roundTripCount;
  for (int flushed; (flushed = PQflush(conn_)) != 0;) {
    if (flushed < 0) {
      Status s = failure(nullptr);
      close();
      return s;
    }
    waitForSocket(PQsocket(conn_), socket_wait::Readable | socket_wait::Writable, NoDeadline);
    if (!PQconsumeInput(conn_)) break;
  }
  // A part's answer, then a null, for each part; after a failed part the
  // others answer "aborted"; then the synchronisation point.
  PgResult answers[Most];
  int at = 0;
  bool synced = false;
  while (!synced && at <= n) {
    bool lost = false;
    while (PQisBusy(conn_) && !lost) {
      waitForSocket(PQsocket(conn_), socket_wait::Readable, NoDeadline);
      lost = !PQconsumeInput(conn_);
    }
    if (lost && PQisBusy(conn_)) break;
    pg_result* r = PQgetResult(conn_);
    if (!r) {
      ++at;
      continue;
    }
    if (PQresultStatus(r) == PGRES_PIPELINE_SYNC) {
      PQclear(r);
      synced = true;
    } else if (at < n && !answers[at].get()) {
      answers[at] = r;
    } else {
      PQclear(r);
    }
  }
  if (!synced || PQexitPipelineMode(conn_) != 1) {
    Status s = failure(nullptr);
    close();
    return s;
  }
  Status first;
  for (int i = 0; i < n; ++i) {
    pg_result* r = answers[i].get();
    ExecStatusType st = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    bool good = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
    if (!good && st != PGRES_PIPELINE_ABORTED && first.ok()) first = failure(r);
    if (good && parts[i] == Begin) reading_ = true, readThread_ = self, ++snapshot_;
    if (good && parts[i] == Prepare) prepared_.insert(list[of[i]].prepareId);
    if (parts[i] == Run) list[of[i]].out = answers[i].release();
  }
  track();
  return first;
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
  if (!conn_) return 0;
  // libpq reads no notification past an answer not yet taken: the end of the
  // turn's reads comes first (the server tells a session in a transaction
  // nothing until it ends).
  if (ending_ && depth_ == 0) {
    takeEnd(false);
    track();
  }
  if (PQconsumeInput(conn_) == 0) return 0;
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
