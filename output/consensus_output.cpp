// The JSON and CSV views of a panel's consensus (panel/consensus.h).
#include "format/json_writer.h"
#include "output/output.h"
#include "panel/consensus.h"

namespace pairwise {

// Writes a panel's consensus, diversity and gci values, followed by one gci per member, as a JSON
// object or as three-column CSV rows. The numbers come from PanelConsensus and the member names
// from PanelResult. The two are matched by position, so memberGci needs an entry for each of
// result.members, in the same order.
void writeConsensusJson(std::ostream& out, const PanelResult& result, const PanelConsensus& c) {
  json::ObjectOut doc(out);
  json::putNumber(doc.key("s_star"), c.sStar);
  json::putString(doc.key("s_star_words"), c.words);
  doc.key("members") << c.members;
  json::putNumber(doc.key("alpha_diversity"), c.alphaDiversity);
  json::putNumber(doc.key("beta_diversity"), c.betaDiversity);
  json::putNumber(doc.key("gamma_diversity"), c.gammaDiversity);
  json::putNumber(doc.key("group_gci"), c.groupGci);
  json::putNumber(doc.key("gci_max"), c.gciLimit);
  doc.key("member_gci") << '[';
  for (std::size_t m = 0; m < result.members.size(); ++m) {
    if (m > 0) out << ',';
    json::ObjectOut item(out);
    json::putString(item.key("member"), result.members[m].name);
    json::putNumber(item.key("gci"), c.memberGci[m]);
    item.close();
  }
  out << ']';
  doc.close();
}

// Panel-wide measures leave the member field empty, as in "s_star,,0.8", so that each row has
// three fields; only the gci rows fill it. The wording and the member count are in the JSON alone.
void writeConsensusCsv(std::ostream& out, const PanelResult& result, const PanelConsensus& c) {
  out << "measure,member,value\r\n";
  out << "s_star,," << csvNumber(c.sStar) << "\r\n";
  out << "alpha_diversity,," << csvNumber(c.alphaDiversity) << "\r\n";
  out << "beta_diversity,," << csvNumber(c.betaDiversity) << "\r\n";
  out << "gamma_diversity,," << csvNumber(c.gammaDiversity) << "\r\n";
  out << "gci_max,," << csvNumber(c.gciLimit) << "\r\n";
  out << "group_gci,," << csvNumber(c.groupGci) << "\r\n";
  for (std::size_t m = 0; m < result.members.size(); ++m)
    out << "gci," << csvField(result.members[m].name) << "," << csvNumber(c.memberGci[m]) << "\r\n";
}

}  // namespace pairwise
