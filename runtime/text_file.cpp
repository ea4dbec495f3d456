// Reading plain text files by line, through a buffer.
#include "runtime/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "runtime/detail/file_errors.h"
#include "runtime/detail/file_share_lock.h"

namespace rt {

struct TextFile::Parts {
  int fd = -1;
  std::int64_t size = 0;
  detail::ShareLock lock;
  std::vector<char> buffer = std::vector<char>(64 * 1024);
  std::size_t start = 0, end = 0;    // unread bytes in buffer
  bool eof = false;

  // Refills the buffer keeping what is unread; false at the end of the file.
  bool fill() {
    if (eof) return false;
    if (start > 0) {
      std::memmove(buffer.data(), buffer.data() + start, end - start);
      end -= start;
      start = 0;
    }
    ssize_t n;
    do n = ::read(fd, buffer.data() + end, buffer.size() - end);
    while (n < 0 && errno == EINTR);
    if (n <= 0) {
      eof = true;
      return false;
    }
    end += static_cast<std::size_t>(n);
    return true;
  }
};

TextFile::TextFile() : parts_(std::make_unique<Parts>()) {}
TextFile::~TextFile() { close(); }

bool TextFile::isOpen() const { return parts_->fd >= 0; }
std::int64_t TextFile::size() const { return parts_->size; }

Status TextFile::open(std::string_view path, int accessMode) {
  close();
  std::string name(path);
  int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return report(detail::failure(err::FileMissing));
    return report(detail::driverFailure(errno, name + ": " + std::strerror(errno)));
  }
  // Readers share the file's own locks: only read access is ever asked here.
  if (Status s = parts_->lock.acquire(name, accessMode & 0xF0, false); !s.ok()) {
    ::close(fd);
    return report(s);
  }
  struct stat st {};
  ::fstat(fd, &st);
  parts_->fd = fd;
  parts_->size = st.st_size;
  parts_->start = parts_->end = 0;
  parts_->eof = false;
  return report(Status::success());
}

Status TextFile::close() {
  if (parts_->fd >= 0) ::close(parts_->fd);
  parts_->fd = -1;
  parts_->lock.release();
  line_.clear();
  bytes_ = 0;
  return report(Status::success());
}

Status TextFile::rewind() {
  if (!isOpen()) return report(detail::driverFailure(EBADF, "the text file is not open"));
  ::lseek(parts_->fd, 0, SEEK_SET);
  parts_->start = parts_->end = 0;
  parts_->eof = false;
  return report(Status::success());
}

Status TextFile::next() {
  line_.clear();
  bytes_ = 0;
  if (!isOpen()) return report(detail::driverFailure(EBADF, "the text file is not open"));
  Parts& p = *parts_;
  for (;;) {
    const char* from = p.buffer.data() + p.start;
    std::size_t have = p.end - p.start;
    const char* nl = static_cast<const char*>(std::memchr(from, '\n', have));
    std::size_t lineLength = nl ? static_cast<std::size_t>(nl - from) : have;
    // The text of the line without its line end: a CR before the LF belongs
    // to the line end, and so may a CR that ends what has been read so far.
    std::size_t text = lineLength;
    if (text > 0 && from[text - 1] == '\r' && (nl || !p.eof)) --text;
    if (text > RecordBytes || nl || (p.eof && have > 0)) {
      std::size_t take = nl ? text : lineLength;
      std::size_t consumed = nl ? lineLength + 1 : lineLength;
      if (text > RecordBytes) {
        // A long line goes out in pieces, cut between characters.
        take = RecordBytes;
        while (take > 0 && (static_cast<unsigned char>(from[take]) & 0xC0) == 0x80) --take;
        if (take == 0) take = RecordBytes;
        consumed = take;
      }
      line_.assign(from, take);
      p.start += consumed;
      bytes_ = static_cast<std::int64_t>(consumed);
      return report(Status::success());
    }
    if (!p.fill()) {
      if (p.end > p.start) continue;   // the last line has no line end
      return report(detail::failure(err::NoRecord));
    }
  }
}

}  // namespace rt
