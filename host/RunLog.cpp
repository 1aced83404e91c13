#include "host/RunLog.h"

#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include "common/StringUtil.h"
#include "interface/lib_quendal.h"
#include "platform/QnLogSDK.h"

namespace quendal::host {
namespace {

namespace fs = std::filesystem;

constexpr char kLogFileName[] = "TarnwickData.log";

struct Stamp {
  int level;
  size_t text_start;
};

// Each entry begins "2026-12-29T05:50:34Z [TarnwickSDK] [3] ".
std::optional<Stamp> ReadStamp(std::string_view line) {
  constexpr std::string_view kTimeForm = "0000-00-00T00:00:00Z [";
  if (line.size() < kTimeForm.size()) return std::nullopt;
  for (size_t at = 0; at < kTimeForm.size(); ++at) {
    const bool is_digit = line[at] >= '0' && line[at] <= '9';
    if (kTimeForm[at] == '0' ? !is_digit : line[at] != kTimeForm[at]) return std::nullopt;
  }
  const size_t level_start = line.find("] [", kTimeForm.size());
  if (level_start == std::string_view::npos) return std::nullopt;
  const size_t level_end = line.find("] ", level_start + 3);
  if (level_end == std::string_view::npos) return std::nullopt;
  const std::optional<int> level =
      ParseInteger<int>(line.substr(level_start + 3, level_end - level_start - 3));
  if (!level) return std::nullopt;
  return Stamp{*level, level_end + 2};
}

fs::path MakeTemporaryFolder() {
  std::string pattern = fs::temp_directory_path() / "quendal-host-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    throw fs::filesystem_error("cannot create a folder for the log", pattern,
                               std::error_code(errno, std::generic_category()));
  }
  return pattern;
}

// An entry's text without the source file and function that the library puts before it.
std::string_view MessageOf(std::string_view text) {
  if (text.starts_with("---")) text.remove_prefix(std::min(text.find('\n') + 1, text.size()));
  // "[ConvertChat](75): "
  const size_t line_start = text.find("](");
  const size_t end = text.find("): ");
  const bool names_function = text.starts_with('[') && line_start < end && end != text.npos &&
                              ParseInteger<int>(text.substr(line_start + 2, end - line_start - 2));
  if (names_function) text.remove_prefix(end + 3);
  return text;
}

// The entries of `log`, a part of the log file that begins with an entry.
std::vector<LogEntry> SplitLog(std::string_view log) {
  std::vector<LogEntry> entries;
  while (!log.empty()) {
    const size_t end = log.find('\n');
    const std::string_view line = log.substr(0, end);
    log.remove_prefix(end == std::string_view::npos ? log.size() : end + 1);
    if (const std::optional<Stamp> stamp = ReadStamp(line)) {
      entries.push_back({stamp->level, std::string(line.substr(stamp->text_start))});
    } else if (!entries.empty()) {
      entries.back().text.append("\n").append(line);
    }
  }
  for (LogEntry& entry : entries) entry.text = std::string(MessageOf(entry.text));
  return entries;
}

}  // namespace

RunLog::RunLog(const std::optional<std::string>& folder) {
  if (folder) {
    fs::create_directories(*folder);
  } else {
    temporary_folder_ = MakeTemporaryFolder();
  }
  const fs::path log_folder = folder ? fs::path(*folder) : *temporary_folder_;
  file_ = log_folder / kLogFileName;
  // The library would write nothing, and say nothing of it.
  std::FILE* probe = OpenLogFile(file_.c_str());
  if (probe == nullptr) {
    throw fs::filesystem_error("cannot write the log", file_,
                               std::error_code(errno, std::generic_category()));
  }
  std::fclose(probe);
  InitRestoreData(log_folder.c_str(), /*config_folder=*/".");
  std::error_code missing;
  start_ = fs::file_size(file_, missing);
  if (missing) start_ = 0;
}

RunLog::~RunLog() {
  std::error_code ignored;
  if (temporary_folder_) fs::remove_all(*temporary_folder_, ignored);
}

std::vector<LogEntry> RunLog::ReadThisRun() const {
  std::ifstream file(file_, std::ios::binary);
  file.seekg(static_cast<std::streamoff>(start_));
  return SplitLog(std::string(std::istreambuf_iterator<char>(file), {}));
}

}  // namespace quendal::host
