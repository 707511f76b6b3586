// LineReader: zlib's gz* functions read gzip-compressed and plain input
// alike, in chunks, so one loop serves files, pipes and .gz files.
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

// zlib's own buffer, and the line buffer: four times as large, so that a
// read asks for at least zlib's buffer and zlib reads a plain file straight
// into the line buffer instead of copying it through its own.
constexpr std::size_t kChunk = 1 << 18;
constexpr std::size_t kLineBuffer = 4 * kChunk;

[[noreturn]] void refuseOpen(const std::string& path) {
  refuse(kStatusRefused, "\n - file: '" + path + "' can't be opened!\n ... exiting!\n\n");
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

LineReader::LineReader(const std::string& path) : path_(path), buffer_(kLineBuffer) {
  std::error_code ec;
  if (path == "-") {
    const int fd = dup(STDIN_FILENO);
    if (fd >= 0) file_ = gzdopen(fd, "rb");
    if (file_ == nullptr && fd >= 0) close(fd);
  } else if (!std::filesystem::is_directory(path, ec)) {
    file_ = gzopen(path.c_str(), "rb");
    const auto bytes = std::filesystem::file_size(path, ec);
    if (!ec) size_ = static_cast<std::uint64_t>(bytes);
  }
  if (file_ == nullptr) refuseOpen(path);
  gzbuffer(handle(file_), static_cast<unsigned>(kChunk));
  if (size_ > 0) textSize_ = gzdirect(handle(file_)) ? size_ : recordedTextSize(path, size_);
}

LineReader::~LineReader() {
  if (file_ != nullptr) gzclose(handle(file_));
}

std::uint64_t LineReader::consumed() const {
  const auto offset = gzoffset(handle(file_));
  return offset < 0 ? 0 : static_cast<std::uint64_t>(offset);
}

// Moves what is left to the front and reads more behind it; false when
// nothing more comes.
bool LineReader::fill() {
  if (eof_) return false;
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);  // a very long line
  const int got =
      gzread(handle(file_), buffer_.data() + end_, static_cast<unsigned>(buffer_.size() - end_));
  // A gzip stream cut short reads as its end, with the error set.
  int code = Z_OK;
  const char* text = gzerror(handle(file_), &code);
  if (got < 0 || (code != Z_OK && code != Z_STREAM_END)) {
    // zlib's text begins with the name it was opened by.
    std::string reason = text != nullptr && *text != '\0' ? text : "read error";
    const std::size_t colon = reason.find(": ");
    if (colon != std::string::npos) reason.erase(0, colon + 2);
    refuse(kStatusRefused,
           "Input error! '" + path_ + "' could not be read to its end: " + reason + "\n");
  }
  if (got == 0) {
    eof_ = true;
    return false;
  }
  end_ += static_cast<std::size_t>(got);
  return true;
}

bool LineReader::next(std::string_view& line) {
  const char* start = nullptr;
  std::size_t length = 0;
  for (;;) {
    start = buffer_.data() + begin_;
    const void* newline = std::memchr(start, '\n', end_ - begin_);
    if (newline != nullptr) {
      length = static_cast<std::size_t>(static_cast<const char*>(newline) - start);
      begin_ += length + 1;
      break;
    }
    if (!fill()) {
      if (begin_ == end_) return false;
      start = buffer_.data() + begin_;  // the last line, without '\n'
      length = end_ - begin_;
      begin_ = end_;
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
  line = std::string_view(start, length);
  return true;
}

}  // namespace pairwise
