// The pieces every HTML report is made of: escaping, numbers as text, the
// page's head with its inline style, and the SVG charts (horizontal bars,
// stacked bars, line charts, dot rows), each with a title and a description
// for screen readers and drawn in greys and patterns that print in black and
// white. Not installed; output/html_*.cpp use it.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace pairwise {
namespace html {

// text with every byte sequence that is not UTF-8 replaced by U+FFFD, as the
// JSON document replaces it (format/utf8_text.cpp).
std::string asUtf8(const std::string& text);
// text as asUtf8 writes it, with &, <, >, " and ' escaped.
std::string escape(const std::string& text);
// A number as the reports show it: four significant digits ("0.4286",
// "3", "0.0001234"); a dash for a number that is not finite.
std::string number(double x);

// The document up to the opening of <main>: doctype, a policy that lets the
// page fetch nothing, the title, the style, the heading and the subtitle.
void beginPage(std::ostream& out, const std::string& title, const std::string& subtitle);
void endPage(std::ostream& out);

// One bar of a chart: a label, a value, and optionally an interval [low, high].
struct Bar {
  std::string label;
  double value = 0.0;
  double low = 0.0, high = 0.0;
  bool interval = false;
};
// Horizontal bars, one per entry in the order given, on a scale from 0 to
// the largest value (or interval end). id makes the chart's ids unique.
void barChart(std::ostream& out, const std::string& id, const std::string& title,
              const std::vector<Bar>& bars);

// Bars split into parts: parts[b][k] is bar b's share from part k, drawn
// with the k-th fill, named partNames[k] in the legend.
void stackedBarChart(std::ostream& out, const std::string& id, const std::string& title,
                     const std::vector<std::string>& labels,
                     const std::vector<std::string>& partNames,
                     const std::vector<std::vector<double>>& parts);

// A chart of straight lines over x in [0, 1]: line k from (0, from[k]) to
// (1, to[k]) labelled names[k]; a vertical mark at `current`; a point per
// crossing (x, y, label) numbered 1, 2, ... in the order given, the number
// placed beside it clear of the lines and of the other numbers where such a
// place is near (the caller's table of crossings is their legend).
struct Crossing {
  double x = 0.0, y = 0.0;
  std::string label;
};
void lineChart(std::ostream& out, const std::string& id, const std::string& title,
               const std::string& xLabel, const std::vector<std::string>& names,
               const std::vector<double>& from, const std::vector<double>& to, double current,
               const std::vector<Crossing>& crossings);

// Rows of dots: row r is labelled rows[r] and holds the dots dots[r] (one
// per member, NaN for none) and a marked value marks[r] (the aggregate).
void dotChart(std::ostream& out, const std::string& id, const std::string& title,
              const std::vector<std::string>& rows, const std::vector<std::vector<double>>& dots,
              const std::vector<double>& marks);

// A table: a caption, the header cells, then the rows (cells already escaped
// HTML); the first cell of each row is a row header. kinds[c] is 't' for a
// column of text (names, sentences: left-aligned) and 'n' for a column of
// numbers (right-aligned, as is its header); a column past the end of kinds
// holds text if it is the first, numbers otherwise.
void table(std::ostream& out, const std::string& caption, const std::vector<std::string>& header,
           const std::vector<std::vector<std::string>>& rows, const std::string& kinds = "");

// The alternatives' indices by weight, highest first (ties in order), the
// alternatives without a finite weight left out.
std::vector<std::size_t> byWeight(const std::vector<double>& weights);

}  // namespace html
}  // namespace pairwise
