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
