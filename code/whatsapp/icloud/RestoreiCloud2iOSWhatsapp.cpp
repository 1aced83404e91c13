#include "whatsapp/icloud/RestoreiCloud2iOSWhatsapp.h"

#include <exception>
#include <utility>

#include "common/FileUtil.h"
#include "common/RestoreCommon.h"

namespace quendal::WhatsappiCloud2iOS {
namespace {

constexpr char kChatDatabase[] = "ChatStorage.sqlite";
constexpr char kDeviceRoot[] = "Message/";

// A path is looked up whole below each of these, so "Media/x.jpg" lies at "Media/Media/x.jpg".
constexpr const char* kSearchFolders[] = {"Media", "Stickers", "Thumbnail", "Video", "Document"};

// One pass each.
constexpr const char* kPathColumns[] = {"ZMEDIALOCALPATH", "ZXMPPTHUMBPATH"};

constexpr double kPercentOpened = 5;
constexpr double kPercentFoldersListed = 6;
constexpr double kPercentCounted = 10;

std::string PathQuery(std::string_view selection, std::string_view column) {
  return Concat("SELECT ", selection, " FROM ZWAMEDIAITEM WHERE ", column, " IS NOT NULL");
}

// Any other path would hand the host a file from outside the download, or a folder as a file.
bool IsMediaPath(std::string_view path) {
  return !path.empty() && !path.starts_with('/') && StaysInsideFolder(path);
}

// A path that was cut to fit would name another file.
bool FitsRecord(std::string_view text) { return text.size() < QN_ICLOUD_TEXT_SIZE; }

iCloudParams MakeRecord(QnICloudType type, std::string_view device_path,
                        std::string_view local_path = {}) {
  iCloudParams record{.type = type};
  local_path.copy(record.local_path, sizeof record.local_path - 1);
  device_path.copy(record.device_path, sizeof record.device_path - 1);
  std::string_view(kWhatsAppDomain).copy(record.domain, sizeof record.domain - 1);
  return record;
}

}  // namespace

RestoreiCloud2iOSWhatsapp::RestoreiCloud2iOSWhatsapp(std::string in_folder,
                                                     const QnICloudCallback& icloud_callback,
                                                     const RestoreProgressManager& progress)
    : in_folder_(std::move(in_folder)),
      icloud_callback_(icloud_callback),
      progress_manager_(progress) {}

int RestoreiCloud2iOSWhatsapp::_InitObjectResource() {
  progress_manager_.ReportPercent(0);
  const std::string path = JoinPath(in_folder_, kChatDatabase);
  RETURN_IF_ERROR(RequireFile(path));
  RETURN_IF_ERROR(chat_db_.OpenSource(path, "ChatStorage"));
  progress_manager_.ReportPercent(kPercentOpened);

  for (const char* name : kSearchFolders) search_folders_.push_back(JoinPath(in_folder_, name));
  progress_manager_.ReportPercent(kPercentFoldersListed);

  for (const char* column : kPathColumns) {
    // The count only scales the progress. If it fails, so will the pass, with its own code.
    const std::string sql = PathQuery(Concat("COUNT(", column, ")"), column);
    if (int64_t count = 0; chat_db_.QueryInt(sql, {}, count) == kOk) total_count_ += count;
  }
  progress_manager_.ReportPercent(kPercentCounted);
  return kOk;
}

int RestoreiCloud2iOSWhatsapp::_RunRestore(char*& /*result*/, int& /*result_len*/) {
  int first_failure = kOk;
  for (const char* column : kPathColumns) {
    const int code = ParseAppendixPath(PathQuery(column, column));
    if (first_failure == kOk) first_failure = code;
  }
  chat_db_.CloseDB();
  left_out_.LogSummary();
  if (first_failure == kOk) progress_manager_.ReportPercent(kPercentDone);
  return first_failure;
}

int RestoreiCloud2iOSWhatsapp::ParseAppendixPath(const std::string& sql) {
  Batch batch;
  batch.reserve(QN_ICLOUD_BATCH_SIZE);
  const int code = chat_db_.ForEachRow(sql, [&](const ResultRow& row) {
    RETURN_IF_ERROR(AddFile(batch, row.at(0).AsText()));
    CountPath();
    return kOk;
  });
  if (code == kErrorQuery) {
    return Fail(kErrorWrite, "Sqlite error message:{%s} !!! Insert failed!",
                chat_db_.ErrorMessage());
  }
  RETURN_IF_ERROR(code);
  return batch.empty() ? kOk : HandOver(batch);
}

int RestoreiCloud2iOSWhatsapp::AddFile(Batch& batch, const std::string& relative_path) {
  const std::string device_path = kDeviceRoot + relative_path;
  if (!IsMediaPath(relative_path) || !FitsRecord(device_path)) {
    LogAt(kLogWarning, "Unusable media path skipped:{%s}", relative_path);
    return kOk;
  }
  const iCloudParams file = MakeRecord(QN_ICLOUD_FILE, device_path, FindLocalFile(relative_path));
  RETURN_IF_ERROR(InsertIcInfo(file, batch));
  return ParseDirPath_(batch, device_path);
}

int RestoreiCloud2iOSWhatsapp::ParseDirPath_(Batch& batch, std::string_view device_path) {
  for (size_t end = device_path.find('/'); end != std::string_view::npos;
       end = device_path.find('/', end + 1)) {
    const std::string_view folder = device_path.substr(0, end);
    if (emitted_folders_.contains(folder)) continue;
    emitted_folders_.emplace(folder);
    RETURN_IF_ERROR(InsertIcInfo(MakeRecord(QN_ICLOUD_FOLDER, folder), batch));
  }
  return kOk;
}

int RestoreiCloud2iOSWhatsapp::InsertIcInfo(const iCloudParams& record, Batch& batch) {
  batch.push_back(record);
  return batch.size() < QN_ICLOUD_BATCH_SIZE ? kOk : HandOver(batch);
}

int RestoreiCloud2iOSWhatsapp::HandOver(Batch& batch) {
  try {
    icloud_callback_(batch.data(), static_cast<int>(batch.size()));
  } catch (const std::exception& error) {
    Log(kLogError, "insert iCloud Info ERROR:{%s}", error.what());
    return kErrorWrite;
  }
  batch.clear();
  return kOk;
}

std::string RestoreiCloud2iOSWhatsapp::FindLocalFile(const std::string& relative_path) {
  for (const std::string& folder : search_folders_) {
    std::string path = JoinPath(folder, relative_path);
    if (!CheckIsFileExist(path)) continue;
    if (FitsRecord(path)) return path;
    LogAt(kLogWarning, "Local path too long, left empty:{%s}", path);
    return {};
  }
  left_out_.Add("files that are not in the download");
  return {};
}

void RestoreiCloud2iOSWhatsapp::CountPath() {
  // The last path would report 100, which has to wait until the host has taken every record.
  if (++processed_count_ >= total_count_) return;
  const double share = (kPercentDone - kPercentCounted) * processed_count_ / total_count_;
  progress_manager_.ReportPercent(kPercentCounted + share);
}

}  // namespace quendal::WhatsappiCloud2iOS
