// A run of --outcomes: the options that apply to a list of outcomes, the
// Bradley-Terry fit with its intervals, and the view the format asks for.
#include <cmath>
#include <cstdlib>

#include "driver/driver.h"
#include "text/text.h"

namespace pairwise {

namespace {

// "NAME=VALUE", split at the last '=': the name as the file holds it, the
// value a finite number.
std::pair<std::string, double> eloAnchorOf(const std::string& text) {
  // Splitting at the last '=' lets a name hold one itself: "A=B=1500" gives the name "A=B" and
  // 1500 points.
  const std::size_t at = text.rfind('=');
  const std::string value = at == std::string::npos ? std::string() : text.substr(at + 1);
  char* end = nullptr;
  const double points = value.empty() ? 0.0 : std::strtod(value.c_str(), &end);
  // The order of these tests matters: with an empty value strtod is not called and end stays null,
  // so value.empty() must come before *end is read. "A=12x" fails because end stops at the x,
  // "=1500" for its empty name, and "A=inf" or an overflowing number at isfinite.
  if (at == std::string::npos || at == 0 || value.empty() || *end != '\0' || !std::isfinite(points))
    refuse(kStatusUsage, " --elo-anchor: NAME=VALUE, an alternative and its Elo points\n");
  return {text.substr(0, at), points};
}

}  // namespace

OutcomeRun runOutcomes(const Job& request, const Progress& progress) {
  // The first option that matches is the one the refusal names, so with both -m and -t given the
  // message says "-m". The copLimit test relies on jobOf having turned kCopLimitOfInput into
  // kListEvery, as it does for input other than pairs; a job that skipped that step would be
  // refused here.
  const char* other = !request.methodName.empty()      ? "-m"
                      : request.margins                ? "--margins"
                      : request.reduced                ? "--reduced"
                      : request.logit                  ? "-l"
                      : request.test                   ? "-t"
                      : request.harker                 ? "--completion"
                      : request.sensitivity            ? "--sensitivity"
                      : request.advise > 0             ? "--advise"
                      : request.randomIndex.given      ? "--ri"
                      : request.copLimit != kListEvery ? "--cop-limit"
                      : request.bwm                    ? "--bwm"
                      : request.fragility              ? "--fragility"
                      : request.next > 0               ? "--next"
                      : request.panel()                ? "a panel option"
                                                       : nullptr;
  if (other != nullptr)
    refuse(kStatusUsage, std::string(" --outcomes: the Bradley-Terry fit of a list of outcomes "
                                     "takes no ") +
                             other + "\n");
  if (request.format == OutputFormat::Dot)
    refuse(kStatusUsage, " --outcomes: --format text, json, csv or html\n");
  BtOptions options;
  options.orderEffect = request.orderEffect;
  options.threads = request.threads;
  // Parsed before the outcomes are read, so a malformed anchor is refused first.
  if (!request.eloAnchor.empty()) options.eloAnchor = eloAnchorOf(request.eloAnchor);
  const OutcomeTable table = outcomesOfJob(request, progress);
  OutcomeRun run{fitBradleyTerry(table, options, progress), std::nullopt};
  // The resampling takes the same options as the fit; with a count of 0 the bootstrap stays
  // nullopt.
  if (request.bootstrap > 0)
    run.bootstrap =
        bootstrapOutcomes(table, run.fit, options, request.bootstrap, request.seed, progress);
  return run;
}

void writeOutcomes(std::ostream& out, const Job& request, const OutcomeRun& run) {
  // Null when nothing was resampled; otherwise it points into run, which keeps ownership.
  const BtBootstrap* bootstrap = run.bootstrap ? &*run.bootstrap : nullptr;
  switch (request.format) {
    case OutputFormat::Json:
      writeBradleyTerryJson(out, run.fit, request.file, bootstrap);
      return;
    case OutputFormat::Csv:
      writeBradleyTerryCsv(out, run.fit, bootstrap);
      return;
    case OutputFormat::Html:
      writeBradleyTerryHtml(out, run.fit, bootstrap);
      return;
    // Text lands here, as runOutcomes has already refused Dot.
    default:
      printBradleyTerry(out, run.fit, bootstrap);
  }
}

}  // namespace pairwise
