// The HTML report and the Graphviz graph of a run: views of the results that
// only read them, written to the stream the caller passes.
//
// The report is one self-contained page: inline style and SVG, no script,
// nothing fetched; every number of a chart is also written as text in a
// table, and every chart has a title and a description. Large inputs stay
// small: a matrix or list of more than kHtmlShown alternatives shows no cell
// table and only the bars of its first kHtmlShown (a list: and of its last
// kHtmlTail).
#pragma once

#include <cstddef>
#include <ostream>
#include <string>

#include "fragility/fragility.h"
#include "hierarchy/hierarchy.h"
#include "methods/methods.h"
#include "panel/panel.h"
#include "sensitivity/sensitivity.h"

namespace pairwise {

constexpr std::size_t kHtmlShown = 50;
constexpr std::size_t kHtmlTail = 10;

// A method's result: EVM, GMM or PM on run.matrix (the cells shaded by
// |ln e_ij|, e_ij = a_ij w_j / w_i; the weights; the verdict; PM's
// components and the alternatives not compared), PM on a comparison list
// (with run.bootstrap its intervals) or a group method's result.
void writeResultHtml(std::ostream& out, const MethodResult& result, const RunContext& run);
// A hierarchy: the tree with local and global weights, the global
// priorities split by top criterion, and with sensitivity a chart per
// criterion of the global priorities against its weight.
void writeHierarchyHtml(std::ostream& out, const HierarchyResult& result, const RunContext& run,
                        const HierarchySensitivity* sensitivity);
// A panel: the members' weights as dots around the aggregate, and the
// agreement.
void writePanelHtml(std::ostream& out, const PanelResult& result, const RunContext& run);

// The next questions (html/html_next.cpp): a section of the pairs to ask,
// with what their reductions assume, and a questionnaire's page of its own.
void writeNextQuestionsHtml(std::ostream& out, const NextQuestions& next);
void writeQuestionnaireHtml(std::ostream& out, const NextQuestions& next, const RunContext& run);

namespace html {
// A consistency verdict in words: what was measured, against which limit,
// and whether it passes.
std::string verdictSentence(const HierarchyConsistency& verdict);
}  // namespace html

// The comparison graph in Graphviz's language (html/dot_output.cpp): a
// node per alternative labelled with its weight, an edge per judgement from
// the preferred alternative labelled with its value, under PM with its
// residual too. A hierarchy: its tree, edges labelled with local weights.
void writeResultDot(std::ostream& out, const MethodResult& result, const RunContext& run);
void writeHierarchyDot(std::ostream& out, const HierarchyResult& result);

}  // namespace pairwise
