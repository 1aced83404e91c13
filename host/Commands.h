// The jobs that quendal-host offers, and their options.

#pragma once

#include <optional>
#include <string>
#include <vector>

#include "interface/lib_quendal.h"

namespace quendal::host {

// What the command line said.
struct Arguments {
  using Text = std::optional<std::string>;

  Text in, out, temp, backup, resources, account, ios_version, json, old_db, new_db, log;
  bool business = false;
};

// What follows an option's name. The text of a kJsonFile is read in place of its path.
enum ValueKind { kFolder, kFile, kText, kJsonFile };

struct Option {
  const char* name;
  ValueKind kind;
  Arguments::Text Arguments::*value;
  const char* help;
  bool required = true;
  bool only_read = false;  // What the job only reads, where nothing may be written, its log too.
};

struct Command {
  const char* name;
  const char* summary;
  std::vector<Option> options;
  int type = 0;  // For the record.
  bool offers_business = false;
  bool can_stop = true;  // False for the jobs that never look at the stop flag.

  // What is wrong with arguments that the library would take for others, or null.
  const char* (*refuse)(const Arguments& arguments) = nullptr;

  // Calls the library with the record that the arguments have filled, and returns its code.
  int (*run)(QnRestoreParams& record, const Arguments& arguments);
};

const std::vector<Command>& AllCommands();

}  // namespace quendal::host
