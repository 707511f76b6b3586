// The random index that the eigenvector method's consistency ratio divides
// by: a published table, a file of the user's, or a simulation of random
// matrices of the order at hand.
#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <string>

#include "methods/methods.h"

namespace pairwise {

// Where a random index comes from. An incomplete matrix's default is
// Ágoston and Csató's RI(n, m) (methods/incomplete_random_index.cpp).
// RandomIndexSource: pairwise/request.h.

// What --ri asks for. Defined in methods/random_index.cpp.
// RandomIndexChoice: pairwise/request.h.

// The most random matrices --ri simulated draws.
constexpr long kMostRandomIndexSamples = 10000000;

// Reads the value of --ri: "saaty", "alonso-lamata", "simulated",
// "simulated:N", "simulated:N:SEED", or else the path of a file of n;RI
// lines (read with separator sep). Refuses with status 2 a simulation count
// or seed that does not parse and Donegan and Dodd's table, which is not
// built in; a file as readRandomIndexFile does.
RandomIndexChoice parseRandomIndexOption(const std::string& text, char sep);

// A file of random indices: one "n<sep>RI" per line, n a whole number of 3
// or more, RI a positive number (a fraction p/q too); blank lines and lines
// whose first non-blank character is '#' are skipped. Refuses with status 1,
// naming the file, the line and the cell, anything else and an order given
// twice.
std::map<int, double> readRandomIndexFile(const std::string& path, char sep);

// The random index implied by Alonso and Lamata's line, by order.
std::map<int, double> alonsoLamataRandomIndexTable();

// The mean of (lambda_max - n) / (n - 1) over random matrices of order n
// whose entries above the diagonal are drawn uniformly from Saaty's scale
// 1/9, 1/8, .., 1/2, 1, 2, .., 9, m pairs missing (drawn uniformly among the
// sets that leave the comparisons linked) and completed optimally, and the
// standard error s / sqrt(samples) of that mean. One generator per (seed, n,
// m), so the same arguments give the same numbers. Defined in
// methods/random_index_simulation.cpp.
struct RandomIndexSimulation {
  double mean = 0;
  double standardError = 0;
  long notConverged = 0;  // completions that ended without converging
};
RandomIndexSimulation simulateRandomIndex(int n, int m, std::uint64_t seed, long samples);

// Recomputes the CR of an eigenvector result with the random index the
// choice names and records where it came from. Refuses (status 2) a table of
// complete matrices for an incomplete one, whose random index depends on the
// number of missing pairs.
void applyRandomIndex(EvmResult& result, const RandomIndexChoice& choice);

// The text report's line naming the random index, when --ri was given.
void printRandomIndexLine(std::ostream& out, const EvmResult& result);
// " (the source)" after an incomplete matrix's RI(n, m) when --ri was given.
std::string randomIndexSuffix(const EvmResult& result);
// The random index and its source in a sentence, for the HTML report.
std::string randomIndexSentence(const EvmResult& result);

}  // namespace pairwise
