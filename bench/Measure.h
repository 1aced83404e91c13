#pragma once

#include <optional>

#include "bench/ChildProcess.h"
#include "samples/Scenario.h"

namespace quendal::bench {

struct Measurement {
  Cost job;
  std::optional<double> row_copies;  // None for a job that writes no database.
  double growth;                     // The time, over that for a tenth of the messages.
};

// Runs a scenario at a size and at a tenth of it. Throws when anything fails.
Measurement Measure(const samples::Scenario& scenario, int messages);

}  // namespace quendal::bench
