// The HTML reports' SVG charts: bars, stacked bars and lines, black and
// white friendly, with their geometry and label placement.
#include "format/html_page.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace pairwise {
namespace html {

namespace {

// The charts' geometry, in SVG user units.
constexpr double kLabelWidth = 190;
// Length of a bar at the top of the scale. The bar, stacked and dot charts map a value v to
// kPlotWidth * v / top, so it must stay the same in the bars and in the axis under them.
constexpr double kPlotWidth = 420;
// Room right of the plot for the printed values. barChart takes it as a minimum and widens it for
// long intervals; stackedBarChart uses it as it is.
constexpr double kValueWidth = 130;
// Distance from one row's top to the next. It exceeds kBarHeight by 8 units, which is the white
// space between bars.
constexpr double kRow = 22;
constexpr double kBarHeight = 14;
constexpr double kTop = 8;
// Space under the plot for the axis: the tick labels' baseline lies 16 units below the line,
// leaving 10 units under it.
constexpr double kAxis = 26;

// A coordinate with at most two decimals.
std::string at(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", x);
  // "%.2f" writes a decimal point for every finite number, so stripping zeros stops there at the
  // latest: 190.00 becomes "190." and then "190", while 12.50 becomes "12.5". A tiny negative such
  // as -0.001 would end as "-0" and is written as "0".
  std::string s = text;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

// The fills of the parts of stacked bars and their legend: greys and
// patterns that stay distinct in black and white.
constexpr int kFills = 6;
// The pattern names carry the chart's id because ids are shared by the whole HTML page: two charts
// with the same id would refer to each other's patterns. The suffixes p1, p3 and p4 are the case
// numbers in fill() that use them, so both functions must change together.
void patterns(std::ostream& out, const std::string& id) {
  out << "<defs>"
      << "<pattern id=\"" << id << "-p1\" width=\"6\" height=\"6\" patternUnits=\"userSpaceOnUse\">"
      << "<rect width=\"6\" height=\"6\" fill=\"#fff\"/><path d=\"M0 6L6 0\" stroke=\"#000\"/>"
      << "</pattern>"
      << "<pattern id=\"" << id << "-p3\" width=\"6\" height=\"6\" patternUnits=\"userSpaceOnUse\">"
      << "<rect width=\"6\" height=\"6\" fill=\"#ddd\"/><path d=\"M0 0L6 6M0 6L6 0\" "
         "stroke=\"#000\" stroke-width=\"0.7\"/></pattern>"
      << "<pattern id=\"" << id << "-p4\" width=\"5\" height=\"5\" patternUnits=\"userSpaceOnUse\">"
      << "<rect width=\"5\" height=\"5\" fill=\"#fff\"/><circle cx=\"2.5\" cy=\"2.5\" r=\"1.2\"/>"
      << "</pattern></defs>";
}
// The fill of part k, repeating after kFills parts: part 6 looks like part 0. Bars and legend
// agree because both call this with the same index. The url() fills resolve only where patterns()
// was written with the same id.
std::string fill(const std::string& id, std::size_t k) {
  switch (k % kFills) {
    case 0:
      return "#333";
    case 1:
      return "url(#" + id + "-p1)";
    case 2:
      return "#aaa";
    case 3:
      return "url(#" + id + "-p3)";
    case 4:
      return "url(#" + id + "-p4)";
    default:
      return "#fff";
  }
}

// The dash patterns of the lines of a line chart.
const char* dash(std::size_t k) {
  // The 6 in the modulo below is the number of entries here; a pattern added to the list needs it
  // raised too.
  static const char* kDashes[] = {"", "6 3", "2 2", "8 3 2 3", "1 4", "12 4"};
  return kDashes[k % 6];
}

// The viewBox has the same size as the width and height, so one user unit is one CSS pixel until
// the page's style shrinks the figure to fit. Title and description are escaped here and must come
// in raw. The size is written in the opening tag, so callers work out their whole layout before
// this call, and end the figure with closeSvg().
void openSvg(std::ostream& out, const std::string& id, const std::string& title,
             const std::string& description, double width, double height) {
  out << "<figure><svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" id=\"" << id
      << "\" width=\"" << at(width) << "\" height=\"" << at(height) << "\" viewBox=\"0 0 "
      << at(width) << ' ' << at(height) << "\" aria-labelledby=\"" << id << "-title " << id
      << "-desc\"><title id=\"" << id << "-title\">" << escape(title) << "</title><desc id=\"" << id
      << "-desc\">" << escape(description) << "</desc>";
}
void closeSvg(std::ostream& out, const std::string& title) {
  out << "</svg><figcaption>" << escape(title) << "</figcaption></figure>\n";
}

// An axis under a plot from x0 of width `width`, at y, from 0 to top.
void axis(std::ostream& out, double x0, double width, double y, double top) {
  // The caller passes the same x0, width and top with which it placed its data, or the ticks would
  // not match the marks.
  out << "<g class=\"axis\"><line x1=\"" << at(x0) << "\" y1=\"" << at(y) << "\" x2=\""
      << at(x0 + width) << "\" y2=\"" << at(y) << "\"/>";
  for (int k = 0; k <= 4; ++k) {
    // Five ticks at the quarters of the scale: with x0 190, width 420 and top 8 they stand at 190,
    // 295, 400, 505 and 610, labelled 0, 2, 4, 6 and 8.
    const double x = x0 + width * k / 4;
    out << "<line x1=\"" << at(x) << "\" y1=\"" << at(y) << "\" x2=\"" << at(x) << "\" y2=\""
        << at(y + 4) << "\"/><text x=\"" << at(x) << "\" y=\"" << at(y + 16)
        << "\" text-anchor=\"middle\">" << number(top * k / 4) << "</text>";
  }
  out << "</g>";
}

// The charts divide by this result, so it is always positive and finite. Zero, a NaN (which fails
// the comparison) and infinity all give 1, so a chart of zeros gets empty bars over an axis from 0
// to 1.
double scaleTop(double largest) { return largest > 0 && std::isfinite(largest) ? largest : 1.0; }

// An upper bound of the width of a text of the charts (11px sans-serif): no
// character of a number is wider than 7 units; a name's letters may be, so
// they count 8.
double textWidth(const std::string& text) {
  // Bytes of the form 10xxxxxx continue a UTF-8 character and add nothing, so a two-byte letter
  // counts once. "0.25" gives 28 units and "A 1" gives 22.
  double width = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) width += (c >= '0' && c <= '9') || c == '.' || c == ' ' ? 7 : 8;
  return width;
}

// A name as it fits left of a chart: cut at a character's start with an
// ellipsis where it would run past the chart's left edge. The whole name
// stays in the table under the chart.
std::string fittedLabel(const std::string& name) {
  // Labels end 6 units left of the plot, so 178 of the 190 units leave another 6 free at the
  // chart's edge. A name of 22 letters (176 units) fits whole.
  constexpr double kRoom = kLabelWidth - 12;
  if (textWidth(name) <= kRoom) return name;
  // The byte just past the last character kept. A name of 25 letters needs 200 units and is cut:
  // letters are taken up to 170 units, which gives 21 of them (168), and the ellipsis brings the
  // label to 176.
  std::size_t end = 0;
  double width = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    // Continuation bytes were already taken with their first byte by the loop that moves `end`, so
    // they must not be counted again.
    if ((c & 0xC0) == 0x80) continue;
    const double w = (c >= '0' && c <= '9') || c == '.' || c == ' ' ? 7 : 8;
    if (width + w > kRoom - 8) break;  // room for the ellipsis
    width += w;
    end = i + 1;
    while (end < name.size() && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) ++end;
  }
  while (end > 0 && name[end - 1] == ' ') --end;
  // The bytes are the UTF-8 form of the ellipsis. Callers escape the returned label, not the name
  // passed in: a cut through escaped text could split an entity such as &amp;, and its letters
  // would count as width.
  return name.substr(0, end) + "\xE2\x80\xA6";
}

// A box of a chart, in user units.
struct Box {
  // As in SVG, y grows downwards; the tests below need x0 <= x1 and y0 <= y1.
  double x0, y0, x1, y1;
  bool meets(const Box& other) const {
    // Strict comparisons: boxes that only share an edge do not meet.
    return x0 < other.x1 && other.x0 < x1 && y0 < other.y1 && other.y0 < y1;
  }
  // Whether the segment from (ax, ay) to (bx, by) passes through the box.
  bool crossedBy(double ax, double ay, double bx, double by) const {
    // Ordering the ends by x lets the next step clip the segment to the box's x range with one max
    // and one min.
    if (ax > bx) std::swap(ax, bx), std::swap(ay, by);
    const double from = std::max(ax, x0), to = std::min(bx, x1);
    if (from > to) return false;
    const auto yAt = [&](double x) { return bx > ax ? ay + (by - ay) * (x - ax) / (bx - ax) : ay; };
    // A vertical segment has no single y at an x, so its whole y range is taken instead; yAt()
    // also avoids dividing by zero there.
    const double ya = bx > ax ? yAt(from) : std::min(ay, by);
    const double yb = bx > ax ? yAt(to) : std::max(ay, by);
    // A straight line has its extreme y at the ends of the clipped part, so two values suffice.
    // For a segment from (0, 0) to (10, 10) and a box with x from 4 to 6 and y from 0 to 3, the
    // part inside the x range has y from 4 to 6 and misses the box. Unlike in meets(), touching
    // counts.
    return std::max(ya, yb) >= y0 && std::min(ya, yb) <= y1;
  }
};

}  // namespace

// Works in two passes, since the scale and the width of the value column depend on all bars and
// must be known before the first is drawn. Labels come in raw and are escaped here.
void barChart(std::ostream& out, const std::string& id, const std::string& title,
              const std::vector<Bar>& bars) {
  double largest = 0;
  for (const Bar& bar : bars) {
    // The order of the arguments matters: with `largest` first, a NaN value fails the comparison
    // and leaves it unchanged.
    largest = std::max(largest, bar.value);
    // The upper end of an interval usually lies beyond the value, so it takes part in the scale to
    // keep the whisker inside the plot.
    if (bar.interval && std::isfinite(bar.high)) largest = std::max(largest, bar.high);
  }
  const double top = scaleTop(largest);
  const double height = kTop + kRow * static_cast<double>(bars.size()) + kAxis;
  // Each bar's value, with its interval: the chart is as wide as the longest
  // needs, so that none is cut off at the right edge.
  std::vector<std::string> values;
  double valueWidth = kValueWidth;
  for (const Bar& bar : bars) {
    std::string value = number(bar.value);
    if (bar.interval && std::isfinite(bar.low) && std::isfinite(bar.high))
      value += " [" + number(bar.low) + ", " + number(bar.high) + "]";
    // The 6 is the gap between the plot and the value text. "0.1234 [0.1, 0.15]" counts 129 units,
    // so the column grows from 130 to 135 and the chart becomes 745 wide.
    valueWidth = std::max(valueWidth, 6 + textWidth(value));
    values.push_back(std::move(value));
  }
  openSvg(out, id, title,
          std::to_string(bars.size()) + " horizontal bars; the values are in the table below.",
          kLabelWidth + kPlotWidth + std::ceil(valueWidth), height);
  for (std::size_t b = 0; b < bars.size(); ++b) {
    const Bar& bar = bars[b];
    const double y = kTop + kRow * static_cast<double>(b);
    // Negative and non-finite values get a bar of no length, while the text beside it still shows
    // what number() makes of them. With top 0.6, a value of 0.3 gives 210 units.
    const double width = std::isfinite(bar.value) ? kPlotWidth * std::max(bar.value, 0.0) / top : 0;
    out << "<g><text x=\"" << at(kLabelWidth - 6) << "\" y=\"" << at(y + 11)
        << "\" text-anchor=\"end\">" << escape(fittedLabel(bar.label))
        << "</text><rect class=\"bar\" x=\"" << at(kLabelWidth) << "\" y=\"" << at(y)
        << "\" width=\"" << at(width) << "\" height=\"" << at(kBarHeight)
        << "\" fill=\"#999\"><title>" << escape(bar.label) << ": " << number(bar.value)
        << "</title></rect>";
    if (bar.interval && std::isfinite(bar.low) && std::isfinite(bar.high)) {
      // The whisker is one path: a horizontal stroke at the bar's middle and a vertical cap at
      // each end. Ends below zero are drawn at the plot's left edge, as the axis starts at 0.
      const double x1 = kLabelWidth + kPlotWidth * std::max(bar.low, 0.0) / top;
      const double x2 = kLabelWidth + kPlotWidth * std::max(bar.high, 0.0) / top;
      const double ym = y + kBarHeight / 2;
      out << "<path class=\"interval\" d=\"M" << at(x1) << ' ' << at(ym) << "H" << at(x2) << "M"
          << at(x1) << ' ' << at(y + 2) << "V" << at(y + kBarHeight - 2) << "M" << at(x2) << ' '
          << at(y + 2) << "V" << at(y + kBarHeight - 2) << "\"/>";
    }
    // Values stand in one column right of the plot, not at their bars' ends, so whiskers cannot
    // run through them.
    out << "<text x=\"" << at(kLabelWidth + kPlotWidth + 6) << "\" y=\"" << at(y + 11) << "\">"
        << values[b] << "</text></g>";
  }
  axis(out, kLabelWidth, kPlotWidth, kTop + kRow * static_cast<double>(bars.size()), top);
  closeSvg(out, title);
}

// Needs a row in `parts` for each label and a name in `partNames` for each part of a row, as they
// are looked up by index without a check.
void stackedBarChart(std::ostream& out, const std::string& id, const std::string& title,
                     const std::vector<std::string>& labels,
                     const std::vector<std::string>& partNames,
                     const std::vector<std::vector<double>>& parts) {
  double largest = 0;
  for (const auto& bar : parts) {
    double sum = 0;
    for (double x : bar) sum += x;
    // The scale follows the largest total, not the largest part, because the parts are laid end to
    // end. A bar of 0.2 and 0.3 that sets the top at 0.5 is split into 168 and 252 units and fills
    // the plot.
    largest = std::max(largest, sum);
  }
  const double top = scaleTop(largest);
  const double legend = kRow * static_cast<double>(partNames.size());
  const double height = kTop + kRow * static_cast<double>(labels.size()) + kAxis + 8 + legend;
  openSvg(out, id, title,
          std::to_string(labels.size()) + " bars, each split into " +
              std::to_string(partNames.size()) +
              " parts as the legend names them; the values are in the table below.",
          kLabelWidth + kPlotWidth + kValueWidth, height);
  // Must use the id that is given to fill() below, which refers to these patterns by name.
  patterns(out, id);
  for (std::size_t b = 0; b < labels.size(); ++b) {
    const double y = kTop + kRow * static_cast<double>(b);
    out << "<g><text x=\"" << at(kLabelWidth - 6) << "\" y=\"" << at(y + 11)
        << "\" text-anchor=\"end\">" << escape(fittedLabel(labels[b])) << "</text>";
    // `x` is where the next part starts and `sum` is the total printed at the end of the row.
    double x = kLabelWidth, sum = 0;
    for (std::size_t k = 0; k < parts[b].size(); ++k) {
      const double width = kPlotWidth * std::max(parts[b][k], 0.0) / top;
      sum += parts[b][k];
      // Parts without a positive length are left out, but k still advances, so the parts after
      // them keep the fills the legend shows.
      if (width <= 0) continue;
      out << "<rect class=\"bar part\" x=\"" << at(x) << "\" y=\"" << at(y) << "\" width=\""
          << at(width) << "\" height=\"" << at(kBarHeight) << "\" fill=\"" << fill(id, k)
          << "\"><title>" << escape(labels[b]) << ", " << escape(partNames[k]) << ": "
          << number(parts[b][k]) << "</title></rect>";
      x += width;
    }
    out << "<text x=\"" << at(kLabelWidth + kPlotWidth + 6) << "\" y=\"" << at(y + 11) << "\">"
        << number(sum) << "</text></g>";
  }
  const double axisY = kTop + kRow * static_cast<double>(labels.size());
  axis(out, kLabelWidth, kPlotWidth, axisY, top);
  for (std::size_t k = 0; k < partNames.size(); ++k) {
    // The legend starts 8 units below the space of the axis, one row per part; `height` above
    // reserves the same amounts, so a change here belongs there too.
    const double y = axisY + kAxis + 8 + kRow * static_cast<double>(k);
    out << "<g class=\"legend\"><rect x=\"" << at(kLabelWidth) << "\" y=\"" << at(y)
        << "\" width=\"14\" height=\"14\" stroke=\"#000\" fill=\"" << fill(id, k)
        << "\"/><text x=\"" << at(kLabelWidth + 20) << "\" y=\"" << at(y + 11) << "\">"
        << escape(partNames[k]) << "</text></g>";
  }
  closeSvg(out, title);
}

namespace {

// Where the number of each crossing goes: beside its circle, at the first of
// a ring of places at growing distance whose box meets no line, no circle,
// the current-weight mark and no number placed before; where none is free,
// the place meeting the fewest. Returns the boxes.
std::vector<Box> placeNumbers(const std::vector<std::pair<double, double>>& points,
                              const std::vector<std::array<double, 4>>& segments, const Box& plot) {
  // The circles' radius as lineChart() draws them (r="3.5"); the two must agree for the collision
  // test to be right.
  constexpr double kRadius = 3.5;
  // Above right, below right, above left, below left, above, below, right, left.
  static const double kDirections[][2] = {{1, -1}, {1, 1}, {-1, -1}, {-1, 1},
                                          {0, -1}, {0, 1}, {1, 0},   {-1, 0}};
  // Numbers are placed in order and not moved again: each avoids those before it. The index of a
  // box is the index of its point.
  std::vector<Box> placed;
  for (std::size_t k = 0; k < points.size(); ++k) {
    // Half the size of the number's box, with one unit of margin on each side: 4.5 for "1" and 8
    // for "10".
    const double halfWidth = (textWidth(std::to_string(k + 1)) + 2) / 2, halfHeight = 6;
    Box best{};
    // -1 means that no place inside the plot has been tried yet; `best` holds nothing useful until
    // this is zero or more.
    int fewest = -1;
    for (double gap : {4.0, 10.0, 18.0, 28.0}) {
      for (const auto& d : kDirections) {
        // For a one-digit number the first place has its centre 12 units right (3.5 + 4 + 4.5) and
        // 11.5 units above (3.5 + 2 + 6) the circle's centre. The gap is halved vertically, so the
        // ring widens more sideways.
        const double cx = points[k].first + d[0] * (kRadius + gap + halfWidth);
        const double cy = points[k].second + d[1] * (kRadius + gap / 2 + halfHeight);
        const Box box{cx - halfWidth, cy - halfHeight, cx + halfWidth, cy + halfHeight};
        if (box.x0 < plot.x0 || box.x1 > plot.x1 || box.y0 < plot.y0 || box.y1 > plot.y1) continue;
        int meets = 0;
        // Each hit adds one. The lines that make the crossing and its own circle are in these
        // lists too, so a number does not cover them where a free place exists.
        for (const auto& s : segments) meets += box.crossedBy(s[0], s[1], s[2], s[3]);
        for (const auto& p : points)
          meets += box.meets(
              {p.first - kRadius, p.second - kRadius, p.first + kRadius, p.second + kRadius});
        for (const Box& other : placed) meets += box.meets(other);
        // The strict comparison keeps the earlier place on a tie, which is the nearer one or the
        // one preferred in kDirections.
        if (fewest < 0 || meets < fewest) best = box, fewest = meets;
        if (meets == 0) break;
      }
      // The break above leaves only the ring of directions; this one ends the search over the
      // distances.
      if (fewest == 0) break;
    }
    if (fewest < 0) {  // no place inside the plot: on the circle's right
      const double cx = points[k].first + kRadius + 2 + halfWidth;
      best = {cx - halfWidth, points[k].second - halfHeight, cx + halfWidth,
              points[k].second + halfHeight};
    }
    placed.push_back(best);
  }
  return placed;
}

// The y of each line's name at the right end: its line's end, moved apart
// to at least 12 units (a line of their text) between neighbours and kept
// within [low, high].
std::vector<double> spreadNames(const std::vector<double>& ends, double low, double high) {
  constexpr double kGap = 12;
  // The names are spread in the order of their ends but returned in the order of the input. The
  // stable sort keeps lines with equal ends in input order, so the result does not vary.
  std::vector<std::size_t> order(ends.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return ends[a] < ends[b]; });
  std::vector<double> y(ends);
  // Two passes. This one goes down the page and pushes each name at least 12 units below the one
  // above it, which can carry the last ones past `high`.
  for (std::size_t r = 0; r < order.size(); ++r) {
    double& at = y[order[r]];
    at = std::max(at, r == 0 ? low : y[order[r - 1]] + kGap);
  }
  // The way back pulls the last name up to `high` and the others above it. Ends 262, 265 and 268
  // with high 270 become 262, 274 and 286 in the first pass, then 246, 258 and 270. Counting with
  // r-- > 0 ends properly for an unsigned index and for no names.
  for (std::size_t r = order.size(); r-- > 0;) {
    double& at = y[order[r]];
    at = std::min(at, r + 1 == order.size() ? high : y[order[r + 1]] - kGap);
  }
  return y;
}

}  // namespace

// Each alternative is a straight line from its value at weight 0 to its value at weight 1; `from`
// and `to` need an entry for each name. SVG paints in the order written, so guides and the current
// weight come first, then the lines, and the crossings last on top.
void lineChart(std::ostream& out, const std::string& id, const std::string& title,
               const std::string& xLabel, const std::vector<std::string>& names,
               const std::vector<double>& from, const std::vector<double>& to, double current,
               const std::vector<Crossing>& crossings) {
  constexpr double left = 50, width = 420, plotTop = 10, plotHeight = 260;
  constexpr double labelsWidth = 170;
  double largest = 0;
  // A straight line is highest at one of its ends, so the ends alone give a scale that holds the
  // whole line and its crossings.
  for (std::size_t k = 0; k < names.size(); ++k) largest = std::max({largest, from[k], to[k]});
  const double top = scaleTop(largest);
  // Weights 0 and 1 map to x = 50 and x = 470. The next function turns the value axis over, as
  // SVG's y grows downwards: `top` maps to 10 and zero to 270.
  const auto xOf = [&](double x) { return left + width * x; };
  const auto yOf = [&](double y) { return plotTop + plotHeight * (1 - y / top); };
  openSvg(out, id, title,
          std::to_string(names.size()) + " lines, one per alternative, over " + xLabel +
              " from 0 to 1; the current weight " + number(current) + " is marked, and " +
              std::to_string(crossings.size()) +
              " crossings are numbered as in the table of crossings below; the values are in "
              "the tables below.",
          left + width + labelsWidth, plotTop + plotHeight + 40);
  // The value axis on the left, the weight axis below.
  out << "<g class=\"axis\"><line x1=\"" << at(left) << "\" y1=\"" << at(plotTop) << "\" x2=\""
      << at(left) << "\" y2=\"" << at(plotTop + plotHeight) << "\"/>";
  for (int k = 0; k <= 4; ++k) {
    const double y = yOf(top * k / 4);
    out << "<line class=\"guide\" x1=\"" << at(left) << "\" y1=\"" << at(y) << "\" x2=\""
        << at(left + width) << "\" y2=\"" << at(y) << "\"/><text x=\"" << at(left - 4) << "\" y=\""
        << at(y + 4) << "\" text-anchor=\"end\">" << number(top * k / 4) << "</text>";
  }
  out << "</g>";
  // The weight axis runs from 0 to 1 whatever the values are, matching xOf(); its ticks read 0,
  // 0.25, 0.5, 0.75 and 1.
  axis(out, left, width, plotTop + plotHeight, 1.0);
  out << "<text x=\"" << at(left + width / 2) << "\" y=\"" << at(plotTop + plotHeight + 36)
      << "\" text-anchor=\"middle\">" << escape(xLabel) << "</text>";
  out << "<line class=\"current\" x1=\"" << at(xOf(current)) << "\" y1=\"" << at(plotTop)
      << "\" x2=\"" << at(xOf(current)) << "\" y2=\"" << at(plotTop + plotHeight)
      << "\"><title>current weight " << number(current) << "</title></line>";
  std::vector<double> ends;
  for (std::size_t k = 0; k < names.size(); ++k) ends.push_back(yOf(to[k]));
  // Only the names are moved apart; the lines keep their true ends, and `ends` stays to tell how
  // far each name went.
  const std::vector<double> nameY = spreadNames(ends, plotTop, plotTop + plotHeight);
  for (std::size_t k = 0; k < names.size(); ++k) {
    out << "<line class=\"series\" x1=\"" << at(xOf(0)) << "\" y1=\"" << at(yOf(from[k]))
        << "\" x2=\"" << at(xOf(1)) << "\" y2=\"" << at(yOf(to[k])) << '"';
    // A line whose dash pattern is empty is solid and gets no attribute.
    if (*dash(k) != '\0') out << " stroke-dasharray=\"" << dash(k) << '"';
    out << "><title>" << escape(names[k]) << ": " << number(from[k]) << " at 0, " << number(to[k])
        << " at 1</title></line>";
    // A name moved off its line's end is tied to it by a leader.
    if (std::fabs(nameY[k] - ends[k]) > 1)
      out << "<line class=\"leader\" x1=\"" << at(xOf(1)) << "\" y1=\"" << at(ends[k]) << "\" x2=\""
          << at(xOf(1) + 10) << "\" y2=\"" << at(nameY[k]) << "\"/>";
    // The text starts 2 units after the leader's end; the 4 added to y lowers the baseline so that
    // the letters are centred on the line's height.
    out << "<text x=\"" << at(xOf(1) + 12) << "\" y=\"" << at(nameY[k] + 4) << "\">"
        << escape(names[k]) << "</text>";
  }
  // `points`, `boxes` and `crossings` share one index; the number shown is that index plus one, so
  // the order of the crossings must not change on the way.
  std::vector<std::pair<double, double>> points;
  for (const Crossing& c : crossings) points.emplace_back(xOf(c.x), yOf(c.y));
  std::vector<std::array<double, 4>> segments;
  // The same ends as the lines drawn above, in user units, so the placing avoids what is really on
  // the page. The mark of the current weight is added as one more segment.
  for (std::size_t k = 0; k < names.size(); ++k)
    segments.push_back({xOf(0), yOf(from[k]), xOf(1), yOf(to[k])});
  segments.push_back({xOf(current), plotTop, xOf(current), plotTop + plotHeight});
  const std::vector<Box> boxes =
      placeNumbers(points, segments, {left, plotTop, left + width, plotTop + plotHeight});
  for (std::size_t k = 0; k < crossings.size(); ++k) {
    const Box& box = boxes[k];
    // The text is anchored at its middle, so it is placed by the centre of its box.
    const double cx = (box.x0 + box.x1) / 2, cy = (box.y0 + box.y1) / 2;
    out << "<g><circle class=\"crossover\" cx=\"" << at(points[k].first) << "\" cy=\""
        << at(points[k].second) << "\" r=\"3.5\"><title>" << k + 1 << ": "
        << escape(crossings[k].label) << "</title></circle>";
    // A number placed away from its circle, or nearer another one, is tied to
    // its own by a leader.
    const double own = std::hypot(cx - points[k].first, cy - points[k].second);
    bool nearer = false;
    // The number's own point gives the same distance, which is not less, so it needs no exception.
    for (const auto& p : points) nearer = nearer || std::hypot(cx - p.first, cy - p.second) < own;
    // A one-digit number at the nearest diagonal place is about 16.6 units from its circle and
    // needs no leader; at the next distance it is about 23.1 away and gets one.
    if (own > 20 || nearer)
      out << "<line class=\"leader\" x1=\"" << at(points[k].first) << "\" y1=\""
          << at(points[k].second) << "\" x2=\"" << at(cx) << "\" y2=\"" << at(cy) << "\"/>";
    out << "<text class=\"crossing\" x=\"" << at(cx) << "\" y=\"" << at(cy + 4)
        << "\" text-anchor=\"middle\">" << k + 1 << "</text></g>";
  }
  closeSvg(out, title);
}

// `dots` and `marks` need an entry for each row; the dots of a row may be any number, also none.
void dotChart(std::ostream& out, const std::string& id, const std::string& title,
              const std::vector<std::string>& rows, const std::vector<std::vector<double>>& dots,
              const std::vector<double>& marks) {
  double largest = 0;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    // Non-finite weights are left out here and when drawing, so a missing one neither sets the
    // scale nor leaves a mark.
    for (double x : dots[r])
      if (std::isfinite(x)) largest = std::max(largest, x);
    if (std::isfinite(marks[r])) largest = std::max(largest, marks[r]);
  }
  const double top = scaleTop(largest);
  const double height = kTop + kRow * static_cast<double>(rows.size()) + kAxis;
  openSvg(out, id, title,
          std::to_string(rows.size()) +
              " rows, one per alternative: a circle per member's weight and a bar at the "
              "aggregate weight; the values are in the table below.",
          kLabelWidth + kPlotWidth + 20, height);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    // Here y is the middle of the row, where barChart() uses its top; the offsets below are
    // measured from it.
    const double y = kTop + kRow * static_cast<double>(r) + kBarHeight / 2;
    out << "<g><text x=\"" << at(kLabelWidth - 6) << "\" y=\"" << at(y + 4)
        << "\" text-anchor=\"end\">" << escape(fittedLabel(rows[r]))
        << "</text><line class=\"guide\" x1=\"" << at(kLabelWidth) << "\" y1=\"" << at(y)
        << "\" x2=\"" << at(kLabelWidth + kPlotWidth) << "\" y2=\"" << at(y) << "\"/>";
    // With top 0.5 a weight of 0.25 stands at 190 + 210 = 400, the middle of the axis.
    for (double x : dots[r])
      if (std::isfinite(x))
        out << "<circle class=\"member\" cx=\"" << at(kLabelWidth + kPlotWidth * x / top)
            << "\" cy=\"" << at(y) << "\" r=\"4\"/>";
    // The bar is 3 units wide, so starting 1.5 to the left centres it on the weight. It is written
    // after the circles and so stays visible over them.
    if (std::isfinite(marks[r]))
      out << "<rect class=\"aggregate\" x=\"" << at(kLabelWidth + kPlotWidth * marks[r] / top - 1.5)
          << "\" y=\"" << at(y - 8) << "\" width=\"3\" height=\"16\"><title>" << escape(rows[r])
          << " aggregate: " << number(marks[r]) << "</title></rect>";
    out << "</g>";
  }
  axis(out, kLabelWidth, kPlotWidth, kTop + kRow * static_cast<double>(rows.size()), top);
  closeSvg(out, title);
}

}  // namespace html
}  // namespace pairwise
