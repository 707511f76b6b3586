#include "solver/solver.h"
#include "util/pending.h"
const std::map<int, double>& incIdx05Table() { PENDING; }
const std::map<int, double>& incIdx10Table() { PENDING; }
std::map<std::string, Eigen::VectorXd> Flow::setComponentFlowVector(int) { PENDING; }
double Flow::setInconsistencyIndex(int) { PENDING; }
double Flow::getIncIdx_05(int) { PENDING; }
double Flow::getIncIdx_10(int) { PENDING; }
void Flow::printInconsistency(int, int) { PENDING; }
