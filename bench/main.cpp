// Measures the scenarios and prints a Markdown table. It fails when a job does, never for a figure.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "bench/LayerCopy.h"
#include "bench/Measure.h"
#include "common/StringUtil.h"

namespace quendal::bench {
namespace {

using samples::Scenario;
using samples::Scenarios;

constexpr double kGrowthBudget = 12;
constexpr int kFewestMessages = 10;  // So that a tenth is still one.

struct Request {
  Scenarios scenarios;
  std::optional<int> messages;  // Else each scenario's large size.
};

std::optional<Request> ParseRequest(const std::vector<std::string_view>& words,
                                    const Scenarios& known) {
  Request request;
  for (auto word = words.begin(); word != words.end(); ++word) {
    if (*word == "--messages" && word + 1 != words.end()) {
      request.messages = ParseInteger<int>(*++word);
      if (request.messages.value_or(0) < kFewestMessages) return std::nullopt;
    } else {
      const auto scenario = std::ranges::find(known, *word, &Scenario::name);
      if (scenario == known.end()) return std::nullopt;
      request.scenarios.push_back(*scenario);
    }
  }
  if (request.scenarios.empty()) request.scenarios = known;
  return request;
}

// "2.4 (3)", in bold when the figure is over its budget.
std::string Cell(std::optional<double> figure, int decimals, std::optional<double> budget) {
  if (!figure) return "-";
  const std::string text = _StringPrint("%.*f", decimals, *figure);
  if (!budget) return text;
  return _StringPrint(*figure > *budget ? "**%s** (%g)" : "%s (%g)", text.c_str(), *budget);
}

bool PrintRow(const Scenario& scenario, int messages) {
  try {
    const auto [job, row_copies, growth] = Measure(scenario, messages);
    std::printf("| %s | %d | %.2f | %s | %s | %s |\n", scenario.name.c_str(), messages, job.seconds,
                Cell(row_copies, 1, scenario.budget.row_copies).c_str(),
                Cell(job.peak_mebibytes, 0, scenario.budget.mebibytes).c_str(),
                Cell(growth, 1, kGrowthBudget).c_str());
    return true;
  } catch (const std::exception& error) {
    std::printf("| %s | %d | %s | | | |\n", scenario.name.c_str(), messages, error.what());
    return false;
  }
}

int Run(const std::vector<std::string_view>& words) {
  Scenarios known = samples::AllScenarios();
  known.insert(known.begin(), LayerCopyScenario());

  const std::optional<Request> request = ParseRequest(words, known);
  if (!request) {
    std::fputs("Usage: scripts/bench [--messages N] [NAME...]\nNames:\n", stderr);
    for (const Scenario& scenario : known) std::fprintf(stderr, "  %s\n", scenario.name.c_str());
    return EXIT_FAILURE;
  }

  std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
  std::puts(
      "| Job | Messages | Seconds | Row copies (budget) | Peak MiB (budget) | Growth (budget) |");
  std::puts("|---|--:|--:|--:|--:|--:|");
  bool all_ran = true;
  for (const Scenario& scenario : request->scenarios) {
    all_ran &= PrintRow(scenario, request->messages.value_or(scenario.large_size));
  }
  return all_ran ? EXIT_SUCCESS : EXIT_FAILURE;
}

}  // namespace
}  // namespace quendal::bench

int main(int argc, char** argv) { return quendal::bench::Run({argv + 1, argv + argc}); }
