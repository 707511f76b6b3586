// The framed banner that opens every method's report.
#include <iostream>

#include "methods/methods.h"

namespace pairwise {

void printMethodBanner(const std::string& title, const std::string& label,
                       const std::string& name) {
  std::cout << "\n  ------------------------- "
            << "\n       " << title << "\n      " << label << ":  " << name
            << "\n  -------------------------\n"
            << std::endl;
}

}  // namespace pairwise
