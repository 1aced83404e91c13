// The log layer: one append-only file, shared by all threads of the process.
// The rest of the library logs through common/Log.h.

#pragma once

namespace quendal {

// Directs every later LogEx call into the file at `log_file_path`. Until then, and when the file
// cannot be opened, LogEx writes nothing. Neither `config_folder` nor `tag` changes what is
// written.
void InitLogEx(const char* config_folder, const char* tag, const char* log_file_path);

// Appends one entry of any length, stamped with the time, and flushes it. Never fails.
[[gnu::format(printf, 3, 4)]] void LogEx(const char* tag, int level, const char* format, ...);

}  // namespace quendal
