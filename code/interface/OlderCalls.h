// For a host that has a parameter record and wants one of the older converters, which take plain
// arguments and leave the stop flag to their caller. The library itself never calls them.

#pragma once

#include <string>
#include <utility>

#include "interface/JobFrame.h"

namespace quendal {

// Holds `out_folder` as the long jobs hold theirs, and refuses a log in `in_folder` as they do.
int CallOlderConverter(QnRestoreParams& record, auto&& convert) noexcept {
  ClearResult(record);
  if (LogLiesIn({record.in_folder})) return kErrorArgument;
  return CatchExceptions([&] {
    FolderLocks folders;
    RETURN_IF_ERROR(folders.Take(WrittenFolders{record.out_folder}));
    return AsRunningJob(record.progress_callback, std::move(folders), convert);
  });
}

inline std::string TextOrEmpty(const char* field) { return field != nullptr ? field : ""; }

// `converter` is WhatsAppAndroidToIOSEx or WhatsAppBusinessAndroidToIOSEx.
template <auto converter>
int CallOlderAndroidToIos(QnRestoreParams* record) {
  return CallOlderConverter(*record, [&](const RestoreProgressManager& progress) {
    return converter(TextOrEmpty(record->in_folder), TextOrEmpty(record->out_folder),
                     record->result_data, record->result_len, progress);
  });
}

// `converter` is WhatsAppiOSToAndroid or WhatsAppBusinessiOSToAndroid.
template <auto converter>
int CallOlderIosToAndroid(QnRestoreParams* record) {
  return CallOlderConverter(*record, [&](const RestoreProgressManager& progress) {
    return converter(TextOrEmpty(record->in_folder), TextOrEmpty(record->out_folder),
                     TextOrEmpty(record->resource_folder), "", record->result_data,
                     record->result_len, progress);
  });
}

}  // namespace quendal
