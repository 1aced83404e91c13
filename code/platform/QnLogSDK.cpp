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

namespace quendal {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// The thread that stops a job logs while the job's own thread does.
std::mutex g_log_mutex;
std::unique_ptr<std::FILE, FileCloser> g_log_file;

void WriteStamp(std::FILE* file, const char* tag, int level) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  std::array<char, 32> time{};
  std::strftime(time.data(), time.size(), "%Y-%m-%dT%H:%M:%SZ", &utc);
  std::fprintf(file, "%s [%s] [%d] ", time.data(), tag != nullptr ? tag : "(null)", level);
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
  g_log_file.reset(log_file_path != nullptr ? OpenLogFile(log_file_path) : nullptr);
}

void LogEx(const char* tag, int level, const char* format, ...) {
  const std::lock_guard lock(g_log_mutex);
  std::FILE* file = g_log_file.get();
  if (file == nullptr) return;

  WriteStamp(file, tag, level);
  std::va_list arguments;
  va_start(arguments, format);
  std::vfprintf(file, format, arguments);
  va_end(arguments);
  std::fputc('\n', file);
  std::fflush(file);
}

}  // namespace quendal
