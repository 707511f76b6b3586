// LineReader: zlib's gz* functions read gzip-compressed and plain input
// alike, in chunks, so one loop serves files, pipes and .gz files.
#include "table/line_reader.h"

#include <zlib.h>

#include <unistd.h>
#include <cstring>
#include <filesystem>

#include "util/util.h"

namespace pairwise {

namespace {

constexpr std::size_t kChunk = 1 << 18;

[[noreturn]] void refuseOpen(const std::string& path) {
  refuse(kStatusRefused, "\n - file: '" + path + "' can't be opened!\n ... exiting!\n\n");
}

gzFile handle(void* file) { return static_cast<gzFile>(file); }

}  // namespace

LineReader::LineReader(const std::string& path) : path_(path), buffer_(kChunk) {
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

bool LineReader::next(std::string& line) {
  for (;;) {
    const char* start = buffer_.data() + begin_;
    const void* newline = std::memchr(start, '\n', end_ - begin_);
    if (newline != nullptr) {
      const auto length = static_cast<std::size_t>(static_cast<const char*>(newline) - start);
      line.assign(start, length);
      begin_ += length + 1;
      break;
    }
    if (!fill()) {
      if (begin_ == end_) return false;
      line.assign(buffer_.data() + begin_, end_ - begin_);  // the last line, without '\n'
      begin_ = end_;
      break;
    }
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (first_) {
    first_ = false;
    static const char kByteOrderMark[] = "\xEF\xBB\xBF";
    if (line.compare(0, 3, kByteOrderMark) == 0) line.erase(0, 3);
  }
  return true;
}

}  // namespace pairwise
