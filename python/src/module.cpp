// The Python module pairwise._core: the installed interface (pairwise/*.h)
// as Python types and calls. It converts types and nothing more; the pandas
// layer lives in pairwise/__init__.py.
#include <pybind11/functional.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <exception>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "pairwise/pairwise.h"
#include "python/src/binding.h"

namespace py = pybind11;

namespace {

// The exception classes, made once when the module loads.
PyObject* errorBase = nullptr;
PyObject* inputError = nullptr;
PyObject* readError = nullptr;
PyObject* optionError = nullptr;

PyObject* classOf(pairwise::ErrorKind kind) {
  switch (kind) {
    case pairwise::ErrorKind::BadInput:
      return inputError;
    case pairwise::ErrorKind::CannotRead:
      return readError;
    case pairwise::ErrorKind::BadOption:
      return optionError;
    case pairwise::ErrorKind::Answered:
      break;
  }
  return errorBase;
}

// Raises the Python exception of a refusal: its message as the argument,
// the kind's name and the exit status as attributes.
void raise(const pairwise::Error& e) {
  PyObject* cls = classOf(e.kind());
  py::object instance = py::reinterpret_borrow<py::object>(cls)(std::string(e.what()));
  instance.attr("kind") = pairwise::kindName(e.kind());
  instance.attr("status") = e.status();
  instance.attr("message") = std::string(e.what());
  PyErr_SetObject(cls, instance.ptr());
}

// A Python callable as the library's progress callback. The solve runs
// without the GIL, and may report from its worker threads: each call takes
// the GIL. The first exception the callable raises is kept, later calls are
// skipped, and the caller raises it once the run is over.
class PythonProgress {
 public:
  explicit PythonProgress(py::object callback) : callback_(std::move(callback)) {}
  ~PythonProgress() {
    py::gil_scoped_acquire gil;
    error_ = nullptr;
    callback_ = py::object();
  }
  pairwise::Progress progress() {
    if (callback_.is_none()) return pairwise::Progress();
    return pairwise::Progress([this](const char* what, std::uint64_t done, std::uint64_t total) {
      py::gil_scoped_acquire gil;
      if (failed_) return;
      try {
        py::object phase = what ? py::object(py::str(what)) : py::object(py::none());
        py::object all = total == pairwise::Progress::kNoTotal ? py::object(py::none())
                                                               : py::object(py::int_(total));
        callback_(phase, done, all);
      } catch (py::error_already_set&) {
        failed_ = true;
        error_ = std::current_exception();
      }
    });
  }
  void rethrow() {
    if (failed_) {
      std::exception_ptr e = error_;
      error_ = nullptr;
      std::rethrow_exception(e);
    }
  }

 private:
  py::object callback_;
  bool failed_ = false;
  std::exception_ptr error_;
};

// run(): the exit status, the view written to standard output and what
// would go to standard error.
py::tuple runRequest(const pairwise::Request& request, py::object callback) {
  PythonProgress progress(std::move(callback));
  std::ostringstream out, err;
  int status;
  {
    py::gil_scoped_release release;
    status = pairwise::run(request, out, err, progress.progress());
  }
  progress.rethrow();
  return py::make_tuple(status, py::bytes(out.str()), py::bytes(err.str()));
}

// A stream buffer that takes every character and keeps none.
class DiscardingBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// runOrThrow(): what the run found and the view it wrote (None when the
// view is not kept: it is written to a buffer that discards it).
py::tuple runOrThrowRequest(const pairwise::Request& request, py::object callback, bool keepView) {
  PythonProgress progress(std::move(callback));
  std::ostringstream out;
  DiscardingBuffer discard;
  std::ostream discarded(&discard);
  pairwise::RunSummary summary;
  {
    py::gil_scoped_release release;
    summary = pairwise::runOrThrow(request, keepView ? static_cast<std::ostream&>(out) : discarded,
                                   progress.progress());
  }
  progress.rethrow();
  py::object view = keepView ? py::object(py::bytes(out.str())) : py::object(py::none());
  return py::make_tuple(std::move(summary), view);
}

// A square array of doubles as a matrix's entries.
pairwise::ComparisonMatrix matrixFromArray(std::string name, std::vector<std::string> alternatives,
                                           py::array_t<double, py::array::forcecast> entries) {
  if (entries.ndim() != 2) throw py::value_error("a comparison matrix is a two-dimensional array");
  auto cells = entries.unchecked<2>();
  pairwise::ComparisonMatrix m;
  m.name = std::move(name);
  m.alternatives = std::move(alternatives);
  m.entries.assign(static_cast<std::size_t>(cells.shape(0)), {});
  for (py::ssize_t i = 0; i < cells.shape(0); ++i) {
    std::vector<double>& row = m.entries[static_cast<std::size_t>(i)];
    row.resize(static_cast<std::size_t>(cells.shape(1)));
    for (py::ssize_t j = 0; j < cells.shape(1); ++j) row[static_cast<std::size_t>(j)] = cells(i, j);
  }
  return m;
}

}  // namespace

PYBIND11_MODULE(_core, m) {
  m.doc() = "The pairwise library's installed interface: requests, inputs, runs and results.";

  errorBase = PyErr_NewExceptionWithDoc(
      "pairwise.Error", "A refusal of the pairwise library: kind, status and message.",
      PyExc_RuntimeError, nullptr);
  inputError = PyErr_NewExceptionWithDoc(
      "pairwise.InputError", "An input that does not read or cannot be weighed (status 1).",
      errorBase, nullptr);
  readError = PyErr_NewExceptionWithDoc(
      "pairwise.ReadError", "A file or directory that cannot be opened or listed (status 1).",
      inputError, nullptr);
  optionError = PyErr_NewExceptionWithDoc(
      "pairwise.OptionError",
      "An option, or a combination of options, the run cannot take (status 2).", errorBase,
      nullptr);
  m.add_object("Error", py::handle(errorBase));
  m.add_object("InputError", py::handle(inputError));
  m.add_object("ReadError", py::handle(readError));
  m.add_object("OptionError", py::handle(optionError));
  py::register_exception_translator([](std::exception_ptr p) {
    try {
      if (p) std::rethrow_exception(p);
    } catch (const pairwise::Error& e) {
      raise(e);
    }
  });

  bindInputs(m);
  bindRequest(m);
  bindListArrays(m);
  bindResults(m);

  m.def("run", &runRequest, py::arg("request"), py::arg("progress") = py::none(),
        "Runs the request as the command line does: (exit status, standard output as bytes, "
        "standard error as bytes). Raises nothing for a refusal.");
  m.def("run_or_throw", &runOrThrowRequest, py::arg("request"), py::arg("progress") = py::none(),
        py::arg("keep_view") = true,
        "Runs the request: (RunSummary, the view written as bytes, or None without keep_view); "
        "a refusal raises Error.");
  m.def("matrix_from_array", &matrixFromArray, py::arg("name"), py::arg("alternatives"),
        py::arg("entries"), "A ComparisonMatrix from a square array (NaN for a missing cell).");
  m.def(
      "read_comparison_matrix",
      [](const std::string& path, char sep) { return pairwise::readComparisonMatrix(path, sep); },
      py::arg("path"), py::arg("sep") = ';', "The matrix of a delimited matrix file.");
  m.def(
      "eigenvector_method",
      [](const pairwise::ComparisonMatrix& matrix) {
        py::gil_scoped_release release;
        return pairwise::eigenvectorMethod(matrix);
      },
      py::arg("matrix"), "EVM: the Perron vector, its root and the consistency ratio.");
  m.def(
      "geometric_mean_method",
      [](const pairwise::ComparisonMatrix& matrix) {
        py::gil_scoped_release release;
        return pairwise::geometricMeanMethod(matrix);
      },
      py::arg("matrix"), "GMM: the row geometric means and Crawford's s^2.");
  m.def(
      "potential_method",
      [](const pairwise::ComparisonMatrix& matrix, py::object callback) {
        PythonProgress progress(std::move(callback));
        pairwise::PmResult r;
        {
          py::gil_scoped_release release;
          r = pairwise::potentialMethod(matrix, progress.progress());
        }
        progress.rethrow();
        return r;
      },
      py::arg("matrix"), py::arg("progress") = py::none(),
      "PM: the potentials, weights and inconsistency angle of each component.");
  m.def("version", &pairwise::version, "The version of the library linked.");
  m.def("release_name", &pairwise::releaseName, "The release name the command line's -v prints.");
  m.def(
      "kind_name", [](pairwise::ErrorKind kind) { return pairwise::kindName(kind); },
      py::arg("kind"));
  m.attr("HEADER_VERSION") = PAIRWISE_VERSION;
  m.attr("COP_LIMIT_OF_INPUT") = pairwise::kCopLimitOfInput;
  m.attr("COP_LIMIT_ALL") = pairwise::kCopLimitAll;
}
