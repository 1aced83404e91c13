#pragma once

#include "samples/Scenario.h"

namespace quendal::bench {

// Not a job, but the floor under all of them: rows of 34 columns, like those of a message table,
// are read and written by column name through the SQLite layer.
samples::Scenario LayerCopyScenario();

}  // namespace quendal::bench
