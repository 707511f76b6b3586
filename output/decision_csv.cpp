// The CSV views of the decision support: with --sensitivity the table lists
// where orders change instead of the weights.
#include "methods/decision.h"
#include "output/output.h"

namespace pairwise {

// Writes one row per crossover, under a header that appears even when there are none. Two index
// spaces meet here: c.position counts within the parent matrix's alternatives, where the criterion
// is itself an entry, while passes and passed count within the hierarchy's own alternatives.
// Swapping the lists would name the wrong item or read past the end.
void writeCrossoversCsv(std::ostream& out, const HierarchyResult& result,
                        const HierarchySensitivity& sensitivity) {
  out << "criterion,parent,w,passes,passed\r\n";
  for (const CriterionSensitivity& c : sensitivity.criteria) {
    const HierarchyMatrix& parent = result.matrices[static_cast<std::size_t>(c.parent)];
    for (const Crossover& x : c.crossovers)
      out << csvField(parent.alternatives[static_cast<std::size_t>(c.position)]) << ','
          << csvField(parent.name) << ',' << csvNumber(x.w) << ','
          << csvField(result.alternatives[static_cast<std::size_t>(x.passes)]) << ','
          << csvField(result.alternatives[static_cast<std::size_t>(x.passed)]) << "\r\n";
  }
}

void writeThresholdsCsv(std::ostream& out, const MatrixSensitivity& sensitivity) {
  out << "row,column,given,factor,value,first,takes_over\r\n";
  const auto name = [&](int i) {
    return csvField(sensitivity.alternatives[static_cast<std::size_t>(i)]);
  };
  for (const JudgementThreshold& j : sensitivity.judgements) {
    // Both directions become one multiplying factor. With given 6, up 1.5 and down 2, the ways are
    // factor 1.5 with value 9 and factor 0.5 with value 3.
    const struct {
      double factor, value;
      int rival;
    } ways[] = {{j.up, j.given * j.up, j.upFirst}, {1 / j.down, j.given / j.down, j.downFirst}};
    for (const auto& way : ways) {
      // A negative rival means no row for that way, so a judgement yields none, one or two rows.
      // The test must precede name(), whose cast would turn -1 into a huge index.
      if (way.rival < 0) continue;
      out << name(j.row) << ',' << name(j.column) << ',' << csvNumber(j.given) << ','
          << csvNumber(way.factor) << ',' << csvNumber(way.value) << ',' << name(j.first) << ','
          << name(way.rival) << "\r\n";
    }
  }
}

}  // namespace pairwise
