// A panel's consensus as AHP practitioners report it: Goepel's consensus
// indicator S* from the Shannon diversity of the members' priorities, and
// Aguarón and Moreno-Jiménez's geometric consistency index GCI per member
// and for the group.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "panel/panel.h"

namespace pairwise {

struct PanelConsensus {
  std::size_t members = 0;  // the kept members with weights, over which S* is taken
  // Shannon entropies (natural logarithm) and their exponentials, the
  // diversities: alpha the mean of the members' entropies, gamma the entropy
  // of the mean of their priorities, beta = gamma / alpha.
  double alphaEntropy = kUnknown, gammaEntropy = kUnknown;
  double alphaDiversity = kUnknown, gammaDiversity = kUnknown, betaDiversity = kUnknown;
  double sStar = kUnknown;  // 0 .. 1; NaN below two members or two alternatives
  std::string words;        // "very low" .. "very high"
  // GCI per member (NaN for a member with pairs missing, or below three
  // alternatives), of the group's judgements, and the limit for the order.
  std::vector<double> memberGci;
  double groupGci = kUnknown;
  double gciLimit = kUnknown;
};

// Defined in panel/consensus.cpp.
// GCI of a complete positive matrix of order 3 or more: 2 / ((n-1)(n-2))
// times the sum over i < j of ln^2(a_ij w_j / w_i), w its row geometric
// means; NaN for any other.
double geometricConsistencyIndex(const Eigen::MatrixXd& a);
// Aguarón and Moreno-Jiménez's limits: 0.31 (n = 3), 0.35 (n = 4), 0.37
// (n > 4); NaN below 3.
double gciLimit(std::size_t n);
// S* from 0 to 1 in words: below 0.5 "very low", then "low" (to 0.65),
// "moderate" (to 0.75), "high" (to 0.85), "very high".
std::string consensusWords(double sStar);
// The consensus of the members not left out.
PanelConsensus measureConsensus(const Panel& panel, const PanelResult& result);

// The views: the text block; in output/consensus_output.cpp the JSON
// object and the CSV table "measure,member,value".
void printConsensus(std::ostream& out, const PanelResult& result, const PanelConsensus& c);
void writeConsensusJson(std::ostream& out, const PanelResult& result, const PanelConsensus& c);
void writeConsensusCsv(std::ostream& out, const PanelResult& result, const PanelConsensus& c);

}  // namespace pairwise
