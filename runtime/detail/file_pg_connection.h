// One libpq connection of the server store: connecting with the program's
// settings, statements prepared once per connection and run with binary
// parameters and results, and what the server answers as the program's
// status. Anything without a code of ours is 90 with the server's own
// message, led by its SQLSTATE; the driver code is the SQLSTATE as a number
// (read in base 36 when it holds letters; 8001 when no connection could be
// made). A password never appears in a message: every text from libpq or the
// server passes through withoutPassword first.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <unordered_set>
#include <string>
#include <vector>

#include "runtime/status.h"

struct pg_conn;
struct pg_result;

namespace rt::detail {

// `text` with the password of `conninfo` (and any "password=..." or
// "user:password@" in it) blanked out.
std::string withoutPassword(std::string text, const std::string& conninfo);

// What libpq says of a connection that failed under a statement: its first
// line, the failure itself. The indented explanations after it and what
// later calls on the dead connection added ("invalid socket") are left out,
// so that the message's error, cut at 150 characters, still ends in its code.
std::string lostConnectionReason(const std::string& libpqMessage);

// What a SQLSTATE means for the program: 40 duplicate, 32 a lock not had in
// time, 46 a damaged index; 0 for anything that is 90.
int codeOfState(const std::string& sqlstate);

class PgResult {
 public:
  PgResult() = default;
  explicit PgResult(pg_result* r) : r_(r) {}
  ~PgResult();
  PgResult(const PgResult&) = delete;
  PgResult& operator=(const PgResult&) = delete;
  PgResult& operator=(pg_result* r);
  pg_result* get() const { return r_; }
  pg_result* release() {
    pg_result* r = r_;
    r_ = nullptr;
    return r;
  }
  int rows() const;
  bool isNull(int row, int column) const;
  // Columns of a binary result: bigint, text.
  std::int64_t number(int row, int column) const;
  const char* text(int row, int column) const;
  std::size_t length(int row, int column) const;
  // Rows a write changed; the command the server says it ran.
  std::int64_t changed() const;
  std::string command() const;

 private:
  pg_result* r_ = nullptr;
};

// Parameters of one statement, sent in binary: bigint as 8 bytes in network
// order, text as its bytes.
class PgParams {
 public:
  void clear();
  void number(std::int64_t v);
  void text(const char* data, std::size_t length);
  int count() const { return static_cast<int>(values_.size()); }
  const char* const* values() const { return values_.data(); }
  const int* lengths() const { return lengths_.data(); }
  const int* formats() const { return formats_.data(); }

 private:
  std::vector<const char*> values_;
  std::vector<int> lengths_, formats_;
  std::deque<std::uint64_t> numbers_;    // a deque: pointers into it stay valid
};

class PgConnection {
 public:
  PgConnection() = default;
  ~PgConnection() { close(); }
  PgConnection(const PgConnection&) = delete;
  PgConnection& operator=(const PgConnection&) = delete;

  // Connects with `conninfo` (a key=value string or a postgresql:// address),
  // in UTF-8, with writes waiting at most `lockWaitSeconds` for a lock. The
  // connection is made and used without blocking: the runtime thread yields
  // while it waits for the server, and a server that does not answer ends
  // the attempt after the string's connect_timeout (10 s without one). A
  // host name is still looked up by libpq in one blocking step; a hostaddr
  // needs none.
  Status open(const std::string& conninfo, int lockWaitSeconds);
  void close();
  bool isOpen() const { return conn_ != nullptr; }
  // Whether the connection is gone: never made, closed, or ended by the
  // server (restarted, or the network between us down).
  bool lost() const;

  // A statement without parameters (or several, separated by semicolons).
  Status exec(const std::string& sql, PgResult* out = nullptr);
  // A statement with text parameters, their types found by the server.
  Status query(const std::string& sql, const std::vector<std::string>& texts, PgResult& out);
  // Statement `id`, prepared on first use with `sql` and parameter types, run
  // with `params`; binary results. The preparation travels with the first run.
  Status run(int id, const std::string& sql, const std::vector<unsigned>& types, const PgParams& params,
             PgResult& out);
  // The same for a read of the file, which joins the turn's read transaction.
  Status read(int id, const std::string& sql, const std::vector<unsigned>& types, const PgParams& params,
              PgResult& out);
  // Two such reads that do not wait for each other, in one round trip.
  struct Read {
    int id;
    const std::string& sql;
    const std::vector<unsigned>& types;
    const PgParams& params;
    PgResult& out;
  };
  Status readBoth(const Read& first, const Read& second);
  bool isPrepared(int id) const { return prepared_.count(id) != 0; }

  // The reads of one turn of a runtime thread (a screen, a report's cycle)
  // share one read-only transaction with one snapshot: its BEGIN goes out in
  // one pipeline with the turn's first read, so it costs no wait of its own.
  // Waiting for the server's answers does not end the turn's work: the
  // transaction lasts until a turn of that thread ends with no operation of it
  // on any connection under way. Its COMMIT is then sent without waiting for
  // the answer, which the connection's next command takes first (a failure
  // there is that command's answer). Any other statement ends the transaction
  // first, in the same round trip (a write must see the newest rows), and so
  // does another thread's read; reads outside any runtime thread, and within
  // a transaction of ours, have none of their own.
  bool inReadTransaction() const { return reading_; }
  // The read transaction whose reads `thread` joins now, 0 when there is
  // none (its reads would begin one): rows read in one stay exact while it lasts.
  std::uint64_t snapshotFor(int thread) const;
  // Times a thread waited for the server's answers, program-wide: one per
  // round trip (for tests and benchmarks).
  static std::uint64_t roundTrips();

  // Notifications: LISTEN on `channel`; NOTIFY it (delivered when the
  // transaction, or the statement, commits); and how many notifications other
  // sessions sent that have come in since the last call (reads only what the
  // socket holds, waits for nothing; this session's own are passed over).
  Status listen(const std::string& channel);
  Status notify(const std::string& channel);
  int othersNotified();

  // The server's answer, or libpq's when there is none, as the program's status.
  Status failure(pg_result* r) const;

  // One runtime thread at a time on a connection: a thread waiting for the
  // server yields, and another thread's work on the same file waits for the
  // turn instead of stepping into what is under way (a statement, the
  // parameters being gathered for one). Taken again by its holder, it nests.
  class Turn {
   public:
    explicit Turn(PgConnection& c);
    ~Turn();
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;

   private:
    PgConnection& c_;
  };

 private:
  enum class Reads { Leave, Join };
  // A statement that `send` sends (libpq's answer), prepared first as
  // statement `prepareId` unless that is -1; its answer goes to `out`.
  struct Statement {
    int prepareId;
    const std::string& sql;
    const std::vector<unsigned>& types;
    std::function<int()> send;
    PgResult& out;
  };
  Statement prepared(const Read& read);
  // One or two statements after ending or starting the read transaction as
  // `reads` asks: one pipeline and one wait.
  Status statements(Reads reads, Statement* list, int count);
  // Sends nothing itself: `sent` is what libpq's send call answered. Waits
  // for every result by yielding; the last one, or the first error, in `out`.
  Status roundTrip(bool sent, PgResult& out);
  Status outcome(PgResult& r) const;
  // The end of the read transaction: COMMIT, or ROLLBACK after a failed read.
  const char* endOfReads() const;
  // At a turn's end: sends the end without waiting; takes its answer once
  // it is there (waiting, by yielding, when `wait`).
  void endReadsSoon();
  void takeEnd(bool wait);
  // Before each command: the answer to an end sent earlier, its failure if any.
  Status settle();
  // Keeps the list of connections the turn's end looks at up to date.
  void track();
  static void turnEnded();

  pg_conn* conn_ = nullptr;
  int owner_ = -1;   // the runtime thread whose turn it is; -1 none
  int depth_ = 0;
  std::string conninfo_;
  std::unordered_set<int> prepared_;
  bool reading_ = false;   // a read transaction of ours is open
  int readThread_ = 0;     // the thread whose reads it holds
  std::uint64_t snapshot_ = 0;
  bool ending_ = false;    // its end was sent; the answer is still to come
  Status endFailure_;      // what the end answered, for the next command
};

// Key of one data file's advisory locks: the table's schema and name hashed.
std::int32_t lockIdOf(const std::string& schema, const std::string& table);

}  // namespace rt::detail
