// The priority methods of Rmatrix (eigenvector, geometric mean, potential and
// group methods) and the fixed tables their reports compare against.
#pragma once

#include <map>

#include "table/table.h"

// Saaty's random index RI(m) for m = 3 .. 10.
std::map<int, double> randomIndexTable();
// Largest acceptable Perron root under Saaty's CR = 0.1 rule, m = 3 .. 15.
std::map<int, double> saatyLambdaMaxTable();
// Crawford's largest acceptable squared deviance s^2, n = 3 .. 15.
std::map<int, double> crawfordLimitTable();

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
