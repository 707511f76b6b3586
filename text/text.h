// The text views of the results that are not a single matrix's: a
// hierarchy's reports and tree, a measured criterion, a panel's blocks and
// member tables, a comparison list's resampled intervals, a panel's
// bootstrap, and a Bradley-Terry fit. Each writes to the stream it is given.
#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "hierarchy/hierarchy.h"
#include "hierarchy/measured.h"
#include "lists/lists.h"
#include "outcomes/outcomes.h"
#include "panel/panel.h"
#include "panel/panel_bootstrap.h"

namespace pairwise {

// Every matrix's report (loader warnings, table, with test its tests) in
// report order, then the tree: the hierarchy with local and global weights
// and verdicts, then the alternatives ranked by global priority.
// With panelMembers, each panel's block with its member table follows its
// criterion's report.
void printHierarchy(std::ostream& out, const HierarchyResult& result, bool test,
                    bool panelMembers = false);

// The tree and the ranking alone.
void printHierarchyTree(std::ostream& out, const HierarchyResult& result);

// The criterion's table in the text report: levels and ratings, or values
// and scores, with the weights the synthesis takes (column "local").
void printMeasuredCriterion(std::ostream& out, const MeasuredCriterion& criterion,
                            const std::string& name, const std::vector<double>& localWeights);

// The text section: per component a table of the point estimates (weight,
// rank, potential) with their percentiles and the standard error.
void printBootstrap(std::ostream& out, const PmResult& result, const BootstrapResult& bootstrap);

// The views. Defined in text/bt_report.cpp and output/bt_documents.cpp,
void printBradleyTerry(std::ostream& out, const BtFit& fit, const BtBootstrap* bootstrap);

// Defined in text/panel_report.cpp. The text report: with judgements the
// aggregate matrix and the method's report on it, then the panel's block
// (members, left out, aggregate weights, agreement) and with members the
// member table.
void printPanel(std::ostream& out, const PanelResult& result, const RunContext& run, bool members);

// The panel's block alone, as printPanel writes it after the aggregate's
// report; a hierarchy writes it after a panel criterion's matrix.
void printPanelBlock(std::ostream& out, const PanelResult& result, bool members);

// The text section after the panel's report: per alternative its aggregate
// weight and rank with their percentiles.
void printPanelBootstrap(std::ostream& out, const PanelResult& result,
                         const PanelBootstrap& bootstrap);

}  // namespace pairwise
