#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/StringUtil.h"
// The records are the host's own, and the public header includes nothing of the library.
#include "interface/lib_quendal.h"
#include "job/LeftOut.h"
#include "job/ObjectController.h"
#include "job/RestoreProgressManager.h"
#include "sqlite/Sqlite3Wrapper.h"

namespace quendal::WhatsappiCloud2iOS {

// Tells the host where the media of an iCloud download belong in an iOS backup: a record for each
// file that the download's chat database names and for each folder above one, in batches. Writes
// nothing, leaves no result text and does not watch the stop flag.
class RestoreiCloud2iOSWhatsapp : public ObjectManager::ObjectController {
 public:
  // `icloud_callback` and `progress` must outlive the job.
  RestoreiCloud2iOSWhatsapp(std::string in_folder, const QnICloudCallback& icloud_callback,
                            const RestoreProgressManager& progress);

  // Opens the chat database and counts the paths. 1308 or 1300 when it cannot be opened.
  int _InitObjectResource() override;

  // Hands over the media files and then the thumbnails, these even if the first pass failed.
  // Returns the first failure: 1304, or 1306 when a row cannot be read or the callback throws.
  int _RunRestore(char*& result, int& result_len) override;

 private:
  using Batch = std::vector<iCloudParams>;

  // One pass over the paths that `sql` gives.
  int ParseAppendixPath(const std::string& sql);
  int AddFile(Batch& batch, const std::string& relative_path);
  int ParseDirPath_(Batch& batch, std::string_view device_path);
  int InsertIcInfo(const iCloudParams& record, Batch& batch);
  int HandOver(Batch& batch);

  std::string FindLocalFile(const std::string& relative_path);
  void CountPath();

  int64_t processed_count_ = 0;
  int64_t total_count_ = 0;
  std::string in_folder_;
  SQLite3Wrapper chat_db_;
  StringSet emitted_folders_;  // Device paths, over both passes.
  std::vector<std::string> search_folders_;
  LeftOut left_out_;
  const QnICloudCallback& icloud_callback_;
  const RestoreProgressManager& progress_manager_;
};

}  // namespace quendal::WhatsappiCloud2iOS
