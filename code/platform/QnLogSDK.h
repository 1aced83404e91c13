// The log layer: one append-only file, shared by all threads of the process.
// The rest of the library logs through common/Log.h.

#pragma once

#include <cstdio>

namespace quendal {

// Directs every later LogEx call into the file at `log_file_path`, opened by OpenLogFile. Until
// then, and when the file cannot be opened, LogEx writes nothing. Neither `config_folder` nor `tag`
// changes what is written.
void InitLogEx(const char* config_folder, const char* tag, const char* log_file_path);

// Opens the log file at `path` for appending, creating it if nothing is there. A symbolic link at
// `path` is not followed, and anything there but a regular file is not opened, so that no log text
// lands in what another name leads to: nullptr then, with `errno` set.
std::FILE* OpenLogFile(const char* path);

// Appends one entry of any length, stamped with the time, and flushes it. Never fails.
[[gnu::format(printf, 3, 4)]] void LogEx(const char* tag, int level, const char* format, ...);

}  // namespace quendal
