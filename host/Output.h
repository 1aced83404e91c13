// What quendal-host shows: results on standard output, everything else on standard error.

#pragma once

#include "interface/lib_quendal.h"

namespace quendal::host {

// Shows each new whole percentage: as a bar on a terminal, else as a line.
void ShowProgress(int kind, const char* json, int len);
void EndProgress();

// A line for each record, with tabs between its kind, domain, device path and local path.
void PrintICloudRecords(iCloudParams* records, int count);

// Prints the record's result text, if it has one. False when anything printed did not arrive.
[[nodiscard]] bool PrintResult(const QnRestoreParams& record);

// A code of the library, in words.
const char* Meaning(int code);

}  // namespace quendal::host
