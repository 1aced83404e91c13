#include "tests/support/Jobs.h"

#include <gtest/gtest.h>
#include <json/reader.h>

#include <filesystem>
#include <memory>

#include "interface/lib_quendal.h"
#include "tests/support/Files.h"

namespace quendal::test {
namespace {

// The C callback has no parameter through which it could find the run.
std::function<void(Report)> g_receive_report;

Json::Value Parse(std::string_view text) {
  static const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
  Json::Value value;
  std::string errors;
  EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, &errors)) << errors;
  return value;
}

void OnProgress(int kind, const char* json, int len) {
  const Json::Value report = Parse(std::string_view(json, len));
  g_receive_report({kind, report["current"].asDouble(), report["total"].asDouble()});
}

}  // namespace

std::vector<double> JobRun::Progress() const {
  std::vector<double> progress;
  for (const Report& report : reports) progress.push_back(report.current);
  return progress;
}

JobRun RunJob(const Job& job, const std::function<void(size_t)>& on_report) {
  JobRun run{};
  g_receive_report = [&](Report report) {
    run.reports.push_back(report);
    if (on_report) on_report(run.reports.size());
  };
  samples::JobCall call(job, OnProgress);
  run.code = call.Run();
  g_receive_report = nullptr;

  run.text = call.result();
  if (run.text) run.json = Parse(*run.text);
  return run;
}

std::function<void(size_t)> StopAtReport(size_t report) {
  return [report](size_t number) {
    if (number == report) StopRestoreData();
  };
}

JobRun RunJobAndStopAt(const Job& job, size_t report) { return RunJob(job, StopAtReport(report)); }

void ExpectLinkAtStoreRefused(const Job& job, const std::string& store,
                              const std::string& elsewhere) {
  std::filesystem::rename(store, elsewhere);
  const std::string before = ReadFile(elsewhere);
  for (const bool is_symbolic : {true, false}) {
    SCOPED_TRACE(is_symbolic ? "a symbolic link" : "a hard link");
    std::filesystem::remove(store);
    is_symbolic ? std::filesystem::create_symlink(elsewhere, store)
                : std::filesystem::create_hard_link(elsewhere, store);
    const CapturedLog log;

    EXPECT_EQ(RunJob(job).code, QN_ERROR_OPEN_DATABASE);

    EXPECT_NE(log.text().find(is_symbolic ? "is a symbolic link" : "is a hard link"),
              std::string::npos)
        << log.text();
    EXPECT_TRUE(ReadFile(elsewhere) == before);
    EXPECT_FALSE(std::filesystem::exists(store + "-wal"));
  }
}

}  // namespace quendal::test
