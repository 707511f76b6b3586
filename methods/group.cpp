#include "methods/methods.h"
#include "util/pending.h"
void Rmatrix::solveGroupGMM(std::string, bool) { PENDING; }
void Rmatrix::solveGroupPM(std::string, bool) { PENDING; }
void Rmatrix::showDir(const std::filesystem::path&) { PENDING; }
