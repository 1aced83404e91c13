// quendal-host stands in for the host application: it fills a record from the command line, calls
// the library and prints the answer.

#include <cstdio>
#include <cstdlib>

#include "host/CommandLine.h"
#include "host/Output.h"
#include "host/StopOnInterrupt.h"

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

int Run(const Command& command, const Arguments& arguments) {
  if (arguments.log) InitRestoreData(arguments.log->c_str(), /*config_folder=*/".");

  const StopOnInterrupt stop_on_interrupt;
  QnRestoreParams record = FillRecord(command, arguments);
  const int code = command.run(record, arguments);
  EndProgress();
  const bool printed = PrintResult(record);
  FreeRestoreData(&record);

  if (!printed) std::fputs("quendal-host: the result could not be printed\n", stderr);
  if (code != QN_OK) {
    std::fprintf(stderr, "quendal-host: error %d: %s%s\n", code, Meaning(code),
                 arguments.log ? "" : " (--log DIR records the detail)");
  }
  return code == QN_OK && printed ? EXIT_SUCCESS : EXIT_FAILURE;
}

}  // namespace
}  // namespace quendal::host

int main(int argc, char** argv) {
  const auto [command, arguments, exit_status] = quendal::host::ParseCommandLine(argc, argv);
  return command != nullptr ? quendal::host::Run(*command, arguments) : exit_status;
}
