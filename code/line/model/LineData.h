// A LINE history on its way from one platform to the other. A field means the same whichever reader
// filled it, and keeps its initial value where the source has nothing for it. Times are
// milliseconds since 1970.

#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "job/LeftOut.h"

namespace quendal {

struct LineData {
  template <class Record>
  using ById = std::map<std::string, Record, std::less<>>;

  enum class MsgType {
    Text,
    Image,
    Video,
    Voice,
    Sticker,
    Contact,
    File,
    Location,
    System,
    GroupCall,
    OtherFeatures,
    Schedule,
    IosType6,   // These two come from the iOS reader alone, which knows them only by their content
    IosType16,  // type.
    GroupAlbum,
    Advertise,
  };

  enum class ChatType { Single, Room, Group, Own };

  enum class MsgStatusType {
    Default,
    IosStatusZero,  // The iOS send status is 0 or missing.
    Sent,
  };

  // What a message of a particular kind carries beside its text.
  struct MsgExtraInfo {
    // The value of a parameter; empty when the message has none of that key.
    const std::string& operator[](std::string_view key) const;

    ById<std::string> params;  // From Android only.
    std::string file_name;     // For a video from iOS, the file's path in the backup.
    std::string_view system_message_type_name;  // One of the program's own constants.
  };

  struct Msg {
    bool IsSent() const { return status == MsgStatusType::Sent; }

    int32_t attachment_image = 0;
    int32_t read_count = 0;
    int32_t image_height = 0;
    int32_t image_width = 0;
    int32_t raw_type = 0;  // Android's message type.
    uint32_t id = 0;       // The row id in the source, and in the target.
    MsgType type = MsgType::Text;
    MsgStatusType status = MsgStatusType::Default;
    std::string server_id;
    std::string chat_id;
    std::string from_mid;  // Empty for the owner's messages.
    std::string content;
    std::string parameter;  // From iOS only: keys and values in turn, joined by tabs.
    int64_t created_time = 0;
    int64_t delivered_time = 0;
    std::string location_address;
    std::string location_name;
    // Degrees. iOS also keeps here a picture's width and height, and a voice message's duration.
    double latitude = 0;
    double longitude = 0;
    MsgExtraInfo extra;
  };

  struct Chat {
    bool is_archived = false;
    bool is_notification = false;
    int32_t message_count = 0;
    int32_t read_message_count = 0;
    int32_t row_index = 0;  // From Android only; becomes the key of the iOS row.
    int64_t last_created_time = 0;
    ChatType type = ChatType::Single;
    std::string chat_id;  // The partner's mid, or the id of a room or group.
    std::string chat_name;
    std::string owner_mid;
    std::string last_from_mid;
    std::string last_message;
    std::string read_up;     // The id of the last message read.
    std::string input_text;  // Typed but not sent.
    std::string last_message_display_time;
    std::string last_server_id;  // Set by the iOS writer, page by page.
    uint32_t last_message_id = 0;
    std::map<uint32_t, Msg> messages;
  };

  struct User {
    int32_t relation = 0;  // From Android: 1 for a friend.
    int32_t hidden = 0;
    int32_t status = 0;     // From iOS: whether the contact was removed.
    int32_t is_friend = 0;  // From iOS.
    int32_t favorite = 0;
    int32_t contact_type = 0;
    int32_t capable_flags = 0;
    int32_t row_index = 0;  // From Android only; becomes the key of the iOS rows.
    int64_t updated_time = 0;
    std::string mid;
    std::string name;
    std::string picture_path;
    std::string status_message;
    std::string custom_name;  // The name that the owner gave the contact.
  };

  struct Group {
    bool is_room = false;  // A chat of several people that has no name and no row of its own.
    int32_t is_accepted = 0;
    int32_t prevented_joinby_ticket = 0;
    int32_t row_index = 0;     // From Android only; becomes the key of the iOS row.
    int64_t updated_time = 0;  // From iOS, the time of creation.
    std::string id;
    std::string name;
    std::string creator;
    std::string picture_status;
    std::vector<std::string> members;  // From Android only: mids, in the order learnt.
  };

  struct MsgInChat {
    uint32_t id;
    const Chat* chat;
    const Msg* msg;
  };

  static constexpr uint64_t kPageSize = 100000;

  // Each stores a record under its id and tells whether it did. An empty id stores nothing, and the
  // first record of an id stays. A message needs its chat to be there already.
  bool InsertChatInfo(Chat chat);
  bool InsertUserInfo(User user);
  bool InsertGroupInfo(Group group);
  bool InsertMsgInfo(Msg msg);

  // Null when there is no such user.
  const User* FindUser(std::string_view mid) const;

  // The messages of all chats. In this order SQLite only ever appends to the table that takes them,
  // which is quicker and fills its pages.
  std::vector<MsgInChat> MessagesById() const;

  uint64_t msg_offset = 0;  // The rows of the Android message table read so far.
  uint64_t batch = kPageSize;
  uint64_t total_msgs = 0;
  bool use_unified_group = true;  // Whether members, rooms and the iOS group store are carried.
  std::string account_mid;
  ById<Chat> chats;
  ById<User> users;
  ById<Group> groups;
  LeftOut omissions;
};

}  // namespace quendal
