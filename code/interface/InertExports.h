// C++ functions that hosts link against but that have nothing to do: a job closes its own
// databases, and the library never talks to a phone.

#pragma once

#include <string>

#include "interface/lib_quendal.h"

// Returns 0.
int CloseRestoreDB(QnRestoreParams& params);

// Runs nothing, leaves `output` as it is and returns 0.
int AdbCommand(const std::string& adb_path, const std::string& command, std::string& output,
               bool wait);

// Pulls nothing, and says so with -2.
int PullAndroidWhatsappMedia(const char* adb_path, const char* serial, const char* destination);
