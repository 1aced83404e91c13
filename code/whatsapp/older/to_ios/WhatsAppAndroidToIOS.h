// The older converter from Android to iOS. No job of the C interface calls it; a host does.

#pragma once

#include <string>

#include "job/RestoreProgressManager.h"

// Converts the history in an Android app-data folder into an iOS chat database in `output_folder`,
// which must exist. Only when it returns 0, `result` gets the JSON list of the files to place into
// the backup: a block from malloc, without a NUL, for the caller to free.
//
// It reads the stop flag but never sets it (see CallOlderConverter), and it works on gWhatsAppData,
// so only one conversion may run at a time.
int WhatsAppAndroidToIOSEx(const std::string& android_folder, const std::string& output_folder,
                           char*& result, int& result_len,
                           const quendal::RestoreProgressManager& progress) noexcept;

// The same for WhatsApp Business, with its label database.
int WhatsAppBusinessAndroidToIOSEx(const std::string& android_folder,
                                   const std::string& output_folder, char*& result, int& result_len,
                                   const quendal::RestoreProgressManager& progress) noexcept;
