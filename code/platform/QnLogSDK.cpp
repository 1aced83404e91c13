#include "platform/QnLogSDK.h"

#include <array>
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

void InitLogEx(const char* /*config_folder*/, const char* /*tag*/, const char* log_file_path) {
  const std::lock_guard lock(g_log_mutex);
  g_log_file.reset(log_file_path != nullptr ? std::fopen(log_file_path, "a") : nullptr);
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
