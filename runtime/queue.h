// Queues: in-memory lists of entries of one type with 1-based positions.
// Every operation leaves its status as the calling thread's current error; a
// position outside the queue is error 30 and changes nothing.
//
//   rt::Queue<FaxEntry> FaxQueue;
//   FaxQueue.add(entry);
//   FaxEntry e; if (FaxQueue.get(1, e).ok()) ...
//
// QueueList shows a queue in a list control, one row per entry.
#pragma once
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/status.h"
#include "runtime/window.h"

namespace rt {

template <class T>
class Queue {
 public:
  int count() const { return static_cast<int>(entries_.size()); }
  // Makes room for `entries` in all, so a list of known length is added to
  // without its memory growing in steps (and for a moment twice over).
  void reserve(int entries) { entries_.reserve(static_cast<std::size_t>(entries > 0 ? entries : 0)); }

  // Appends an entry at the end.
  Status add(const T& entry) {
    entries_.push_back(entry);
    return reportSuccess();
  }
  // Inserts an entry so that it becomes entry `position` (1..count()+1).
  Status insert(int position, const T& entry) {
    if (position < 1 || position > count() + 1) return report(badPosition());
    entries_.insert(entries_.begin() + (position - 1), entry);
    return reportSuccess();
  }
  // Copies entry `position` into `entry`.
  Status get(int position, T& entry) const {
    if (!valid(position)) return report(badPosition());
    entry = entries_[static_cast<std::size_t>(position - 1)];
    return reportSuccess();
  }
  // Replaces entry `position`.
  Status put(int position, const T& entry) {
    if (!valid(position)) return report(badPosition());
    entries_[static_cast<std::size_t>(position - 1)] = entry;
    return reportSuccess();
  }
  Status remove(int position) {
    if (!valid(position)) return report(badPosition());
    entries_.erase(entries_.begin() + (position - 1));
    return reportSuccess();
  }
  // Moves the `n` entries from `position` on to the end of `into`, closing the
  // gap.
  Status takeOut(int position, int n, std::vector<T>& into) {
    if (n < 0 || position < 1 || position - 1 + n > count()) return report(badPosition());
    auto first = entries_.begin() + (position - 1);
    into.insert(into.end(), std::make_move_iterator(first), std::make_move_iterator(first + n));
    entries_.erase(first, first + n);
    return reportSuccess();
  }
  // Moves the entries of `from` in so that its first one becomes entry
  // `position` (1..count()+1); `from` is left empty.
  Status moveIn(int position, std::vector<T>& from) {
    if (position < 1 || position > count() + 1) return report(badPosition());
    entries_.insert(entries_.begin() + (position - 1), std::make_move_iterator(from.begin()),
                    std::make_move_iterator(from.end()));
    from.clear();
    return reportSuccess();
  }
  // Exchanges the entries with those of `other`, the memory of both kept.
  Status swap(std::vector<T>& other) {
    entries_.swap(other);
    return reportSuccess();
  }
  void clear() {
    entries_.clear();
    reportSuccess();
  }

  // Direct access for list display; `position` must be valid.
  T& at(int position) { return entries_[static_cast<std::size_t>(position - 1)]; }
  const T& at(int position) const { return entries_[static_cast<std::size_t>(position - 1)]; }

 private:
  bool valid(int position) const { return position >= 1 && position <= count(); }
  static Status badPosition() { return Status::failure(err::BadPosition, "Entry Not Found"); }
  std::vector<T> entries_;
};

// A queue as the rows of a list control: `column(entry, c)` gives the field
// shown in column c (from 1).
template <class T>
class QueueList : public ListSource {
 public:
  using Column = std::function<FieldRef(T& entry, int column)>;
  QueueList(Queue<T>& queue, Column column) : queue_(queue), column_(std::move(column)) {}
  int rowCount() override { return queue_.count(); }
  FieldRef cell(int row, int column) override {
    if (row < 1 || row > queue_.count()) return {};
    return column_(queue_.at(row), column);
  }

 private:
  Queue<T>& queue_;
  Column column_;
};

}  // namespace rt
