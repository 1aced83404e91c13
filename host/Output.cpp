#include "host/Output.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace quendal::host {
namespace {

constexpr int kBarWidth = 50;

constexpr std::pair<QnCode, const char*> kMeanings[] = {
    {QN_ERROR_OPEN_DATABASE, "a database could not be opened"},
    {QN_ERROR_EXECUTE, "an SQL statement or a commit failed"},
    {QN_ERROR_PARSE_JSON, "a JSON text could not be parsed"},
    {QN_ERROR_ARGUMENT, "an argument is missing or invalid"},
    {QN_ERROR_PREPARE, "a database is damaged, or lacks a table or column"},
    {QN_ERROR_BIND, "a value could not be used in a query, or the selection is empty"},
    {QN_ERROR_WRITE, "something could not be written"},
    {QN_ERROR_QUERY, "a database could not be read"},
    {QN_ERROR_NOT_FOUND, "a file or folder was not found"},
    {QN_ERROR_UPDATE, "a row could not be updated"},
    {QN_ERROR_CREATE_WAL, "a database's -wal file could not be created"},
    {QN_ERROR_CREATE_FOLDER, "a folder could not be created"},
    {QN_ERROR_SET_UP_TARGET, "the Android database could not be set up"},
    {QN_ERROR_EXCEPTION, "something unexpected ended the job"},
    {QN_ERROR_STOPPED, "the job was stopped"},
    {QN_ERROR_NOT_INITIALIZED, "a LINE database writer was not set up"},
    {QN_ERROR_WRITE_JSON, "the attachment list could not be written"},
    {QN_ERROR_JSON_KEY, "the attachment list names no Android paths"},
    {QN_ERROR_JSON_EMPTY, "the attachment list is empty, or not a list"},
    {QN_ERROR_ACCOUNT, "the account is missing or does not match"},
};

std::optional<int> g_shown_percent;

// A job may report millions of times, and a JSON parser would then take longer than the job.
std::optional<int> PercentOf(std::string_view report) {
  const size_t colon = report.find(':', report.find("\"ratio\""));
  if (colon == std::string_view::npos) return std::nullopt;
  const double ratio = std::strtod(&report[colon + 1], nullptr);
  constexpr double kRoundingSlack = 1e-9;  // 0.29 * 100 falls just short of 29.
  return static_cast<int>(std::clamp(ratio, 0.0, 1.0) * 100 + kRoundingSlack);
}

bool IsTerminal() { return isatty(STDERR_FILENO) != 0; }

}  // namespace

void ShowProgress(int /*kind*/, const char* json, int len) {
  const std::optional<int> percent = PercentOf(std::string_view(json, len));
  if (!percent || std::exchange(g_shown_percent, percent) == percent) return;
  if (IsTerminal()) {
    const std::string done(*percent * kBarWidth / 100, '#');
    std::fprintf(stderr, "\r[%-*s] %3d%%", kBarWidth, done.c_str(), *percent);
  } else {
    std::fprintf(stderr, "%d%%\n", *percent);
  }
}

void EndProgress() {
  if (g_shown_percent && IsTerminal()) std::fputc('\n', stderr);
}

void PrintICloudRecords(iCloudParams* records, int count) {
  for (const iCloudParams& record : std::span(records, count)) {
    std::printf("%s\t%s\t%s\t%s\n", record.type == QN_ICLOUD_FILE ? "file" : "folder",
                record.domain, record.device_path, record.local_path);
  }
}

bool PrintResult(const QnRestoreParams& record) {
  if (record.result_data != nullptr) {
    std::fwrite(record.result_data, 1, record.result_len, stdout);
    std::fputc('\n', stdout);
  }
  return std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
}

const char* Meaning(int code) {
  for (const auto& [known, meaning] : kMeanings) {
    if (known == code) return meaning;
  }
  return "the job failed";
}

}  // namespace quendal::host
