// Edge operations: normalisation of flow values, aggregation of parallel and
// opposite edges into one edge per node pair, and joining of edge lists.
#include <cmath>
#include <cstdio>

#include "graph/graph.h"

namespace pairwise {

using detail::operator<<;

void Edgelist::normalize(double target) {
  loaded["flownorm"] = false;
  if (!(target > 0)) return;
  flownorm = target;
  double largest = -1;
  for (double v : df_)
    if (std::abs(v) > largest) largest = std::abs(v);  // NaN compares false
  if (!(largest > 0)) return;
  std::vector<double> scaled;
  scaled.reserve(df_.size());
  for (double v : df_) scaled.push_back((target * v) / largest);
  df_.clear();
  df(std::move(scaled));
  char text[128];
  std::snprintf(text, sizeof text, "flow normalized to: %g", target);
  addToInfo("flownorm", text);
}

void Edgelist::aggregate() {
  if (std::find(aggmethods.begin(), aggmethods.end(), aggmethod) == aggmethods.end()) {
    std::ostringstream message;
    message << "\n  Input error (Edgelist::aggmethod_) = '" << aggmethod << "'\n"
            << "  Aggregation method should be: " << aggmethods << "\n\n";
    refuse(kStatusRefused, message.str());
  }
  if (aggmethod != "sum" && aggmethod != "average") return;  // "undef"

  // Pair (a, b), a < b: flow on the edges b -> a minus flow on a -> b, and
  // the number of edges between a and b.
  struct PairTotal {
    double sum = 0.0;
    int count = 0;
  };
  std::map<std::pair<int, int>, PairTotal> totals;
  for (std::size_t i = 0; i < Enum; ++i) {
    const int e = static_cast<int>(i);
    const int h = head(e);
    const int t = tail(e);
    PairTotal& total = h < t ? totals[{h, t}] : totals[{t, h}];
    total.sum += h < t ? df_[i] : -df_[i];
    ++total.count;
  }
  std::vector<int> heads;
  std::vector<int> tails;
  std::vector<double> flows;
  for (const auto& [pair, total] : totals) {
    heads.push_back(pair.first);
    tails.push_back(pair.second);
    flows.push_back(aggmethod == "sum" ? total.sum : total.sum / static_cast<double>(total.count));
  }
  // An empty vector would make the reloads keep the old edges.
  idxin_.clear();
  idxout_.clear();
  df_.clear();
  reload_idxin(std::move(heads));
  reload_idxout(std::move(tails));
  reload_df(std::move(flows));
}

namespace {

void joinInto(Edgelist& self, Edgelist& other) {
  if (self.name.empty()) refuse(kStatusRefused, "\n Edgelist has no name\n");
  if (self.vnames.empty()) self.addNodes(other.vnames);
  self.idxin(other.idxin_);
  self.idxout(other.idxout_);
  self.df(other.df_);
  self.name = self.getName() + "+" + other.getName();
}

}  // namespace

void Edgelist::join(std::shared_ptr<Edgelist> other) { joinInto(*this, *other); }

void Edgelist::join(std::unique_ptr<Edgelist> other) { joinInto(*this, *other); }

// The joined name grows by the other's name at every join, so it is
// extended in place rather than rebuilt from a copy.
void Flow::joinEdges(std::shared_ptr<Flow> other) {
  if (!flowFlags["edges"]) {
    loadEdges(other->vnames, other->idxin_, other->idxout_, other->df_);
    flowname = getName();
  } else {
    if (vnames != other->vnames) {
      const std::string n = getName();
      refuse(kStatusRefused, " Vertex names error!\n \n" + n + ": " + sjoin(vnames, ',') + "\n" +
                                 other->getName() + ": " + sjoin(other->vnames, ',') + "\n\n");
    }
    idxin(other->idxin_);
    idxout(other->idxout_);
    df(other->df_);
    flowFlags["join"] = true;
    flowname += "+" + other->getName();
  }
  name = flowname;
}

}  // namespace pairwise
