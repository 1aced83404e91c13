/*
 * Builds a parser from the table of AllCommands, with one subcommand for each job, and returns the
 * job chosen together with its values. While the library parses, the handlers of the options write
 * into the one Invocation, and the callback of the job then sets `command`. What they refuse is
 * thrown as an error of the library, which ParseCommandLine prints and turns into an exit status.
 */
#include "host/CommandLine.h"

#include <CLI/CLI.hpp>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <system_error>

#include "common/FileUtil.h"

namespace quendal::host {
namespace {

// Added to each job by AddCommand, so the table of jobs does not list it.
constexpr Option kLog{"--log", kFolder, &Arguments::log, "Where to write TarnwickData.log",
                      /*required=*/false};
// Indexed by the kind of an option, so the order has to follow ValueKind.
constexpr const char* kValueNames[] = {"DIR", "FILE", "TEXT", "JSON_FILE"};  // By ValueKind.

std::string ReadJsonFile(const std::string& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  // Tested before `error`, which may be set for a missing file too.
  if (status.type() == std::filesystem::file_type::not_found) throw CLI::FileError::Missing(path);
  if (error) throw CLI::FileError(path + " could not be read: " + error.message());
  // A pipe or a device would keep the host waiting for ever.
  if (!std::filesystem::is_regular_file(status)) {
    throw CLI::FileError(path +
                         " is no regular file, but a folder, a pipe or a device: name a regular "
                         "file that holds the JSON text");
  }
  // 2147483647 bytes; a larger file is refused before it is read.
  constexpr size_t kMostBytes = std::numeric_limits<int32_t>::max();
  const uintmax_t size = std::filesystem::file_size(path, error);
  if (!error && size > kMostBytes) throw CLI::FileError(path + " is too big");
  std::string text;
  if (error || !ReadSmallFile(path, kMostBytes, text)) {
    throw CLI::FileError(path + " could not be read");
  }
  return text;
}

void AddOption(CLI::App& app, const Option& option, Arguments& arguments) {
  // Runs during the parse, after AddOption has returned, so `option` and `arguments` must live
  // until then.
  const auto store = [&](const std::string& given) {
    // The library would refuse it too, without naming it.
    if (given.empty())
      throw CLI::ValidationError(std::string(option.name) + " is empty: give a value");
    arguments.*option.value = option.kind == kJsonFile ? ReadJsonFile(given) : given;
  };
  app.add_option_function<std::string>(option.name, store, option.help)
      ->type_name(kValueNames[option.kind])
      ->required(option.required);
}

void AddCommand(CLI::App& app, const Command& command, Invocation& invocation) {
  CLI::App& job = *app.add_subcommand(command.name, command.summary)->group("Jobs");
  for (const Option& option : command.options) AddOption(job, option, invocation.arguments);
  if (command.offers_business) {
    job.add_flag("--business", invocation.arguments.business, "WhatsApp Business");
  }
  AddOption(job, kLog, invocation.arguments);
  // Runs once the values are stored, so `refuse` can look at them. A refused job leaves `command`
  // null.
  job.callback([&] {
    const char* wrong = command.refuse != nullptr ? command.refuse(invocation.arguments) : nullptr;
    if (wrong != nullptr) throw CLI::ValidationError(wrong);
    invocation.command = &command;
  });
}

}  // namespace

Invocation ParseCommandLine(int argc, char** argv) {
  CLI::App app(
      "Runs one job of the Quendal library. The result goes to standard output and the\n"
      "progress to standard error. Ctrl-C asks the job to stop; a second one ends the\n"
      "program.\n",
      "quendal-host");
  app.require_subcommand(1);

  Invocation invocation;
  for (const Command& command : AllCommands()) AddCommand(app, command, invocation);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // Asking for help also arrives here as an error, but with exit code 0.
    return {.exit_status = app.exit(error) == 0 ? EXIT_SUCCESS : EXIT_FAILURE};
  }
  return invocation;
}

}  // namespace quendal::host
