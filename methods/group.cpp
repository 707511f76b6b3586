// The group methods: every ".csv" file of a directory is one decision maker's
// comparison matrix; gGMM combines the members' geometric-mean weights into a
// consensus, gPM joins the members' flows into one group flow and solves it.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "methods/methods.h"

namespace pairwise {

namespace fs = std::filesystem;

namespace {

// Member files are read with this separator whatever --sep says.
constexpr char kMemberSeparator = ';';

// A path in the quoted form the "Files ..." line writes.
std::string quoted(const fs::path& p) {
  std::ostringstream text;
  text << p;
  return text.str();
}

[[noreturn]] void refuseUnreadable(const fs::path& dir) {
  refuse(kStatusRefused, "\n - dir: '" + quoted(dir) + "' can't be read!\n ... exiting!\n\n");
}

// Refuses a path that is not an existing directory. A status that cannot be
// determined for another reason than absence counts as unreadable.
void validateDirectory(const fs::path& dir) {
  std::error_code ec;
  const fs::file_status st = fs::status(dir, ec);
  if (fs::is_directory(st)) return;
  if (ec && st.type() == fs::file_type::none) refuseUnreadable(dir);
  refuse(kStatusRefused, "\n - dir: '" + quoted(dir) + "' does not exists!\n ... exiting!\n\n");
}

// Calls visit(entry) for every entry of dir in listing order; a listing
// error refuses the directory instead of throwing.
template <typename Visit>
void forEachEntry(const fs::path& dir, Visit visit) {
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  const fs::directory_iterator end;
  while (true) {
    if (ec) refuseUnreadable(dir);
    if (it == end) return;
    visit(*it);
    it.increment(ec);
  }
}

// The member files of dir: entries whose extension is exactly ".csv" (the
// entry type is not consulted), in ascending path order.
std::vector<fs::path> memberFiles(const fs::path& dir) {
  validateDirectory(dir);
  std::vector<fs::path> files;
  forEachEntry(dir, [&](const fs::directory_entry& entry) {
    if (entry.path().extension() == ".csv") files.push_back(entry.path());
  });
  if (files.empty()) refuse(kStatusRefused, "\nSomething went wrong. There are no files.\n\n");
  std::sort(files.begin(), files.end(), sort_vector);
  return files;
}

// Runs step, a part of reading or solving the member file; a refusal on the
// way names the member on a line of its own before its own text.
template <typename Step>
void forMember(const fs::path& file, Step step) {
  try {
    step();
  } catch (const Refusal& r) {
    throw Refusal(r.status(), "  member: " + quoted(file) + "\n" + r.what(), r.toStandardError());
  }
}

// Loads one member the way every group method reads it: reciprocal
// completion without logarithms.
void loadMember(Rmatrix& member, const fs::path& file) {
  forMember(file, [&] {
    member.fetchData();
    member.setMatrix(false);
  });
}

// Refuses a member that does not compare the same alternatives, in the same
// order, as the first member.
void requireSameAlternatives(const fs::path& firstFile, const std::vector<std::string>& firstNames,
                             const fs::path& file, const std::vector<std::string>& names) {
  if (names == firstNames) return;
  refuse(kStatusRefused,
         "\n  Input error! Group members should compare the same alternatives:\n  " +
             quoted(firstFile) + ": " + sjoin(firstNames, ',') + "\n  " + quoted(file) + ": " +
             sjoin(names, ',') + "\n\n");
}

}  // namespace

void Rmatrix::solveGroupGMM(std::string dir, bool quiet) {
  const std::vector<fs::path> files = memberFiles(dir);
  std::cout << "Files ... "
            << "[" << sjoin(files, ',') << "]\n";

  // The first member is read once more, ahead of the loop, for its order and
  // names; what its loading prints therefore appears twice.
  std::vector<std::string> firstNames;
  {
    Rmatrix first(files.front().string(), kMemberSeparator);
    loadMember(first, files.front());
    firstNames = first.subjects;
  }
  // The running product of the members' weights is kept as a mantissa and a
  // binary exponent (frexp): scaling by a power of two is exact, so this is
  // the plain product, without its underflow to 0 once a panel has a few
  // hundred members.
  const std::size_t n = firstNames.size();
  std::vector<double> mantissa(n, 1.0);
  std::vector<long long> exponent(n, 0);

  std::vector<std::string> names;
  int r = 0;
  for (const fs::path& file : files) {
    Progress::report("member files read", static_cast<std::uint64_t>(r), files.size());
    Rmatrix member(file.string(), kMemberSeparator);
    loadMember(member, file);
    member.testRMatrix();
    requireSameAlternatives(files.front(), firstNames, file, member.subjects);
    forMember(file, [&] { member.solveGMM(false, quiet); });
    names = member.subjects;
    for (std::size_t i = 0; i < n; ++i) {
      int e = 0;
      mantissa[i] = std::frexp(mantissa[i] * member.matrixWeightVector[i], &e);
      exponent[i] += e;
    }
    ++r;
  }
  Progress::clear();

  // The r-th root of mantissa * 2^exponent: the geometric mean over members.
  const double root = 1.0 / static_cast<double>(r);
  std::map<std::string, double> consensus;
  for (std::size_t i = 0; i < names.size(); ++i)
    consensus[names[i]] =
        std::pow(mantissa[i], root) * std::exp2(static_cast<double>(exponent[i]) * root);
  // Kept in row order for the other views.
  subjects = names;
  groupMembers.clear();
  for (const fs::path& file : files) groupMembers.push_back(file.string());
  matrixWeight.clear();
  for (std::size_t i = 0; i < names.size(); ++i)
    matrixWeight[static_cast<int>(i)] = consensus[names[i]];
  showMap(consensus, "\n  Group consensus", 5, 8);
}

void Rmatrix::solveGroupPM(std::string dir, bool /*quiet*/) {
  const std::vector<fs::path> files = memberFiles(dir);

  auto group = std::make_shared<Flow>("Group: ");
  std::string groupName = "Group: ";
  for (std::size_t read = 0; read < files.size(); ++read) {
    const fs::path& file = files[read];
    Progress::report("member files read", read, files.size());
    Rmatrix member(file.string(), kMemberSeparator);
    loadMember(member, file);
    std::shared_ptr<Flow> memberFlow;
    forMember(file, [&] {
      memberFlow = member.setFlow();
      group->joinEdges(memberFlow);
    });
    groupName += "+" + memberFlow->getName();
  }
  Progress::clear();

  group->showEdgelist(false, 10);
  group->makeFlow();
  group->flowname = groupName;
  group->setName(groupName);
  group->solve_laplace(1);
  // Kept for the other views, the names in the members' row order.
  groupMembers.clear();
  for (const fs::path& file : files) groupMembers.push_back(file.string());
  solvedFlow = group;
  group->printPotential("", true, false, 22, 12);
}

void Rmatrix::showDir(const std::filesystem::path& dir) {
  validateDirectory(dir);
  forEachEntry(dir, [&](const fs::directory_entry& entry) {
    std::error_code ec;
    const fs::file_status st = entry.status(ec);
    if (ec && st.type() == fs::file_type::none) refuseUnreadable(dir);
    if (fs::is_directory(st))
      std::cout << "[+]";
    else if (fs::is_regular_file(st))
      std::cout << " ";
    else
      std::cout << "[?]";
    std::cout << entry.path().filename() << std::endl;
  });
}

}  // namespace pairwise
