#include "bench/Measure.h"

#include <unistd.h>

#include <chrono>
#include <stdexcept>

#include "bench/RowCopy.h"
#include "samples/TempFolder.h"

namespace quendal::bench {
namespace {

using samples::Scenario;
using samples::TempFolder;

// The seconds that `work` takes. Throws unless its code is 0.
double Time(const std::string& what, auto&& work) {
  const auto start = std::chrono::steady_clock::now();
  const int code = work();
  const std::chrono::duration<double> time = std::chrono::steady_clock::now() - start;
  if (code != QN_OK) throw std::runtime_error(what + " returned " + std::to_string(code));
  return time.count();
}

Cost PrepareAndRun(const Scenario& scenario, const TempFolder& folder, int messages) {
  RunInChild([&] {
    scenario.prepare(folder.path(), messages);
    return 0.0;
  });
  // The input lies on the disk before a host calls the job, so its writing must not fall into the
  // job's time; nor, below, the job's writing into the copy's.
  sync();
  return RunInChild([&] {
    samples::JobCall call(scenario.job(folder.path()), [](int, const char*, int) {});
    return Time("the job", [&] { return call.Run(); });
  });
}

double TimeRowCopy(const Scenario& scenario, const TempFolder& folder) {
  double seconds = 0;
  for (const std::string& database : scenario.databases) {
    const TempFolder scratch;
    const auto copy = [&] { return CopyRows(folder / database, scratch / "copy"); };
    sync();
    seconds += RunInChild([&] { return Time("the row copy of " + database, copy); }).seconds;
  }
  return seconds;
}

}  // namespace

Measurement Measure(const Scenario& scenario, int messages) {
  const Cost tenth = PrepareAndRun(scenario, TempFolder(), messages / 10);

  const TempFolder folder;
  const Cost job = PrepareAndRun(scenario, folder, messages);
  Measurement measurement{.job = job, .growth = job.seconds / tenth.seconds};
  if (!scenario.databases.empty()) {
    measurement.row_copies = job.seconds / TimeRowCopy(scenario, folder);
  }
  return measurement;
}

}  // namespace quendal::bench
