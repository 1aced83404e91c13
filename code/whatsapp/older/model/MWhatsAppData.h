// The model of the function-based WhatsApp code: plain records in one global.

#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/Bytes.h"
#include "common/StringUtil.h"
#include "job/LeftOut.h"
#include "job/RestoreProgressManager.h"
#include "whatsapp/model/ThumbnailTable.h"
#include "whatsapp/older/model/OlderKinds.h"

namespace quendal {

// A map in the order of its texts that can be searched with a string_view.
template <class T>
using ByText = std::map<std::string, T, std::less<>>;

struct MContact {
  // The display name, the number and `active` do not count.
  bool operator==(const MContact& other) const;

  std::string first_name;
  std::string middle_name;
  std::string last_name;
  std::string display_name;
  std::string jid;
  std::string phone_number;  // With the country code; only the own contact has one.
  bool active = true;        // In a group's member table: still a member.
};

struct MMediaInfo {
  MMediaKind type = MMediaKind::kNone;
  std::string media_name;
  std::string media_caption;
  std::string file_path;  // Below the app's external folder: "Media/…".
  Bytes media_key_info;   // Protocol-buffer fields: the media key.
  Bytes media_info;       // The same: the download path, or a text's link preview.
  std::string media_url;
  std::string mime_type;
  std::string media_hash;
  std::string vcard;
  std::string vcards;  // Several cards, joined by kVCardStringSeperator.
  Bytes raw_data;      // Several cards, as Android stores them.
  int64_t duration = -1;
  int64_t media_size = -1;     // In a system row, the action.
  int64_t media_item_pk = -1;  // Given by the iOS writer.
  int64_t origin = 0;
  double latitude = 0.0;
  double longitude = 0.0;
};

struct MMessageInfo {
  MMessageKind type = MMessageKind::kText;
  MMediaInfo media;
  MContact sender;
  bool from_me = false;
  bool starred = false;
  bool view_once_opened = false;
  int64_t status = 0;
  int64_t timestamp = -1;  // Whole seconds since 1970, like the next.
  int64_t received_timestamp = -1;
  int64_t recipient_count = 0;
  int64_t quoted_row_id = 0;
  int64_t message_pk = 0;  // Given by the iOS writer.
  std::string data;        // The text.
  std::string key_id;
  std::string group_members;    // Those whom an event names, joined by kMemberSeparator.
  std::string group_member;     // The one whom this row is about.
  std::string remote_resource;  // The sender within a group.
  std::string key_remote_jid;   // The chat.
  std::string quoted_key_id;
  std::string quoted_remote_resource;
  std::string quoted_chat_jid;  // Only when it is another chat.
};

inline constexpr char kMemberSeparator[] = ";";

struct MChatInfo {
  std::string subject;
  int64_t chat_row_id = 0;  // Android's; the iOS writer replaces it with the session's key.
  int64_t sort_time = 0;    // Whole seconds since 1970.
  int64_t unread_count = 0;
  int64_t archived = 0;
  std::string jid;
  std::vector<MMessageInfo> messages;  // In reading order.
  std::string picture_path;
  std::string picture_id;
};

struct MGroupInfo {
  std::string jid;
  ByText<MContact> members;
  StringMap<bool> listed_as_admin;  // Has an entry for each member in the participant tables.
  std::string admin_jid;            // The last admin read.
  int64_t list_position = 0;        // In the model's `group_list`, from 1; 0 when it is not there.
};

// A file to place into the iOS backup.
struct MIOSMediaFileInfo {
  std::string an_device_path;
  std::string local_path;
  std::string ios_device_path;
};

struct MWhatsAppData {
  // The contact with that JID, added when it is new.
  MContact& ContactOf(const std::string& jid);

  // Numbers a membership after the last one, unless it has its number. Returns that number.
  int64_t NumberGroupMember(const std::string& group_jid, const std::string& member_jid);

  int64_t next_message_pk = 1;
  int64_t next_media_item_pk = 1;
  ByText<std::string> ios_table_sql;  // CREATE texts by table name, like the next.
  ByText<std::string> label_table_sql;
  ThumbnailTable<MIOSMediaFileInfo> thumbnail_files;
  int thumbnail_code = 0;  // 1306 once one of them was cut short.
  std::string android_folder;
  std::string output_folder;  // While it is empty, reading writes no thumbnails.
  MContact own_contact;
  StringMap<MContact> contacts;  // Every sender and member met, by JID.
  ByText<MGroupInfo> groups;
  std::vector<MGroupInfo> group_list;  // In reading order, without broadcast lists.
  std::vector<MChatInfo> chats;
  StringMap<int64_t> chat_sort_counters;  // By chat JID: the sort number of its next message.
  StringMap<int64_t> group_member_ids;    // By the group's JID followed by the member's.
  std::string last_group_member_key;
  StringMap<int64_t> session_keys;  // By JID, of every chat met; 0 for one that gets no session.
  StringMap<int64_t> broadcast_message_pks;       // By key id: the messages of broadcast lists.
  std::optional<StringMap<bool>> call_has_video;  // By call id; read at the first group call.
  const RestoreProgressManager* progress = nullptr;
  std::vector<MIOSMediaFileInfo> media_files;
  LeftOut left_out;
};

}  // namespace quendal

// Neither has a lock: one job runs at a time. Readers add to what earlier jobs left in the model;
// only the older converter resets it.
extern quendal::MWhatsAppData gWhatsAppData;
extern bool is_whatsapp_business;
