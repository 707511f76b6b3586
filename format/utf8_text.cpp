// Names as a page or a graph that declares UTF-8 can hold them: a byte
// sequence that is not UTF-8 becomes U+FFFD, exactly where the JSON document
// puts one, so every view shows a name the same way.
#include <cstddef>
#include <cstdint>
#include <string>

#include "format/html_page.h"
#include "format/json_writer.h"
#include "util/text_columns.h"

namespace pairwise {
namespace html {

namespace {

// Whether text is UTF-8 as RFC 3629 defines it: no overlong form, no
// surrogate, nothing beyond U+10FFFF.
bool isUtf8(const std::string& text) {
  std::uint32_t c = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::size_t length = utf8Sequence(text, i, c);
    if (length == 0) return false;
    i += length;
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
