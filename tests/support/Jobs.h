// Running a job through the C interface and seeing all that a host would see of it.

#pragma once

#include <json/value.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "samples/Job.h"

namespace quendal::test {

using samples::Job;

struct Report {
  int kind;
  double current;
  double total;

  bool operator==(const Report&) const = default;
};

struct JobRun {
  int code;
  std::optional<std::string> text;  // The result text, if the job left one.
  Json::Value json;                 // The same, parsed; null without one.
  std::vector<Report> reports;

  // The `current` of each report.
  std::vector<double> Progress() const;
};

// Runs a job, calling `on_report` with the number of each report, from 1, as it arrives. A report
// or result that is not JSON fails the test.
JobRun RunJob(const Job& job, const std::function<void(size_t)>& on_report = {});

// For RunJob: calls StopRestoreData during that report, as a host that looks at its Cancel button
// in the progress callback does.
std::function<void(size_t)> StopAtReport(size_t report);

JobRun RunJobAndStopAt(const Job& job, size_t report);

// Moves `store`, a database that `job` writes into where it stands, to `elsewhere`, and puts a link
// of each kind at its name: the job must refuse each with 1300, say why, and leave the file that
// the link names as it was, with no log beside it.
void ExpectLinkAtStoreRefused(const Job& job, const std::string& store,
                              const std::string& elsewhere);

}  // namespace quendal::test
