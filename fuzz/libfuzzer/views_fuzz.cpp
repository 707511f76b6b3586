// The HTML report and the Graphviz graph. Byte 0 is the separator, the last
// byte picks what is drawn: its value modulo 3 the method (EVM, GMM, PM),
// bit 2 a hierarchy (the rest cut into goal, A.csv and B.csv at form feeds,
// as in the hierarchy harness) instead of one matrix, bit 3 the advice on
// every matrix. The rest is the text. Whatever the names hold, the page must
// be well formed (UTF-8; tags that nest and close, attributes in double
// quotes, every & an entity, no < or > in text) and hold every alternative
// (of a matrix of up to 50) escaped; the graph must be UTF-8 in Graphviz's
// grammar with a label per node that reads back as the node's name.
#include <cctype>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "advice/advice.h"
#include "format/html_page.h"
#include "fuzz/libfuzzer/harness.h"
#include "fuzz/libfuzzer/model.h"
#include "hierarchy/hierarchy.h"
#include "html/html.h"
#include "methods/methods.h"

namespace {

const char* const kMethods[] = {"EVM", "GMM", "PM"};

bool isUtf8(const std::string& text) { return html::asUtf8(text) == text; }

bool nameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == ':' || c == '_';
}

// The page's markup: every tag parsed, the open ones on a stack.
void requireWellFormedHtml(const std::string& page) {
  if (!isUtf8(page)) fuzzing::finding("the page is not UTF-8");
  static const std::set<std::string> kVoid = {"meta", "br", "hr", "img", "link", "input"};
  std::vector<std::string> open;
  std::size_t i = 0;
  const std::size_t n = page.size();
  const std::string doctype = "<!DOCTYPE html>";
  if (page.compare(0, doctype.size(), doctype) != 0) fuzzing::finding("no doctype");
  i = doctype.size();
  while (i < n) {
    const char c = page[i];
    if (c == '&') {
      std::size_t k = i + 1;
      if (k < n && page[k] == '#') ++k;
      const std::size_t start = k;
      while (k < n && std::isalnum(static_cast<unsigned char>(page[k]))) ++k;
      if (k == start || k >= n || page[k] != ';') fuzzing::finding("a bare & in the page");
      i = k + 1;
      continue;
    }
    if (c == '>') fuzzing::finding("a bare > in the page's text");
    if (c != '<') {
      ++i;
      continue;
    }
    const bool closing = i + 1 < n && page[i + 1] == '/';
    std::size_t k = i + (closing ? 2 : 1);
    const std::size_t start = k;
    while (k < n && nameChar(page[k])) ++k;
    if (k == start) fuzzing::finding("a < that opens no tag");
    const std::string tag = page.substr(start, k - start);
    if (closing) {
      if (k >= n || page[k] != '>') fuzzing::finding("a closing tag with more than its name");
      if (open.empty() || open.back() != tag)
        fuzzing::finding("</" + tag + "> closes " + (open.empty() ? "nothing" : open.back()));
      open.pop_back();
      i = k + 1;
      continue;
    }
    // attributes: name="value", the value free of < and "
    bool selfClosing = false;
    while (true) {
      while (k < n && page[k] == ' ') ++k;
      if (k >= n) fuzzing::finding("a tag left open at the end");
      if (page[k] == '>') break;
      if (page[k] == '/' && k + 1 < n && page[k + 1] == '>') {
        selfClosing = true;
        ++k;
        break;
      }
      const std::size_t name = k;
      while (k < n && nameChar(page[k])) ++k;
      if (k == name || k + 1 >= n || page[k] != '=' || page[k + 1] != '"')
        fuzzing::finding("an attribute of <" + tag + "> not written name=\"value\"");
      k += 2;
      while (k < n && page[k] != '"') {
        if (page[k] == '<') fuzzing::finding("a < in an attribute of <" + tag + ">");
        ++k;
      }
      if (k >= n) fuzzing::finding("an attribute value left open");
      ++k;
    }
    i = k + 1;
    if (selfClosing || kVoid.count(tag) > 0) continue;
    if (tag == "style") {
      // raw text up to its end tag
      const std::size_t end = page.find("</style>", i);
      if (end == std::string::npos) fuzzing::finding("<style> not closed");
      i = end + 8;
      continue;
    }
    open.push_back(tag);
  }
  if (!open.empty()) fuzzing::finding("<" + open.back() + "> not closed");
}

// The graph's statements: `digraph "name" {`, then `id [attr=value, ...];`
// or `id -> id [attr=value, ...];` lines, then `}`. Returns each node's label
// as Graphviz reads it, by node id.
std::map<std::string, std::string> parseDot(const std::string& graph) {
  if (!isUtf8(graph)) fuzzing::finding("the graph is not UTF-8");
  std::size_t i = 0;
  const std::size_t n = graph.size();
  const auto skipBlanks = [&] {
    while (i < n && (graph[i] == ' ' || graph[i] == '\n')) ++i;
  };
  const auto id = [&] {
    skipBlanks();
    const std::size_t start = i;
    while (i < n && (std::isalnum(static_cast<unsigned char>(graph[i])) || graph[i] == '_')) ++i;
    if (i == start) fuzzing::finding("the graph lacks an identifier");
    return graph.substr(start, i - start);
  };
  const auto quoted = [&] {
    skipBlanks();
    if (i >= n || graph[i] != '"') fuzzing::finding("the graph lacks a quoted string");
    std::string text;
    for (++i; i < n && graph[i] != '"'; ++i) {
      if (graph[i] == '\n') fuzzing::finding("a line end inside a quoted string");
      if (graph[i] == '\\') {
        if (++i >= n) break;
        text += graph[i] == 'n' ? '\n' : graph[i];
        if (graph[i] != 'n' && graph[i] != '"' && graph[i] != '\\')
          fuzzing::finding("an escape Graphviz would read otherwise");
        continue;
      }
      text += graph[i];
    }
    if (i >= n) fuzzing::finding("a quoted string left open");
    ++i;
    return text;
  };
  const auto expect = [&](const std::string& what) {
    skipBlanks();
    if (graph.compare(i, what.size(), what) != 0) fuzzing::finding("the graph lacks " + what);
    i += what.size();
  };
  if (id() != "digraph") fuzzing::finding("not a digraph");
  quoted();
  expect("{");
  std::map<std::string, std::string> labels;
  while (true) {
    skipBlanks();
    if (i < n && graph[i] == '}') break;
    const std::string from = id();
    skipBlanks();
    const bool edge = graph.compare(i, 2, "->") == 0;
    if (edge) {
      i += 2;
      id();
    }
    expect("[");
    for (bool first = true;; first = false) {
      skipBlanks();
      if (graph[i] == ']') break;
      if (!first) expect(",");
      const std::string key = id();
      expect("=");
      skipBlanks();
      const std::string value = i < n && graph[i] == '"' ? quoted() : id();
      if (key == "label" && !edge) labels[from] = value;
    }
    expect("]");
    expect(";");
  }
  ++i;
  if (i != n - 1 || graph[i] != '\n') fuzzing::finding("text after the graph");
  return labels;
}

// The node nK (or aK for a hierarchy's leaf) of each name is labelled with
// the name, as UTF-8, on its first line.
void requireLabels(const std::map<std::string, std::string>& labels, const char* prefix,
                   const std::vector<std::string>& names) {
  for (std::size_t k = 0; k < names.size(); ++k) {
    const auto found = labels.find(prefix + std::to_string(k));
    if (found == labels.end()) fuzzing::finding("no node for an alternative");
    if (found->second.compare(0, found->second.rfind('\n'), html::asUtf8(names[k])) != 0 ||
        found->second.rfind('\n') != html::asUtf8(names[k]).size())
      fuzzing::finding("a node's label is not its name");
  }
}

void requireEscapedNames(const std::string& page, const std::vector<std::string>& names) {
  if (names.size() > kHtmlShown) return;
  for (const std::string& name : names)
    if (page.find(html::escape(name)) == std::string::npos)
      fuzzing::finding("an alternative's name is not on the page");
}

void drawMatrix(const fuzzing::TableInput& in, const MethodDescriptor& d, bool advise) {
  Rmatrix matrix(in.path, in.sep);
  matrix.fetchData();
  matrix.setMatrix(false);
  const MethodResult result = d.onMatrix(matrix, Progress());
  RunContext run;
  run.method = d.name;
  run.path = in.path;
  run.matrix = &matrix;
  MatrixAdvice advice;
  if (advise) {
    try {
      advice = d.advise(matrix, result, 3);
      run.advice = &advice;
    } catch (const Refusal&) {
      // EVM and GMM advise on complete matrices only
    }
  }
  std::ostringstream page, graph;
  writeResultHtml(page, result, run);
  requireWellFormedHtml(page.str());
  requireEscapedNames(page.str(), rowNames(matrix));
  writeResultDot(graph, result, run);
  const auto labels = parseDot(graph.str());
  std::vector<std::string> names;
  std::visit(
      [&](const auto& r) {
        if constexpr (std::is_same_v<std::decay_t<decltype(r)>, GroupPmResult>)
          names = r.group.alternatives;
        else
          names = r.alternatives;
      },
      result);
  requireLabels(labels, "n", names);
}

void drawHierarchy(const std::string& text, char sep, const MethodDescriptor& d, bool advise) {
  const std::string goal = fuzzing::writeModel(text);
  HierarchyResult result = solveHierarchy(goal, sep, false, d, nullptr);
  if (advise)
    for (HierarchyMatrix& m : result.matrices) {
      try {
        m.advice = std::make_shared<const MatrixAdvice>(d.advise(*m.source, m.result, 3));
      } catch (const Refusal&) {
      }
    }
  RunContext run;
  run.method = d.name;
  run.path = goal;
  std::ostringstream page, graph;
  writeHierarchyHtml(page, result, run, nullptr);
  requireWellFormedHtml(page.str());
  requireEscapedNames(page.str(), result.alternatives);
  writeHierarchyDot(graph, result);
  requireLabels(parseDot(graph.str()), "a", result.alternatives);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || size > fuzzing::kMaxInput) return -1;
  const std::uint8_t pick = data[size - 1];
  const MethodDescriptor& d = *findMethod(kMethods[pick % 3]);
  const bool advise = (pick & 8) != 0;
  if ((pick & 4) != 0) {
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 2);
    return fuzzing::accepting([&] { drawHierarchy(text, static_cast<char>(data[0]), d, advise); });
  }
  const fuzzing::TableInput in = fuzzing::tableInput(data, size - 1);
  if (!in.ok) return -1;
  return fuzzing::accepting([&] { drawMatrix(in, d, advise); });
}
