// The dispatch tables (methods, kinds of input, output formats) and the
// driver's single pass.
#include <cstdio>
#include <exception>
#include <iostream>
#include <iterator>
#include <memory>

#include "cli/cli.h"
#include "methods/methods.h"
#include "output/output.h"

namespace pairwise {

char separatorOf(const cxxopts::ParseResult& result);
std::uint64_t copLimitOf(const cxxopts::ParseResult& result);

namespace {

const MethodRow kMethods[] = {
    {"EVM", [](Rmatrix& m, bool test) { m.solvePerron(test); }, nullptr},
    {"GMM", [](Rmatrix& m, bool test) { m.solveGMM(test, false); }, nullptr},
    {"PM", [](Rmatrix& m, bool test) { m.solvePM(test); }, nullptr},
    {"gGMM", nullptr, [](Rmatrix& host, const std::string& dir) { host.solveGroupGMM(dir, true); }},
    {"gPM", nullptr, [](Rmatrix& host, const std::string& dir) { host.solveGroupPM(dir, true); }},
};

}  // namespace

const MethodRow* findMethod(const std::string& method) {
  for (const MethodRow& row : kMethods)
    if (method == row.method) return &row;
  return nullptr;
}

namespace {

[[noreturn]] void refuseMethod() { refuse(kStatusUsage, " Method: -m [EVM|GMM|PM]\n"); }

// One run as the command line asks for it.
struct Request {
  std::string method;
  const MethodRow* row = nullptr;  // nullptr: a method string without a row
  std::string file;
  char sep = ';';
  bool logit = false;
  bool test = false;                    // -t
  bool textReport = true;               // the text report is the output (--format text)
  std::uint64_t copLimit = kListEvery;  // --cop-limit
};

// What a run keeps for a document besides its text report.
struct Results {
  Rmatrix matrix;  // the matrix's results, or the group host's
  std::unique_ptr<Flow> pairs;
  HierarchyResult hierarchy;
};

using Document = void (*)(std::ostream& out, Results& results, const RunDescription& run);

// One row of the input table: the option that selects a kind of input, the
// refusal of what that input cannot take, the run (its text report on
// std::cout, its results kept) and its JSON and CSV documents.
struct InputRow {
  const char* option;  // nullptr: the method's own input, a matrix file or a directory
  void (*admit)(const Request& request);
  void (*run)(const Request& request, Results& results);
  Document json;
  Document csv;
};

// A single matrix loaded, completed, displayed and tested as the text report
// shows it, then the method of its row; a group method on its directory.
void runMatrixOrDirectory(const Request& request, Results& results) {
  if (request.row != nullptr && request.row->onDirectory != nullptr) {
    request.row->onDirectory(results.matrix, request.file);
    return;
  }
  Rmatrix& matrix = results.matrix;
  matrix = Rmatrix(request.file, request.sep);
  matrix.copListLimit = request.copLimit;
  matrix.fetchData();
  matrix.setMatrix(request.logit);
  matrix.showSource(10);
  const bool textTests = request.test && request.textReport;
  if (textTests) matrix.testRMatrix();
  if (request.row == nullptr) refuseMethod();
  request.row->onMatrix(matrix, textTests);
}

void admitHierarchy(const Request& request) {
  if (request.row == nullptr) refuseMethod();
  // A model is one matrix per criterion; a group method reads a panel.
  if (request.row->onDirectory != nullptr)
    refuse(kStatusUsage, "--hierarchy works with -m EVM, GMM or PM, not with the group method " +
                             request.method + "\n");
  if (request.test && !request.textReport)
    refuse(kStatusUsage,
           "--hierarchy: the tests of a model's matrices are written in the text report only\n");
}

void runHierarchy(const Request& request, Results& results) {
  results.hierarchy = solveHierarchy(request.file, request.sep, request.logit, request.method,
                                     request.test && request.textReport);
  printHierarchy(results.hierarchy);
}

void admitPairs(const Request& request) {
  if (request.method != "PM")
    refuse(kStatusUsage, " --pairs: a list of comparisons is read by -m PM only\n");
}

void runPairs(const Request& request, Results& results) {
  results.pairs =
      solvePairsPM(request.file, request.sep, request.test && request.textReport, request.copLimit);
}

const InputRow kInputs[] = {
    {"hierarchy", admitHierarchy, runHierarchy,
     [](std::ostream& out, Results& r, const RunDescription& run) {
       writeHierarchyJson(out, r.hierarchy, run);
     },
     [](std::ostream& out, Results& r, const RunDescription&) {
       writeHierarchyCsv(out, r.hierarchy);
     }},
    {"pairs", admitPairs, runPairs,
     [](std::ostream& out, Results& r, const RunDescription& run) {
       writePairsJson(out, *r.pairs, run);
     },
     [](std::ostream& out, Results& r, const RunDescription&) { writePairsCsv(out, *r.pairs); }},
    {nullptr, [](const Request&) {}, runMatrixOrDirectory,
     [](std::ostream& out, Results& r, const RunDescription& run) {
       writeJson(out, r.matrix, run);
     },
     [](std::ostream& out, Results& r, const RunDescription& run) {
       writeCsv(out, r.matrix, run);
     }},
};

// The first row whose option is given; the last row when none is.
const InputRow& inputOf(const cxxopts::ParseResult& options) {
  for (const InputRow& row : kInputs)
    if (row.option == nullptr || options[row.option].as<bool>()) return row;
  return kInputs[std::size(kInputs) - 1];
}

// The column of the input table that writes a format's document; text has
// none, its report is what the run prints.
Document InputRow::*documentOf(OutputFormat format) {
  static const struct {
    OutputFormat format;
    Document InputRow::*document;
  } kDocuments[] = {{OutputFormat::Json, &InputRow::json}, {OutputFormat::Csv, &InputRow::csv}};
  for (const auto& row : kDocuments)
    if (row.format == format) return row.document;
  return nullptr;
}

Request requestOf(const cxxopts::ParseResult& options, bool textReport) {
  if (!options.count("method")) refuseMethod();
  Request request;
  request.method = options["method"].as<std::string>();
  request.row = findMethod(request.method);
  request.file = options["file"].as<std::string>();
  request.sep = separatorOf(options);
  request.logit = options["logit"].as<bool>();
  request.test = options["test"].as<bool>();
  request.textReport = textReport;
  request.copLimit = copLimitOf(options);
  return request;
}

// Keeps std::cout silent while it lives: a stream in a failed state skips
// every insertion before formatting it.
struct SilencedStandardOutput {
  SilencedStandardOutput() { std::cout.setstate(std::ios::badbit); }
  ~SilencedStandardOutput() { std::cout.clear(); }
};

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

// Writes a run's document on standard output: spooled first where a
// temporary file can be had, straight otherwise.
void writeDocument(Document document, Results& results, const RunDescription& run) {
  auto spool = std::make_unique<SpoolBuffer>();
  if (!spool->open()) {
    std::ostream out(std::cout.rdbuf());
    document(out, results, run);
    out.flush();
    return;
  }
  std::ostream out(spool.get());
  document(out, results, run);
  out.flush();
  if (!out) refuse(kStatusRefused, "\n  Error! The document could not be written\n\n");
  spool->copyTo(std::cout);
  std::cout.flush();
}

}  // namespace

int runPairwise(int argc, char** argv) {
  cxxopts::ParseResult options = parse(argc, argv);
  OutputFormat format = OutputFormat::Text;
  parseOutputFormat(options["format"].as<std::string>(), format);
  const Document InputRow::*document = documentOf(format);

  if (document == nullptr) {
    const Request request = requestOf(options, true);
    const InputRow& input = inputOf(options);
    input.admit(request);
    Results results;
    input.run(request, results);
    std::cout << "  call: ";
    for (int i = 0; i < argc; ++i) std::cout << argv[i] << " ";
    std::cout << "\n" << std::endl;
    return 0;
  }

  // The document alone on standard output: a refusal goes to standard error.
  try {
    const Request request = requestOf(options, false);
    const InputRow& input = inputOf(options);
    input.admit(request);
    Results results;
    {
      SilencedStandardOutput silence;
      input.run(request, results);
    }
    writeDocument(input.*document, results,
                  {request.method, request.file, request.test, request.copLimit});
  } catch (const Refusal& r) {
    throw Refusal(r.status(), r.what(), true);
  } catch (const std::exception& e) {
    throw Refusal(kStatusRefused, "\n  Error! " + std::string(e.what()) + "\n ... exiting!\n\n",
                  true);
  }
  return 0;
}

}  // namespace pairwise
