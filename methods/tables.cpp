/*
 * Declares three lookups, each returning by value a map sorted by integer key.
 */
#include "methods/methods.h"
#include "util/pending.h"
std::map<int, double> randomIndexTable() { PENDING; }
std::map<int, double> saatyLambdaMaxTable() { PENDING; }
std::map<int, double> crawfordLimitTable() { PENDING; }
