// The log layer: one append-only file, shared by all threads of the process.
// The rest of the library logs through common/Log.h.

#pragma once

#include <cstddef>
#include <cstdio>

namespace quendal {

// The lines logged before the log file may be created are held in memory up to this many bytes;
// the first one that does not fit is dropped, and every later one until the file is created.
inline constexpr size_t kMaxHeldLogBytes = 4096;

// Directs every later LogEx call to the file at `log_file_path`, which is not created yet: until
// AllowLogFile, each line is held in memory. Without a path, or when the file cannot be opened,
// LogEx writes nothing. Neither `config_folder` nor `tag` changes what is written.
void InitLogEx(const char* config_folder, const char* tag, const char* log_file_path);

// Lets the log file be created, by OpenLogFile, at the next line, which the held lines precede in
// the order in which they were logged. A job calls it once it knows that the file lies in no folder
// that it only reads.
void AllowLogFile();

// Opens the log file at `path` for appending, creating it if nothing is there. A symbolic link at
// `path` is not followed, and anything there but a regular file is not opened, so that no log text
// lands in what another name leads to: nullptr then, with `errno` set.
std::FILE* OpenLogFile(const char* path);

// Appends one entry of any length, stamped with the time, and flushes it. Never fails.
[[gnu::format(printf, 3, 4)]] void LogEx(const char* tag, int level, const char* format, ...);

}  // namespace quendal
