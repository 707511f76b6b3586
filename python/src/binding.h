// The parts of the Python module pairwise._core, each binding one header of
// the installed interface.
#pragma once

#include <pybind11/pybind11.h>

// pairwise/inputs.h.
void bindInputs(pybind11::module_& m);
// A request's comparison list from NumPy arrays (after bindRequest).
void bindListArrays(pybind11::module_& m);
// pairwise/request.h.
void bindRequest(pybind11::module_& m);
// pairwise/results.h and pairwise/run.h's values.
void bindResults(pybind11::module_& m);
