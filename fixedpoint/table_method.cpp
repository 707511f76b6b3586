#include "fixedpoint/fixedpoint.h"
#include "util/pending.h"
Table::Table(const tabData&) { PENDING; }
std::string Table::getTabname() { PENDING; }
void Table::setAggmethod(const std::string&) { PENDING; }
void Table::loadTable() { PENDING; }
void Table::testSubjects() { PENDING; }
void Table::testVariables() { PENDING; }
void Table::initWeights() { PENDING; }
void Table::initVarflownorm(double) { PENDING; }
void Table::aggregateRowEdges(int, int) { PENDING; }
void Table::aggregateColumnEdges(int, int) { PENDING; }
std::unique_ptr<Flow> Table::uciniFlow(const std::string&) { PENDING; }
std::map<int, double> Table::primalStep() { PENDING; }
std::map<int, double> Table::dualStep() { PENDING; }
void Table::solveDuality() { PENDING; }
