#include "graph/graph.h"
#include "util/pending.h"
Edgelist::Edgelist(std::string n) : name(std::move(n)) {}
void Edgelist::checkEdgelist() { PENDING; }
std::string Edgelist::getName() { PENDING; }
void Edgelist::setName(std::string) { PENDING; }
int Edgelist::head(const int&) const { PENDING; }
int Edgelist::tail(const int&) const { PENDING; }
std::string Edgelist::getAggmethod() { PENDING; }
void Edgelist::setAggmethod(std::string) { PENDING; }
std::string Edgelist::getFilename() { PENDING; }
void Edgelist::setFilename(std::string) { PENDING; }
std::pair<double, double> Edgelist::getXrange() { PENDING; }
std::uint64_t Edgelist::getNnum() { PENDING; }
std::uint64_t Edgelist::getEnum() { PENDING; }
double Edgelist::getFlownorm() { PENDING; }
void Edgelist::setFlownorm(double) { PENDING; }
std::vector<int>& Edgelist::getidxnodes() { PENDING; }
std::vector<int>& Edgelist::getidxin() { PENDING; }
std::vector<int>& Edgelist::getidxout() { PENDING; }
std::vector<double>& Edgelist::getdf() { PENDING; }
std::vector<double>& Edgelist::getdf_source() { PENDING; }
void Edgelist::setNodes(std::vector<std::string>) { PENDING; }
void Edgelist::setVnames(std::vector<std::string>) { PENDING; }
std::vector<std::string> Edgelist::getVnames() { PENDING; }
void Edgelist::idxin(std::vector<int>) { PENDING; }
void Edgelist::idxout(std::vector<int>) { PENDING; }
void Edgelist::df(std::vector<double>) { PENDING; }
void Edgelist::idxin(int) { PENDING; }
void Edgelist::idxout(int) { PENDING; }
void Edgelist::df(double) { PENDING; }
void Edgelist::reload_idxin(std::vector<int>) { PENDING; }
void Edgelist::reload_idxout(std::vector<int>) { PENDING; }
void Edgelist::reload_df(std::vector<double>) { PENDING; }
void Edgelist::reload_idxin() { PENDING; }
void Edgelist::reload_idxout() { PENDING; }
void Edgelist::reload_df() { PENDING; }
void Edgelist::addNodes(std::vector<std::string>) { PENDING; }
bool Edgelist::flowHasNegativeValue() { PENDING; }
void Edgelist::makePositive() { PENDING; }
void Edgelist::multiply(double) { PENDING; }
void Edgelist::logFlow() { PENDING; }
void Edgelist::addToInfo(const std::string&, const std::string&) { PENDING; }
bool Edgelist::isLoaded(std::string) { PENDING; }
void Edgelist::setXrange(std::pair<double, double>) { PENDING; }
void Edgelist::checkName() { PENDING; }
void Edgelist::checkNodes() { PENDING; }
void Edgelist::checkSize() { PENDING; }
void Edgelist::checkLoops() { PENDING; }
void Edgelist::checkIdxs() { PENDING; }
