// A refusal that names the member (a group's or a panel's member file, a
// hierarchy's matrix, a respondent) it was found in, on a line of its own
// before its own text, and the quoted form in which every message writes a
// path.
#pragma once

#include <filesystem>
#include <string>

#include "util/util.h"

namespace pairwise {

// A path as std::filesystem::path writes it on a stream: in double quotes,
// a quote or a backslash in it escaped by a backslash.
std::string quotedPath(const std::filesystem::path& path);

// text, a refusal's text, with "  member: " and label on a line before it.
std::string namingMember(const std::string& label, const std::string& text);

// Refuses (status 1) for text found in the member so labelled, or in the
// file (labelled by its quoted path).
[[noreturn]] void refuseInMember(const std::string& label, const std::string& text);
[[noreturn]] void refuseInFile(const std::filesystem::path& file, const std::string& text);

// Runs step, a part of reading, checking or solving one member; a refusal on
// the way is passed on, its status and stream kept, with the member named.
template <typename Step>
void inMember(const std::string& label, Step step) {
  try {
    step();
  } catch (const Refusal& r) {
    throw Refusal(r.kind(), r.status(), namingMember(label, r.what()), r.toStandardError());
  }
}

// The same for a member file, labelled by its quoted path.
template <typename Step>
void inFile(const std::filesystem::path& file, Step step) {
  inMember(quotedPath(file), step);
}

}  // namespace pairwise
