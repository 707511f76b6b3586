// One place that dispatches a run's result to its view: the text report,
// the JSON document, the CSV table, the HTML page or the Graphviz graph.
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <utility>
#include <variant>
#include <vector>

#include "driver/driver.h"
#include "format/json_writer.h"
#include "html/html.h"
#include "text/text.h"

namespace pairwise {

namespace {

// Sends a finished run to the writer that fits its format and its kind of result. writeText prints
// the text report section by section, while writeMachineReadable handles the other formats and
// hands HTML and Graphviz to writePicture. The functions look for a panel, then a hierarchy, then
// a single result, and stop at the first they find. Extras such as sensitivity or fragility reach
// the views through a RunContext, which borrows pointers into the Outcome and owns nothing, so the
// Outcome must outlive it.
RunContext contextOf(const Job& request, const Rmatrix* matrix) {
  RunContext run;
  run.method = request.methodName;
  run.path = request.file;
  run.matrix = matrix;
  run.test = request.test;
  run.copLimit = request.copLimit;
  return run;
}

}  // namespace

// The run's context for the views, with the decision support it holds.
RunContext contextOf(const Job& request, const Outcome& outcome) {
  // The other overload copies the request's options; the lines after it add pointers into outcome,
  // null where an optional is empty.
  RunContext run = contextOf(request, outcome.matrix.get());
  run.advice = outcome.advice ? &*outcome.advice : nullptr;
  run.sensitivity = outcome.sensitivity ? &*outcome.sensitivity : nullptr;
  // memberAdvice is a plain member with no empty state to test, so the request's advise count
  // decides whether the views see it.
  if (request.advise > 0 && outcome.panel) run.memberAdvice = &outcome.memberAdvice;
  if (outcome.consensus) run.consensus = &*outcome.consensus;
  run.fragility = outcome.fragility ? &*outcome.fragility : nullptr;
  run.next = outcome.next ? &*outcome.next : nullptr;
  // The result is tested first because holds_alternative needs a dereferenced value. Only the two
  // group results have members to advise.
  if (request.advise > 0 && outcome.result &&
      (std::holds_alternative<GroupGmmResult>(*outcome.result) ||
       std::holds_alternative<GroupPmResult>(*outcome.result)))
    run.memberAdvice = &outcome.memberAdvice;
  return run;
}

void writeText(std::ostream& out, const Job& request, const Outcome& outcome) {
  if (outcome.outcomes) {
    writeOutcomes(out, request, *outcome.outcomes);
    return;
  }
  if (outcome.panel) {
    // A panel has no single matrix, so its context is built with a null one.
    printPanel(out, *outcome.panel, contextOf(request, nullptr), request.members);
    if (outcome.consensus) printConsensus(out, *outcome.panel, *outcome.consensus);
    if (outcome.panelBootstrap) printPanelBootstrap(out, *outcome.panel, *outcome.panelBootstrap);
    printMemberAdvice(out, outcome.memberAdvice);
    if (outcome.fragility) printFragility(out, *outcome.fragility);
    if (outcome.next) printNextQuestions(out, *outcome.next);
    return;
  }
  if (outcome.hierarchy) {
    printHierarchy(out, *outcome.hierarchy, request.test, request.members);
    if (outcome.hierarchySensitivity)
      printHierarchySensitivity(out, *outcome.hierarchy, *outcome.hierarchySensitivity);
    if (outcome.hierarchySensitivity && outcome.hierarchySensitivity->allRanks)
      printRankCrossovers(out, *outcome.hierarchy, *outcome.hierarchySensitivity);
    if (outcome.fragility) printFragility(out, *outcome.fragility);
    if (outcome.next) printNextQuestions(out, *outcome.next);
    return;
  }
  if (!outcome.result) {  // a questionnaire's order alone
    // A run that gets this far must hold next, which is read without a test.
    printNextQuestions(out, *outcome.next);
    return;
  }
  // For a list of pairs request.method is not consulted; for other input it must be set.
  const MethodDescriptor& method =
      request.input == InputKind::Pairs ? potentialMethodDescriptor() : *request.method;
  method.text(out, *outcome.result, contextOf(request, outcome));
  if (outcome.advice) printAdvice(out, *outcome.advice);
  if (outcome.sensitivity) printJudgementSensitivity(out, *outcome.sensitivity);
  if (outcome.sensitivity && outcome.sensitivity->allRanks)
    printRankThresholds(out, *outcome.sensitivity);
  if (outcome.fragility) printFragility(out, *outcome.fragility);
  if (outcome.next) printNextQuestions(out, *outcome.next);
  // std::get throws unless the result is a PmResult, so a bootstrap or a list order may only
  // accompany that type.
  if (outcome.bootstrap)
    printBootstrap(out, std::get<PmResult>(*outcome.result), *outcome.bootstrap);
  if (outcome.listOrder)
    printListOrderEffect(out, std::get<PmResult>(*outcome.result), *outcome.listOrder);
}

// The HTML report or the Graphviz graph of the run.
void writePicture(std::ostream& out, const Job& request, const Outcome& outcome,
                  const RunContext& run) {
  // The caller comes here for Html and Dot alone, so false means Dot.
  const bool html = request.format == OutputFormat::Html;
  if (outcome.panel) {
    if (!html)
      refuse(kStatusUsage,
             " --format dot: the graph of one matrix, list or hierarchy, not of a panel\n");
    writePanelHtml(out, *outcome.panel, run);
  } else if (outcome.hierarchy) {
    const HierarchySensitivity* sensitivity =
        outcome.hierarchySensitivity ? &*outcome.hierarchySensitivity : nullptr;
    if (html)
      writeHierarchyHtml(out, *outcome.hierarchy, run, sensitivity);
    else
      writeHierarchyDot(out, *outcome.hierarchy);
  } else if (html && !outcome.result) {  // a questionnaire's order alone
    writeQuestionnaireHtml(out, *outcome.next, run);
  } else if (html) {
    writeResultHtml(out, *outcome.result, run);
  } else {
    writeResultDot(out, *outcome.result, run);
  }
}

void writeMachineReadable(std::ostream& out, const Job& request, const Outcome& outcome) {
  if (outcome.outcomes) {
    writeOutcomes(out, request, *outcome.outcomes);
    return;
  }
  RunContext run = contextOf(request, outcome);
  // contextOf leaves the bootstrap out, so it is added here for the views that take it from the
  // context.
  if (outcome.bootstrap) run.bootstrap = &*outcome.bootstrap;
  if (request.format == OutputFormat::Html && outcome.bestWorst) {
    // The best-worst section opens the main part of the method's page.
    std::ostringstream page;
    // The page is rendered into memory first, since the extra section belongs in its middle.
    writePicture(page, request, outcome, run);
    const std::string text = page.str();
    const std::size_t main = text.find("<main>\n");
    // With no marker to insert after, the page goes out as it is, without the best-worst section.
    if (main == std::string::npos) {
      out << text;
      return;
    }
    // The marker is 7 characters long, counting its newline. Found at position 100, it ends the
    // first part at 107, and the rest of the page resumes there.
    out << text.substr(0, main + 7);
    writeBestWorstHtml(out, *outcome.bestWorstInput, *outcome.bestWorst);
    out << text.substr(main + 7);
    return;
  }
  if (request.format == OutputFormat::Html || request.format == OutputFormat::Dot) {
    writePicture(out, request, outcome, run);
    return;
  }
  if (outcome.panel) {
    const PanelBootstrap* bootstrap = outcome.panelBootstrap ? &*outcome.panelBootstrap : nullptr;
    if (request.format == OutputFormat::Json) {
      writePanelJson(out, *outcome.panel, run, bootstrap);
      return;
    }
    writePanelCsv(out, *outcome.panel);
    if (outcome.consensus) {
      // An empty CRLF line separates one CSV table from the next in the same stream.
      out << "\r\n";
      writeConsensusCsv(out, *outcome.panel, *outcome.consensus);
    }
    if (bootstrap != nullptr) {
      out << "\r\n";
      writePanelBootstrapCsv(out, *outcome.panel, *bootstrap);
    }
    writeDecisionCsvBlocks(out, run, nullptr, run.fragility);
    return;
  }
  const HierarchySensitivity* sensitivity =
      outcome.hierarchySensitivity ? &*outcome.hierarchySensitivity : nullptr;
  if (outcome.hierarchy) {
    // CSV gets one main table: crossovers if there is a sensitivity, else fragility, else the
    // plain hierarchy. JSON takes the sensitivity, possibly null, in its single document.
    if (request.format == OutputFormat::Json)
      writeHierarchyJson(out, *outcome.hierarchy, run, sensitivity);
    else if (sensitivity != nullptr)
      writeCrossoversCsv(out, *outcome.hierarchy, *sensitivity);
    else if (outcome.fragility)
      writeFragilityCsv(out, *outcome.fragility);
    else
      writeHierarchyCsv(out, *outcome.hierarchy);
    // The JSON branch above also arrives here, and extra CSV blocks after its document would spoil
    // it.
    if (request.format == OutputFormat::Csv) writeDecisionCsvBlocks(out, run, &*outcome.hierarchy);
    return;
  }
  if (!outcome.result && request.format == OutputFormat::Csv)  // a questionnaire's order alone
    return writeNextQuestionsCsv(out, *outcome.next);
  // HTML, Graphviz and CSV have all returned by now, so this small document is written by hand as
  // JSON.
  if (!outcome.result) {
    out << "{\"file\":";
    json::putString(out, request.file);
    out << ",\"next\":";
    writeNextQuestionsJson(out, *outcome.next);
    out << "}";
    return;
  }
  const MethodDescriptor& method =
      request.input == InputKind::Pairs ? potentialMethodDescriptor() : *request.method;
  if (request.format == OutputFormat::Json && outcome.bestWorst) {
    // The best-worst block first, then the members of the method's document.
    std::ostringstream document;
    // The method's document is kept in memory so that its opening brace can be replaced.
    method.json(document, *outcome.result, run);
    out << "{\"best_worst\":";
    writeBestWorstJson(out, *outcome.bestWorstInput, *outcome.bestWorst);
    const std::string text = document.str();
    // substr(1) drops the brace already written above. {"a":1} becomes {"best_worst":X,"a":1},
    // while an empty {} has size 2 and gets no comma, giving {"best_worst":X}.
    out << (text.size() > 2 ? "," : "") << text.substr(1);
  } else if (request.format == OutputFormat::Json && outcome.listOrder) {
    // The list's document with one more member.
    std::ostringstream document;
    method.json(document, *outcome.result, run);
    std::string text = document.str();
    // The last brace closes the document, so the new member goes just before it. What follows the
    // brace is kept as tail: {"a":1} and a newline become {"a":1,"order_effect":X} and the same
    // newline.
    const std::size_t close = text.rfind('}');
    const std::string tail = close == std::string::npos ? "" : text.substr(close + 1);
    out << text.substr(0, close) << ",\"order_effect\":";
    writeListOrderEffectJson(out, std::get<PmResult>(*outcome.result), *outcome.listOrder);
    out << '}' << tail;
  } else if (request.format == OutputFormat::Json) {
    method.json(out, *outcome.result, run);
  } else if (outcome.bootstrap) {
    // The remaining branches choose one main CSV table, in the order bootstrap, sensitivity,
    // fragility, then the method's own.
    writePmCsv(out, std::get<PmResult>(*outcome.result), &*outcome.bootstrap);
  } else if (outcome.sensitivity) {
    writeThresholdsCsv(out, *outcome.sensitivity);
  } else if (outcome.fragility) {
    writeFragilityCsv(out, *outcome.fragility);
  } else {
    method.csv(out, *outcome.result);
  }
  // In CSV the best-worst table follows the main one, whereas HTML and JSON put it first.
  if (request.format == OutputFormat::Csv && outcome.bestWorst) {
    out << "\r\n";
    writeBestWorstCsv(out, *outcome.bestWorstInput, *outcome.bestWorst);
  }
  if (request.format == OutputFormat::Csv && outcome.listOrder) {
    out << "\r\n";
    writeListOrderEffectCsv(out, std::get<PmResult>(*outcome.result), *outcome.listOrder);
  }
  // JSON runs through to this point too, so the format is tested again before more blocks are
  // added.
  if (request.format == OutputFormat::Csv) writeDecisionCsvBlocks(out, run);
}

}  // namespace pairwise
