// The next questions in the CSV table: the pairs whose one more comparison
// is expected to narrow the gap between the first two most, or the order in
// which to ask a questionnaire with nothing answered.
#include <string>

#include "fragility/fragility.h"
#include "output/output.h"

namespace pairwise {

void writeNextQuestionsCsv(std::ostream& out, const NextQuestions& next) {
  if (next.questionnaire) {
    out << "step,first,second,resistance\r\n";
    for (std::size_t k = 0; k < next.pairs.size(); ++k)
      out << k + 1 << ',' << csvField(next.pairs[k].first) << ',' << csvField(next.pairs[k].second)
          << ',' << csvNumber(next.pairs[k].reduction) << "\r\n";
    return;
  }
  out << "rank,first,second,compared,reduction,share" << (next.hierarchy ? ",criterion" : "")
      << "\r\n";
  for (std::size_t k = 0; k < next.pairs.size(); ++k) {
    const NextPair& p = next.pairs[k];
    out << k + 1 << ',' << csvField(p.first) << ',' << csvField(p.second) << ',' << p.compared
        << ',' << csvNumber(p.reduction) << ',' << csvNumber(p.share);
    if (next.hierarchy) out << ',' << csvField(p.matrix);
    out << "\r\n";
  }
}

}  // namespace pairwise
