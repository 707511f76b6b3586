// The refusals that name a member, and the quoted form of a path.
#include "util/member_refusal.h"

#include <sstream>

namespace pairwise {

std::string quotedPath(const std::filesystem::path& path) {
  std::ostringstream text;
  text << path;
  return text.str();
}

std::string namingMember(const std::string& label, const std::string& text) {
  return "  member: " + label + "\n" + text;
}

void refuseInMember(const std::string& label, const std::string& text) {
  refuse(kStatusRefused, namingMember(label, text));
}

void refuseInFile(const std::filesystem::path& file, const std::string& text) {
  refuseInMember(quotedPath(file), text);
}

}  // namespace pairwise
