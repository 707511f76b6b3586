// The synthesis of a read and solved hierarchy (hierarchy/synthesis.cpp): the
// steps of solveHierarchy after the walk, apart for their own tests.
#pragma once

#include <vector>

#include "hierarchy/hierarchy.h"
#include "methods/methods.h"

namespace pairwise {

// Refuses a measured criterion that lists a criterion of the model among
// its alternatives, naming its file and line.
void refuseMeasuredCriteria(const HierarchyResult& result);
// A measured criterion's local weights (ratings: from the method on its
// levels' matrix, whose verdict it takes).
void solveMeasured(HierarchyMatrix& matrix, const MethodDescriptor& method);
// Every matrix's synthesis weights, every criterion's global priority (in
// order: every criterion after each matrix that lists it) and the leaves'
// score total.
void synthesise(HierarchyResult& result, const std::vector<int>& order);
// The tree of lines, the leaves' scores and priorities, and the ranking.
void buildTree(HierarchyResult& result);
// The leaves that fewer of the leaf-comparing criteria list than list the
// most listed leaf (HierarchyResult::comparedUnderOnly), and the number of
// leaf-comparing criteria. After the walk every matrix compares either
// criteria or leaves.
void findPartialLeaves(HierarchyResult& result);

}  // namespace pairwise
