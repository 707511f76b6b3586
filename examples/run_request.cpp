// Running the tool from memory: a comparison list held in arrays, weighed
// by the potential method with the options the command line has, its text
// report written exactly as `pairwise -f games.csv -m PM --pairs -t`
// prints it (without the call line), then its JSON document kept in a
// string and the weights read back as plain values.
#include <iostream>
#include <sstream>

#include <pairwise/pairwise.h>

int main() {
  pairwise::Request request;  // the options, as on the command line
  request.methodName = "PM";
  request.methodGiven = true;
  request.input = pairwise::InputKind::Pairs;
  request.test = true;
  // Who beat whom and by what ratio of points: Hawks beat Owls 2 : 1, ...
  pairwise::ComparisonList games;
  games.name = "games";
  games.first = {"Hawks", "Owls", "Hawks", "Bears"};
  games.second = {"Owls", "Bears", "Bears", "Wolves"};
  games.values = {2, 1.5, 4, 3};
  request.memory.list = games;

  // The text report; a refusal's message would follow what was written, and
  // the exit status is the command line's.
  const int status = pairwise::run(request, std::cout, std::cerr);
  if (status != 0) return status;

  request.format = pairwise::OutputFormat::Json;
  std::ostringstream json;
  try {
    const pairwise::RunSummary summary = pairwise::runOrThrow(request, json);
    std::cout << json.str();
    for (std::size_t i = 0; i < summary.alternatives.size(); ++i)
      std::cout << summary.alternatives[i] << " " << summary.weights[i] << "\n";
    std::cout << "acceptable: " << (summary.pm->acceptable() ? "yes" : "no") << "\n";
  } catch (const pairwise::Error& refusal) {  // a std::runtime_error too
    std::cerr << pairwise::kindName(refusal.kind()) << ": " << refusal.what();
    return refusal.status();
  }
  std::cout << "pairwise " << pairwise::version() << "\n";
}
