// Calling a job the way a host does, from values that own their texts.

#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "interface/lib_quendal.h"

namespace quendal::samples {

// An exported function and the fields of its record. A text that is left out is NULL.
//
//   Job{.function = RestoreWhatsApp, .type = QN_ANDROID_TO_IOS, .in_folder = in, .out_folder = out}
//
// A function with other parameters is wrapped in a lambda that takes them from the record.
struct Job {
  using Text = std::optional<std::string>;

  std::function<int(QnRestoreParams*)> function;
  int type = 0;
  Text resource_folder;
  Text backup_folder;
  Text in_folder;
  Text out_folder;
  Text temp_folder;
  Text adb_folder;
  Text serial;
  Text input_data;  // Also gives `input_data_len`.
  Text account;
  QnICloudCallback icloud_callback = nullptr;
};

// The project's own templates, for `resource_folder`.
std::string ResourceFolder();

// One call of a job. It holds the record, and releases the result.
class JobCall {
 public:
  explicit JobCall(Job job, QnProgressCallback progress_callback = nullptr);
  ~JobCall() { FreeRestoreData(&record_); }

  JobCall(const JobCall&) = delete;
  JobCall& operator=(const JobCall&) = delete;

  // Returns the job's code.
  [[nodiscard]] int Run() { return job_.function(&record_); }

  // The result text, if the job left one.
  std::optional<std::string_view> result() const;

 private:
  Job job_;
  QnRestoreParams record_;
};

}  // namespace quendal::samples
