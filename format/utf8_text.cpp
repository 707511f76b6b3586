// Names as a page or a graph that declares UTF-8 can hold them: a byte
// sequence that is not UTF-8 becomes U+FFFD, exactly where the JSON document
// puts one, so every view shows a name the same way.
#include <cstddef>
#include <string>

#include "format/html_page.h"
#include "format/json_writer.h"

namespace pairwise {
namespace html {

namespace {

// Whether text is UTF-8 as RFC 3629 defines it: no overlong form, no
// surrogate, nothing beyond U+10FFFF.
bool isUtf8(const std::string& text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned char c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t more = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
      more = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      more = 2;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      more = 3;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (n - i <= more) return false;
    if (s[i + 1] < low || s[i + 1] > high) return false;
    for (std::size_t k = 2; k <= more; ++k)
      if ((s[i + k] & 0xC0) != 0x80) return false;
    i += more + 1;
  }
  return true;
}

}  // namespace

std::string asUtf8(const std::string& text) {
  if (isUtf8(text)) return text;
  // The JSON writer's replacement, read back: one rule for every view.
  return json::Json::parse(json::textOf(json::Json(text))).get<std::string>();
}

}  // namespace html
}  // namespace pairwise
