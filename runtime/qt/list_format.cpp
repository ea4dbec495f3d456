// Parsing of list format strings into columns.
#include "runtime/qt/list_format.h"

#include <cctype>

namespace rt::qt {
namespace {

class Reader {
 public:
  explicit Reader(std::string_view s) : s_(s) {}
  bool done() const { return i_ >= s_.size(); }
  char peek() const { return done() ? '\0' : s_[i_]; }
  char take() { return done() ? '\0' : s_[i_++]; }
  bool digit() const { return std::isdigit(static_cast<unsigned char>(peek())) != 0; }
  int number() {
    int n = 0;
    while (digit()) n = n * 10 + (take() - '0');
    return n;
  }
  // Text up to the closing `end`, which is consumed.
  std::string until(char end) {
    std::string out;
    while (!done() && peek() != end) out += take();
    take();
    return out;
  }
  // An optional "(n)".
  int argument() {
    if (peek() != '(') return 0;
    take();
    int n = number();
    until(')');
    return n;
  }

 private:
  std::string_view s_;
  std::size_t i_ = 0;
};

bool justification(char c, Align& align) {
  switch (std::toupper(static_cast<unsigned char>(c))) {
    case 'L': align = Align::Left; return true;
    case 'R': case 'D': align = Align::Right; return true;
    case 'C': align = Align::Center; return true;
    default: return false;
  }
}

void readAttributes(Reader& r, ListColumn& col) {
  while (!r.done() && !r.digit()) {
    char c = r.take();
    switch (c) {
      case '|': col.rightBorder = true; break;
      case 'M': case 'm': col.resizable = true; break;
      case '~':
        col.header = r.until('~');
        if (justification(r.peek(), col.headerAlign)) {
          r.take();
          col.headerIndent = r.argument();
        } else {
          col.headerAlign = col.align;
          col.headerIndent = col.indent;
        }
        break;
      case '@': col.picture = r.until('@'); break;
      case '#': r.until('#'); break;          // field number: columns go in order here
      case '(': r.until(')'); break;
      case '[': case ']': break;              // column groups: their columns stand alone
      default: r.argument(); break;           // other attributes and their arguments
    }
  }
}

}  // namespace

std::vector<ListColumn> parseListFormat(std::string_view format) {
  std::vector<ListColumn> columns;
  Reader r(format);
  while (!r.done()) {
    if (!r.digit()) {      // stray text before a column: skip it
      r.take();
      continue;
    }
    ListColumn col;
    col.width = r.number();
    if (justification(r.peek(), col.align)) {
      r.take();
      col.indent = r.argument();
    }
    col.headerAlign = col.align;
    readAttributes(r, col);
    columns.push_back(col);
  }
  return columns;
}

}  // namespace rt::qt
