// The priority methods of Rmatrix (eigenvector, geometric mean, potential and
// group methods) and the fixed tables their reports compare against.
#pragma once

#include <map>

#include "table/table.h"

// Saaty's random index RI(m) for m = 3 .. 10.
std::map<int, double> randomIndexTable();
// Largest acceptable Perron root at CR = 0.1, m = 3 .. 15: Alonso and Lamata's
// line m + 0.1 * (1.7699 m - 4.3513), not Saaty's rule with the random index
// (which would give 3.116 at m = 3).
std::map<int, double> saatyLambdaMaxTable();
// Crawford's largest acceptable squared deviance s^2, n = 3 .. 15.
std::map<int, double> crawfordLimitTable();
