// The priority methods of Rmatrix (eigenvector, geometric mean, potential and
// group methods) and the fixed tables their reports compare against.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "table/table.h"

// Saaty's random index RI(m) for m = 3 .. 15.
std::map<int, double> randomIndexTable();
// Largest acceptable Perron root at CR = 0.1, m = 3 .. 15: Alonso and Lamata's
// line m + 0.1 * (1.7699 m - 4.3513), not Saaty's rule with the random index
// (which would give 3.116 at m = 3).
std::map<int, double> saatyLambdaMaxTable();
// Crawford's largest acceptable squared deviance s^2, n = 3 .. 15.
std::map<int, double> crawfordLimitTable();

// Refuses, naming the method, a matrix in which some pair i < j is missing on
// both sides, or a diagonal entry is missing (the first such entry in
// row-major order): the eigenvector and geometric mean methods need every
// pair compared. Defined in methods/geometric_mean.cpp.
void requireEveryPair(const Rmatrix& matrix, const std::string& method);

// The names of the alternatives that no comparison reaches, so that the
// matrix's flow gives them no edge, in row order. Defined in
// methods/matrix_flow.cpp.
std::vector<std::string> uncomparedAlternatives(const Rmatrix& matrix);

// Defined in methods/eigenvector.cpp.
// The Perron root and vector (summing to 1) of a square, strictly positive
// matrix by power iteration; false, with nothing written, for any other matrix
// or when the iteration does not settle.
bool perronByPowerIteration(const Eigen::MatrixXd& a, Eigen::VectorXd& vector,
                            double& lambda);
// The largest real part among all eigenvalues (the first on ties) and the real
// part of its unit eigenvector, from the full eigen-decomposition; NaN and an
// empty vector for an empty matrix.
void perronByDecomposition(const Eigen::MatrixXd& a, Eigen::VectorXd& vector,
                           double& lambda);

// Defined in methods/potential_method.cpp.
// The potential method's report on a solved flow: header, potentials,
// weights, the uncompared alternatives' line when there are any, and with
// test the rank-reversal and COP tests.
void printPotentialMethod(Flow& flow, const std::vector<std::string>& uncompared,
                          bool test);

// Defined in methods/pairs.cpp.
// A comparison list: every non-blank line "A<sep>B<sep>r" (r in the cell
// grammar, positive) says A is preferred to B by r and gives one edge into
// the preferred alternative with flow |ln r| (r = 1: from B into A, flow 0).
// Alternatives are numbered by first appearance; a first line whose third
// cell is not a number is a header. The flow, named after the file name
// without folder and extension, is prepared (makeFlow). Refuses, with status
// 1 and 1-based line numbers, a line without three cells, an empty name, a
// ratio that is not a positive number, a self-comparison and a file without
// a comparison.
std::unique_ptr<Flow> readPairs(const std::string& path, char sep);
// The potential method's report for the comparison list at path.
void solvePairsPM(const std::string& path, char sep, bool test);
