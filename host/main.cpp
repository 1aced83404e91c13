// quendal-host stands in for the host application: it fills a record from the command line, calls
// the library and prints the answer.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/FileUtil.h"
#include "host/CommandLine.h"
#include "host/Output.h"
#include "host/RunLog.h"
#include "host/StopOnInterrupt.h"
#include "host/Summary.h"

namespace quendal::host {
namespace {

QnRestoreParams FillRecord(const Command& command, const Arguments& arguments) {
  const auto text = [](const Arguments::Text& given) { return given ? given->c_str() : nullptr; };
  return {
      .type = command.type,
      .resource_folder = text(arguments.resources),
      .backup_folder = text(arguments.backup),
      .in_folder = text(arguments.in),
      .out_folder = text(arguments.out),
      .temp_folder = text(arguments.temp),
      .adb_folder = "",
      .serial = text(arguments.ios_version),
      .input_data = text(arguments.json),
      .account = text(arguments.account),
      .progress_callback = ShowProgress,
      .icloud_callback = PrintICloudRecords,
      .input_data_len = arguments.json ? static_cast<int32_t>(arguments.json->size()) : 0,
  };
}

// What a job could not create may lie in one of these, missing.
std::vector<std::string> FoldersOf(const Command& command, const Arguments& arguments) {
  std::vector<std::string> folders;
  for (const Option& option : command.options) {
    const Arguments::Text& given = arguments.*option.value;
    if (option.kind == kFolder && given) folders.push_back(*given);
  }
  return folders;
}

int RunJob(const Command& command, const Arguments& arguments, const RunLog& log) {
  StopOnInterrupt stop_on_interrupt(command.can_stop);
  QnRestoreParams record = FillRecord(command, arguments);
  const int code = command.run(record, arguments);
  const bool stop_asked = stop_on_interrupt.JobReturned();
  EndProgress();
  const bool printed = PrintResult(record);
  // Counted only now, so that the job's own time is the job's alone.
  const std::string holds =
      code == QN_OK && printed
          ? DescribeResult(command.name, arguments,
                           {record.result_data, static_cast<size_t>(record.result_len)})
          : "";
  FreeRestoreData(&record);

  // The log alone tells what a job left behind, or why it failed.
  if (code == QN_OK) {
    if (stop_asked) PrintFinishedBeforeStop();
    PrintSuccess(command.name, log.ReadThisRun());
    if (printed) PrintHoldings(command.name, holds);
    if (!printed) PrintUnprintedResult(command.name);
  } else {
    PrintFailure(command.name, code, log.ReadThisRun(), FoldersOf(command, arguments));
  }
  return code == QN_OK && printed ? EXIT_SUCCESS : EXIT_FAILURE;
}

// The library refuses such a log too, but only once it has started it there.
bool RefuseLogInRead(const Command& command, const Arguments& arguments) {
  if (!arguments.log) return false;
  for (const Option& option : command.options) {
    const Arguments::Text& given = arguments.*option.value;
    if (!option.only_read || !given) continue;
    const std::string read = ReadFolderHolding(*arguments.log, *given);
    if (read.empty()) continue;
    std::fprintf(stderr,
                 "quendal-host: error %d: the folder %s given as --log lies in %s, which the job "
                 "only reads, and nothing was changed; choose a folder outside it, and run the "
                 "job again\n",
                 QN_ERROR_ARGUMENT, arguments.log->c_str(), read.c_str());
    return true;
  }
  return false;
}

int Run(const Command& command, const Arguments& arguments) {
  if (RefuseLogInRead(command, arguments)) return EXIT_FAILURE;
  std::optional<RunLog> log;
  try {
    log.emplace(arguments.log);
  } catch (const std::filesystem::filesystem_error& error) {
    std::fprintf(stderr, "quendal-host: cannot write the log into %s: %s\n", error.path1().c_str(),
                 error.code().message().c_str());
    return EXIT_FAILURE;
  }
  return RunJob(command, arguments, *log);
}

}  // namespace
}  // namespace quendal::host

int main(int argc, char** argv) {
  const auto [command, arguments, exit_status] = quendal::host::ParseCommandLine(argc, argv);
  return command != nullptr ? quendal::host::Run(*command, arguments) : exit_status;
}
