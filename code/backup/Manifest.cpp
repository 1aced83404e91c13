#include "backup/Manifest.h"

#include <boost/any.hpp>

#include "plist/Plist.h"
#include "plist/PlistValue.h"

namespace quendal {
namespace {

constexpr std::string_view kLineAccountsFolder = "Library/Application Support/PrivateStore/";
constexpr size_t kLineAccountIdLength = 35;
constexpr char kListsAFile[] = "SELECT EXISTS (SELECT 1 FROM Files)";

}  // namespace

int OpenManifest(SQLite3Wrapper& manifest, LocatedText path, std::string_view role) {
  RETURN_IF_ERROR(manifest.OpenSource(path, role));
  return RequireListedFiles(manifest, path);
}

int RequireListedFiles(SQLite3Wrapper& manifest, LocatedText path) {
  int64_t lists = 0;
  // Without the table, no row.
  PreparedQuery query(manifest, {kListsAFile, path.where}, PreparedQuery::kOptional);
  if (query.QueryInt({}, lists) == kOk && lists > 0) return kOk;
  manifest.CloseDB();
  return Fail(kErrorPrepare,
              {"The backup's {%s} is empty or damaged and lists no file: make a new backup of the "
               "phone",
               path.where},
              path.text);
}

std::optional<int64_t> RecordedSize(ByteView file_record) {
  if (file_record.empty()) return std::nullopt;
  try {
    PlistDictionary archive;
    Plist::readPlist(AsChars(file_record).data(), static_cast<int64_t>(file_record.size()),
                     archive);
    const auto* top = Plist::Find<PlistDictionary>(archive, "$top");
    const auto* objects = Plist::Find<PlistArray>(archive, "$objects");
    const PlistUid* root = top != nullptr ? Plist::Find<PlistUid>(*top, "root") : nullptr;
    if (objects == nullptr || root == nullptr || *root >= objects->size()) return std::nullopt;
    const auto* record = Plist::As<PlistDictionary>(&(*objects)[*root]);
    const auto* size = record != nullptr ? Plist::Find<PlistInteger>(*record, "Size") : nullptr;
    if (size != nullptr) return *size;
  } catch (const Plist::Error&) {
    return std::nullopt;  // A record that cannot be read tells no size.
  } catch (const boost::bad_any_cast&) {
    return std::nullopt;
  }
  return std::nullopt;
}

std::string_view UsableFileId(Value cell) {
  const std::string_view id = cell.TextView();
  return id.starts_with("..") || Contains(id, "/") ? std::string_view() : id;
}

int ManifestIndex::FindFileId(std::string_view relative_path, std::string_view& file_id) {
  file_id = {};
  if (!load_code_ && manifest_->IsOpen()) load_code_ = Load();
  RETURN_IF_ERROR(load_code_.value_or(kOk));
  if (const auto found = file_ids_.find(relative_path); found != file_ids_.end()) {
    file_id = found->second;
  }
  return kOk;
}

int ManifestIndex::Load() {
  PreparedQuery files(*manifest_, "SELECT fileID, relativePath FROM Files", tables_);
  return files.ForEachRow({}, [&](const ResultRow& row) {
    file_ids_.try_emplace(row.at(1).AsText(), UsableFileId(row.at(0)));
  });
}

int GetBackupFilePath(ManifestIndex& manifest, std::string_view relative_path,
                      std::string_view folder, std::string_view prefix, IosBackupFolderType type,
                      std::string& path) {
  if (relative_path.empty()) return kOk;
  std::string_view file_id;
  RETURN_IF_ERROR(manifest.FindFileId(Concat(prefix, relative_path), file_id));
  if (!file_id.empty()) path = GetBackupFilePath(folder, file_id, type);
  return kOk;
}

int GetBackupFilePath(SQLite3Wrapper& manifest, std::string_view relative_path,
                      std::string_view folder, std::string_view prefix, IosBackupFolderType type,
                      std::string& path) {
  if (relative_path.empty()) return kOk;
  return manifest.FirstRow("SELECT fileID FROM Files WHERE relativePath = ?",
                           {Concat(prefix, relative_path)}, [&](const ResultRow& row) {
                             const std::string_view file_id = UsableFileId(row.at(0));
                             if (!file_id.empty()) path = GetBackupFilePath(folder, file_id, type);
                           });
}

int GetBackupRelativePath(SQLite3Wrapper& manifest, std::string_view file_id,
                          std::string& relative_path) {
  std::string found;
  RETURN_IF_ERROR(manifest.FirstRow("SELECT relativePath FROM Files WHERE fileID = ?", {file_id},
                                    [&](const ResultRow& row) { found = row.at(0).AsText(); }));
  relative_path = found;
  return kOk;
}

int GetMultiAccountBackupFilePath(SQLite3Wrapper& manifest, std::string_view fragment,
                                  std::string_view folder, IosBackupFolderType& type,
                                  const std::function<std::string(const std::string&)>& key_of,
                                  std::map<std::string, std::string>& paths) {
  const auto add = [&](const ResultRow& row) {
    const std::string_view file_id = UsableFileId(row.at(0));
    if (file_id.empty()) return;
    type = GetBackupFolderType(folder, file_id);
    paths.try_emplace(key_of(row.at(1).AsText()), GetBackupFilePath(folder, file_id, type));
  };
  // Nothing may follow the fragment, or a database's "-wal" could be taken for the database.
  return manifest.ForEachRow(
      "SELECT fileID, relativePath FROM Files WHERE relativePath LIKE '%' || ?", {fragment}, add);
}

std::string GetLineAccountID(std::string_view relative_path) {
  if (relative_path.size() < kLineAccountsFolder.size()) return {};
  return std::string(relative_path.substr(kLineAccountsFolder.size(), kLineAccountIdLength));
}

int IsItemExist(SQLite3Wrapper& db, LocatedText sql, int& value) {
  int64_t first = 0;
  RETURN_IF_ERROR(db.QueryInt(sql, {}, first));
  value = static_cast<int>(first);
  return kOk;
}

}  // namespace quendal
