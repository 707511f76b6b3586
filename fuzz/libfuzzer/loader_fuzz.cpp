// The table loader on arbitrary bytes with any separator, then the framed
// display of what it read.
#include "fuzz/libfuzzer/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzzing::TableInput in = fuzzing::tableInput(data, size);
  if (!in.ok) return -1;
  return fuzzing::accepting([&] {
    tabData table(in.path, in.sep);
    table.fetchData();
    table.showSource(fuzzing::reports(), 10);
    if (static_cast<int>(table.data.size()) != table.nrows)
      fuzzing::finding("row count differs from the rows read");
    for (const auto& row : table.data)
      if (static_cast<int>(row.size()) != table.ncols)
        fuzzing::finding("a row's length differs from the column count");
  });
}
