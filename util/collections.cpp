// Container printers, set and vector arithmetic, weight normalisation.
#include <cmath>

#include "util/util.h"

namespace pairwise {

namespace detail {

// Writes vectors as text and computes on sets, vectors and weight maps. The functions share no
// mutable state: each works from its arguments, changing a container in place or returning a new
// one. The bracket printers build their text with sjoin, the brace printers go through one
// template, and vector normalisation rests on calc_sum_abs.
std::ostream& operator<<(std::ostream& os, const std::vector<std::string>& v) {
  return os << "[" << sjoin(v, ',') << "]\n";
}

std::ostream& operator<<(std::ostream& os, const std::vector<double>& v) {
  // sjoin formats through a stream of its own, so a precision set on os does not reach these
  // numbers.
  return os << "[" << sjoin(v, ',') << "]\n";
}

}  // namespace detail

namespace {

template <typename T>
void braced(std::ostream& out, const std::vector<T>& v, const char* sep) {
  out << "{";
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (i > 0) out << sep;
    out << v[i];
  }
  out << "}";
}

}  // namespace

void cprint(std::ostream& out, const std::vector<int>& v, const char* sep) { braced(out, v, sep); }

void cprint(std::ostream& out, const std::vector<double>& v, const char* sep) {
  braced(out, v, sep);
}

void brisi_el(int a, std::vector<int>& v) { v.erase(std::remove(v.begin(), v.end(), a), v.end()); }

std::set<int> difference_sets(const std::set<int>& a, const std::set<int>& b) {
  std::set<int> out;
  // Sets iterate in ascending order, as the merge requires; the results come out ascending too, so
  // the end hint stays right.
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::inserter(out, out.end()));
  return out;
}

std::vector<int> intersection_sets(const std::vector<int>& a, const std::vector<int>& b) {
  std::vector<int> out;
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
  return out;
}

std::set<std::string> vector2set_converter(const std::vector<std::string>& v) {
  return std::set<std::string>(v.begin(), v.end());
}

void normalize_map_weight(std::map<int, double>& m) {
  if (m.empty()) return;
  double sum = 0.0;
  for (const auto& entry : m) sum += entry.second;
  for (auto& entry : m) entry.second /= sum;
}

void affineMapTransform(std::map<std::string, double>& m, std::pair<double, double> range) {
  if (m.empty()) return;
  double vmin = m.begin()->second, vmax = m.begin()->second;
  for (const auto& entry : m) {
    vmin = std::min(vmin, entry.second);
    vmax = std::max(vmax, entry.second);
  }
  // Equal values would make the divisor below zero; they stay as they are, whatever the range.
  if (vmin == vmax) return;
  double lo = range.first == -dInf ? vmin : range.first;
  double hi = range.second == dInf ? vmax : range.second;
  // With values 2, 4, 6 and range (0, 1), 4 becomes (4 - 2) * 1 / 4 + 0 = 0.5.
  for (auto& entry : m) entry.second = (entry.second - vmin) * (hi - lo) / (vmax - vmin) + lo;
}

double pribroji(double acc, double x) { return acc + std::fabs(x); }

double calc_sum_abs(const std::vector<double>& v) {
  double acc = 0.0;
  for (double x : v) acc = pribroji(acc, x);
  return acc;
}

// Signs survive: {-1, 3} has the absolute sum 4 and becomes {-0.25, 0.75}.
void normalize_weight(std::vector<double>& v) {
  double sum = calc_sum_abs(v);
  if (sum > 0)
    for (double& x : v) x /= sum;
}

double euclidean_dist(const std::vector<double>& a, const std::vector<double>& b) {
  double sum = 0.0;
  // Runs over the length of a, so b must hold at least as many elements.
  for (std::size_t i = 0; i < a.size(); ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
  return std::sqrt(sum);
}

bool sort_cycle(const std::pair<int, bool>& a, const std::pair<int, bool>& b) {
  // The bool is ignored, so std::sort may leave pairs with equal numbers in either order.
  return a.first < b.first;
}

bool sort_vector(const std::filesystem::path& a, const std::filesystem::path& b) { return a < b; }

}  // namespace pairwise
