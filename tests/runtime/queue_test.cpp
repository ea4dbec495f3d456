// Queues: 1-based positions, error 30 for a position outside the queue, runs
// of entries moved out and in, and a queue shown as the rows of a list.
#include <gtest/gtest.h>

#include "runtime/queue.h"

namespace {

struct Entry {
  rt::Str<10> name;
  rt::Long number = 0;
};

// The number falls back to 0 for cases that compare names alone.
Entry entry(const char* name, rt::Long number = 0) {
  Entry e;
  e.name = name;
  e.number = number;
  return e;
}

// Numbers the entries from 1 in the order given, so {"a", "b"} gives "b" the number 2.
rt::Queue<Entry> queueOf(std::initializer_list<const char*> names) {
  rt::Queue<Entry> q;
  rt::Long n = 0;
  for (const char* name : names) q.add(entry(name, ++n));
  return q;
}

// Joins the trimmed names from position 1 up to the count, so one string shows both the order and
// the length: entries a, b and c give "abc".
std::string names(rt::Queue<Entry>& q) {
  std::string out;
  for (int i = 1; i <= q.count(); ++i) out += q.at(i).name.trimmed();
  return out;
}

// Insert and move-in accept position 4 of a three-entry queue, just after the last, while put, get
// and remove stop at 3. Taking out a run of none at 4 succeeds, but a run of 3 from 2 would need
// position 4 and is refused whole. A refused operation leaves the queue as it was.
TEST(Queue, OperationsAtEveryPosition) {
  struct Case {
    const char* what;
    std::function<rt::Status(rt::Queue<Entry>&)> op;
    int code;
    const char* after;
  } cases[] = {
      {"add", [](rt::Queue<Entry>& q) { return q.add(entry("d")); }, 0, "abcd"},
      {"insert first", [](rt::Queue<Entry>& q) { return q.insert(1, entry("d")); }, 0, "dabc"},
      {"insert after last", [](rt::Queue<Entry>& q) { return q.insert(4, entry("d")); }, 0, "abcd"},
      {"insert past the end", [](rt::Queue<Entry>& q) { return q.insert(5, entry("d")); }, 30, "abc"},
      {"insert at 0", [](rt::Queue<Entry>& q) { return q.insert(0, entry("d")); }, 30, "abc"},
      {"put 2", [](rt::Queue<Entry>& q) { return q.put(2, entry("x")); }, 0, "axc"},
      {"put 4", [](rt::Queue<Entry>& q) { return q.put(4, entry("x")); }, 30, "abc"},
      {"remove 1", [](rt::Queue<Entry>& q) { return q.remove(1); }, 0, "bc"},
      {"remove 3", [](rt::Queue<Entry>& q) { return q.remove(3); }, 0, "ab"},
      {"remove 0", [](rt::Queue<Entry>& q) { return q.remove(0); }, 30, "abc"},
      {"get 3", [](rt::Queue<Entry>& q) { Entry e; return q.get(3, e); }, 0, "abc"},
      {"get 4", [](rt::Queue<Entry>& q) { Entry e; return q.get(4, e); }, 30, "abc"},
      {"take out 2 from 1", [](rt::Queue<Entry>& q) { std::vector<Entry> v; return q.takeOut(1, 2, v); }, 0, "c"},
      {"take out none", [](rt::Queue<Entry>& q) { std::vector<Entry> v; return q.takeOut(4, 0, v); }, 0, "abc"},
      {"take out past the end", [](rt::Queue<Entry>& q) { std::vector<Entry> v; return q.takeOut(2, 3, v); }, 30, "abc"},
      {"move in first", [](rt::Queue<Entry>& q) { std::vector<Entry> v{entry("x"), entry("y")}; return q.moveIn(1, v); },
       0, "xyabc"},
      {"move in after last", [](rt::Queue<Entry>& q) { std::vector<Entry> v{entry("x")}; return q.moveIn(4, v); }, 0,
       "abcx"},
      {"move in past the end", [](rt::Queue<Entry>& q) { std::vector<Entry> v{entry("x")}; return q.moveIn(5, v); }, 30,
       "abc"},
  };
  for (const Case& c : cases) {
    rt::Queue<Entry> q = queueOf({"a", "b", "c"});
    // The returned status and the last error must agree after a success as well as after a
    // refusal.
    EXPECT_EQ(c.op(q).code, c.code) << c.what;
    EXPECT_EQ(rt::lastError().code, c.code) << c.what;
    EXPECT_EQ(names(q), c.after) << c.what;
  }
}

TEST(Queue, GetCopiesTheEntryAndClearEmpties) {
  rt::Queue<Entry> q = queueOf({"a", "b"});
  Entry e;
  ASSERT_TRUE(q.get(2, e).ok());
  EXPECT_EQ(e.name.trimmed(), "b");
  EXPECT_EQ(e.number, 2);
  q.clear();
  EXPECT_EQ(q.count(), 0);
  EXPECT_EQ(q.get(1, e).code, rt::err::BadPosition);
}

// The function given to the list picks the field for a column: 1 is the name, any other the
// number.
TEST(Queue, ShownInAListOneRowPerEntry) {
  rt::Queue<Entry> q = queueOf({"a", "b"});
  rt::QueueList<Entry> rows(q, [](Entry& e, int column) {
    return column == 1 ? rt::FieldRef(e.name) : rt::FieldRef(e.number);
  });
  EXPECT_EQ(rows.rowCount(), 2);
  // Comparing addresses shows that the cell refers to the entry inside the queue; a copy would
  // hold the same text elsewhere.
  EXPECT_EQ(rows.cell(2, 1).at, static_cast<void*>(q.at(2).name.bytes.data()));
  EXPECT_EQ(rows.cell(1, 2).at, static_cast<void*>(&q.at(1).number));
  // A row past the last entry gives an unbound field.
  EXPECT_FALSE(rows.cell(3, 1).bound());
}

}  // namespace
