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
