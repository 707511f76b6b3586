// Edgelist: construction, accessors, loading, nodes, flow values, state maps
// and the consistency checks.
#include <cmath>
#include <cstdio>

#include <iterator>

#include "graph/graph.h"
#include "util/name_order.h"

namespace pairwise {

using detail::operator<<;

Edgelist::Edgelist(std::string n) : name(std::move(n)) {}

void Edgelist::checkEdgelist() {
  checkName();
  checkNodes();
  checkSize();
  checkLoops();
}

std::string Edgelist::getName() { return name; }
void Edgelist::setName(std::string n) { name = std::move(n); }
int Edgelist::head(const int& e) const { return idxin_[e]; }
int Edgelist::tail(const int& e) const { return idxout_[e]; }
std::string Edgelist::getAggmethod() { return aggmethod; }
void Edgelist::setAggmethod(std::string m) { aggmethod = std::move(m); }
std::string Edgelist::getFilename() { return filename; }
void Edgelist::setFilename(std::string f) { filename = std::move(f); }
std::pair<double, double> Edgelist::getXrange() { return xrange; }
std::uint64_t Edgelist::getNnum() { return Nnum; }
std::uint64_t Edgelist::getEnum() { return Enum; }
double Edgelist::getFlownorm() { return flownorm; }
void Edgelist::setFlownorm(double f) { flownorm = f; }
std::vector<int>& Edgelist::getidxnodes() { return idxnodes; }
std::vector<int>& Edgelist::getidxin() { return idxin_; }
std::vector<int>& Edgelist::getidxout() { return idxout_; }
std::vector<double>& Edgelist::getdf() {
  sourceMirrorsFlows_ = false;
  return df_;
}
std::vector<double>& Edgelist::getdf_source() {
  sourceMirrorsFlows_ = false;
  return df_source;
}
void Edgelist::setNodes(std::vector<std::string> v) { vnames = std::move(v); }
void Edgelist::setVnames(std::vector<std::string> v) { vnames = std::move(v); }
std::vector<std::string> Edgelist::getVnames() { return vnames; }

// ---------------------------------------------------------------------------
// Loading.

namespace {

// Appends v to `to`. Into an empty vector the values move instead of being
// copied. A full vector grows fourfold: appends stay amortised constant time,
// and of the room reserved ahead only what is written is ever touched, so
// the copies of a long series of appends touch a third more memory than the
// values take rather than as much again.
template <typename T>
void append(std::vector<T>& to, std::vector<T>&& v) {
  if (to.empty()) {
    to = std::move(v);
    return;
  }
  if (to.capacity() - to.size() < v.size())
    to.reserve(std::max(to.size() + v.size(), 4 * to.size()));
  to.insert(to.end(), v.begin(), v.end());
}

}  // namespace

void Edgelist::idxin(std::vector<int> v) {
  append(idxin_, std::move(v));
  Enum = idxin_.size();
}

void Edgelist::idxout(std::vector<int> v) { append(idxout_, std::move(v)); }

// df_source becomes a copy of all of df_: by appending the same values when
// it mirrors df_ already, by a whole copy otherwise.
void Edgelist::df(std::vector<double> v) {
  if (df_.empty()) {
    df_ = std::move(v);
    df_source = df_;
  } else if (sourceMirrorsFlows_ && df_source.size() == df_.size()) {
    std::vector<double> copy = v;
    append(df_, std::move(v));
    append(df_source, std::move(copy));
  } else {
    append(df_, std::move(v));
    df_source = df_;
  }
  sourceMirrorsFlows_ = true;
}

void Edgelist::idxin(int v) { idxin_.push_back(v); }
void Edgelist::idxout(int v) { idxout_.push_back(v); }
void Edgelist::df(double v) {
  df_.push_back(v);
  sourceMirrorsFlows_ = false;
}

void Edgelist::reload_idxin(std::vector<int> v) {
  if (v.empty()) v = idxin_;
  idxin_.clear();
  idxin(std::move(v));
}

void Edgelist::reload_idxout(std::vector<int> v) {
  if (v.empty()) v = idxout_;
  idxout_.clear();
  idxout(std::move(v));
}

void Edgelist::reload_df(std::vector<double> v) {
  if (v.empty()) v = df_;
  df_.clear();
  df(std::move(v));
}

void Edgelist::reload_idxin() { reload_idxin(idxin_); }
void Edgelist::reload_idxout() { reload_idxout(idxout_); }
void Edgelist::reload_df() { reload_df(df_); }

// ---------------------------------------------------------------------------
// Nodes.

void Edgelist::addNodes(std::vector<std::string> names) {
  vnames.reserve(vnames.size() + names.size());
  idxnodes.reserve(idxnodes.size() + names.size());
  std::vector<int> positions(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    const int idx = static_cast<int>(i);
    vnames.push_back(names[i]);
    idxnodes.push_back(idx);
    nodeName.insert_or_assign(nodeName.end(), idx, names[i]);
    positions[i] = idx;
  }
  // In name order, so that each entry goes in next to the last; of equal
  // names the last wins, as entering them in index order would have it.
  auto at = nodeIdx.end();
  for (int idx : orderByName(names, std::move(positions)))
    at = std::next(nodeIdx.insert_or_assign(at, names[static_cast<std::size_t>(idx)], idx));
  Nnum = names.size();
}

// ---------------------------------------------------------------------------
// Flow values.

bool Edgelist::flowHasNegativeValue() {
  for (double v : df_)
    if (v < 0) return true;
  return false;
}

void Edgelist::makePositive() {
  for (std::size_t e = 0; e < df_.size(); ++e) {
    if (df_[e] < 0) {
      std::swap(idxin_[e], idxout_[e]);
      df_[e] = -df_[e];
      sourceMirrorsFlows_ = false;
    }
  }
}

void Edgelist::multiply(double x) {
  for (double& v : df_) v *= x;
  sourceMirrorsFlows_ = false;
}

void Edgelist::logFlow() {
  for (double v : df_) {
    if (v == 0) {
      std::ostringstream message;
      message << " Can't take logarithm! Flow has zero values:\n"
              << "   - flowvalues = " << df_;
      refuse(kStatusRefused, message.str());
    }
  }
  std::vector<double> logs(df_.size());
  for (std::size_t e = 0; e < df_.size(); ++e) logs[e] = std::log(df_[e]) / std::log(base);
  df_.clear();
  df(std::move(logs));
}

// ---------------------------------------------------------------------------
// State maps.

void Edgelist::addToInfo(const std::string& key, const std::string& value) {
  info.insert({key, value});
  loaded[key] = true;
}

bool Edgelist::isLoaded(std::string key) { return loaded[key]; }

void Edgelist::setXrange(std::pair<double, double> r) {
  loaded["xrange"] = false;
  if (r.first == r.second) return;
  xrange = r;
  char text[128];
  std::snprintf(text, sizeof text, "xrange: [%g,%g]", r.first, r.second);
  addToInfo("xrange", text);
}

// ---------------------------------------------------------------------------
// Checks.

void Edgelist::checkName() {
  if (!name.empty()) return;
  refuseOnStandardError(kStatusRefused, "\n  Error! Edgelist name is undefined .... exiting\n\n");
}

void Edgelist::checkNodes() {
  if (!vnames.empty()) return;
  refuse(kStatusRefused, "  Input error! Edgelist::checkNodes()  Nodes are not loaded.\n\n");
}

void Edgelist::checkSize() {
  if (idxin_.size() == idxout_.size() && idxin_.size() == df_.size()) return;
  std::ostringstream edges;
  showEdges(edges, false, 10);
  refuse(kStatusRefused, "\nError! Wrong edge size. \n" + edges.str());
}

void Edgelist::checkLoops() {
  const std::size_t n = std::min(idxin_.size(), idxout_.size());
  for (std::size_t e = 0; e < n; ++e) {
    if (idxout_[e] != idxin_[e]) continue;
    refuse(kStatusRefused, "  Loops are not allowed.\n  " + std::to_string(idxout_[e]) + " -> " +
                               std::to_string(idxin_[e]) + "\n");
  }
}

namespace {

// Refuses the first index not below nnum (compared as unsigned 64-bit, so a
// negative index fails too).
void checkBelow(const std::vector<int>& idx, std::uint64_t nnum, const char* label) {
  for (std::size_t e = 0; e < idx.size(); ++e) {
    const auto value = static_cast<std::uint64_t>(static_cast<std::int64_t>(idx[e]));
    if (value < nnum) continue;
    refuse(kStatusRefused, " \nInput error. Index to big! Should be less then " +
                               std::to_string(nnum) + "\n   " + label + " = " +
                               std::to_string(value) + " at position " + std::to_string(e) +
                               ".\n\n");
  }
}

}  // namespace

void Edgelist::checkIdxs() {
  checkBelow(idxin_, Nnum, "idx_in");
  checkBelow(idxout_, Nnum, "idx_out");
}

}  // namespace pairwise
