// tabData::showSource: the framed display of a loaded table.
#include "table/table.h"

void tabData::showSource(int width) {
  const int w = width;
  const int m = ncols;
  const std::string rule =
      " " + std::string(static_cast<std::size_t>((m + 1) * (w + 3) + 1), '-') + "\n";
  std::cout << std::endl;
  std::cout << " Table: " << tabname << std::endl;
  std::cout << rule;
  std::cout << " | " << std::setw(w) << tabname;
  for (int j = 0; j < m; ++j) std::cout << " | " << std::setw(w) << variables.at(j);
  std::cout << " | " << std::endl;
  std::cout << rule;
  for (int i = 0; i < nrows; ++i) {
    std::cout << " | " << std::setw(w) << subjects.at(i);
    for (int j = 0; j < m; ++j) std::cout << " | " << std::setw(w) << std::to_string(data[i][j]);
    std::cout << " | " << std::endl;
  }
  std::cout << rule << std::endl;
}
