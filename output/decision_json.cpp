// The JSON views of the decision support: a matrix's advice and thresholds,
// a group's members' advice, a hierarchy's advice and sensitivity. Each is
// one value, written key after key into the document the caller has open;
// alternatives are named, never numbered.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "format/json_writer.h"
#include "hierarchy/hierarchy.h"
#include "output/output.h"
#include "sensitivity/sensitivity.h"

namespace pairwise {

namespace {

using json::ObjectOut;
using json::putNumber;
using json::putObjects;
using json::putString;

// Adds the advice to an object that the caller has opened and will close, so a caller can put its
// own keys first: writeMemberAdviceJson adds the member, writeHierarchyAdviceJson the criterion
// and the file, writeAdviceJson nothing. Rows and columns are stored as indices and named through
// advice.alternatives.
void putAdviceMembers(ObjectOut& object, const MatrixAdvice& advice) {
  putString(object.key("measure"), measureName(advice.measure));
  std::ostream& out = object.key("judgements");
  putObjects(out, advice.judgements, [&](ObjectOut& item, const JudgementAdvice& j) {
    putString(item.key("row"), advice.alternatives[static_cast<std::size_t>(j.row)]);
    putString(item.key("column"), advice.alternatives[static_cast<std::size_t>(j.column)]);
    putNumber(item.key("given"), j.given);
    putNumber(item.key("consistent"), j.consistent);
    putNumber(item.key("saaty"), j.saaty);
    putNumber(item.key("deviation"), j.deviation);
    putNumber(item.key("before"), j.before);
    putNumber(item.key("after"), j.after);
  });
  // Without a need for steps the keys below are left out, not written empty, so a reader must test
  // whether they are there.
  if (!advice.stepsNeeded) return;
  putNumber(object.key("limit"), advice.limit);
  // States whether the steps reach the limit, since a list of steps alone does not show that.
  object.key("steps_reach_limit") << (advice.reached ? "true" : "false");
  std::ostream& steps = object.key("steps");
  putObjects(steps, advice.steps, [&](ObjectOut& item, const AdviceStep& s) {
    putString(item.key("row"), advice.alternatives[static_cast<std::size_t>(s.row)]);
    putString(item.key("column"), advice.alternatives[static_cast<std::size_t>(s.column)]);
    putNumber(item.key("given"), s.given);
    // The field called consistent is written as set_to, the same name as in the CSV table of
    // steps.
    putNumber(item.key("set_to"), s.consistent);
    putNumber(item.key("saaty"), s.saaty);
    putNumber(item.key("after"), s.after);
    putNumber(item.key("saaty_after"), s.saatyAfter);
  });
}

}  // namespace

void writeAdviceJson(std::ostream& out, const MatrixAdvice& advice) {
  ObjectOut object(out);
  putAdviceMembers(object, advice);
  object.close();
}

// Writes the thresholds of one matrix: for each judgement what happens in either direction and, if
// all ranks were asked for, the judgement that ties each pair of ranks.
void writeSensitivityJson(std::ostream& out, const MatrixSensitivity& s) {
  const auto name = [&](int i) { return s.alternatives[static_cast<std::size_t>(i)]; };
  ObjectOut object(out);
  std::ostream& list = object.key("judgements");
  putObjects(list, s.judgements, [&](ObjectOut& item, const JudgementThreshold& j) {
    putString(item.key("row"), name(j.row));
    putString(item.key("column"), name(j.column));
    putNumber(item.key("given"), j.given);
    putString(item.key("first"), name(j.first));
    // The key tells the direction, so the factor stays as stored and is not inverted as in the
    // CSV. With given 4, up 1.5 and down 2 this gives multiply by 1.5 to reach 6, and divide by 2
    // to reach 2.
    const struct {
      const char* key;
      double factor, value;
      int rival;
    } ways[] = {{"multiply", j.up, j.given * j.up, j.upFirst},
                {"divide", j.down, j.given / j.down, j.downFirst}};
    for (const auto& way : ways) {
      std::ostream& at = item.key(way.key);
      // A negative rival means that nobody takes over in this direction. The key is already
      // written, so null must follow; the CSV drops the row instead.
      if (way.rival < 0) {
        at << "null";
        continue;
      }
      ObjectOut threshold(at);
      putNumber(threshold.key("factor"), way.factor);
      putNumber(threshold.key("value"), way.value);
      putString(threshold.key("first"), name(way.rival));
      threshold.close();
    }
  });
  if (s.allRanks) {
    std::ostream& ranks = object.key("ranks");
    putObjects(ranks, s.ranks, [&](ObjectOut& item, const RankThreshold& t) {
      // The component is named only when it is above 0; the CSV has a fixed column and writes the
      // number in any case.
      if (t.component > 0) item.key("component") << t.component;
      item.key("rank") << t.rank;
      putString(item.key("ahead"), name(t.ahead));
      putString(item.key("behind"), name(t.behind));
      std::ostream& at = item.key("judgement");
      // A negative row marks a pair that no single judgement brings to a tie. The pair is still
      // listed, with null as its judgement.
      if (t.row < 0) {
        at << "null";
      } else {
        ObjectOut judgement(at);
        putString(judgement.key("row"), name(t.row));
        putString(judgement.key("column"), name(t.column));
        putNumber(judgement.key("given"), t.given);
        putString(judgement.key("way"), t.up ? "multiply" : "divide");
        putNumber(judgement.key("factor"), t.factor);
        // The value follows the way written above: with given 6 and factor 3 it is 18 for multiply
        // and 2 for divide.
        putNumber(judgement.key("value"), t.up ? t.given * t.factor : t.given / t.factor);
        judgement.close();
      }
    });
    // Written only when there is something to count, so a missing key stands for zero.
    if (s.unsettled > 0) object.key("unsettled") << s.unsettled;
  }
  object.close();
}

namespace {

// Writes exactly one value, null or an object, because the caller has already written the key. A
// negative criterion means there is no such change, and it must be tested before it is used as an
// index.
void putCritical(std::ostream& out, const HierarchyResult& r, const HierarchySensitivity& s,
                 const CriticalChange& k) {
  if (k.criterion < 0) {
    out << "null";
    return;
  }
  // k.criterion is a place in s.criteria, not in a matrix. The criterion's own name is found in
  // its parent matrix, at c.position among the things compared there.
  const CriterionSensitivity& c = s.criteria[static_cast<std::size_t>(k.criterion)];
  const HierarchyMatrix& parent = r.matrices[static_cast<std::size_t>(c.parent)];
  ObjectOut object(out);
  putString(object.key("criterion"), parent.alternatives[static_cast<std::size_t>(c.position)]);
  putString(object.key("parent"), parent.name);
  putNumber(object.key("weight"), c.weight);
  putNumber(object.key("to"), k.to);
  putNumber(object.key("change"), k.change);
  putNumber(object.key("relative_change"), k.relative);
  putString(object.key("passes"), r.alternatives[static_cast<std::size_t>(k.passes)]);
  putString(object.key("passed"), r.alternatives[static_cast<std::size_t>(k.passed)]);
  object.close();
}

}  // namespace

// Writes a hierarchy's sensitivity in three parts: an entry for each criterion, the four most
// critical changes and, if asked for, the ties between ranks. Criteria are named through their
// parent matrix, leaves through r.alternatives.
void writeHierarchySensitivityJson(std::ostream& out, const HierarchyResult& r,
                                   const HierarchySensitivity& s) {
  // Turns a leaf's index into its name, or into null when it is negative, so that fields without
  // an alternative need no test of their own.
  const auto leaf = [&](std::ostream& at, int i) {
    if (i < 0)
      at << "null";
    else
      putString(at, r.alternatives[static_cast<std::size_t>(i)]);
  };
  ObjectOut object(out);
  leaf(object.key("first"), s.first);
  std::ostream& list = object.key("criteria");
  putObjects(list, s.criteria, [&](ObjectOut& item, const CriterionSensitivity& c) {
    const HierarchyMatrix& parent = r.matrices[static_cast<std::size_t>(c.parent)];
    putString(item.key("criterion"), parent.alternatives[static_cast<std::size_t>(c.position)]);
    putString(item.key("parent"), parent.name);
    putNumber(item.key("weight"), c.weight);
    // Maps each alternative in c.slope to its rate. This object has to be closed before the next
    // item.key, as both write to one stream and the key would otherwise land inside it.
    ObjectOut slopes(item.key("slopes"));
    for (const auto& [a, rate] : c.slope)
      putNumber(slopes.key(r.alternatives[static_cast<std::size_t>(a)]), rate);
    slopes.close();
    putNumber(item.key("from"), c.from);
    putNumber(item.key("to"), c.to);
    leaf(item.key("below"), c.below);
    leaf(item.key("above"), c.above);
    std::ostream& crossings = item.key("crossovers");
    // An empty list still gives [], so the key is there for a criterion without crossovers.
    crossings << '[';
    for (std::size_t x = 0; x < c.crossovers.size(); ++x) {
      if (x > 0) crossings << ',';
      ObjectOut crossing(crossings);
      putNumber(crossing.key("w"), c.crossovers[x].w);
      leaf(crossing.key("passes"), c.crossovers[x].passes);
      leaf(crossing.key("passed"), c.crossovers[x].passed);
      crossing.close();
    }
    crossings << ']';
  });
  // Four answers side by side: first or any, each by absolute and by relative change. Each can be
  // null on its own.
  ObjectOut critical(object.key("most_critical"));
  putCritical(critical.key("first_absolute"), r, s, s.firstAbsolute);
  putCritical(critical.key("first_relative"), r, s, s.firstRelative);
  putCritical(critical.key("any_absolute"), r, s, s.anyAbsolute);
  putCritical(critical.key("any_relative"), r, s, s.anyRelative);
  critical.close();
  if (s.allRanks) {
    std::ostream& ranks = object.key("ranks");
    putObjects(ranks, s.ranks, [&](ObjectOut& item, const RankThreshold& t) {
      item.key("rank") << t.rank;
      leaf(item.key("ahead"), t.ahead);
      leaf(item.key("behind"), t.behind);
      std::ostream& at = item.key("crossover");
      // No criterion's weight ties this pair, so null takes the place of the object and the pair
      // stays in the list.
      if (t.criterion < 0) {
        at << "null";
      } else {
        const CriterionSensitivity& c = s.criteria[static_cast<std::size_t>(t.criterion)];
        const HierarchyMatrix& parent = r.matrices[static_cast<std::size_t>(c.parent)];
        ObjectOut crossing(at);
        putString(crossing.key("criterion"),
                  parent.alternatives[static_cast<std::size_t>(c.position)]);
        putString(crossing.key("parent"), parent.name);
        putNumber(crossing.key("weight"), c.weight);
        putNumber(crossing.key("w"), t.w);
        // The distance without its sign: from a weight of 0.3, both w = 0.45 and w = 0.15 give
        // 0.15. The direction shows from comparing w with weight.
        putNumber(crossing.key("change"), std::fabs(t.w - c.weight));
        crossing.close();
      }
    });
  }
  object.close();
}

// One array with an object per member, in the order given. The member's name goes in first and the
// advice keys follow in the same object, not in a nested one.
void writeMemberAdviceJson(std::ostream& out,
                           const std::vector<std::pair<std::string, MatrixAdvice>>& members) {
  putObjects(out, members, [&](ObjectOut& item, const auto& entry) {
    const auto& [member, advice] = entry;
    putString(item.key("member"), member);
    putAdviceMembers(item, advice);
  });
}

void writeHierarchyAdviceJson(std::ostream& out, const HierarchyResult& result) {
  putObjects(out, result.matrices, [&](ObjectOut& item, const HierarchyMatrix& matrix) {
    putString(item.key("criterion"), matrix.name);
    putString(item.key("file"), matrix.file);
    // A matrix without advice still gets its entry with criterion and file, so the array has as
    // many items as result.matrices.
    if (matrix.advice) putAdviceMembers(item, *matrix.advice);
  });
}

}  // namespace pairwise
