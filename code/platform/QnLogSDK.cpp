#include "platform/QnLogSDK.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>

namespace quendal {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

struct LogState {
  std::string path;  // Until the file is opened; "" for none.
  bool may_create = false;
  std::unique_ptr<std::FILE, FileCloser> file;
  std::string held;  // Whole entries, in the order logged.
  bool held_full = false;
};

// The thread that stops a job logs while the job's own thread does.
std::mutex g_log_mutex;
LogState g_log;

// "2026-12-29T05:50:34Z [TarnwickSDK] [1] "
std::string Stamp(const char* tag, int level) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  std::array<char, 32> time{};
  std::strftime(time.data(), time.size(), "%Y-%m-%dT%H:%M:%SZ", &utc);
  return std::string(time.data()) + " [" + (tag != nullptr ? tag : "(null)") + "] [" +
         std::to_string(level) + "] ";
}

std::string Entry(const char* tag, int level, const char* format, std::va_list arguments) {
  std::string entry = Stamp(tag, level);
  std::va_list measured;
  va_copy(measured, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, measured);
  va_end(measured);
  if (length > 0) {
    const size_t start = entry.size();
    entry.resize(start + length);
    std::vsnprintf(entry.data() + start, length + 1, format, arguments);
  }
  return entry += '\n';
}

// Under the lock: opens the file once it may be created, and writes the held lines into it.
void OpenWhenAllowed() {
  if (g_log.file != nullptr || !g_log.may_create || g_log.path.empty()) return;
  g_log.file.reset(OpenLogFile(g_log.path.c_str()));
  g_log.path.clear();
  if (g_log.file != nullptr) std::fwrite(g_log.held.data(), 1, g_log.held.size(), g_log.file.get());
  std::string().swap(g_log.held);
}

}  // namespace

std::FILE* OpenLogFile(const char* path) {
  // Opening a pipe for writing would wait for a reader.
  const int file =
      open(path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (file < 0) return nullptr;
  struct stat status;
  const bool regular = fstat(file, &status) == 0 && S_ISREG(status.st_mode);
  std::FILE* log = regular ? fdopen(file, "a") : nullptr;
  if (log != nullptr) return log;
  const int failure = regular ? errno : EINVAL;
  close(file);
  errno = failure;
  return nullptr;
}

void InitLogEx(const char* /*config_folder*/, const char* /*tag*/, const char* log_file_path) {
  const std::lock_guard lock(g_log_mutex);
  g_log = LogState{.path = log_file_path != nullptr ? log_file_path : ""};
}

void AllowLogFile() {
  const std::lock_guard lock(g_log_mutex);
  g_log.may_create = true;
}

void LogEx(const char* tag, int level, const char* format, ...) {
  const std::lock_guard lock(g_log_mutex);
  OpenWhenAllowed();
  std::FILE* file = g_log.file.get();
  if (file == nullptr && (g_log.path.empty() || g_log.held_full)) return;

  std::va_list arguments;
  va_start(arguments, format);
  if (file != nullptr) {
    std::fputs(Stamp(tag, level).c_str(), file);
    std::vfprintf(file, format, arguments);
    std::fputc('\n', file);
    std::fflush(file);
  } else {
    const std::string entry = Entry(tag, level, format, arguments);
    g_log.held_full = g_log.held.size() + entry.size() > kMaxHeldLogBytes;
    if (!g_log.held_full) g_log.held += entry;
  }
  va_end(arguments);
}

}  // namespace quendal
