// The state of one merge into iOS.
//
// A *backup key* is a Z_PK in the phone's own store; any other key is one in the transfer. Dates
// are seconds since 2001.

#pragma once

#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/Bytes.h"
#include "common/StringUtil.h"
#include "job/LeftOut.h"
#include "whatsapp/merge/ios/StorePair.h"

namespace quendal::WhatsappStandardIOS {

// The key of no row.
inline constexpr int64_t kNoKey = 0;

// Keys in the transfer by backup key.
using KeyMap = std::unordered_map<int64_t, int64_t>;

// The keys of each chat's members by jid, by the key of the chat.
using MemberIndex = std::unordered_map<int64_t, StringMap<int64_t>>;

// What a map holds for `name`; kNoKey when that is nothing.
int64_t KeyIn(const auto& keys, const auto& name) {
  const auto entry = keys.find(name);
  return entry != keys.end() ? entry->second : kNoKey;
}

// Two phones agree on the second of an event, but not on its fraction.
inline int64_t SecondOf(double date) { return Value(std::floor(date)).AsInt(); }

// A row of Z_PRIMARYKEY.
struct WAPrimaryKey {
  std::string name;
  IosPrimayKey counter;
};

// A row of ZWACHATSESSION, on either side or on both.
struct WAChat {
  int64_t key = kNoKey;
  std::vector<int64_t> backup_keys;  // The phone may have no row for a jid, or several.
  int64_t archived = 0;
  int64_t hidden = 0;
  int64_t message_counter = 0;
  int64_t session_type = 0;
  int64_t unread_count = 0;
  int64_t last_message = kNoKey;
  int64_t group_info = kNoKey;  // Only one that the merge adds.
  double last_message_date = 0;
  bool is_group = false;
  bool is_new = false;  // Still to be written.
  std::string jid;
  std::string partner_name;
};

// The records below are rows of the backup, renumbered for the transfer.

struct WAGroupInfo {
  int64_t key = kNoKey;
  int64_t chat = kNoKey;
  std::string creator_jid;
  std::string subject_owner_jid;
};

struct WAGroupMember {
  int64_t key = kNoKey;
  int64_t chat = kNoKey;
  int64_t is_admin = 0;
  int64_t is_active = 0;
  std::string contact_name;
  std::string jid;
};

struct WAMessage {
  int64_t key = kNoKey;
  int64_t backup_key = kNoKey;
  int64_t chat = kNoKey;
  int64_t last_session = kNoKey;  // The chat, for its last message.
  int64_t group_member = kNoKey;
  int64_t media_item = kNoKey;
  int64_t sort = 0;
  int64_t flags = 0;
  int64_t group_event_type = 0;
  int64_t type = 0;
  int64_t status = 0;
  double date = 0;
  double sent_date = 0;
  bool is_starred = false;
  bool is_from_me = false;
  std::string stanza_id;
  std::string text;
  std::string to_jid;
  std::string from_jid;
  std::string media_section_id;
  // The app's own counts and states, carried as the phone holds them, NULL too.
  std::optional<int64_t> delivered_children;
  std::optional<int64_t> played_children;
  std::optional<int64_t> read_children;
  std::optional<int64_t> data_item_version;
  std::optional<int64_t> doc_id;
  std::optional<int64_t> encryption_retries;
  std::optional<int64_t> filtered_recipients;
  std::optional<int64_t> error_status;
  std::optional<int64_t> spotlight_status;
  std::string phash;
  std::string push_name;
};

struct WAMedia {
  int64_t key = kNoKey;
  int64_t message = kNoKey;
  int64_t file_size = 0;
  int64_t origin = 0;
  int64_t movie_duration = 0;
  double latitude = 0;
  double longitude = 0;
  std::optional<double> url_date;
  std::string local_path;
  std::string thumbnail_path;
  std::string url;
  std::string vcard_name;
  std::string vcard_string;
  std::string author_name;
  std::string title;
  Bytes media_key;
  Bytes metadata;
  // The app's own state of the item, carried as the phone holds it, NULL too.
  std::optional<int64_t> cloud_status;
  std::optional<double> aspect_ratio;
  std::optional<double> horizontal_accuracy;
  std::string collection_name;
  std::string thumbnail_local_path;
};

struct WAMessageInfo {
  int64_t key = kNoKey;
  int64_t message = kNoKey;
  Bytes receipt_info;
};

struct WAProFilePicture {
  double request_date = 0;
  std::string jid;
  std::string path;
  std::string picture_id;
};

// A row of ZWASMBLABEL, on either side.
struct WABLables {
  int64_t key = kNoKey;
  int64_t color_id = 0;
  int64_t predefined_id = 0;
  int64_t order_index = 0;
  int64_t type = 0;
  std::string name;
};

// A media file of the phone, for the host to place in the backup that it restores.
struct CallBackInfo {
  std::string device_path;
  std::string local_path;
};

class IosData {
 public:
  IosData();

  // Each answers false, and stores nothing, for a record that lacks its name or repeats one.
  bool InsertWAPrimaryKey(WAPrimaryKey primary_key);
  bool InsertWAChat(WAChat chat);
  bool InsertWAProFilePicture(WAProFilePicture picture);

  // The same for a record whose key is not above the last one's.
  bool InsertWAGroupInfo(WAGroupInfo info);
  bool InsertWAGroupMember(WAGroupMember member);
  bool InsertWAMessage(WAMessage&& message);
  bool InsertWAMedia(WAMedia&& media);
  bool InsertWAMessageInfo(WAMessageInfo info);

  // The same for a file without a device path.
  bool InsertCallBackInfo(CallBackInfo file);

  void InsertWABLables(int64_t backup_key, int64_t key) { label_keys_[backup_key] = key; }
  void InsertWABLabelEntityProxy(int64_t backup_key, int64_t key) { proxy_keys_[backup_key] = key; }

  // Null or kNoKey for what is not there.
  const WAPrimaryKey* FindPrimaryKeyPtr(std::string_view name) const;
  WAChat* FindChatInfo(std::string_view jid);
  int64_t GetNewChatId(std::string_view jid) const;

  StorePair chat_store_;
  StorePair label_store_;
  StorePair call_store_;
  SQLite3Wrapper manifest_;
  std::string backup_folder_;
  int64_t backup_message_count_ = 0;
  // The phone's queries of one message, of one media item and of one data item by key, as its
  // store's layout has them (PhoneQueries.h).
  std::string message_query_;
  std::string media_query_;
  std::string data_item_query_;

  std::map<std::string, WAChat, std::less<>> chats_;  // By jid.
  std::vector<WAGroupInfo> group_infos_;
  std::vector<WAGroupMember> group_members_;
  std::map<std::string, WAProFilePicture, std::less<>> profile_pictures_;  // By jid.

  // Of the chat in hand.
  std::vector<WAMessage> messages_;
  std::vector<WAMedia> media_items_;
  std::vector<WAMessageInfo> message_infos_;

  KeyMap label_keys_;
  KeyMap proxy_keys_;
  KeyMap aggregate_call_keys_;
  std::vector<CallBackInfo> media_files_;
  LeftOut left_out_;

 private:
  StringMap<WAPrimaryKey> primary_keys_;
};

}  // namespace quendal::WhatsappStandardIOS
