// The decision support of a run in its HTML report: the judgements to
// revisit (--advise) and how far each judgement may move before the first
// place changes (--sensitivity), as tables. Not installed; output/html_*.cpp
// use it.
#pragma once

#include <ostream>
#include <string>

#include "hierarchy/hierarchy.h"
#include "sensitivity/sensitivity.h"

namespace pairwise {
namespace html {

// The advised judgements, largest deviation first, numbered 1, 2, ... as the
// matrix table marks their cells ("#1"); caption names the matrix.
void adviceTable(std::ostream& out, const std::string& caption, const MatrixAdvice& advice);

// The thresholds of the judgements, the most sensitive first: the first
// kHtmlShown of them and the number of the rest.
void thresholdsTable(std::ostream& out, const std::string& caption,
                     const MatrixSensitivity& sensitivity);

// With --sensitivity all: a section of the ties of every two adjacent
// ranks, of a matrix's judgements or of a hierarchy's criteria.
void rankThresholdsTable(std::ostream& out, const MatrixSensitivity& sensitivity);
void rankCrossoversTable(std::ostream& out, const HierarchyResult& result,
                         const HierarchySensitivity& sensitivity);

}  // namespace html
}  // namespace pairwise
