// A record image as a read brought it, with its rowid in front, in one block
// of memory of its own. A view's batch and the rows kept from it (a browse's
// page) hand blocks to each other, so a row moves from the read to the page
// without a copy, and its rowid lies in the line its image starts in.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace rt {

class RowImage {
 public:
  RowImage() = default;
  ~RowImage() { std::free(block_); }
  RowImage(RowImage&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
  RowImage& operator=(RowImage&& other) noexcept {
    RowImage(std::move(other)).swap(*this);
    return *this;
  }
  void swap(RowImage& other) noexcept { std::swap(block_, other.block_); }

  // A zeroed block for an image of `size` bytes in place of any it had.
  void make(std::size_t size) {
    std::free(std::exchange(block_, nullptr));
    block_ = static_cast<unsigned char*>(std::calloc(1, Head + size));
    if (!block_) throw std::bad_alloc();
  }
  void reset() { std::free(std::exchange(block_, nullptr)); }
  explicit operator bool() const { return block_ != nullptr; }

  // Of a block made.
  unsigned char* data() const { return block_ + Head; }
  std::int64_t rowid() const {
    std::int64_t id;
    std::memcpy(&id, block_, sizeof id);
    return id;
  }
  void setRowid(std::int64_t id) { std::memcpy(block_, &id, sizeof id); }

 private:
  static constexpr std::size_t Head = sizeof(std::int64_t);
  unsigned char* block_ = nullptr;
};

}  // namespace rt
