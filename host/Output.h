// What quendal-host shows: results on standard output, everything else on standard error.

#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/RunLog.h"
#include "interface/lib_quendal.h"

namespace quendal::host {

// Shows each new whole percentage: as a bar on a terminal, else as a line.
void ShowProgress(int kind, const char* json, int len);
void EndProgress();

// A line for each record, with tabs between its kind, domain, device path and local path.
void PrintICloudRecords(iCloudParams* records, int count);

// Prints the record's result text, if it has one. False when anything printed did not arrive.
[[nodiscard]] bool PrintResult(const QnRestoreParams& record);

// After a success whose result did not arrive: what to do with what the job wrote.
void PrintUnprintedResult(std::string_view job);

// After a success that came when the job had been asked to stop: that it did not stop.
void PrintFinishedBeforeStop();

// After a success: the lines of the log that tell what the job did not carry, and what it found
// where the code alone does not say it.
void PrintSuccess(std::string_view job, const std::vector<LogEntry>& run_log);

// After a success: what the result holds, as DescribeResult tells it, or for the iCloud records as
// many as were printed.
void PrintHoldings(std::string_view job, std::string_view holds);

// After a failure: what happened and what to do, where the log tells the cause; else the code in
// words, what to do where the docs say it, and the log's error lines. `given_folders` are the
// folders of the command line.
void PrintFailure(std::string_view job, int code, const std::vector<LogEntry>& run_log,
                  std::span<const std::string> given_folders);

}  // namespace quendal::host
