/*
 * Writes a history as LINE's Android database, naver_line. The tables come from the library's
 * schema, while the values are set here, one function for each kind of row. ContentOf first
 * reduces a message to an attachment type and a list of parameters, and FillMessage spreads these
 * over the columns. Contacts, chats and groups are written before the messages, and a last
 * statement sums up each chat from its messages.
 */
#include "samples/line/AndroidFolder.h"

#include <cmath>
#include <ranges>
#include <vector>

#include "common/FileUtil.h"
#include "common/StringUtil.h"
#include "line/android/NaverLineSchema.h"
#include "samples/Database.h"

namespace quendal::samples::line {
namespace {

// The app's numbers are spelt out again here, so that a wrong one in the library shows.
enum ChatType { kSingleChat = 1, kRoomChat = 2, kGroupChat = 3 };
enum MessageType { kPlainMessage = 1, kStickerMessage = 5 };
enum Status { kDelivered = 3, kSent = 4 };

constexpr int64_t kContactTime = 1'590'000'000'500;

// The part of a message that depends on its kind. With its defaults it describes a plain text:
// type 0 and no parameters.
struct Content {
  int attachment_type = 0;
  std::vector<std::string> parameters;  // Keys and values in turn.
};

// A reply takes precedence: if a message both replies and mentions someone, only the reply is
// written.
Content TextContent(const Message& message) {
  if (!message.reply_to.empty()) {
    return {0,
            {"message_relation_server_message_id", message.reply_to, "message_relation_type_code",
             "reply", "message_relation_service_code", "talk"}};
  }
  if (message.mentioned.empty()) return {};
  // The mention covers the range from 0 to 1 of the text, whoever is mentioned. For "u1" the value
  // is {"MENTIONEES":[{"S":"0","E":"1","M":"u1"}]}.
  return {0, {"MENTION", R"({"MENTIONEES":[{"S":"0","E":"1","M":")" + message.mentioned + "\"}]}"}};
}

Content ContentOf(const Message& message) {
  switch (message.kind) {
    case Kind::kImage:
      return {1,
              {"MEDIA_CONTENT_INFO",
               _StringPrint(R"({"category":"original","extension":"jpeg","animated":false,)"
                            R"("width":%d,"height":%d,"fileSize":%u})",
                            kPictureWidth, kPictureHeight, kFileBytes + message.id)}};
    case Kind::kVideo:
      return {2};
    case Kind::kVoice:
      return {3, {"DURATION", std::to_string(kVoiceMilliseconds)}};
    case Kind::kSticker:
      return {7,
              {"STKID", kStickerId, "STKPKGID", kStickerPackage, "STKVER", "1", "STKTXT",
               message.text}};
    case Kind::kContact:
      return {13, {"displayName", message.text}};
    case Kind::kFile:
      return {14, {"FILE_NAME", message.text, "FILE_SIZE", std::to_string(kFileBytes)}};
    case Kind::kLocation:
      return {15};
    // Takes in plain text and any kind without a case above, which are then stored with attachment
    // type 0.
    default:
      return TextContent(message);
  }
}

void FillMessage(const History& history, const Message& message, Row& row) {
  const Content content = ContentOf(message);
  row.Set("id", message.id);
  row.Set("server_id", message.server_id);
  // Only a sticker has a message type of its own; pictures, videos, files and the rest are plain
  // messages, told apart by their attachment type.
  row.Set("type", message.kind == Kind::kSticker ? kStickerMessage : kPlainMessage);
  row.Set("chat_id", history.chats[message.chat].id);
  row.Set("from_mid", message.sender);
  row.Set("created_time", message.time);
  // A message with the sent status has no delivery time yet and gets 0; any other counts as
  // delivered at the moment it was created.
  row.Set("delivered_time", message.has_sent_status ? 0 : message.time);
  row.Set("status", message.has_sent_status ? kSent : kDelivered);
  row.Set("attachement_type", content.attachment_type);
  // Keys and values alternate in one string, separated by tabs, so a voice message gives
  // "DURATION", a tab and the milliseconds. A tab within a value would shift all that follow it.
  row.Set("parameter", StrUtil::Join(content.parameters, "\t"));
  if (message.kind == Kind::kText) {
    row.Set("content", message.text);
  } else if (message.kind == Kind::kImage || message.kind == Kind::kVideo) {
    row.Set("attachement_image", content.attachment_type);
    row.Set("attachement_image_width", kPictureWidth);
    row.Set("attachement_image_height", kPictureHeight);
  } else if (message.kind == Kind::kLocation) {
    row.Set("location_name", message.text);
    row.Set("location_address", kPlaceAddress);
    // Coordinates are stored as whole millionths of a degree: 35.5 becomes 35500000. Rounding
    // matters, since a product just below the whole number would lose one if it were cut off.
    row.Set("location_latitude", std::llround(kLatitude * 1e6));
    row.Set("location_longitude", std::llround(kLongitude * 1e6));
  }
}

void FillContact(const Person& person, Row& row) {
  row.Set("m_id", person.mid);
  row.Set("name", person.name);
  row.Set("relation", 0);
  row.Set("updated_time", kContactTime);
  row.Set("created_time", kContactTime);
}

void FillChat(const Chat& chat, Row& row) {
  // Only read for chats that are not single ones; the choice of kSingleChat below comes first.
  const ChatType type_of_several = chat.type == Chat::kGroup ? kGroupChat : kRoomChat;
  row.Set("chat_id", chat.id);
  row.Set("owner_mid", kAccountMid);
  row.Set("type", chat.type == Chat::kSingle ? kSingleChat : type_of_several);
  row.Set("is_notification", true);
}

int WriteGroup(SQLite3Wrapper& db, const History& history, const Chat& group) {
  // The time is bound once and used twice: the plain question marks take the parameters 1 and 2,
  // and ?3 names the third in both places.
  RETURN_IF_ERROR(
      db.Execute("INSERT INTO groups (id, name, updated_time, created_time, invitation_enabled, "
                 "can_add_member_as_friend, can_invite_by_ticket) VALUES (?, ?, ?3, ?3, 1, 1, 1)",
                 {group.id, group.name, kContactTime}));
  for (const size_t member : group.members) {
    // No columns are named here, so the five values must match the number and order of the columns
    // in the schema's membership table.
    RETURN_IF_ERROR(db.Execute("INSERT INTO membership VALUES (?, ?, 1, ?3, ?3)",
                               {group.id, history.people[member].mid, kContactTime}));
  }
  return kOk;
}

// Of a chat's last message, SQLite takes the other columns from the row that has the max().
constexpr std::string_view kSumUpChats =
    "UPDATE chat SET last_message = content, last_created_time = created_time, "
    "message_count = count, read_message_count = count, read_up = server_id "
    "FROM (SELECT chat_id AS owner, max(id), count(*) AS count, content, created_time, server_id "
    "FROM chat_history GROUP BY chat_id) WHERE chat_id = owner";

}  // namespace

std::string WriteAndroidFolder(const std::string& folder, const History& history) {
  const std::string path = JoinPath(folder, "naver_line");
  WriteDatabase(path, TablesOf(quendal::line::NaverLineSchema()), [&](SQLite3Wrapper& db) {
    RETURN_IF_ERROR(db.InsertAll("contacts", history.people, FillContact));
    RETURN_IF_ERROR(db.InsertAll("chat", history.chats, FillChat));
    // Only groups get rows in groups and membership; rooms and single chats are complete with
    // their row in chat.
    for (const Chat& chat : history.chats) {
      if (chat.type == Chat::kGroup) RETURN_IF_ERROR(WriteGroup(db, history, chat));
    }
    RETURN_IF_ERROR(db.InsertAll(
        "chat_history", std::views::iota(size_t{0}, history.size()),
        [&](size_t position, Row& row) { FillMessage(history, history[position], row); }));
    // Must run after the messages are in, for it reads chat_history. A chat without messages
    // matches no group there and keeps the values it was inserted with.
    return db.Execute(kSumUpChats);
  });
  return path;
}

}  // namespace quendal::samples::line
