// The group methods: every ".csv" file of a directory is one decision maker's
// comparison matrix; gGMM combines the members' geometric-mean weights into a
// consensus, gPM joins the members' flows into one group flow and solves it.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "methods/methods.h"

namespace pairwise {

namespace fs = std::filesystem;

namespace {

// A path in the quoted form the "Files ..." line writes.
std::string quoted(const fs::path& p) {
  std::ostringstream text;
  text << p;
  return text.str();
}

[[noreturn]] void refuseUnreadable(const fs::path& dir) {
  pairwise::refuseUnreadable("\n - dir: '" + quoted(dir) + "' can't be read!\n ... exiting!\n\n");
}

// Refuses a path that is not an existing directory. A status that cannot be
// determined for another reason than absence counts as unreadable.
void validateDirectory(const fs::path& dir) {
  std::error_code ec;
  const fs::file_status st = fs::status(dir, ec);
  if (fs::is_directory(st)) return;
  if (ec && st.type() == fs::file_type::none) refuseUnreadable(dir);
  pairwise::refuseUnreadable("\n - dir: '" + quoted(dir) + "' does not exists!\n ... exiting!\n\n");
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

// The member files of dir: entries whose extension is ".csv" in any letter
// case (the entry type is not consulted), in ascending path order.
std::vector<fs::path> memberFiles(const fs::path& dir) {
  validateDirectory(dir);
  std::vector<fs::path> files;
  forEachEntry(dir, [&](const fs::directory_entry& entry) {
    if (hasCsvExtension(entry.path())) files.push_back(entry.path());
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
    throw Refusal(r.kind(), r.status(), "  member: " + quoted(file) + "\n" + r.what(),
                  r.toStandardError());
  }
}

// Loads one member the way every group method reads it: reciprocal
// completion without logarithms. The observer hears of the member once it
// is read, before it is completed.
void loadMember(Rmatrix& member, const GroupMembers& members, std::size_t k, GroupObserver& watch) {
  const fs::path file(members.names[k]);
  forMember(file, [&] { members.read(k, member); });
  watch.memberRead(member);
  forMember(file, [&] { member.setMatrix(false); });
}

// The member files of dir, each read by the loader.
GroupMembers filesOf(const std::string& dir, char sep) {
  GroupMembers members;
  for (const fs::path& file : memberFiles(dir)) members.names.push_back(file.string());
  members.read = [sep](std::size_t, Rmatrix& member) {
    member.tabData::sep = sep;
    member.fetchData();
  };
  return members;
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

// The vertices of a prepared flow that lie in no component, in index order.
std::vector<std::string> uncomparedVertices(const Flow& flow) {
  std::vector<std::string> names;
  const std::vector<int>& position = flow.localIndex();
  for (const auto& [index, name] : flow.vertexName)
    if (index < 0 || static_cast<std::size_t>(index) >= position.size() ||
        position[static_cast<std::size_t>(index)] < 0)
      names.push_back(name);
  return names;
}

std::vector<std::string> groupMemberFiles(const std::string& dir) {
  std::vector<std::string> names;
  for (const fs::path& file : memberFiles(dir)) names.push_back(file.string());
  return names;
}

GroupGmmResult solveGroupGmm(const std::string& dir, char sep, GroupObserver* observer,
                             const Progress& progress) {
  return solveGroupGmm(filesOf(dir, sep), observer, progress);
}

GroupGmmResult solveGroupGmm(const GroupMembers& members, GroupObserver* observer,
                             const Progress& progress) {
  GroupObserver silent;
  GroupObserver& watch = observer != nullptr ? *observer : silent;
  const std::vector<fs::path> files(members.names.begin(), members.names.end());
  GroupGmmResult result;
  result.members = members.names;
  watch.membersFound(result.members);

  // The first member is read once more, ahead of the loop, for its order and
  // names.
  std::vector<std::string> firstNames;
  {
    Rmatrix first(files.front().string(), ';');
    loadMember(first, members, 0, watch);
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
    progress.report("member files read", static_cast<std::uint64_t>(r), files.size());
    Rmatrix member(file.string(), ';');
    loadMember(member, members, static_cast<std::size_t>(r), watch);
    watch.memberCompleted(member);
    requireSameAlternatives(files.front(), firstNames, file, member.subjects);
    watch.memberReady(member);
    GmmResult solved;
    forMember(file, [&] { solved = solveGmm(member); });
    watch.memberSolved(solved);
    names = member.subjects;
    for (std::size_t i = 0; i < n; ++i) {
      int e = 0;
      mantissa[i] = std::frexp(mantissa[i] * solved.weights[i], &e);
      exponent[i] += e;
    }
    result.memberResults.push_back(std::move(solved));
    ++r;
  }
  progress.finished();

  // The r-th root of mantissa * 2^exponent: the geometric mean over members.
  const double root = 1.0 / static_cast<double>(r);
  result.alternatives = names;
  for (std::size_t i = 0; i < names.size(); ++i)
    result.weights.push_back(std::pow(mantissa[i], root) *
                             std::exp2(static_cast<double>(exponent[i]) * root));
  return result;
}

void printGroupGmm(std::ostream& out, const GroupGmmResult& result) {
  std::map<std::string, double> consensus;
  for (std::size_t i = 0; i < result.alternatives.size(); ++i)
    consensus[result.alternatives[i]] = result.weights[i];
  showMap(out, consensus, "\n  Group consensus", 5, 8);
}

GroupPmResult solveGroupPm(const std::string& dir, char sep, GroupObserver* observer,
                           const Progress& progress) {
  return solveGroupPm(filesOf(dir, sep), observer, progress);
}

GroupPmResult solveGroupPm(const GroupMembers& members, GroupObserver* observer,
                           const Progress& progress) {
  GroupObserver silent;
  GroupObserver& watch = observer != nullptr ? *observer : silent;
  const std::vector<fs::path> files(members.names.begin(), members.names.end());
  GroupPmResult result;
  result.members = members.names;

  auto group = std::make_shared<Flow>("Group: ");
  std::string groupName = "Group: ";
  for (std::size_t read = 0; read < files.size(); ++read) {
    const fs::path& file = files[read];
    progress.report("member files read", read, files.size());
    Rmatrix member(file.string(), ';');
    loadMember(member, members, read, watch);
    watch.memberReady(member);
    std::shared_ptr<Flow> memberFlow;
    forMember(file, [&] {
      memberFlow = member.setFlow();
      group->joinEdges(memberFlow);
    });
    groupName += "+" + memberFlow->getName();
  }
  progress.finished();

  // The joined edges as they stand before the flow is prepared, under the
  // name the joining gave them.
  result.joinedName = group->getName();
  group->makeFlow();
  group->flowname = groupName;
  group->setName(groupName);
  // Every component of the group flow is solved and weighed in the natural
  // base, as the potential method weighs a matrix's components; the
  // alternatives no member compares are in none of them.
  result.group = solvePmOnFlow(group, uncomparedVertices(*group), progress);
  return result;
}

void printGroupPm(std::ostream& out, const GroupPmResult& result) {
  Flow& group = *result.group.flow;
  showEdgelistAs(out, group, result.joinedName, false, 10);
  group.printPotential(out, "", true, false, 22, 12);
  // The group's potentials as weights, per component as PM weighs them.
  group.printWeight(out, "", true, false, 22, 12);
  printNotCompared(out, result.group.notCompared);
}

void Rmatrix::solveGroupGMM(std::ostream& out, std::string dir, bool quiet) {
  TextGroupObserver text(out, quiet);
  const GroupGmmResult result = solveGroupGmm(dir, sep, &text, Progress());
  subjects = result.alternatives;
  matrixWeight = weightMap(result.weights);
  printGroupGmm(out, result);
}

void Rmatrix::solveGroupPM(std::ostream& out, std::string dir, bool quiet) {
  TextGroupObserver text(out, quiet);
  const GroupPmResult result = solveGroupPm(dir, sep, &text, Progress());
  printGroupPm(out, result);
}

void TextGroupObserver::membersFound(const std::vector<std::string>& files) {
  out_ << "Files ... "
       << "[" << sjoin(std::vector<fs::path>(files.begin(), files.end()), ',') << "]\n";
}

void TextGroupObserver::memberRead(const Rmatrix& member) { member.printLoadWarnings(out_); }

void TextGroupObserver::memberCompleted(const Rmatrix& member) { member.testRMatrix(out_); }

void TextGroupObserver::memberSolved(const GmmResult& result) { printGmm(out_, result, quiet_); }

void Rmatrix::showDir(std::ostream& out, const std::filesystem::path& dir) {
  validateDirectory(dir);
  forEachEntry(dir, [&](const fs::directory_entry& entry) {
    std::error_code ec;
    const fs::file_status st = entry.status(ec);
    if (ec && st.type() == fs::file_type::none) refuseUnreadable(dir);
    if (fs::is_directory(st))
      out << "[+]";
    else if (fs::is_regular_file(st))
      out << " ";
    else
      out << "[?]";
    out << entry.path().filename() << std::endl;
  });
}

}  // namespace pairwise
