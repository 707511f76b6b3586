// pairwise/inputs.h in Python, and a comparison list filled straight from
// NumPy arrays: each array is read once into the list the request holds.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pairwise/inputs.h"
#include "pairwise/request.h"
#include "python/src/binding.h"

namespace py = pybind11;

namespace {

// The integers of a one-dimensional array of any integer type, without a
// converted temporary of the whole array.
template <typename T>
void appendAs(const py::array& a, std::vector<long long>& out) {
  // unchecked takes T on trust and does not compare it with the array's dtype, so the caller must
  // pick T from the dtype, as codesOf does. The view steps by the array's stride, so a slice such
  // as a[::2] yields its own elements.
  auto view = a.unchecked<T, 1>();
  for (py::ssize_t k = 0; k < view.shape(0); ++k) out.push_back(static_cast<long long>(view(k)));
}

// Copies an integer array into the width the list holds, choosing appendAs's element type from the
// dtype's kind and item size. what is the argument's name for the error text.
std::vector<long long> codesOf(const py::array& a, const char* what) {
  // Comes before shape(0) is read, since a zero-dimensional array has no first extent.
  if (a.ndim() != 1) throw py::value_error(std::string(what) + " is not a one-dimensional array");
  std::vector<long long> out;
  out.reserve(static_cast<std::size_t>(a.shape(0)));
  // NumPy's kind is 'i' for signed and 'u' for unsigned integers, and itemsize counts bytes: a
  // uint16 array has kind 'u' and size 2, so just the uint16_t line below appends.
  const char kind = a.dtype().kind();
  const auto size = a.dtype().itemsize();
  if (kind == 'i') {
    if (size == 1) appendAs<std::int8_t>(a, out);
    if (size == 2) appendAs<std::int16_t>(a, out);
    if (size == 4) appendAs<std::int32_t>(a, out);
    if (size == 8) appendAs<std::int64_t>(a, out);
  } else if (kind == 'u') {
    if (size == 1) appendAs<std::uint8_t>(a, out);
    if (size == 2) appendAs<std::uint16_t>(a, out);
    if (size == 4) appendAs<std::uint32_t>(a, out);
    if (size == 8) appendAs<std::uint64_t>(a, out);
  } else {
    // Floats and booleans end here even when their values are whole: [0.0, 1.0] is a TypeError,
    // and so is np.array([]), whose default dtype is float64.
    throw py::type_error(std::string(what) + " is not an array of integers");
  }
  return out;
}

std::vector<double> doublesOf(const py::array& a, const char* what) {
  if (a.ndim() != 1) throw py::value_error(std::string(what) + " is not a one-dimensional array");
  // A double array is read in place; any other is converted first.
  auto d = py::array_t<double, py::array::forcecast>::ensure(a);
  // ensure clears Python's own error and returns a null object when the conversion fails, so this
  // test is what turns, say, an array of words into a TypeError naming the argument. Integers
  // convert: 3 becomes 3.0.
  if (!d) throw py::type_error(std::string(what) + " is not an array of numbers");
  auto view = d.unchecked<1>();
  return std::vector<double>(view.data(0), view.data(0) + view.shape(0));
}

// The texts of a sequence of str (a list, or a NumPy array of objects).
std::vector<std::string> textsOf(const py::sequence& s) {
  std::vector<std::string> out;
  out.reserve(s.size());
  // The cast throws for an item that is not text, so a plain list of integer codes, which setList
  // sends here, is refused rather than turned into names.
  for (py::handle item : s) out.push_back(item.cast<std::string>());
  return out;
}

// The number of values sets the length the other columns must match: 3 entries in first against 4
// values gives "first has 3 entries where the list has 4".
void checkLength(std::size_t n, std::size_t expected, const char* what) {
  if (n != expected)
    throw py::value_error(std::string(what) + " has " + std::to_string(n) +
                          " entries where the list has " + std::to_string(expected));
}

// Request::memory.list from arrays: integer codes, or sequences of names.
void setList(pairwise::Request& request, const std::string& name, const py::object& first,
             const py::object& second, const py::array& values, const py::object& weights) {
  // Built apart from the request, so that an exception from a conversion or length check leaves
  // the request's earlier list as it was.
  pairwise::ComparisonList list;
  list.name = name;
  list.values = doublesOf(values, "values");
  // The form is decided by first alone, and second must follow it. The isinstance test comes first
  // because py::array(first) would convert a plain list into an array. Arrays of objects ('O') or
  // of fixed-width text ('U') go to the branch for names.
  if (py::isinstance<py::array>(first) && py::array(first).dtype().kind() != 'O' &&
      py::array(first).dtype().kind() != 'U') {
    list.firstCode = codesOf(first.cast<py::array>(), "first");
    // The cast converts a plain list of integers to an array. Names in second beside codes in
    // first end in codesOf's TypeError.
    list.secondCode = codesOf(second.cast<py::array>(), "second");
    checkLength(list.firstCode.size(), list.values.size(), "first");
    checkLength(list.secondCode.size(), list.values.size(), "second");
  } else {
    // firstCode and secondCode stay empty here, as first and second do in the branch above, so a
    // list filled by this function has one form.
    list.first = textsOf(first);
    list.second = textsOf(second);
    checkLength(list.first.size(), list.values.size(), "first");
    checkLength(list.second.size(), list.values.size(), "second");
  }
  // None leaves the weights empty. An empty array is not the same: beside 5 values it fails the
  // length check with 0 entries.
  if (!weights.is_none()) {
    list.weights = doublesOf(weights.cast<py::array>(), "weights");
    checkLength(list.weights.size(), list.values.size(), "weights");
  }
  // Replaces the whole list, including weights set earlier. The request is the object Python
  // holds, so the caller sees the change without a return value.
  request.memory.list = std::move(list);
}

}  // namespace

// ComparisonMatrix is registered before the classes that hold one, so their constructor signatures
// show its Python name. Vector fields are converted by pybind11/stl.h on every access: Python
// reads a fresh list, and matrix.alternatives.append("x") changes that copy alone. To change the
// field, assign a whole list.
void bindInputs(py::module_& m) {
  py::class_<pairwise::ComparisonMatrix>(m, "ComparisonMatrix",
                                         "entries[i][j]: how strongly alternative i is preferred "
                                         "to j; NaN for a missing judgement.")
      .def(py::init<>())
      .def(py::init([](std::string name, std::vector<std::string> alternatives,
                       std::vector<std::vector<double>> entries) {
             // The braces fill the fields by position, so the order here must follow the struct's
             // declaration. The shape of entries is not checked at this point.
             return pairwise::ComparisonMatrix{std::move(name), std::move(alternatives),
                                               std::move(entries)};
           }),
           py::arg("name"), py::arg("alternatives"), py::arg("entries"))
      .def_readwrite("name", &pairwise::ComparisonMatrix::name)
      .def_readwrite("alternatives", &pairwise::ComparisonMatrix::alternatives)
      .def_readwrite("entries", &pairwise::ComparisonMatrix::entries);

  // Assigning the attributes one by one passes none of the length checks that set_list makes.
  py::class_<pairwise::ComparisonList>(m, "ComparisonList")
      .def(py::init<>())
      .def_readwrite("name", &pairwise::ComparisonList::name)
      .def_readwrite("first", &pairwise::ComparisonList::first)
      .def_readwrite("second", &pairwise::ComparisonList::second)
      .def_readwrite("first_code", &pairwise::ComparisonList::firstCode)
      .def_readwrite("second_code", &pairwise::ComparisonList::secondCode)
      .def_readwrite("values", &pairwise::ComparisonList::values)
      .def_readwrite("weights", &pairwise::ComparisonList::weights);

  py::class_<pairwise::ReducedList>(m, "ReducedList")
      .def(py::init<>())
      .def_readwrite("name", &pairwise::ReducedList::name)
      .def_readwrite("first", &pairwise::ReducedList::first)
      .def_readwrite("second", &pairwise::ReducedList::second)
      .def_readwrite("counts", &pairwise::ReducedList::counts)
      .def_readwrite("weights", &pairwise::ReducedList::weights)
      .def_readwrite("sums", &pairwise::ReducedList::sums)
      .def_readwrite("squares", &pairwise::ReducedList::squares);

  py::class_<pairwise::RespondentTable>(m, "RespondentTable")
      .def(py::init<>())
      .def_readwrite("name", &pairwise::RespondentTable::name)
      .def_readwrite("columns", &pairwise::RespondentTable::columns)
      .def_readwrite("respondents", &pairwise::RespondentTable::respondents)
      .def_readwrite("cells", &pairwise::RespondentTable::cells);

  // The constructor copies the matrix it is given, so later changes to the caller's matrix do not
  // reach the member. Reading the matrix attribute gives a reference into the member instead:
  // member.matrix.name = "x" does change it.
  py::class_<pairwise::MemberMatrix>(m, "MemberMatrix")
      .def(py::init<>())
      .def(py::init([](std::string name, pairwise::ComparisonMatrix matrix) {
             return pairwise::MemberMatrix{std::move(name), std::move(matrix)};
           }),
           py::arg("name"), py::arg("matrix"))
      .def_readwrite("name", &pairwise::MemberMatrix::name)
      .def_readwrite("matrix", &pairwise::MemberMatrix::matrix);

  // The member pointers are checked when this compiles, the quoted Python names are not: a changed
  // "wins_first" shows up only as an attribute error in the calling Python code.
  py::class_<pairwise::OutcomeList>(m, "OutcomeList")
      .def(py::init<>())
      .def_readwrite("name", &pairwise::OutcomeList::name)
      .def_readwrite("first", &pairwise::OutcomeList::first)
      .def_readwrite("second", &pairwise::OutcomeList::second)
      .def_readwrite("wins_first", &pairwise::OutcomeList::winsFirst)
      .def_readwrite("wins_second", &pairwise::OutcomeList::winsSecond)
      .def_readwrite("draws", &pairwise::OutcomeList::draws);

  py::class_<pairwise::BestWorstJudgements>(m, "BestWorstJudgements")
      .def(py::init<>())
      .def_readwrite("name", &pairwise::BestWorstJudgements::name)
      .def_readwrite("alternatives", &pairwise::BestWorstJudgements::alternatives)
      .def_readwrite("best", &pairwise::BestWorstJudgements::best)
      .def_readwrite("worst", &pairwise::BestWorstJudgements::worst)
      .def_readwrite("best_to_others", &pairwise::BestWorstJudgements::bestToOthers)
      .def_readwrite("others_to_worst", &pairwise::BestWorstJudgements::othersToWorst);

  py::class_<pairwise::CriterionMatrix>(m, "CriterionMatrix")
      .def(py::init<>())
      .def(py::init([](std::string criterion, pairwise::ComparisonMatrix matrix) {
             return pairwise::CriterionMatrix{std::move(criterion), std::move(matrix)};
           }),
           py::arg("criterion"), py::arg("matrix"))
      .def_readwrite("criterion", &pairwise::CriterionMatrix::criterion)
      .def_readwrite("matrix", &pairwise::CriterionMatrix::matrix);

  py::class_<pairwise::HierarchyModel>(m, "HierarchyModel")
      .def(py::init<>())
      .def_readwrite("goal", &pairwise::HierarchyModel::goal)
      .def_readwrite("criteria", &pairwise::HierarchyModel::criteria);

  py::class_<pairwise::MemberWeight>(m, "MemberWeight")
      .def(py::init<>())
      .def(py::init([](std::string member, double weight) {
             // A Python integer is accepted for the weight, 2 becoming 2.0, and no range is
             // checked here.
             return pairwise::MemberWeight{std::move(member), weight};
           }),
           py::arg("member"), py::arg("weight"))
      .def_readwrite("member", &pairwise::MemberWeight::member)
      .def_readwrite("weight", &pairwise::MemberWeight::weight);
}

// Runs after bindRequest so that set_list's signature can name the Python class of the request.
void bindListArrays(py::module_& m) {
  // values must already be a NumPy array, because pybind11 refuses a plain list for a py::array
  // parameter before setList runs. weights is a plain object so that it can default to None, and
  // setList's cast converts a list given for it.
  m.def("set_list", &setList, py::arg("request"), py::arg("name"), py::arg("first"),
        py::arg("second"), py::arg("values"), py::arg("weights") = py::none(),
        "Sets request.memory.list from arrays: first and second as integer codes (any integer "
        "dtype, read once into the list) or as sequences of names, values and the optional "
        "weights as numbers.");
}
