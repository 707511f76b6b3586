// The HTML reports' page: escaping, numbers, the page's frame and style, and
// its tables.
#include "format/html_page.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace pairwise {
namespace html {

// Makes raw text fit for element content and for attributes in either kind of quotes. Apply it
// exactly once: a second pass would turn "&lt;" into "&amp;lt;" and show the entity to the reader.
std::string escape(const std::string& raw) {
  const std::string text = asUtf8(raw);
  std::string escaped;
  escaped.reserve(text.size());
  // Going byte by byte works for UTF-8, since the five characters replaced are ASCII and never
  // occur inside a longer sequence.
  for (char c : text) switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped += c;
    }
  return escaped;
}

std::string number(double x) {
  // NaN and infinity print as a dash, so callers need not test for them before writing a value.
  if (!std::isfinite(x)) return "\xE2\x80\x93";  // an en dash
  char text[32];
  // Four significant digits: 0.123456 gives "0.1235" and 1234567 gives "1.235e+06". The result
  // holds no character that needs escaping, so the charts write it directly.
  std::snprintf(text, sizeof text, "%.4g", x);
  return text;
}

// Leaves <main> open for the charts and tables; endPage() closes it. The class names in the style
// are those the chart functions write, so renaming one means changing both. The policy forbids
// scripts and every outside resource and allows inline styles only, so a page has to carry all it
// shows.
void beginPage(std::ostream& out, const std::string& title, const std::string& subtitle) {
  out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
         "style-src 'unsafe-inline'\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         "<title>"
      << escape(title)
      << "</title>\n<style>\n"
         "body{font:15px/1.4 sans-serif;color:#000;background:#fff;margin:1.5em auto;"
         "max-width:62em;padding:0 1em}\n"
         "h1{font-size:1.5em;margin:0}h2{font-size:1.2em;margin-top:1.6em;"
         "border-bottom:1px solid #000}h3{font-size:1.05em}\n"
         ".subtitle{margin:.2em 0 1em}\n"
         "table{border-collapse:collapse;margin:.6em 0}caption{text-align:left;"
         "font-weight:bold;padding:.2em 0}\n"
         "th,td{border:1px solid #555;padding:.15em .5em;text-align:right}"
         ".text{text-align:left}\n"
         "td.cell{-webkit-print-color-adjust:exact;print-color-adjust:exact}\n"
         "td.missing{font-style:italic;background:repeating-linear-gradient(45deg,#fff 0 4px,"
         "#ccc 4px 6px)}\n"
         "td small{display:block;font-size:.75em}\n"
         "td.advised{outline:3px solid #000;outline-offset:-4px}"
         ".advice{font-weight:bold;margin-left:.3em}\n"
         ".verdict{font-weight:bold}.note{font-style:italic}\n"
         "figure{margin:.6em 0}figcaption{font-size:.85em}\n"
         "svg{max-width:100%;height:auto;-webkit-print-color-adjust:exact;"
         "print-color-adjust:exact}\n"
         "svg text{font:11px sans-serif;fill:#000}\n"
         "svg .axis line{stroke:#000}svg .bar{stroke:#000;stroke-width:.6}\n"
         "svg .interval{stroke:#000;stroke-width:1.4}\n"
         "svg .series{fill:none;stroke:#000;stroke-width:1.6}\n"
         "svg .current{stroke:#000;stroke-dasharray:3 3}\n"
         "svg .crossover{fill:#fff;stroke:#000}\n"
         "svg .crossing{font-weight:bold;paint-order:stroke;stroke:#fff;stroke-width:3px}\n"
         "svg .leader{stroke:#000;stroke-width:.6}\n"
         "svg .member{fill:#fff;stroke:#000}svg .aggregate{fill:#000}\n"
         "svg .guide{stroke:#bbb}\n"
         "ul.tree{list-style:none;padding-left:1.2em}\n"
         "@media print{body{margin:0;max-width:none}h2{break-after:avoid}"
         "figure,table{break-inside:avoid}}\n"
         "</style>\n</head>\n<body>\n<header><h1>"
      << escape(title) << "</h1><p class=\"subtitle\">" << escape(subtitle)
      << "</p></header>\n<main>\n";
}

// Closes what beginPage() opened, so it comes last, once all sections are written.
void endPage(std::ostream& out) {
  out << "</main>\n<footer><p>Written by pairwise.</p></footer>\n</body>\n</html>\n";
}

// Caption and header are escaped here, but the cells of `rows` are written as HTML, so that they
// can hold markup; the caller escapes any plain text in them.
void table(std::ostream& out, const std::string& caption, const std::vector<std::string>& header,
           const std::vector<std::vector<std::string>>& rows, const std::string& kinds) {
  // A 't' in `kinds` aligns that column left as text. Columns past its end are numbers, except the
  // first: "tt" with four columns gives two of text and two of numbers.
  const auto text = [&](std::size_t c) { return c < kinds.size() ? kinds[c] == 't' : c == 0; };
  out << "<table><caption>" << escape(caption) << "</caption><thead><tr>";
  for (std::size_t c = 0; c < header.size(); ++c)
    out << "<th scope=\"col\"" << (text(c) ? " class=\"text\"" : "") << ">" << escape(header[c])
        << "</th>";
  out << "</tr></thead><tbody>\n";
  for (const auto& row : rows) {
    out << "<tr>";
    for (std::size_t c = 0; c < row.size(); ++c) {
      // The first cell of a row is its header, which lets screen readers name the row when reading
      // the other cells.
      const char* cell = c == 0 ? "th" : "td";
      out << '<' << cell << (c == 0 ? " scope=\"row\"" : "") << (text(c) ? " class=\"text\"" : "")
          << '>' << row[c] << "</" << cell << '>';
    }
    out << "</tr>\n";
  }
  out << "</tbody></table>\n";
}

// Returns indices into `weights`, heaviest first, not the weights themselves. Non-finite entries
// are dropped, so the result can be shorter; a NaN would also break the ordering the sort relies
// on. Equal weights keep their input order: 0.2, NaN, 0.5, 0.2 gives 2, 0, 3.
std::vector<std::size_t> byWeight(const std::vector<double>& weights) {
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < weights.size(); ++i)
    if (std::isfinite(weights[i])) order.push_back(i);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return weights[a] > weights[b]; });
  return order;
}

}  // namespace html
}  // namespace pairwise
