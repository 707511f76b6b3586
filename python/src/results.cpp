// pairwise/results.h and the values of pairwise/run.h in Python, read-only:
// what a run found.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "pairwise/error.h"
#include "pairwise/results.h"
#include "pairwise/run.h"
#include "python/src/binding.h"

namespace py = pybind11;

// Exposes what a run found to Python as enums and classes whose fields can be read but not
// assigned. No class here binds a constructor, so Python gets these objects from C++ and cannot
// create them. Parts are registered before the results that follow, down to RunSummary at the end,
// so that signatures composed during binding can use the Python names. Like bindRequest it must be
// called once, as pybind11 rejects a type that is already registered.
void bindResults(py::module_& m) {
  // This binds the kinds as plain values; it does not create or register an exception type.
  py::enum_<pairwise::ErrorKind>(m, "ErrorKind")
      .value("BadInput", pairwise::ErrorKind::BadInput)
      .value("CannotRead", pairwise::ErrorKind::CannotRead)
      .value("BadOption", pairwise::ErrorKind::BadOption)
      .value("Answered", pairwise::ErrorKind::Answered);
  // The trailing underscore in None_ is needed because None is a Python keyword:
  // VerdictMeasure.None would be a syntax error.
  py::enum_<pairwise::VerdictMeasure>(m, "VerdictMeasure")
      .value("None_", pairwise::VerdictMeasure::None)
      .value("CR", pairwise::VerdictMeasure::CR)
      .value("S2", pairwise::VerdictMeasure::S2)
      .value("Angle", pairwise::VerdictMeasure::Angle);

  using CE = pairwise::CompletedEntry;
  py::class_<CE>(m, "CompletedEntry")
      .def_readonly("row", &CE::row)
      .def_readonly("column", &CE::column)
      .def_readonly("value", &CE::value);

  using E = pairwise::EvmResult;
  // def_readonly has no setter, so assigning an attribute raises AttributeError. A container
  // converted by stl.h arrives as a new Python list at each read, so editing that list leaves the
  // result unchanged; a loop that reads weights many times should keep the list in a variable.
  py::class_<E>(m, "EvmResult")
      .def_readonly("table", &E::table)
      .def_readonly("alternatives", &E::alternatives)
      .def_readonly("weights", &E::weights)
      .def_readonly("lambda_max", &E::lambdaMax)
      .def_readonly("consistency_ratio", &E::consistencyRatio)
      .def_readonly("consistency_ratio_unrounded", &E::consistencyRatioUnrounded)
      .def_readonly("saaty_lambda_max", &E::saatyLambdaMax)
      .def_readonly("alonso_lambda_max", &E::alonsoLambdaMax)
      .def_readonly("missing_pairs", &E::missingPairs)
      .def_readonly("completion", &E::completion)
      .def_readonly("completed", &E::completed)
      .def_readonly("random_index", &E::randomIndex)
      .def_readonly("cr_lambda_max", &E::crLambdaMax)
      .def_readonly("optimal_lambda_max", &E::optimalLambdaMax)
      .def_readonly("random_index_table", &E::randomIndexTable)
      .def_readonly("random_index_file", &E::randomIndexFile)
      .def_readonly("random_index_samples", &E::randomIndexSamples)
      .def_readonly("random_index_seed", &E::randomIndexSeed)
      .def_readonly("random_index_error", &E::randomIndexError)
      .def_readonly("random_index_named", &E::randomIndexNamed)
      .def("acceptable", &E::acceptable);

  using G = pairwise::GmmResult;
  // acceptable is bound as a method here and in the other classes that have it, so it needs its
  // parentheses: a bare result.acceptable is a method object and counts as true whatever the
  // result.
  py::class_<G>(m, "GmmResult")
      .def_readonly("table", &G::table)
      .def_readonly("alternatives", &G::alternatives)
      .def_readonly("weights", &G::weights)
      .def_readonly("s2", &G::s2)
      .def_readonly("s2_max", &G::s2Max)
      .def_readonly("missing_pairs", &G::missingPairs)
      .def_readonly("completed", &G::completed)
      .def("acceptable", &G::acceptable);

  using C = pairwise::PmComponent;
  // Registered ahead of PmResult, whose components attribute follows. Both ties_only and
  // acceptable are methods to be called, unlike the angles beside them, which are plain
  // attributes.
  py::class_<C>(m, "PmComponent")
      .def_readonly("number", &C::number)
      .def_readonly("alternatives", &C::alternatives)
      .def_readonly("potentials", &C::potentials)
      .def_readonly("weights", &C::weights)
      .def_readonly("inconsistency_deg", &C::inconsistencyDeg)
      .def_readonly("critical05_deg", &C::critical05Deg)
      .def_readonly("critical10_deg", &C::critical10Deg)
      .def("ties_only", &C::tiesOnly)
      .def("acceptable", &C::acceptable);

  using P = pairwise::PmResult;
  py::class_<P>(m, "PmResult")
      .def_readonly("table", &P::table)
      .def_readonly("alternatives", &P::alternatives)
      .def_readonly("weights", &P::weights)
      .def_readonly("components", &P::components)
      .def_readonly("component_of", &P::componentOf)
      .def_readonly("not_compared", &P::notCompared)
      .def("acceptable", &P::acceptable);

  using GG = pairwise::GroupGmmResult;
  // There is no table attribute and no acceptable() here, so Python code written for the single
  // results cannot take this one unchanged.
  py::class_<GG>(m, "GroupGmmResult")
      .def_readonly("members", &GG::members)
      .def_readonly("member_results", &GG::memberResults)
      .def_readonly("alternatives", &GG::alternatives)
      .def_readonly("weights", &GG::weights);

  using GP = pairwise::GroupPmResult;
  // Only three attributes are bound: weights and alternatives are not among them, so code that
  // expects those names directly on a result fails here with AttributeError.
  py::class_<GP>(m, "GroupPmResult")
      .def_readonly("members", &GP::members)
      .def_readonly("joined_name", &GP::joinedName)
      .def_readonly("group", &GP::group);

  using V = pairwise::Verdict;
  // exceeded is read as an attribute, whereas stated() and acceptable() are calls into C++; mixing
  // the two forms up either raises TypeError or tests a method object.
  py::class_<V>(m, "Verdict")
      .def_readonly("subject", &V::subject)
      .def_readonly("measure", &V::measure)
      .def_readonly("value", &V::value)
      .def_readonly("unrounded", &V::unrounded)
      .def_readonly("threshold", &V::threshold)
      .def_readonly("random_index", &V::randomIndex)
      .def_readonly("exceeded", &V::exceeded)
      .def("stated", &V::stated)
      .def("acceptable", &V::acceptable);

  using S = pairwise::RunSummary;
  // Each method's result has an attribute of its own, beside the table, alternatives, weights and
  // verdicts that sit on the summary itself. A result type added later needs both its own class_
  // above and an attribute here to be reachable from the summary.
  py::class_<S>(m, "RunSummary")
      .def_readonly("table", &S::table)
      .def_readonly("alternatives", &S::alternatives)
      .def_readonly("weights", &S::weights)
      .def_readonly("verdicts", &S::verdicts)
      .def_readonly("evm", &S::evm)
      .def_readonly("gmm", &S::gmm)
      .def_readonly("pm", &S::pm)
      .def_readonly("group_gmm", &S::groupGmm)
      .def_readonly("group_pm", &S::groupPm);
}
