// The machine-readable views of a panel: its JSON document, written in one
// pass member after member, and its CSV tables of the aggregate's and every
// member's weights, of the agreement and of the resampled intervals.
#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "advice/advice.h"
#include "format/json_writer.h"
#include "fragility/fragility.h"
#include "output/output.h"
#include "panel/consensus.h"
#include "panel/panel.h"
#include "panel/panel_bootstrap.h"

namespace pairwise {

namespace {

using json::putNumber;
using json::putString;
// Members of an object, "key": with a comma before every key but the first.
using Members = json::ObjectOut;

// Writes a JSON array whose elements come from the callback, which gets only the index and must
// itself write exactly one value to the same stream. A comma precedes every element but the first,
// so a count of 3 gives [e0,e1,e2] and a count of 0 gives [].
template <typename Each>
void putList(std::ostream& out, std::size_t count, Each each) {
  out << '[';
  for (std::size_t k = 0; k < count; ++k) {
    if (k > 0) out << ',';
    each(k);
  }
  out << ']';
}

// Pairs names with weights by index and stops at the shorter of the two, so a name without a
// weight gets no key.
void putWeights(std::ostream& out, const std::vector<std::string>& names,
                const std::vector<double>& weights) {
  Members object(out);
  for (std::size_t i = 0; i < names.size() && i < weights.size(); ++i)
    putNumber(object.key(names[i]), weights[i]);
  object.close();
}

// The verdict under the keys the hierarchy's nodes use.
void putVerdict(std::ostream& out, const HierarchyConsistency& c) {
  Members verdict(out);
  // Measure::None leaves the object without keys, so a reader still finds the "consistency" key
  // where nothing was measured.
  if (c.measure != Measure::None) {
    const bool cr = c.measure == Measure::CR, s2 = c.measure == Measure::S2;
    putNumber(verdict.key(cr ? "CR" : s2 ? "s2" : "inconsistency_deg"), verdictNumber(c, 17).value);
    // A NaN threshold means there is no limit to judge by: the measured value stands alone,
    // without a limit or an "acceptable" key.
    if (!std::isnan(c.threshold)) {
      putNumber(verdict.key(cr   ? "CR_max"
                            : s2 ? "s2_max"
                                 : "max_inconsistency_deg_10pct"),
                c.threshold);
      verdict.key("acceptable") << (c.exceeded ? "false" : "true");
    }
  }
  verdict.close();
}

// {"resamples", "seed", "drawn", "without_aggregate", "alternatives":
// {name: {"interval" (the weight's), "rank_interval"}}}.
void putPanelBootstrap(std::ostream& out, const PanelResult& r, const PanelBootstrap& b) {
  Members object(out);
  object.key("resamples") << b.resamples;
  object.key("seed") << b.seed;
  object.key("drawn") << b.drawn;
  object.key("without_aggregate") << b.withoutAggregate;
  // This nested object writes to the same stream as the outer one, so it must be closed before the
  // outer object takes another key or closes.
  Members alternatives(object.key("alternatives"));
  const auto pair = [](std::ostream& o, const std::pair<double, double>& p) {
    o << '[';
    putNumber(o, p.first);
    o << ',';
    putNumber(o, p.second);
    o << ']';
  };
  for (std::size_t i = 0; i < r.alternatives.size() && i < b.alternatives.size(); ++i) {
    Members one(alternatives.key(r.alternatives[i]));
    pair(one.key("interval"), b.alternatives[i].weight);
    pair(one.key("rank_interval"), b.alternatives[i].rank);
    one.close();
  }
  alternatives.close();
  object.close();
}

}  // namespace

// The keys appear in the order of the calls, as nothing is buffered. Each nested object is closed
// before doc takes its next key, and the parts passed by pointer are left out when their pointer
// is null.
void writePanelJson(std::ostream& out, const PanelResult& r, const RunContext& run,
                    const PanelBootstrap* bootstrap) {
  Members doc(out);
  putString(doc.key("method"), run.method);
  putString(doc.key("table"), r.table);
  putString(doc.key("file"), run.path);
  std::ostream& names = doc.key("alternatives");
  // The elements go to out while the brackets go to names, which relies on key() returning the
  // stream doc was built on.
  putList(names, r.alternatives.size(), [&](std::size_t i) { putString(out, r.alternatives[i]); });
  putWeights(doc.key("weights"), r.alternatives, r.weights);
  putString(doc.key("aggregate"), aggregationName(r.aggregation));
  // Only a panel with an aggregate matrix has a verdict of its own. Both pointers are dereferenced
  // here, so aggregateResult must be set whenever aggregateMatrix is, and r.method must be one
  // that findMethod knows.
  if (r.aggregateMatrix)
    putVerdict(doc.key("consistency"), findMethod(r.method)->verdict(*r.aggregateResult));
  putList(doc.key("members"), r.members.size(), [&](std::size_t m) {
    const PanelMember& member = r.members[m];
    Members object(out);
    putString(object.key("member"), member.name);
    putNumber(object.key("weight"), member.weight);
    // Empty weights mark a member that could not be weighed, so each member carries either
    // "not_weighed" with the reason or "weights", not both.
    if (member.weights.empty())
      putString(object.key("not_weighed"), member.failure);
    else
      putWeights(object.key("weights"), r.alternatives, member.weights);
    putVerdict(object.key("consistency"), member.consistency);
    putNumber(object.key("distance"), member.distance);
    object.key("left_out") << (member.leftOut ? "true" : "false");
    object.close();
  });
  const PanelAgreement& a = r.agreement;
  Members agreement(doc.key("agreement"));
  putNumber(agreement.key("kendall_w"), a.kendallW);
  agreement.key("ranked_members") << a.rankedMembers;
  putList(agreement.key("pairs"), a.pairs.size(), [&](std::size_t k) {
    const PairAgreement& p = a.pairs[k];
    Members pair(out);
    putString(pair.key("a"), r.alternatives[p.a]);
    putString(pair.key("b"), r.alternatives[p.b]);
    pair.key("answered") << p.answered;
    putNumber(pair.key("geometric_mean"), p.geometricMean);
    putNumber(pair.key("geometric_sd"), p.geometricSd);
    pair.close();
  });
  putList(agreement.key("farthest"), a.farthest.size(), [&](std::size_t k) {
    // The farthest list holds indices into r.members, just as a pair's a and b are indices into
    // r.alternatives.
    const PanelMember& member = r.members[a.farthest[k]];
    Members far(out);
    putString(far.key("member"), member.name);
    putNumber(far.key("distance"), member.distance);
    far.close();
  });
  agreement.close();
  if (run.consensus != nullptr) writeConsensusJson(doc.key("consensus"), r, *run.consensus);
  if (run.memberAdvice != nullptr) writeMemberAdviceJson(doc.key("advice"), *run.memberAdvice);
  if (bootstrap != nullptr) putPanelBootstrap(doc.key("bootstrap"), r, *bootstrap);
  if (run.fragility != nullptr) writeFragilityJson(doc.key("fragility"), *run.fragility);
  if (run.next != nullptr) writeNextQuestionsJson(doc.key("next"), *run.next);
  doc.close();
  out << '\n';
}

void writePanelCsv(std::ostream& out, const PanelResult& r) {
  writePanelWeightsCsv(out, r);
  // The first table already ends its last row, so this second line end makes the blank line
  // between the tables.
  out << "\r\n";
  writePanelAgreementCsv(out, r);
}

void writePanelWeightsCsv(std::ostream& out, const PanelResult& r) {
  out << "member,alternative,weight\r\n";
  // The aggregate's rows come first with an empty member field, as in ",A,0.5". The loop runs over
  // the alternatives alone, so r.weights needs an entry for each of them.
  for (std::size_t i = 0; i < r.alternatives.size(); ++i)
    out << ',' << csvField(r.alternatives[i]) << ',' << csvNumber(r.weights[i]) << "\r\n";
  for (const PanelMember& member : r.members) {
    // A member who could not be weighed gets no rows; the index loop below would otherwise read
    // past its empty weights.
    if (member.weights.empty()) continue;
    const std::string name = csvField(member.name);
    for (std::size_t i = 0; i < r.alternatives.size(); ++i)
      out << name << ',' << csvField(r.alternatives[i]) << ',' << csvNumber(member.weights[i])
          << "\r\n";
  }
}

// Every row keeps the header's four columns and leaves unused ones empty: a pair's measure fills
// all four, a distance leaves out second, and a panel-wide figure leaves out both names, as in
// "kendall_w,,,0.8".
void writePanelAgreementCsv(std::ostream& out, const PanelResult& r) {
  out << "measure,first,second,value\r\n";
  const PanelAgreement& a = r.agreement;
  for (const PairAgreement& p : a.pairs) {
    const std::string pair = csvField(r.alternatives[p.a]) + ',' + csvField(r.alternatives[p.b]);
    out << "answered," << pair << ',' << p.answered << "\r\n";
    out << "geometric_mean," << pair << ',' << csvNumber(p.geometricMean) << "\r\n";
    out << "geometric_sd," << pair << ',' << csvNumber(p.geometricSd) << "\r\n";
  }
  out << "kendall_w,,," << csvNumber(a.kendallW) << "\r\n";
  out << "ranked_members,,," << a.rankedMembers << "\r\n";
  // Every member with a distance, left out or not, farthest first (ties by
  // the members' order).
  std::vector<std::size_t> measured;
  // NaN distances are dropped before the sort because they compare false with everything, which
  // would break the strict weak ordering std::stable_sort requires.
  for (std::size_t m = 0; m < r.members.size(); ++m)
    if (!std::isnan(r.members[m].distance)) measured.push_back(m);
  // Sorts indices, not members, so r stays untouched. Distances 0.2, 0.5, 0.2 give the order 1, 0,
  // 2.
  std::stable_sort(measured.begin(), measured.end(), [&](std::size_t x, std::size_t y) {
    return r.members[x].distance > r.members[y].distance;
  });
  for (std::size_t m : measured)
    out << "distance," << csvField(r.members[m].name) << ",," << csvNumber(r.members[m].distance)
        << "\r\n";
}

void writePanelBootstrapCsv(std::ostream& out, const PanelResult& r, const PanelBootstrap& b) {
  out << "alternative,weight_2.5,weight_97.5,rank_2.5,rank_97.5\r\n";
  for (std::size_t i = 0; i < r.alternatives.size() && i < b.alternatives.size(); ++i) {
    const PanelInterval& a = b.alternatives[i];
    out << csvField(r.alternatives[i]);
    // The order of these four values must match the header: both weight bounds, then both rank
    // bounds. A bound that is not finite becomes an empty field, so the columns stay aligned.
    for (double x : {a.weight.first, a.weight.second, a.rank.first, a.rank.second})
      out << ',' << csvNumber(x);
    out << "\r\n";
  }
}

}  // namespace pairwise
