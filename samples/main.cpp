// quendal-sample: writes the invented input of one job, to try quendal-host on.

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string_view>

#include "common/StringUtil.h"
#include "samples/Scenario.h"

namespace {

using quendal::samples::AllScenarios;
using quendal::samples::Scenario;

void PrintUsage(std::ostream& out) {
  out << "Usage: quendal-sample NAME NEW_FOLDER MESSAGES\nNames:\n";
  for (const Scenario& scenario : AllScenarios()) out << "  " << scenario.name << '\n';
}

int Usage() {
  PrintUsage(std::cerr);
  return EXIT_FAILURE;
}

bool AsksForHelp(int argc, char** argv) {
  return argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h");
}

int Refuse(std::string_view what) {
  std::cerr << "quendal-sample: " << what << '\n';
  return EXIT_FAILURE;
}

int WriteSample(std::string_view name, const std::string& folder, std::string_view size) {
  const std::optional<int> messages = quendal::ParseInteger<int>(size);
  if (!messages || *messages < 0) return Refuse("MESSAGES must be a count, such as 100");
  for (const Scenario& scenario : AllScenarios()) {
    if (scenario.name != name) continue;
    // Whatever the folder held would mix with the input.
    if (!std::filesystem::create_directories(folder)) {
      return Refuse(folder + " exists already: name a new folder");
    }
    scenario.prepare(folder, *messages);
    return EXIT_SUCCESS;
  }
  return Usage();
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (AsksForHelp(argc, argv)) {
      PrintUsage(std::cout);
      return EXIT_SUCCESS;
    }
    return argc == 4 ? WriteSample(argv[1], argv[2], argv[3]) : Usage();
  } catch (const std::exception& error) {
    std::cerr << error.what() << '\n';
    return EXIT_FAILURE;
  }
}
