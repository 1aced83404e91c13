// The records through which a WhatsApp history passes from a reader to a writer.
//
// A *model time* counts from 1970-01-01 UTC: in seconds on the way to iOS, and in milliseconds on
// the way to Android.

#pragma once

#include <boost/container/deque.hpp>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/Bytes.h"
#include "whatsapp/model/MessageKinds.h"

namespace quendal {
inline namespace WhatsappDataStorage {

// The media part of a message. Like iOS's media item, it uses a field for different things by type.
struct WhatsappMedia {
  int64_t row_id = 0;          // The message's row id in the source.
  int64_t media_origin = 0;    // 1 marks a live location.
  int64_t movie_duration = 0;  // Seconds; the number of contact cards; the end of an event.
  int64_t file_size = 0;       // Bytes; in the older Android layout also a system row's action.
  int64_t media_url_date = 0;  // From iOS, seconds since 2001; the start of an event.
  double latitude = 0;         // Also a picture's height.
  double longitude = 0;        // Also a picture's width.
  MediaType media_type = kMediaUnknown;

  std::string author_name;  // The name of a document, sticker, event or place.
  std::string title;        // A caption; the description of an event.
  std::string media_url;
  std::string vcard_string;      // The MIME type, or the text of contact cards.
  std::string vcard_name;        // The file's hash, or a contact's name.
  std::string vcard;             // The card of a single contact.
  std::string media_local_path;  // The file in the iOS app's folder.
  std::string file_path;         // The file on the Android device, as the Android reader found it.
  std::string device_path;       // The file on the Android device, as the Android writer chose it.
  std::string xmpp_thumb_path;
  std::string mentioned_jids;  // Joined by ",".

  Bytes media_key;
  Bytes metadata;
  Bytes contacts_raw;  // Holds the cards of several contacts.
};

// The `from_me` of a message whose direction no reader has set.
inline constexpr int32_t kDirectionUnknown = -1;

struct WhatsappMsg {
  int64_t row_id = 0;       // In the source, until the iOS writer puts the new Z_PK here.
  int64_t chat_row_id = 0;  // In the target; set by the Android writer.
  int64_t sort_id = 0;      // iOS's ZSORT.
  uint32_t seq = 0;         // 1, 2, 3, ... within the chat, across pages; set by InsertMsgList.
  MMessageType kind = kMsgUnknown;
  int32_t from_me = kDirectionUnknown;  // 1 sent by the owner, 0 received.
  int32_t lookup_tables = 0;
  int64_t status = 0;  // In Android's numbering.
  int64_t starred = 0;
  int64_t recipient_count = 0;
  bool forwarded = false;
  bool in_broadcast = false;
  bool view_once = false;

  int64_t timestamp = 0;  // Towards iOS: the message's model time. Towards Android: 0.
  // Towards iOS: the model time it was received. Towards Android: the message's model time.
  int64_t received_timestamp = 0;
  std::string datetime;  // Towards Android: the local year and month, "YYYYMM".

  std::string key_id;
  std::string text;
  std::string summary;  // The description in an iOS link preview.

  std::string chat_jid;
  std::string sender_jid;        // Empty for the owner, else the group member, else the chat.
  std::string member_jid;        // From Android: the member who sent it or acted in the event.
  std::string group_member_jid;  // The same from iOS.
  std::string to_jid;            // iOS's ZTOJID.
  std::string event_jids;        // The acting member, then an event's other ids, joined by ";".
  std::string target_jids;       // The ids that an event concerns, joined by ";".

  // The message that this one replies to.
  int64_t quoted_row_id = 0;     // In `messages_quotes` of the older Android layout.
  int64_t quoted_timestamp = 0;  // Always milliseconds since 1970.
  int32_t quoted_type = 0;       // Android's message type.
  int32_t quoted_from_me = kDirectionUnknown;
  std::string quoted_key_id;
  std::string quoted_participant;
  std::string quoted_remote_jid;  // Its chat, when that is another one.
  std::string quoted_text;

  WhatsappMedia media;
};

// A chat's messages of the current page, in the order in which they were read. A message stays at
// its address until the page is cleared.
class MessagePage {
 public:
  // Takes the message, unless one with the same key id, direction and sender is here already.
  bool Add(WhatsappMsg&& message);

  // Also gives the memory back.
  void clear() { *this = MessagePage(); }

  bool empty() const { return messages_.empty(); }
  size_t size() const { return messages_.size(); }
  auto begin() { return messages_.begin(); }
  auto end() { return messages_.end(); }
  auto begin() const { return messages_.begin(); }
  auto end() const { return messages_.end(); }

 private:
  // A place in the open-addressing table that finds duplicates.
  struct Slot {
    uint32_t hash = 0;
    uint32_t number = 0;  // Of a message, from 1; 0 while the slot is free.
  };

  // std::deque would allocate each record of this size by itself.
  using Blocks = boost::container::deque_options_t<boost::container::block_size<8>>;

  void GrowSlots();

  boost::container::deque<WhatsappMsg, void, Blocks> messages_;
  std::vector<Slot> slots_;  // A power of two, and never more than half full.
};

// iOS's ZSESSIONTYPE.
enum SessionType : int64_t { kSessionOneToOne = 0, kSessionGroup = 1, kSessionBroadcast = 2 };

struct WhatsappChat {
  bool valid = true;  // Cleared for a chat that is not to be written.
  bool is_group = false;
  bool is_broadcast = false;
  int64_t chat_id = 0;  // Its key in the target.
  int32_t archived = 0;
  int32_t hidden = 0;
  int32_t group_type = -1;  // Android's `chat.group_type`.
  SessionType session_type = kSessionOneToOne;
  int64_t unread_count = 0;
  int64_t message_counter = 0;  // Messages written for it.
  int64_t last_message_id = -1;
  int64_t last_message_time = 0;  // A model time.
  uint32_t msg_seq = 0;           // The `seq` of the last message inserted.

  std::string jid;
  std::string name;
  std::string contact_identifier;  // From Android: the phone-number id of a linked-id chat.
  std::string creation_date;
  std::string profile_picture_path;
  std::string profile_picture_id;

  MessagePage messages;
};

enum MemberRole : int32_t {
  kRoleMember = 0,
  kRoleAdmin = 1,
  kRoleSuperAdmin = 2,
  kRoleInactive = 3,
  kRoleInHiddenChat = 4,
};

// One change of a group's membership.
struct GroupMemberInfo {
  std::string phash_before_change;
  std::vector<std::string> member_jids;
  int32_t change_type = 0;
  double change_date = 0;  // Seconds since 2001.
};

// A group, or the recipients of a broadcast list.
struct WhatsappGroup {
  int64_t group_id = -1;  // The Z_PK of its ZWAGROUPINFO row.
  std::string jid;
  std::string creator_jid;
  std::map<std::string, MemberRole, std::less<>> members;
  std::vector<GroupMemberInfo> member_infos;
};

// How a call ended, for the owner or for one participant.
enum CallStatus : int32_t {
  kCallConnected = 0,
  kCallDeclined = 1,
  kCallMissed = 2,
  kCallFailed = 3,
};

struct WhatsappCall {
  int64_t message_row_id = 0;  // Of the message that carries the call.
  bool from_me = false;
  bool is_group_call = false;
  int32_t video_call = 0;
  CallStatus call_result = kCallConnected;
  int32_t duration = 0;         // Seconds.
  int64_t timestamp = 0;        // A model time.
  int64_t aggregate_id = 0;     // Set by the iOS writer.
  int64_t call_log_row_id = 0;  // Set by the Android writer.
  std::string call_id;
  std::string chat_jid;
  std::string caller_jid;
  std::map<std::string, CallStatus, std::less<>> participants;

  // Whether iOS shows the two as one line of its call history when one follows the other.
  bool is_need_to_aggregate(const WhatsappCall& other) const {
    return from_me == other.from_me && chat_jid == other.chat_jid &&
           video_call == other.video_call &&
           (call_result == kCallConnected) == (other.call_result == kCallConnected);
  }
};

}  // namespace WhatsappDataStorage
}  // namespace quendal
