#pragma once

#include "host/Commands.h"

namespace quendal::host {

struct Invocation {
  const Command* command = nullptr;  // Null when there is no job to run.
  Arguments arguments;
  int exit_status = 0;  // For that case.
};

// Reads the command line. Where it asks for help or is wrong, prints the answer.
Invocation ParseCommandLine(int argc, char** argv);

}  // namespace quendal::host
