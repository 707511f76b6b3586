// The evidence of a result as a least squares on edges: a comparison list's
// lines or a matrix's judgements under the potential method (the edges of its
// flow), a matrix's judgements under the geometric mean method (one per
// pair, fitted as logarithmic least squares, which the method's weights
// are); and the certificate with the evidence named.
#include <cmath>
#include <map>

#include "advice/advice.h"
#include "fragility/fragility.h"

namespace pairwise {

namespace {

// The component a certificate reads: the one holding both named
// alternatives, or for the first place the one with the most alternatives
// (of equal ones the first), whose first place a leaderboard reports.
struct Choice {
  int component = -1;  // index into the result's components
  // Positions in the chosen component's alternatives (certifyPm) or in the result's alternatives
  // (certifyGmm), not the flow's node numbers. A challenger of -1 means that no pair was named.
  int leader = -1, challenger = -1;
};

// Gives the first match, or -1 for an unknown name, which the caller has to test before using it
// as an index.
int positionOf(const std::vector<std::string>& names, const std::string& name) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  return -1;
}

// Callers go on to use the failed lookup's result, so they rely on this not returning.
[[noreturn]] void refuseName(const std::string& name) {
  refuse(kStatusUsage, " --fragility: no alternative '" + name + "' to compare\n");
}

// The leader of potentials x: the largest, of equal ones the first.
int leaderOf(const std::vector<double>& x) {
  // Entries that are not finite are passed over, so the logarithm of a zero weight cannot lead; -1
  // comes back when no entry is finite.
  int best = -1;
  for (std::size_t i = 0; i < x.size(); ++i)
    if (std::isfinite(x[i]) && (best < 0 || x[i] > x[static_cast<std::size_t>(best)]))
      best = static_cast<int>(i);
  return best;
}

// The named pair in the order of their potentials now, the one ahead first.
void orderPair(const std::vector<double>& x, Choice& c) {
  // Both positions must already be valid, as they index x unchecked. On a tie the order in which
  // the user named the two stays.
  if (x[static_cast<std::size_t>(c.challenger)] > x[static_cast<std::size_t>(c.leader)])
    std::swap(c.leader, c.challenger);
}

// items[e] must describe edge e of ev, because the search answers with edge indexes that are
// looked up in items. leader must be a valid position; a challenger of -1 leaves it to the search
// to say who overtakes.
FragilityCertificate certify(const FragilityEvidence& ev, const std::vector<EvidenceItem>& items,
                             int leader, int challenger, const char* kind) {
  FragilityCertificate cert;
  cert.kind = kind;
  cert.pair = challenger >= 0;
  cert.leader = ev.names[static_cast<std::size_t>(leader)];
  if (cert.pair) cert.challenger = ev.names[static_cast<std::size_t>(challenger)];
  cert.evidence = items.size();
  cert.alternatives = ev.names.size();
  for (const EvidenceItem& item : items) cert.totalWeight += item.weight;
  const SearchOutcome found = searchFragileSet(ev, leader, challenger);
  cert.lowerBound = found.lowerBound;
  cert.gapBefore = found.gapBefore;
  cert.search = found.search;
  cert.verification = found.verification;
  // The bound, the gap and the search's labels are already copied, so a certificate without a set
  // still reports them; its challenger is filled only if a pair was named.
  if (found.removed.empty()) {
    cert.note = "no set found: no removal that keeps the alternatives linked was seen to change it";
    return cert;
  }
  cert.found = true;
  // For the first place the challenger is known only now, from the search; for a named pair this
  // rewrites the name set above.
  cert.challenger = ev.names[static_cast<std::size_t>(found.challenger)];
  cert.gapBefore = found.gapBefore;
  cert.gapAfter = found.gapAfter;
  for (std::size_t e : found.removed) {
    cert.removed.push_back(items[e]);
    cert.removedWeight += items[e].weight;
  }
  // No set that removes something is smaller than one item, so a single removal is minimal
  // whatever bound the search gave.
  if (cert.removed.size() == 1) cert.lowerBound = 1;
  return cert;
}

}  // namespace

// Picks a component, renumbers the flow's edges to positions inside it, and hands edges and items
// in step to certify. An empty first asks about the first place, and second is then not read.
FragilityCertificate certifyPm(const PmResult& result, bool list, bool margins,
                               const std::string& first, const std::string& second) {
  const Flow& flow = *result.flow;
  // Each node's component (index into result.components) and position.
  std::map<std::string, std::pair<int, int>> place;
  // The flow numbers its nodes across all components, while potentials are stored per component;
  // the names are what ties the two numberings together.
  for (std::size_t k = 0; k < result.components.size(); ++k)
    for (std::size_t i = 0; i < result.components[k].alternatives.size(); ++i)
      place[result.components[k].alternatives[i]] = {static_cast<int>(k), static_cast<int>(i)};
  Choice c;
  if (!first.empty()) {
    const auto a = place.find(first), b = place.find(second);
    if (a == place.end()) refuseName(first);
    if (b == place.end()) refuseName(second);
    // Least-squares potentials are fixed only up to a constant in each component, so a difference
    // across two components has no meaning.
    if (a->second.first != b->second.first)
      refuse(kStatusUsage, " --fragility: '" + first + "' and '" + second +
                               "' lie in two unlinked components; no comparison orders them\n");
    c.component = a->second.first;
    c.leader = a->second.second;
    c.challenger = b->second.second;
  } else {
    // The strict comparison keeps the earlier of equal sizes: components of 3, 5 and 5
    // alternatives give index 1.
    for (std::size_t k = 0; k < result.components.size(); ++k)
      if (c.component < 0 ||
          result.components[k].alternatives.size() >
              result.components[static_cast<std::size_t>(c.component)].alternatives.size())
        c.component = static_cast<int>(k);
  }
  FragilityCertificate none;
  none.kind = list ? "comparisons" : "judgements";
  // Reached only when the result has no components, since the loop above takes the first one it
  // meets and a named pair has set its own.
  if (c.component < 0) {
    none.note = "no set found: nothing is compared";
    return none;
  }
  const PmComponent& component = result.components[static_cast<std::size_t>(c.component)];
  if (c.leader < 0)
    c.leader = leaderOf(component.potentials);
  else
    orderPair(component.potentials, c);
  FragilityEvidence ev;
  ev.names = component.alternatives;
  ev.graph.nodes = static_cast<int>(ev.names.size());
  std::vector<EvidenceItem> items;
  // Each node's position in the chosen component, -1 outside it.
  std::vector<int> position(flow.vnames.size(), -1);
  // Nodes of other components keep -1, which is how their edges are recognised and dropped below.
  for (std::size_t v = 0; v < flow.vnames.size(); ++v) {
    const auto it = place.find(flow.vnames[v]);
    if (it != place.end() && it->second.first == c.component) position[v] = it->second.second;
  }
  // Bounds e for both arrays; idxout_, and edgeWeight when the flow is weighted, are read at the
  // same e and must be at least as long.
  const std::size_t edges = std::min(flow.idxin_.size(), flow.df_.size());
  for (std::size_t e = 0; e < edges; ++e) {
    const int h = position[static_cast<std::size_t>(flow.idxin_[e])];
    const int t = position[static_cast<std::size_t>(flow.idxout_[e])];
    // An edge from a node to itself has a potential difference of 0 whatever the fit, so it says
    // nothing about the order. Skipping before any push keeps graph, flow and items aligned.
    if (h < 0 || t < 0 || h == t) continue;
    const double w = flow.weighted() ? flow.edgeWeight[e] : 1.0;
    ev.graph.head.push_back(h);
    ev.graph.tail.push_back(t);
    ev.graph.weight.push_back(w);
    ev.flow.push_back(flow.df_[e]);
    EvidenceItem item;
    // Counted over the flow's edges, including the skipped ones: if edge 0 lies in another
    // component and edge 1 in this one, the first item gets number 2. A matrix's judgements get 0.
    item.number = list ? e + 1 : 0;
    item.preferred = ev.names[static_cast<std::size_t>(h)];
    item.other = ev.names[static_cast<std::size_t>(t)];
    // Unless the list holds margins, the flow is the logarithm of a ratio: a flow of ln 3 is shown
    // as 3.
    item.value = margins ? flow.df_[e] : std::exp(flow.df_[e]);
    item.weight = w;
    items.push_back(item);
  }
  FragilityCertificate cert =
      certify(ev, items, c.leader, first.empty() ? -1 : c.challenger, none.kind.c_str());
  // Says which component was read when there are several, after a semicolon if certify has already
  // left a note.
  if (result.components.size() > 1)
    cert.note += std::string(cert.note.empty() ? "" : "; ") + "component " +
                 std::to_string(component.number) + " of " +
                 std::to_string(result.components.size());
  return cert;
}

FragilityCertificate certifyGmm(const Rmatrix& matrix, const GmmResult& result,
                                const std::string& first, const std::string& second) {
  FragilityEvidence ev;
  ev.names = result.alternatives;
  ev.graph.nodes = static_cast<int>(ev.names.size());
  std::vector<EvidenceItem> items;
  // Rejects NaN, infinity, zero and negative entries, so both logarithms taken below are finite.
  const auto judgement = [](double x) { return std::isfinite(x) && x > 0; };
  // Walks the upper triangle so that each pair counts once: a complete 4 x 4 matrix gives 6 items.
  for (int i = 0; i < matrix.nrows; ++i)
    for (int j = i + 1; j < matrix.nrows; ++j) {
      const double above = matrix.data[i][j], below = matrix.data[j][i];
      if (!judgement(above) || !judgement(below)) continue;
      // Chooses which of the two entries the item shows. Swapping r and col swaps head and tail
      // and flips the flow's sign, so the fit is the same either way.
      const bool upper = writtenAbove(above, below);
      const int r = upper ? i : j, col = upper ? j : i;
      ev.graph.head.push_back(r);
      ev.graph.tail.push_back(col);
      ev.graph.weight.push_back(1.0);
      // The pair's least-squares flow; ln M(r, col) for a reciprocal pair.
      ev.flow.push_back((std::log(matrix.data[r][col]) - std::log(matrix.data[col][r])) / 2);
      EvidenceItem item;
      item.preferred = ev.names[static_cast<std::size_t>(r)];
      item.other = ev.names[static_cast<std::size_t>(col)];
      // The entry as written, which can differ from the flow where the pair is not reciprocal:
      // entries 4 and 0.5 show 4, while the flow is (ln 4 - ln 0.5) / 2, about 1.04, the logarithm
      // of 2.83.
      item.value = matrix.data[r][col];
      items.push_back(item);
    }
  // Logarithms put the weights on the scale of the flows and keep their order, so they serve as
  // the potentials here.
  std::vector<double> logs;
  for (double w : result.weights) logs.push_back(std::log(w));
  Choice c;
  if (!first.empty()) {
    c.leader = positionOf(ev.names, first);
    c.challenger = positionOf(ev.names, second);
    // Both names are tested before orderPair, which would index with -1 otherwise.
    if (c.leader < 0) refuseName(first);
    if (c.challenger < 0) refuseName(second);
    orderPair(logs, c);
  } else {
    c.leader = leaderOf(logs);
  }
  if (c.leader < 0 || !evidenceLinked(ev.graph)) {
    FragilityCertificate none;
    none.kind = "judgements";
    none.note = "no set found: the judgements do not link the alternatives";
    return none;
  }
  return certify(ev, items, c.leader, first.empty() ? -1 : c.challenger, "judgements");
}

}  // namespace pairwise

namespace pairwise {

namespace {

// The residual variance of one comparison of weight 1: the weighted
// residual sum of squares over E - n + 1 degrees of freedom; NaN without.
double noiseOf(const FragilityEvidence& ev) {
  GraphSolveReport report;
  const Eigen::VectorXd x = fitEvidence(ev, report);
  // Taken in signed arithmetic, so that fewer edges than nodes give a value to test instead of
  // wrapping round. Four alternatives with 6 judgements leave 6 - 4 + 1 = 3; with 3 judgements in
  // a tree they leave 0, and the variance is unknown.
  const long dof = static_cast<long>(ev.flow.size()) - ev.graph.nodes + 1;
  if (!report.converged || dof <= 0) return kUnknown;
  double rss = 0;
  for (std::size_t e = 0; e < ev.flow.size(); ++e) {
    // The flow counts as head minus tail, the same sign convention with which the callers fill the
    // edges.
    const double r = ev.flow[e] - (x(ev.graph.head[e]) - x(ev.graph.tail[e]));
    rss += ev.graph.weight[e] * r * r;
  }
  return rss / static_cast<double>(dof);
}

// The first two of potentials or weights x (larger first, ties in order).
std::pair<int, int> firstTwo(const std::vector<double>& x) {
  int a = -1, b = -1;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (!std::isfinite(x[i])) continue;
    const int k = static_cast<int>(i);
    // A new largest pushes the old one down to second, so b must take a before a changes. For {1,
    // 3, 2} the pair goes (0, -1), (1, 0), (1, 2).
    if (a < 0 || x[i] > x[static_cast<std::size_t>(a)])
      b = a, a = k;
    else if (b < 0 || x[i] > x[static_cast<std::size_t>(b)])
      b = k;
  }
  return {a, b};
}

}  // namespace

// Reads the same component as certifyPm does without a named pair, so the questions concern the
// leader that the certificate reports.
NextQuestions nextOfPm(const PmResult& result, int k) {
  NextQuestions none;
  int chosen = -1;
  for (std::size_t c = 0; c < result.components.size(); ++c)
    if (chosen < 0 || result.components[c].alternatives.size() >
                          result.components[static_cast<std::size_t>(chosen)].alternatives.size())
      chosen = static_cast<int>(c);
  if (chosen < 0) {
    none.note = "nothing is compared";
    return none;
  }
  const PmComponent& component = result.components[static_cast<std::size_t>(chosen)];
  const Flow& flow = *result.flow;
  // Holds the chosen component's names only, so a name that is found needs no further component
  // test.
  std::map<std::string, int> place;
  for (std::size_t i = 0; i < component.alternatives.size(); ++i)
    place[component.alternatives[i]] = static_cast<int>(i);
  std::vector<int> position(flow.vnames.size(), -1);
  for (std::size_t v = 0; v < flow.vnames.size(); ++v) {
    const auto it = place.find(flow.vnames[v]);
    if (it != place.end()) position[v] = it->second;
  }
  FragilityEvidence ev;
  ev.names = component.alternatives;
  ev.graph.nodes = static_cast<int>(ev.names.size());
  for (std::size_t e = 0; e < std::min(flow.idxin_.size(), flow.df_.size()); ++e) {
    const int h = position[static_cast<std::size_t>(flow.idxin_[e])];
    const int t = position[static_cast<std::size_t>(flow.idxout_[e])];
    if (h < 0 || t < 0 || h == t) continue;
    ev.graph.head.push_back(h);
    ev.graph.tail.push_back(t);
    ev.graph.weight.push_back(flow.weighted() ? flow.edgeWeight[e] : 1.0);
    ev.flow.push_back(flow.df_[e]);
  }
  const auto [a, b] = firstTwo(component.potentials);
  // Fewer than two finite potentials leave no second place to ask about.
  if (b < 0) {
    none.note = "fewer than two alternatives are compared";
    return none;
  }
  return nextQuestions(ev, a, b, k, noiseOf(ev), false);
}

NextQuestions nextOfMatrix(const Rmatrix& matrix, const std::vector<double>& weights, int k) {
  FragilityEvidence ev;
  ev.names = rowNames(matrix);
  ev.graph.nodes = matrix.nrows;
  const auto judgement = [](double x) { return std::isfinite(x) && x > 0; };
  for (int i = 0; i < matrix.nrows; ++i)
    for (int j = i + 1; j < matrix.nrows; ++j) {
      const double above = matrix.data[i][j], below = matrix.data[j][i];
      if (!judgement(above) || !judgement(below)) continue;
      // The row is always the head here, as no item is shown to a reader; the sign of the flow
      // tells which one is preferred.
      ev.graph.head.push_back(i);
      ev.graph.tail.push_back(j);
      ev.graph.weight.push_back(1.0);
      ev.flow.push_back((std::log(above) - std::log(below)) / 2);
    }
  // Comes before the weights are read, so a matrix without a single usable pair gets an order of
  // questions instead of a note.
  if (ev.flow.empty()) return questionnaireOrder(ev.names, k);
  NextQuestions none;
  const auto [a, b] = firstTwo(weights);
  if (b < 0 || !evidenceLinked(ev.graph)) {
    none.note = "the judgements do not link the alternatives";
    return none;
  }
  return nextQuestions(ev, a, b, k, noiseOf(ev), true);
}

}  // namespace pairwise
