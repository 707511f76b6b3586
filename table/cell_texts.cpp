// CellTexts: the texts of a table's cells in one buffer.
#include "table/table.h"

#include <stdexcept>

namespace pairwise {

namespace {

std::size_t cellIndex(int row, int col, int rows, int cols) {
  if (row < 0 || row >= rows || col < 0 || col >= cols)
    throw std::out_of_range("CellTexts: no cell (" + std::to_string(row) + ", " +
                            std::to_string(col) + ")");
  return static_cast<std::size_t>(row) * static_cast<std::size_t>(cols) +
         static_cast<std::size_t>(col);
}

}  // namespace

void CellTexts::assign(int rows, int cols) {
  rows_ = rows;
  cols_ = cols;
  bytes_.clear();
  const std::size_t cells = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
  begin_.assign(cells, 0);
  length_.assign(cells, 0);
}

void CellTexts::addRow() {
  ++rows_;
  begin_.resize(begin_.size() + static_cast<std::size_t>(cols_), 0);
  length_.resize(length_.size() + static_cast<std::size_t>(cols_), 0);
}

void CellTexts::set(int row, int col, std::string_view text) {
  const std::size_t k = cellIndex(row, col, rows_, cols_);
  begin_[k] = bytes_.size();
  // A cell lies within one line, and no line is longer than kLineLimit.
  length_[k] = static_cast<std::uint32_t>(text.size());
  bytes_.append(text);
}

std::string_view CellTexts::operator()(int row, int col) const {
  const std::size_t k = cellIndex(row, col, rows_, cols_);
  return std::string_view(bytes_).substr(begin_[k], length_[k]);
}

}  // namespace pairwise
