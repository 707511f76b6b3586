// pairwise/request.h in Python: the request of one run, every option of the
// command line as an attribute of the same meaning.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "pairwise/request.h"
#include "python/src/binding.h"

namespace py = pybind11;

// Registers with a pybind11 module the enums and structs that a Python caller fills in to describe
// a run, ending with Request, which gathers the run's settings and inputs. Nothing is run or
// checked here: an attribute reads or writes its C++ member directly, and the few bound methods
// forward to the C++ ones. The enums and smaller structs come first because pybind11 composes
// signatures while binding, and a type not yet registered would appear there under its C++ name.
// It must be called once, since registering the same type again raises an error.
void bindRequest(py::module_& m) {
  // export_values() is not called on this enum or those below, so the names stay inside their
  // type: OutputFormat.Json exists, a bare Json in the module does not, and a later enum can reuse
  // a name without a clash.
  py::enum_<pairwise::OutputFormat>(m, "OutputFormat")
      .value("Text", pairwise::OutputFormat::Text)
      .value("Json", pairwise::OutputFormat::Json)
      .value("Csv", pairwise::OutputFormat::Csv)
      .value("Html", pairwise::OutputFormat::Html)
      .value("Dot", pairwise::OutputFormat::Dot);
  // These bindings add no conversion from str or int, so an attribute of an enum type has to be
  // given a value such as InputKind.Pairs, not the string "Pairs".
  py::enum_<pairwise::InputKind>(m, "InputKind")
      .value("Plain", pairwise::InputKind::Plain)
      .value("Hierarchy", pairwise::InputKind::Hierarchy)
      .value("Pairs", pairwise::InputKind::Pairs)
      .value("Outcomes", pairwise::InputKind::Outcomes);
  py::enum_<pairwise::SurveySign>(m, "SurveySign")
      .value("Left", pairwise::SurveySign::Left)
      .value("Right", pairwise::SurveySign::Right);
  py::enum_<pairwise::SurveyScale>(m, "SurveyScale")
      .value("Signed", pairwise::SurveyScale::Signed)
      .value("Ratio", pairwise::SurveyScale::Ratio);
  py::enum_<pairwise::Aggregation>(m, "Aggregation")
      .value("Group", pairwise::Aggregation::Group)
      .value("Judgements", pairwise::Aggregation::Judgements)
      .value("Priorities", pairwise::Aggregation::Priorities);
  py::enum_<pairwise::Synthesis>(m, "Synthesis")
      .value("Distributive", pairwise::Synthesis::Distributive)
      .value("Ideal", pairwise::Synthesis::Ideal);
  py::enum_<pairwise::RandomIndexSource>(m, "RandomIndexSource")
      .value("Saaty", pairwise::RandomIndexSource::Saaty)
      .value("AlonsoLamata", pairwise::RandomIndexSource::AlonsoLamata)
      .value("File", pairwise::RandomIndexSource::File)
      .value("Simulated", pairwise::RandomIndexSource::Simulated);

  // The limits are attributes but any is a method: limits.any() asks the question, while
  // limits.any without parentheses is a bound method and so true in every condition.
  py::class_<pairwise::ConsistencyLimits>(m, "ConsistencyLimits")
      .def(py::init<>())
      .def_readwrite("max_cr", &pairwise::ConsistencyLimits::maxCr)
      .def_readwrite("max_s2", &pairwise::ConsistencyLimits::maxS2)
      .def_readwrite("max_angle", &pairwise::ConsistencyLimits::maxAngle)
      .def("any", &pairwise::ConsistencyLimits::any);

  // Each setter stores one member and touches no other. Assigning source, for instance, leaves
  // given as it was, so a caller who needs both must set both.
  py::class_<pairwise::RandomIndexChoice>(m, "RandomIndexChoice")
      .def(py::init<>())
      .def_readwrite("given", &pairwise::RandomIndexChoice::given)
      .def_readwrite("source", &pairwise::RandomIndexChoice::source)
      .def_readwrite("file", &pairwise::RandomIndexChoice::file)
      .def_readwrite("values", &pairwise::RandomIndexChoice::values)
      .def_readwrite("samples", &pairwise::RandomIndexChoice::samples)
      .def_readwrite("seed", &pairwise::RandomIndexChoice::seed);

  // Containers that pass through the stl.h casters are copied on each read and each write.
  // Appending to a list just read changes the copy alone; build the whole list in Python, then
  // assign it to the attribute.
  py::class_<pairwise::InMemory>(m, "InMemory")
      .def(py::init<>())
      .def_readwrite("matrix", &pairwise::InMemory::matrix)
      .def_readwrite("list", &pairwise::InMemory::list)
      .def_readwrite("reduced", &pairwise::InMemory::reduced)
      .def_readwrite("survey", &pairwise::InMemory::survey)
      .def_readwrite("members", &pairwise::InMemory::members)
      .def_readwrite("outcomes", &pairwise::InMemory::outcomes)
      .def_readwrite("member_weights", &pairwise::InMemory::memberWeights)
      .def_readwrite("hierarchy", &pairwise::InMemory::hierarchy)
      .def_readwrite("best_worst", &pairwise::InMemory::bestWorst);

  using R = pairwise::Request;
  // The constructor takes no arguments, so options are assigned one by one afterwards; a misspelt
  // attribute raises AttributeError, because the class has no py::dynamic_attr. The *_given flags
  // are plain members too: setting method_name, aggregate or synthesis does not raise its flag. A
  // member held by value whose type is a registered class is returned as a reference into the
  // request, so changing its attributes changes the request.
  py::class_<R>(m, "Request", "One run: every option of the command line, and its inputs.")
      .def(py::init<>())
      .def_readwrite("method_name", &R::methodName)
      .def_readwrite("method_given", &R::methodGiven)
      .def_readwrite("input", &R::input)
      .def_readwrite("file", &R::file)
      .def_readwrite("sep", &R::sep)
      .def_readwrite("logit", &R::logit)
      .def_readwrite("margins", &R::margins)
      .def_readwrite("reduced", &R::reduced)
      .def_readwrite("test", &R::test)
      .def_readwrite("format", &R::format)
      .def_readwrite("cop_limit", &R::copLimit)
      .def_readwrite("bootstrap", &R::bootstrap)
      .def_readwrite("seed", &R::seed)
      .def_readwrite("threads", &R::threads)
      .def_readwrite("harker", &R::harker)
      .def_readwrite("random_index", &R::randomIndex)
      .def_readwrite("survey", &R::survey)
      .def_readwrite("survey_sign", &R::surveySign)
      .def_readwrite("survey_scale", &R::surveyScale)
      .def_readwrite("aggregate_given", &R::aggregateGiven)
      .def_readwrite("aggregate", &R::aggregate)
      .def_readwrite("member_weights", &R::memberWeights)
      .def_readwrite("members", &R::members)
      .def_readwrite("drop_inconsistent", &R::dropInconsistent)
      .def_readwrite("consensus", &R::consensus)
      .def_readwrite("limits", &R::limits)
      .def("panel", &R::panel)
      .def_readwrite("sensitivity", &R::sensitivity)
      .def_readwrite("sensitivity_all", &R::sensitivityAll)
      .def_readwrite("advise", &R::advise)
      .def_readwrite("synthesis", &R::synthesis)
      .def_readwrite("synthesis_given", &R::synthesisGiven)
      .def_readwrite("order_effect", &R::orderEffect)
      .def_readwrite("elo_anchor", &R::eloAnchor)
      .def_readwrite("fragility", &R::fragility)
      .def_readwrite("fragility_first", &R::fragilityFirst)
      .def_readwrite("fragility_second", &R::fragilitySecond)
      .def_readwrite("next", &R::next)
      .def_readwrite("bwm", &R::bwm)
      .def_readwrite("memory", &R::memory)
      .def_readwrite("call", &R::call);
}
