// The model of one WhatsApp conversion: a reader fills it and a writer empties it, a page of
// messages at a time.

#pragma once

#include <json/forwards.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "backup/BackupLayout.h"
#include "common/StringUtil.h"
#include "coredata/PrimaryKeys.h"
#include "job/LeftOut.h"
#include "sqlite/Sqlite3Wrapper.h"
#include "whatsapp/model/ContactId.h"
#include "whatsapp/model/Edition.h"
#include "whatsapp/model/ThumbnailTable.h"
#include "whatsapp/model/WhatsappData.h"

namespace quendal {
namespace MiddleData {

class DataManager {
 public:
  using Chat = WhatsappChat;
  using Msg = WhatsappMsg;
  using Group = WhatsappGroup;
  using Call = WhatsappCall;
  using IosPrimayKey = quendal::IosPrimayKey;

  // One contact id.
  struct User {
    std::string user_part;
    std::string jid;
    std::string server;
    JidType jid_type = kJidTypeUser;
    int64_t row_id = 0;  // Towards Android: its row in the `jid` table.
  };

  struct LabelInfo {
    int32_t label_id = 0;
    int32_t predefined_id = 0;
    int32_t color_id = 0;
    int32_t sort_id = 0;
    std::string name;
  };

  // One file for the host to place.
  struct MediaFileInfo {
    std::string an_device_path;
    std::string local_path;
    std::string ios_device_path;
  };

  template <class Record>
  using TableByJid = std::map<std::string, std::shared_ptr<Record>, std::less<>>;

  static constexpr uint32_t kPageSize = 100'000;

  virtual ~DataManager() = default;

  // The stored record, or null; with `log_missing` a miss is logged.
  virtual std::shared_ptr<Chat> GetChatInfo(std::string_view jid, bool log_missing) const = 0;
  virtual std::shared_ptr<User> GetUserInfo(std::string_view jid, bool log_missing) const = 0;
  virtual std::shared_ptr<Group> GetGroupInfo(std::string_view jid, bool log_missing) const = 0;
  virtual std::shared_ptr<Call> GetCallInfo(int64_t message_row_id, bool log_missing) const = 0;

  // Numbers the message and adds it to its chat's page. False when the chat is not stored, or the
  // page has a message with that key id, direction and sender; it is then not moved from.
  virtual bool InsertMsgList(Msg&& message) = 0;

  // The first record of a key stays. False when the key is taken, empty or 0.
  virtual bool InsertChatList(Chat chat) = 0;
  virtual bool InsertUserList(User user) = 0;
  virtual bool InsertGroupList(Group group) = 0;
  virtual bool InsertCallList(Call call) = 0;

  // Towards Android: stores a contact id under the next row id of the `jid` table, which it
  // returns. The id must be new.
  int64_t RegisterUser(std::string_view jid, std::string_view user_part, JidType type);

  // See MediaAnDevPathToIOSDevPath.
  static std::string MediaAnDevPathToIOSDevPath_(std::string_view path, std::string_view folder);

  // Makes `value` the job's result text.
  void CallbackCommonJsonValue(const Json::Value& value);

  const Edition& edition() const { return EditionOf(is_business_); }

  // The job.
  bool is_business_;
  std::string in_folder_;
  std::string out_folder_;
  std::string result_;
  LeftOut left_out_;
  SQLite3Wrapper src_db_;
  SQLite3Wrapper dst_db_;

  // The history.
  TableByJid<Chat> chats_;
  TableByJid<User> users_;
  TableByJid<Group> groups_;
  std::map<int64_t, std::shared_ptr<Call>> calls_;  // By message row id.
  std::map<int64_t, LabelInfo> labels_;             // By the label's key in the source.
  // By chat; keys of `labels_`.
  std::map<std::string, std::set<int64_t>, std::less<>> chat_labels_;

  // Paging: the reader's page step reads up to `limit_` messages and adds `limit_` to `offset_`.
  uint32_t limit_ = kPageSize;
  uint32_t offset_ = 0;
  uint32_t total_msg_count_ = 0;
  uint32_t converted_msg_count_ = 0;

  // Towards iOS.
  uint32_t media_item_count_ = 0;
  std::unordered_map<int64_t, std::string> an_jids_;  // Contact ids by Android chat row id.
  ThumbnailTable<MediaFileInfo> media_files_;
  SQLite3Wrapper label_db_;
  SQLite3Wrapper call_db_;
  PrimaryKeys ios_primary_keys_;
  PrimaryKeys label_primary_keys_;
  PrimaryKeys call_primary_keys_;

  // Towards Android.
  uint32_t progress_msg_count_ = 0;
  std::string own_jid_;
  IosBackupFolderType ios_backup_folder_type_ = kIosBackupTwoLevel;
  SQLite3Wrapper manifest_db_;
  std::unordered_map<std::string, Bytes> thumb_templates_;
  std::unordered_map<std::string, std::string> contact_identifier_to_chat_jid_;

 protected:
  DataManager(std::string in_folder, std::string out_folder, bool is_business)
      : is_business_(is_business),
        in_folder_(std::move(in_folder)),
        out_folder_(std::move(out_folder)) {}
};

}  // namespace MiddleData

class WhatsappDataManager final : public MiddleData::DataManager {
 public:
  WhatsappDataManager(std::string in_folder, std::string out_folder, bool is_business)
      : DataManager(std::move(in_folder), std::move(out_folder), is_business) {}

  std::shared_ptr<Chat> GetChatInfo(std::string_view jid, bool log_missing) const override;
  std::shared_ptr<User> GetUserInfo(std::string_view jid, bool log_missing) const override;
  std::shared_ptr<Group> GetGroupInfo(std::string_view jid, bool log_missing) const override;
  std::shared_ptr<Call> GetCallInfo(int64_t message_row_id, bool log_missing) const override;

  bool InsertMsgList(Msg&& message) override;
  bool InsertChatList(Chat chat) override;
  bool InsertUserList(User user) override;
  bool InsertGroupList(Group group) override;
  bool InsertCallList(Call call) override;
};

}  // namespace quendal
