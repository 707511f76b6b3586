// LineReader: zlib's gz* functions read gzip-compressed and plain input
// alike, in blocks, so one loop serves files, pipes and .gz files.
#include "table/line_reader.h"

#include <zlib.h>

#include <unistd.h>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "util/util.h"

namespace pairwise {

namespace {

// zlib's own buffer; a block is at least as large, so that zlib reads a
// plain file straight into the block instead of copying it through its own.
constexpr std::size_t kZlibBuffer = std::size_t{1} << 18;
static_assert(LineReader::kBlockSize >= kZlibBuffer);

[[noreturn]] void refuseOpen(const std::string& path) {
  refuseUnreadable("\n - file: '" + path + "' can't be opened!\n ... exiting!\n\n");
}

gzFile handle(void* file) { return static_cast<gzFile>(file); }

// The text size in the trailer of a gzip file of the given size: its last
// four bytes, little-endian; 0 when they cannot be read.
std::uint64_t recordedTextSize(const std::string& path, std::uint64_t size) {
  std::ifstream in(path, std::ios::binary);
  unsigned char bytes[4] = {};
  if (size < 4 || !in.seekg(-4, std::ios::end) || !in.read(reinterpret_cast<char*>(bytes), 4))
    return 0;
  const std::uint64_t recorded = std::uint64_t{bytes[0]} | std::uint64_t{bytes[1]} << 8 |
                                 std::uint64_t{bytes[2]} << 16 | std::uint64_t{bytes[3]} << 24;
  return std::min(recorded, 32 * size);
}

}  // namespace

void refuseLongLine(const std::string& path, std::uint64_t line) {
  refuse(kStatusRefused, "Input error! Line " + std::to_string(line) + " of " +
                             (path == "-" ? std::string("standard input") : "'" + path + "'") +
                             " is longer than 16 MiB (" + std::to_string(kLineLimit) +
                             " bytes), the longest line read\n");
}

LineReader::LineReader(const std::string& path) : path_(path) {
  std::error_code ec;
  bool sized = false;  // a regular file, whose size is known
  if (path == "-") {
    const int fd = dup(STDIN_FILENO);
    if (fd >= 0) file_ = gzdopen(fd, "rb");
    if (file_ == nullptr && fd >= 0) close(fd);
  } else if (!std::filesystem::is_directory(path, ec)) {
    file_ = gzopen(path.c_str(), "rb");
    const auto bytes = std::filesystem::file_size(path, ec);
    if (!ec) size_ = static_cast<std::uint64_t>(bytes);
    sized = !ec;
  }
  if (file_ == nullptr) refuseOpen(path);
  // A file that fits one block is read without a thread, through buffers
  // scaled to it: the smallest power of two above its size, at least 4 KiB,
  // zlib's buffer half of it, so that zlib still reads a plain file straight
  // into the block.
  readsAhead_ = !sized || size_ >= kBlockSize;
  if (!readsAhead_) {
    blockSize_ = 4096;
    while (blockSize_ <= size_) blockSize_ *= 2;
  }
  gzbuffer(handle(file_), static_cast<unsigned>(readsAhead_ ? kZlibBuffer : blockSize_ / 2));
  try {
    if (size_ > 0) textSize_ = gzdirect(handle(file_)) ? size_ : recordedTextSize(path, size_);
    for (std::size_t k = 0; k < (readsAhead_ ? kBlocks : 1); ++k)
      blocks_[k].bytes.reset(new char[blockSize_]);
    if (readsAhead_) thread_ = std::thread([this] { produce(); });
  } catch (...) {
    gzclose(handle(file_));
    throw;
  }
}

LineReader::~LineReader() {
  if (readsAhead_) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  gzclose(handle(file_));
}

void LineReader::fill(Block& block) {
  const int got = gzread(handle(file_), block.bytes.get(), static_cast<unsigned>(blockSize_));
  // A gzip stream cut short reads as its end, with the error set.
  int code = Z_OK;
  const char* text = gzerror(handle(file_), &code);
  block.error.clear();
  if (got < 0 || (code != Z_OK && code != Z_STREAM_END)) {
    // zlib's text begins with the name it was opened by.
    block.error = text != nullptr && *text != '\0' ? text : "read error";
    const std::size_t colon = block.error.find(": ");
    if (colon != std::string::npos) block.error.erase(0, colon + 2);
  }
  block.size = got > 0 ? static_cast<std::size_t>(got) : 0;
  const auto offset = gzoffset(handle(file_));
  block.offset = offset < 0 ? 0 : static_cast<std::uint64_t>(offset);
}

// Fills the blocks in turn, each as soon as the caller has handed it back,
// until the text ends or breaks off.
void LineReader::produce() {
  for (std::uint64_t k = 0;; ++k) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] { return stop_ || k - released_ < kBlocks; });
      if (stop_) return;
    }
    Block& block = blocks_[k % kBlocks];
    fill(block);
    const bool last = block.size == 0 || !block.error.empty();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++filled_;
    }
    changed_.notify_all();
    if (last) return;
  }
}

bool LineReader::take() {
  Block* block = &blocks_[0];
  if (readsAhead_) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return filled_ > taken_; });
    block = &blocks_[taken_ % kBlocks];
  } else {
    fill(*block);
  }
  ++taken_;
  consumed_ = block->offset;
  if (!block->error.empty())
    refuse(kStatusRefused,
           "Input error! '" + path_ + "' could not be read to its end: " + block->error + "\n");
  if (block->size == 0) {
    ended_ = true;
    return false;
  }
  current_ = block;
  position_ = 0;
  return true;
}

void LineReader::release() {
  current_ = nullptr;
  if (!readsAhead_) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++released_;
  }
  changed_.notify_all();
}

bool LineReader::next(std::string_view& line) {
  if (carried_) {
    carry_.clear();
    carried_ = false;
  }
  const char* start = nullptr;
  std::size_t length = 0;
  for (;;) {
    if (current_ != nullptr) {
      const char* bytes = current_->bytes.get();
      const void* newline = std::memchr(bytes + position_, '\n', current_->size - position_);
      if (newline != nullptr) {
        const auto end = static_cast<std::size_t>(static_cast<const char*>(newline) - bytes);
        if (carry_.empty()) {
          start = bytes + position_;
          length = end - position_;
        } else {  // a line across blocks
          carry_.append(bytes + position_, end - position_);
          start = carry_.data();
          length = carry_.size();
          carried_ = true;
        }
        position_ = end + 1;
        break;
      }
      carry_.append(bytes + position_, current_->size - position_);
      // Four bytes more than the limit may be a carriage return that ends
      // the line and, on the first line, a byte-order mark.
      if (carry_.size() > kLineLimit + 4) refuseLongLine(path_, lines_ + 1);
      release();
    }
    if (ended_ || !take()) {
      if (carry_.empty()) return false;
      start = carry_.data();  // the last line, without '\n'
      length = carry_.size();
      carried_ = true;
      break;
    }
  }
  if (length > 0 && start[length - 1] == '\r') --length;
  if (first_) {
    first_ = false;
    static const char kByteOrderMark[] = "\xEF\xBB\xBF";
    if (length >= 3 && std::memcmp(start, kByteOrderMark, 3) == 0) {
      start += 3;
      length -= 3;
    }
  }
  if (length > kLineLimit) refuseLongLine(path_, lines_ + 1);
  ++lines_;
  line = std::string_view(start, length);
  return true;
}

}  // namespace pairwise
