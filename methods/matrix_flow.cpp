#include "methods/methods.h"
#include "util/pending.h"
std::unique_ptr<Flow> Rmatrix::setFlow() const { PENDING; }
