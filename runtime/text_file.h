// The text-file driver: a plain text file read line by line. Each read gives
// one record of at most 255 bytes (a longer line comes as several records,
// cut between UTF-8 characters) and its byte count, line end included, so the
// byte counts of all records add up to the file's size.
// Every operation leaves its status as the calling thread's current error.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/status.h"

namespace rt {

class TextFile {
 public:
  static constexpr std::size_t RecordBytes = 255;

  TextFile();
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // Opens for reading with an access code (rt::access, e.g. 0x10: read only,
  // others denied): 2 missing, 32 held elsewhere in a mode that excludes ours.
  Status open(std::string_view path, int accessMode);
  Status close();
  bool isOpen() const;
  // The file's size in bytes when it was opened.
  std::int64_t size() const;
  Status rewind();
  // Reads the next record; 33 at the end of the file.
  Status next();
  const std::string& line() const { return line_; }   // without its line end
  std::int64_t bytes() const { return bytes_; }      // bytes the read consumed

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
  std::string line_;
  std::int64_t bytes_ = 0;
};

}  // namespace rt
