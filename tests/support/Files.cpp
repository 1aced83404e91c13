#include "tests/support/Files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "common/Log.h"
#include "platform/QnLogSDK.h"

namespace quendal::test {

namespace fs = std::filesystem;

std::string ReadFile(const std::string& path) {
  std::ostringstream content;
  content << std::ifstream(path, std::ios::binary).rdbuf();
  return content.str();
}

void PutFile(const std::string& path, std::string_view content) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

std::map<std::string, size_t> Snapshot(const std::string& folder) {
  std::map<std::string, size_t> digests;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    digests[entry.path().lexically_relative(folder)] =
        entry.is_regular_file() ? std::hash<std::string>{}(ReadFile(entry.path())) : 0;
  }
  return digests;
}

std::map<std::string, std::pair<size_t, int64_t>> Stamps(const std::string& folder) {
  std::map<std::string, std::pair<size_t, int64_t>> stamps;
  for (auto& [path, digest] : Snapshot(folder)) {
    const fs::path entry = fs::path(folder) / path;
    // A folder's own time changes whenever SQLite creates and removes a journal in it.
    const int64_t time =
        fs::is_regular_file(entry) ? fs::last_write_time(entry).time_since_epoch().count() : 0;
    stamps[path] = {digest, time};
  }
  return stamps;
}

CapturedLog::CapturedLog() {
  InitLogEx("", kLogTag, (folder_ / "log").c_str());
  AllowLogFile();
}

CapturedLog::~CapturedLog() { InitLogEx("", kLogTag, nullptr); }

std::string CapturedLog::text() const { return ReadFile(folder_ / "log"); }

GuardedPipe::GuardedPipe(std::string path) : path_(std::move(path)) {
  EXPECT_EQ(mkfifo(path_.c_str(), S_IRUSR | S_IWUSR), 0) << path_;
  watch_ = std::jthread([this](std::stop_token stop) { Watch(stop); });
}

GuardedPipe::~GuardedPipe() {
  watch_.request_stop();
  watch_.join();
  EXPECT_FALSE(released_) << "A reader waited on " << path_;
}

void GuardedPipe::Watch(std::stop_token stop) {
  constexpr auto kPatience = std::chrono::seconds(30);
  std::mutex mutex;
  std::unique_lock lock(mutex);
  std::condition_variable_any().wait_for(lock, stop, kPatience, [] { return false; });
  struct stat status;
  if (stop.stop_requested() || lstat(path_.c_str(), &status) != 0 || !S_ISFIFO(status.st_mode)) {
    return;
  }
  // Opens only when a reader waits.
  const int writer = open(path_.c_str(), O_WRONLY | O_NONBLOCK);
  released_ = writer >= 0;
  if (released_) close(writer);
}

bool HoldsWhereFilesStopAt(int64_t bytes, const std::function<bool()>& act) {
  const pid_t child = fork();
  if (child == 0) {
    // Else the process is ended at the first write past the limit.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit = {static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    _exit(setrlimit(RLIMIT_FSIZE, &limit) == 0 && act() ? 0 : 1);
  }
  int status = 1;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace quendal::test
