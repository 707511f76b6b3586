#include "fixedpoint/fixedpoint.h"
#include "util/pending.h"
void Table::showData(std::string, bool, int) { PENDING; }
