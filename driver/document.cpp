// The run of a request written to the caller's streams: the text report as
// it goes, or the document once it is complete; a refusal's message where
// the command line prints it, and the exit status.
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <ostream>
#include <string>
#include <type_traits>
#include <variant>

#include "driver/driver.h"

namespace pairwise {

namespace {

// A stream buffer over an anonymous temporary file: a document is written
// there whole and copied to standard output only once it is complete, so a
// run that fails while writing it leaves standard output empty, and findings
// by the million cost disk, not memory.
class SpoolBuffer : public std::streambuf {
 public:
  SpoolBuffer() : file_(std::tmpfile()) { setp(buffer_, buffer_ + sizeof buffer_); }
  ~SpoolBuffer() override {
    if (file_ != nullptr) std::fclose(file_);
  }
  SpoolBuffer(const SpoolBuffer&) = delete;
  SpoolBuffer& operator=(const SpoolBuffer&) = delete;

  bool open() const { return file_ != nullptr; }

  // Copies everything written to out.
  void copyTo(std::ostream& out) {
    sync();
    std::rewind(file_);
    char chunk[1 << 16];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file_)) > 0;)
      out.write(chunk, static_cast<std::streamsize>(got));
  }

 protected:
  int_type overflow(int_type c) override {
    if (sync() != 0) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override {
    const std::size_t size = static_cast<std::size_t>(pptr() - pbase());
    if (size > 0 && std::fwrite(pbase(), 1, size, file_) != size) return -1;
    setp(buffer_, buffer_ + sizeof buffer_);
    return 0;
  }

 private:
  std::FILE* file_;
  char buffer_[1 << 16];
};

// The names a run's document uses as keys (JSON) or shows (HTML, DOT), each
// distinct once the bytes that are not UTF-8 are replaced; a matrix's rows
// are named by their lines.
void requireDistinctNames(const Outcome& outcome, const std::string& writer) {
  if (outcome.outcomes) {
    refuseMergedJsonNames(outcome.outcomes->fit.names, {}, writer);
  } else if (outcome.panel) {
    refuseMergedJsonNames(outcome.panel->alternatives, {}, writer);
  } else if (outcome.matrix) {
    refuseMergedJsonNames(rowNames(*outcome.matrix), outcome.matrix->subjectLines, writer);
  } else if (outcome.hierarchy) {
    refuseMergedJsonNames(outcome.hierarchy->alternatives, {}, writer);
  } else if (outcome.result) {
    std::visit(
        [&](const auto& r) {
          using R = std::decay_t<decltype(r)>;
          if constexpr (std::is_same_v<R, GroupPmResult>)
            refuseMergedJsonNames(r.group.alternatives, {}, writer);
          else
            refuseMergedJsonNames(r.alternatives, {}, writer);
        },
        *outcome.result);
  }
}

// Writes a run's document to the stream to: spooled first where a
// temporary file can be had, straight otherwise.
void writeDocument(std::ostream& to, const Job& request, const Outcome& outcome) {
  auto spool = std::make_unique<SpoolBuffer>();
  if (!spool->open()) {
    std::ostream out(to.rdbuf());
    writeMachineReadable(out, request, outcome);
    out.flush();
    return;
  }
  std::ostream out(spool.get());
  writeMachineReadable(out, request, outcome);
  out.flush();
  if (!out) refuse(kStatusRefused, "\n  Error! The document could not be written\n\n");
  spool->copyTo(to);
  to.flush();
}

}  // namespace

namespace {

// Runs the job: the text report on out as it goes, or the document once it
// is complete. A refusal of a document is meant for standard error.
Outcome execute(const Job& job, std::ostream& out, const Progress& progress) {
  if (job.format == OutputFormat::Text) {
    try {
      Outcome outcome = runJob(job, &out, progress);
      writeText(out, job, outcome);
      if (!job.call.empty()) {
        out << "  call: ";
        for (const std::string& word : job.call) out << word << " ";
        out << "\n" << std::endl;
      }
      return outcome;
    } catch (const Refusal&) {
      throw;
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception& e) {
      throw Refusal(kStatusRefused, "\n  Error! " + std::string(e.what()) + "\n ... exiting!\n\n");
    }
  }
  // The document alone on out: a refusal goes to standard error.
  try {
    Outcome outcome = runJob(job, nullptr, progress);
    progress.finished();
    if (job.format != OutputFormat::Csv)
      requireDistinctNames(outcome, job.format == OutputFormat::Json   ? "JSON"
                                    : job.format == OutputFormat::Html ? "HTML"
                                                                       : "DOT");
    writeDocument(out, job, outcome);
    return outcome;
  } catch (const Refusal& r) {
    throw Refusal(r.kind(), r.status(), r.what(), true);
  } catch (const std::exception& e) {
    throw Refusal(kStatusRefused, "\n  Error! " + std::string(e.what()) + "\n ... exiting!\n\n",
                  true);
  }
}

}  // namespace

RunSummary runOrThrow(const Request& request, std::ostream& out, const Progress& progress) {
  const Job job = jobOf(request);
  const Outcome outcome = execute(job, out, progress);
  return summaryOf(job, outcome);
}

int run(const Request& request, std::ostream& out, std::ostream& err, const Progress& progress) {
  try {
    execute(jobOf(request), out, progress);
    return kStatusCompleted;
  } catch (const Refusal& r) {
    // What the run wrote before the refusal comes first; a progress line
    // is gone before the message.
    progress.finished();
    out.flush();
    std::ostream& to = r.toStandardError() ? err : out;
    to << r.what() << std::flush;
    return r.status();
  }
}

}  // namespace pairwise
