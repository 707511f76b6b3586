// Reading a text file line by line as a stream, never holding the whole
// text: a path, "-" for standard input, and gzip-compressed input (detected
// by its magic bytes, whatever the name) through zlib.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pairwise {

class LineReader {
 public:
  // Refuses, with the loader's message, a path that cannot be opened (a
  // directory included).
  explicit LineReader(const std::string& path);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The next line without its '\n' and one trailing '\r'; a UTF-8 byte-order
  // mark at the start of the text is dropped. False at the end. A stream
  // that breaks off (a damaged gzip file) is refused. The view points into
  // the reader's buffer and stays valid until the next call.
  bool next(std::string_view& line);
  // Bytes of the file consumed so far, and its size (0 when unknown, as for
  // standard input): what a progress line can count.
  std::uint64_t consumed() const;
  std::uint64_t size() const { return size_; }
  // The size of the text, for planning: the file's size for a plain file,
  // the size a gzip file records in its trailer (the last member's, modulo
  // 2^32, and taken as no more than 32 times the file's size), 0 when
  // unknown, as for standard input.
  std::uint64_t textSize() const { return textSize_; }

 private:
  bool fill();

  std::string path_;
  void* file_ = nullptr;  // a gzFile
  std::uint64_t size_ = 0;
  std::uint64_t textSize_ = 0;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool eof_ = false;
  bool first_ = true;
};

}  // namespace pairwise
