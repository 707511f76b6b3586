// The views of a comparison list's order effect (--pairs --order-effect):
// the text block after the report, the JSON member and the CSV table.
#include <ostream>
#include <sstream>
#include <string>

#include "driver/driver.h"
#include "format/format.h"
#include "format/json_writer.h"
#include "lists/bootstrap.h"
#include "output/output.h"

namespace pairwise {

namespace {

// The result's component of the given number (every fitted one has one).
const PmComponent* componentOf(const PmResult& result, int number) {
  // A linear search by number, not by position, because component numbers need not equal indices.
  // The pointer refers into result and is valid only while result.components is left unchanged.
  for (const PmComponent& c : result.components)
    if (c.number == number) return &c;
  return nullptr;
}

// Words for the text report; the JSON view writes the same flag as a boolean.
const char* endingOf(const OrderEffectFit& fit) {
  return fit.solver.converged ? "converged" : "not converged";
}

}  // namespace

void printListOrderEffect(std::ostream& out, const PmResult& result, const OrderEffectFit& fit) {
  out << "  Order effect: the first-named alternative's advantage, least squares\n";
  out << "  ------------\n";
  out << "  eta = " << tableNumber(fit.eta) << ", std.err. " << tableNumber(fit.etaStandardError)
      << ", " << fit.freedom << " degrees of freedom\n";
  out << "  solver: " << fit.solver.method << ", " << endingOf(fit)
      << " (largest relative residual " << fit.solver.residual << ")\n";
  // k runs over the fitted components and indexes fit.components, fit.potentials and
  // fit.standardErrors in step. With fit.components {1, 3}, k = 1 looks up the component numbered
  // 3 in result for its names and takes its numbers from potentials[1].
  for (std::size_t k = 0; k < fit.components.size(); ++k) {
    const PmComponent* c = componentOf(result, fit.components[k]);
    if (c == nullptr) continue;
    out << "Comp_" << c->number << ":\n";
    // The first row is the heading; its first cell is blank because the names column has no title.
    std::vector<std::vector<std::string>> rows{{"", "potential", "std.err."}};
    // Stops at the shorter of the names and the potentials. The standard errors are read with the
    // same i, so they must be at least as long as the potentials.
    for (std::size_t i = 0; i < c->alternatives.size() && i < fit.potentials[k].size(); ++i)
      rows.push_back({c->alternatives[i], tableNumber(fit.potentials[k][i]),
                      tableNumber(fit.standardErrors[k][i])});
    printColumns(out, rows);
  }
  out << "\n";
}

void writeListOrderEffectJson(std::ostream& out, const PmResult& result,
                              const OrderEffectFit& fit) {
  json::ObjectOut o(out);
  json::putNumber(o.key("eta"), fit.eta);
  json::putNumber(o.key("standard_error"), fit.etaStandardError);
  o.key("degrees_of_freedom") << fit.freedom;
  {
    // The nested object is closed before the next key goes to o, as both write to the same stream
    // in sequence.
    json::ObjectOut solver(o.key("solver"));
    json::putString(solver.key("method"), fit.solver.method);
    solver.key("iterations") << fit.solver.iterations;
    json::putNumber(solver.key("residual"), fit.solver.residual);
    solver.key("converged") << (fit.solver.converged ? "true" : "false");
    solver.close();
  }
  // The array's brackets and commas are written by hand here, unlike the objects, whose
  // punctuation is left to ObjectOut.
  o.key("components") << '[';
  for (std::size_t k = 0; k < fit.components.size(); ++k) {
    const PmComponent* c = componentOf(result, fit.components[k]);
    if (c == nullptr) continue;
    if (k > 0) out << ',';
    json::ObjectOut part(out);
    part.key("component") << c->number;
    // Potentials and errors are two objects keyed by alternative name. The first must be closed
    // before the second key is opened, and both before part is closed, or the nesting would break.
    json::ObjectOut potentials(part.key("potentials"));
    // Entry i of fit.potentials[k] belongs to c->alternatives[i]: both follow the component's
    // order and must be equally long.
    for (std::size_t i = 0; i < c->alternatives.size(); ++i)
      json::putNumber(potentials.key(c->alternatives[i]), fit.potentials[k][i]);
    potentials.close();
    json::ObjectOut errors(part.key("standard_errors"));
    for (std::size_t i = 0; i < c->alternatives.size(); ++i)
      json::putNumber(errors.key(c->alternatives[i]), fit.standardErrors[k][i]);
    errors.close();
    part.close();
  }
  out << ']';
  o.close();
}

void writeListOrderEffectCsv(std::ostream& out, const PmResult& result, const OrderEffectFit& fit) {
  out << "term,component,estimate,standard_error\r\n";
  // The order effect belongs to no single component, so its component field stays empty: an eta of
  // 0.2 with error 0.05 gives a row like "order effect,,0.2,0.05". Rows end in CRLF, the line end
  // usual for CSV.
  out << "order effect,," << csvNumber(fit.eta) << ',' << csvNumber(fit.etaStandardError) << "\r\n";
  for (std::size_t k = 0; k < fit.components.size(); ++k) {
    const PmComponent* c = componentOf(result, fit.components[k]);
    if (c == nullptr) continue;
    for (std::size_t i = 0; i < c->alternatives.size(); ++i)
      out << csvField(c->alternatives[i]) << ',' << c->number << ','
          << csvNumber(fit.potentials[k][i]) << ',' << csvNumber(fit.standardErrors[k][i])
          << "\r\n";
  }
}

}  // namespace pairwise
