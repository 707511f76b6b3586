// Reading a text file line by line as a stream, never holding the whole
// text: a path, "-" for standard input, and gzip-compressed input (detected
// by its magic bytes, whatever the name) through zlib.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace pairwise {

// The longest line, in bytes without its line end, that any reader of the
// tool accepts (16 MiB). The widest lines of honest files are a survey's
// header and a matrix row: a header naming every pair of 1,000 alternatives
// with names of eight characters (499,500 columns) is some 9 MB, a row of a
// 10,000-alternative matrix with every entry written to 17 digits some
// 200 KB; a list line is a few dozen bytes. A longer line is refused
// before more of it is held, so that a file without line ends (/dev/zero,
// a gzip stream of one endless line) cannot take memory without bound.
constexpr std::size_t kLineLimit = std::size_t{16} << 20;

// Refuses (status 1) line (1-based) of the file at path ("-": standard
// input) as longer than kLineLimit.
[[noreturn]] void refuseLongLine(const std::string& path, std::uint64_t line);

// A file larger than one block (or of unknown size: standard input, a pipe,
// a device) is read ahead by a second thread, which reads (and decompresses)
// the text in blocks of fixed size a few blocks ahead while the caller
// splits the blocks it has into lines; a smaller one is read by the caller
// in one small block, without a thread (a thread and the blocks of the ring
// cost more than such a file takes to read). The lines and every refusal are
// the same either way.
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
  // that breaks off (a damaged gzip file) is refused when the block in which
  // it broke off is reached, before any line of that block; a line longer
  // than kLineLimit is refused once that much of it is read. The view stays
  // valid until the next call.
  bool next(std::string_view& line);
  // Bytes of the file consumed so far (when the current block was read), and
  // its size (0 when unknown, as for standard input): what a progress line
  // can count.
  std::uint64_t consumed() const { return consumed_; }
  std::uint64_t size() const { return size_; }
  // The size of the text, for planning: the file's size for a plain file,
  // the size a gzip file records in its trailer (the last member's, modulo
  // 2^32, and taken as no more than 32 times the file's size), 0 when
  // unknown, as for standard input.
  std::uint64_t textSize() const { return textSize_; }

  // The bytes of text in one block of the read-ahead ring.
  static constexpr std::size_t kBlockSize = std::size_t{1} << 19;
  static_assert(kBlockSize <= kLineLimit, "a line within one block is never too long");

  // Whether a second thread reads ahead (a file larger than one block, or
  // of unknown size).
  bool readsAhead() const { return readsAhead_; }

 private:
  static constexpr std::size_t kBlocks = 4;

  struct Block {
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;      // 0: the text has ended
    std::uint64_t offset = 0;  // file bytes consumed once the block was read
    std::string error;         // why the stream broke off in this block, if it did
  };

  void fill(Block& block);  // reads the next block of text into block
  void produce();           // the reading thread
  bool take();              // the next block as the current one; false at the end
  void release();           // hands the current block back to the reading thread

  std::string path_;
  void* file_ = nullptr;  // a gzFile, used by the reading thread alone once it runs
  std::uint64_t size_ = 0;
  std::uint64_t textSize_ = 0;
  bool readsAhead_ = true;
  std::size_t blockSize_ = kBlockSize;  // the bytes of each block

  // Shared by the two threads, under the mutex: the blocks are filled and
  // taken in turn around the ring.
  Block blocks_[kBlocks];
  std::uint64_t filled_ = 0;    // blocks filled so far
  std::uint64_t released_ = 0;  // blocks handed back so far
  bool stop_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread thread_;

  // The caller's side.
  std::uint64_t taken_ = 0;
  Block* current_ = nullptr;
  std::size_t position_ = 0;
  std::string carry_;     // a line's start from blocks before the current one
  bool carried_ = false;  // the last line returned lies in carry_
  bool ended_ = false;
  bool first_ = true;
  std::uint64_t consumed_ = 0;
  std::uint64_t lines_ = 0;  // lines returned so far
};

}  // namespace pairwise
