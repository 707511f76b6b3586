// The framed banner that opens every method's report.
#include <ostream>

#include "methods/methods.h"

namespace pairwise {

void printMethodBanner(std::ostream& out, const std::string& title, const std::string& label,
                       const std::string& name) {
  out << "\n  ------------------------- "
      << "\n       " << title << "\n      " << label << ":  " << name
      << "\n  -------------------------\n"
      << std::endl;
}

}  // namespace pairwise
