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

#include "common/Log.h"
#include "common/StringUtil.h"
#include "host/Causes.h"
#include "host/Summary.h"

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

// Any failure of a job that began: one refused at the door (1303, a folder held by another job
// among them) wrote nothing, and emptying its --out could destroy another run's result.
constexpr int kAnyFailure = 0;

// What the user does before the next try.
struct Advice {
  std::string_view job;
  int code;
  const char* text;
};

// A conversion gives its databases their names last, so what a failed one left is no result.
constexpr char kRerunReplaces[] =
    "--out holds no result, and the next run into it replaces what this one left";
constexpr Advice kAdvice[] = {
    {"android-to-ios", kAnyFailure, kRerunReplaces},
    {"ios-to-android", kAnyFailure, kRerunReplaces},
    {"older-android-to-ios", kAnyFailure,
     "--out holds its earlier result's databases as they were, if it had any, but the thumbnails "
     "in it may be this run's, and the next run into it replaces what this one left"},
    {"older-ios-to-android", kAnyFailure, kRerunReplaces},
    {"merge-into-ios", QN_ERROR_EXECUTE, "keep the files in --out as they are and run it again"},
    {"merge-into-android", QN_ERROR_EXECUTE, "keep msgstore.db-wal in --out and run it again"},
};

// Log texts that tell what a job that succeeded did not carry.
constexpr std::string_view kLeftBehind[] = {"Not carried over: ", "Nothing carried over: "};

// A failure may log an error for each row; the first lines name the cause.
constexpr size_t kMostCauseLines = 20;

std::optional<int> g_shown_percent;

// The iCloud records printed.
struct {
  size_t files = 0;
  size_t folders = 0;
} g_records;

// A job may report millions of times, and a JSON parser would then take longer than the job.
std::optional<int> PercentOf(std::string_view report) {
  const size_t colon = report.find(':', report.find("\"ratio\""));
  if (colon == std::string_view::npos) return std::nullopt;
  const double ratio = std::strtod(&report[colon + 1], nullptr);
  constexpr double kRoundingSlack = 1e-9;  // 0.29 * 100 falls just short of 29.
  return static_cast<int>(std::clamp(ratio, 0.0, 1.0) * 100 + kRoundingSlack);
}

bool IsTerminal() { return isatty(STDERR_FILENO) != 0; }

const char* Meaning(int code) {
  for (const auto& [known, meaning] : kMeanings) {
    if (known == code) return meaning;
  }
  return "the job failed";
}

const char* WhatToDo(std::string_view job, int code) {
  for (const Advice& advice : kAdvice) {
    const bool began = code != QN_ERROR_ARGUMENT;
    if (advice.job == job && ((advice.code == kAnyFailure && began) || advice.code == code)) {
      return advice.text;
    }
  }
  return nullptr;
}

void PrintIndented(std::string_view text) {
  for (const std::string& line : SplitNonEmpty(text, "\n")) {
    std::fprintf(stderr, "  %s\n", line.c_str());
  }
}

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
    ++(record.type == QN_ICLOUD_FILE ? g_records.files : g_records.folders);
    std::printf("%s\t%s\t%s\t%s\n", record.type == QN_ICLOUD_FILE ? "file" : "folder",
                record.domain, record.device_path, record.local_path);
  }
}

void PrintFinishedBeforeStop() {
  std::fputs(
      "The job had finished when it was asked to stop, so it did not stop: its result is "
      "whole.\n",
      stderr);
}

void PrintSuccess(std::string_view job, const std::vector<LogEntry>& run_log) {
  // The cause of what the counts below leave behind, where the log tells it.
  if (const std::optional<Explanation> found = Explain(job, QN_OK, run_log)) {
    std::fprintf(stderr, "%s%s%s\n", found->happened.c_str(), found->to_do.empty() ? "" : "; ",
                 found->to_do.c_str());
  }
  for (const LogEntry& entry : run_log) {
    const std::string_view text = entry.text;
    if (std::ranges::any_of(kLeftBehind,
                            [&](std::string_view start) { return text.starts_with(start); })) {
      std::fprintf(stderr, "%s\n", entry.text.c_str());
    }
  }
}

void PrintHoldings(std::string_view job, std::string_view holds) {
  if (job == "icloud-to-ios") {
    std::fprintf(stderr, "%s\n", DescribeRecords(g_records.files, g_records.folders).c_str());
  } else if (!holds.empty()) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(holds.size()), holds.data());
  }
}

void PrintFailure(std::string_view job, int code, const std::vector<LogEntry>& run_log,
                  std::span<const std::string> given_folders) {
  // The cause that the log tells is the whole story: the lines of the steps above it would only
  // blame them.
  if (const std::optional<Explanation> found = Explain(job, code, run_log, given_folders)) {
    std::fprintf(stderr, "quendal-host: error %d: %s; %s\n", code, found->happened.c_str(),
                 found->to_do.c_str());
    if (found->line->level >= kLogWarning) PrintIndented(found->line->text);
    return;
  }
  const char* advice = WhatToDo(job, code);
  std::fprintf(stderr, "quendal-host: error %d: %s%s%s\n", code, Meaning(code),
               advice != nullptr ? "; " : "", advice != nullptr ? advice : "");
  // The errors of a stopped job are its steps passing the stop up.
  if (code == QN_ERROR_STOPPED) return;
  size_t errors = 0;
  for (const LogEntry& entry : run_log) {
    if (entry.level == kLogError && ++errors <= kMostCauseLines) PrintIndented(entry.text);
  }
  if (errors > kMostCauseLines) {
    std::fprintf(stderr, "  (%zu more errors)\n", errors - kMostCauseLines);
  }
}

void PrintUnprintedResult(std::string_view job) {
  // A merge run again adds nothing and changes no byte; the listing of iCloud files writes none.
  const bool reruns_as_it_is = job.starts_with("merge-into-") || job == "icloud-to-ios";
  std::fprintf(stderr, "quendal-host: the job finished, but its result could not be printed; %s\n",
               reruns_as_it_is
                   ? "run it again as it is, with standard output where it can be written"
                   : "what it wrote is of no use without it: empty the folders that it wrote "
                     "into (--out, and --temp where it has one), and run it again with standard "
                     "output where it can be written");
}

bool PrintResult(const QnRestoreParams& record) {
  if (record.result_data != nullptr) {
    std::fwrite(record.result_data, 1, record.result_len, stdout);
    std::fputc('\n', stdout);
  }
  return std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
}

}  // namespace quendal::host
