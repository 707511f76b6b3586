// Consistency tests: the matrix tests of Rmatrix (transitivity, COP violation,
// COP ratio, Kulakowski, GMI) and the flow tests of Flow (COP, rank reversal,
// cycle gains and transitivity). Both are declared with their classes in
// table/table.h and graph/graph.h.
#pragma once

#include "graph/graph.h"
#include "table/table.h"

// The tests the eigenvector and geometric mean reports end with: transitivity,
// then the COP violation and COP ratio tests on the matrix's own weights.
void runMatrixTests(const Rmatrix& m);
