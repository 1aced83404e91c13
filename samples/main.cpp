// quendal-sample: writes the invented input of one job, to try quendal-host on.

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>

#include "common/StringUtil.h"
#include "samples/Scenario.h"

namespace {

using quendal::samples::AllScenarios;
using quendal::samples::Scenario;

int Usage() {
  std::cerr << "Usage: quendal-sample NAME NEW_FOLDER MESSAGES\nNames:\n";
  for (const Scenario& scenario : AllScenarios()) std::cerr << "  " << scenario.name << '\n';
  return EXIT_FAILURE;
}

int WriteSample(std::string_view name, const std::string& folder, std::string_view size) {
  const std::optional<int> messages = quendal::ParseInteger<int>(size);
  if (!messages || *messages < 0) return Usage();
  for (const Scenario& scenario : AllScenarios()) {
    if (scenario.name != name) continue;
    if (!std::filesystem::create_directories(folder)) return Usage();
    scenario.prepare(folder, *messages);
    return EXIT_SUCCESS;
  }
  return Usage();
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return argc == 4 ? WriteSample(argv[1], argv[2], argv[3]) : Usage();
  } catch (const std::exception& error) {
    std::cerr << error.what() << '\n';
    return EXIT_FAILURE;
  }
}
