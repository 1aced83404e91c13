#pragma once

#include <functional>

namespace quendal::bench {

struct Cost {
  double seconds;
  double peak_mebibytes;  // The resident size of the whole process.
};

// Runs `work`, which returns the seconds it has measured, in a process of its own. Throws when that
// fails. A child starts out as large as its parent, so do all big work this way.
Cost RunInChild(const std::function<double()>& work);

}  // namespace quendal::bench
