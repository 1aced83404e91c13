#include "whatsapp/account/AccountControl.h"

#include "backup/Manifest.h"
#include "common/FileUtil.h"
#include "common/RestoreCommon.h"
#include "common/StringUtil.h"
#include "whatsapp/ios/SharedPreferences.h"

namespace quendal {

int AccountControl::CheckAccount() {
  const LogScope scope;
  std::string file_id;
  RETURN_IF_ERROR(SearchAccountPlist(file_id));
  const std::string jid = ParserAccountPlist(file_id);
  ios_account = jid.substr(0, jid.find('@'));
  if (ios_account.empty()) {
    Log(kLogInfo, "[ios account is empty](%d)", __LINE__);
    return kErrorAccount;
  }
  Log(kLogInfo, "[ios:%s][android:%s]", ios_account, android_account);
  return ios_account == android_account ? kOk : kErrorAccount;
}

int AccountControl::SearchAccountPlist(std::string& file_id) const {
  const LogScope scope;
  const std::string manifest_path = JoinPath(backup_dir, ios_manifest_filename);
  if (!CheckIsFileExist(manifest_path)) return RequireFile(manifest_path);
  // Something other than a file is refused in the words of every open, and counts as missing.
  SQLite3Wrapper manifest;
  if (const int code = OpenManifest(manifest, manifest_path); code != kOk) {
    return IsRegularFile(manifest_path) ? code : kErrorNotFound;
  }

  std::string path;
  RETURN_IF_ERROR(GetBackupFilePath(manifest, GetSharedPlistName(), backup_dir, /*prefix=*/"",
                                    kIosBackupTwoLevel, path));
  if (!path.empty()) file_id = GetFileName(path);
  return kOk;
}

std::string AccountControl::ParserAccountPlist(const std::string& file_id) const {
  const LogScope scope;
  const std::string path = GetBackupFilePath(backup_dir, file_id, kIosBackupTwoLevel);
  return RequireFile(path) == kOk ? OwnJidIn(path) : "";
}

std::string AccountControl::GetSharedPlistName() const {
  if (type != kPersonal && type != kBusiness) return "";
  return Concat("Library/Preferences/", type == kBusiness ? kWhatsAppBusinessGroup : kWhatsAppGroup,
                ".plist");
}

}  // namespace quendal
