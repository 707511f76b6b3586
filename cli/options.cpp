// parse(): the option table and the answers that need no input.
#include <iostream>

#include "cli/cli.h"

namespace {

// The separator option's value: the first non-blank character of its
// argument; an empty or all-blank argument fails to parse.
struct Separator {
  char c = ';';
};

std::istream& operator>>(std::istream& is, Separator& s) { return is >> s.c; }

}  // namespace

// Lets the main program read --sep as a plain char.
char separatorOf(const cxxopts::ParseResult& result) {
  return result["sep"].as<Separator>().c;
}

cxxopts::ParseResult parse(int argc, char** argv) {
  if (argc == 1) {
    std::cout << "\n" << argv[0] << " -h [--help] for more details.\n\n";
    stopRun();
  }
  int count = argc;
  try {
    cxxopts::Options options(argv[0], "");
    options.add_options()
        ("h, help", "Print help", cxxopts::value<bool>()->default_value("false"))
        ("v, version", "version: beta (2019)", cxxopts::value<bool>()->default_value("false"))
        ("f, file", "File or dir", cxxopts::value<std::string>(), "FILE");
    options.add_options("Matrix")
        ("sep", "Matrix separator", cxxopts::value<Separator>()->default_value(";"))
        ("m, method", "Method: [EVM|GMM|PM|gGMM|gPM] - g for group",
         cxxopts::value<std::string>())
        ("l, logit", "Log data", cxxopts::value<bool>()->default_value("false"))
        ("hierarchy", "Hierarchy: X.csv beside FILE makes X a criterion",
         cxxopts::value<bool>()->default_value("false"));
    options.add_options("Output")
        ("t, test", "Test reciprocity, transitivity and COP",
         cxxopts::value<bool>()->default_value("false"));

    cxxopts::ParseResult result = options.parse(count, argv);
    if (result.count("help")) {
      std::cout << options.help({"", "Matrix", "Output"}) << std::endl;
      stopRun();
    }
    if (result.count("version")) {
      std::cout << "\n"
                << "Version: beta (2019)\n"
                << "E-mail: pairwise@example.org\n"
                << "Web: https://example.org/pairwise\n"
                << std::endl;
      stopRun();
    }
    if (!result.count("f")) {
      std::cout << "Command line option '-f' or '--file' is missing.\n";
      stopRun();
    }
    // Reads the separator once here so that a bad value is reported as a
    // parse error like every other.
    (void)separatorOf(result);
    return result;
  } catch (const cxxopts::exceptions::exception& e) {
    std::cout << "error parsing options: " << e.what() << std::endl;
    stopRun();
  }
}
