// The numbers by which the two apps tell chats, messages and send states apart. Reading is not the
// inverse of writing: each app has kinds that the other lacks.

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "line/model/LineData.h"

namespace quendal::line {

// chat_history.type
inline constexpr int kAndroidTypeNone = 0;
inline constexpr int kAndroidTypeMessage = 1;
inline constexpr int kAndroidTypeLeave = 3;
inline constexpr int kAndroidTypeCall = 4;
inline constexpr int kAndroidTypeSticker = 5;
inline constexpr int kAndroidTypeJoin = 9;
inline constexpr int kAndroidTypeChatEvent = 13;
inline constexpr int kAndroidTypeUnsent = 27;
inline constexpr int kAndroidTypeNotCarried = 28;
inline constexpr int kAndroidTypeOwnChat = 33;

// chat.type
inline constexpr int kAndroidChatSingle = 1;
inline constexpr int kAndroidChatRoom = 2;
inline constexpr int kAndroidChatGroup = 3;

// contacts.relation: the app takes a value below kAndroidRelationNone for a friend.
inline constexpr int kAndroidRelationFriend = 1;
inline constexpr int kAndroidRelationNone = 2;

// ZCHAT.ZTYPE
inline constexpr int kIosChatSingle = 0;
inline constexpr int kIosChatRoom = 1;
inline constexpr int kIosChatGroup = 2;
inline constexpr int kIosChatOwn = 100;

// The first letter of a mid tells what it names.
inline constexpr char kGroupMidPrefix = 'c';
inline constexpr char kRoomMidPrefix = 'r';

// The ZTYPE of a chat by its mid alone: one-to-one unless the mid names a group or a room.
constexpr int IosChatTypeOfMid(std::string_view mid) {
  if (mid.starts_with(kGroupMidPrefix)) return kIosChatGroup;
  return mid.starts_with(kRoomMidPrefix) ? kIosChatRoom : kIosChatSingle;
}

// iOS adds this to the time of a message whose status is Sent. It is near 2^61, but not that.
inline constexpr int64_t kSentTimeOffset = 2305844000000000000;

constexpr int64_t WithoutSentOffset(int64_t time) {
  return time >= kSentTimeOffset ? time - kSentTimeOffset : time;
}

// Android keeps coordinates as whole millionths of a degree.
inline constexpr double kMicrodegreesPerDegree = 1000000;

// The parameter that holds the server id of the message replied to.
inline constexpr char kReplyParameter[] = "message_relation_server_message_id";

// Parts the arguments in a system message's "LOC_ARGS".
inline constexpr char kArgumentSeparator = '\x1e';

// Stands in for the server id of a message that the server never saw.
inline std::string MadeUpServerId(uint32_t id) { return '_' + std::to_string(id); }

// Whether a server id was made up on a phone, by either app, so that it names no message elsewhere.
constexpr bool IsMadeUpServerId(std::string_view server_id) {
  return server_id.find('_') != std::string_view::npos;
}

// Both apps have the same two numbers for the status Sent.
constexpr bool IsSentStatus(int64_t status) { return status == 2 || status == 4; }

// Whether a message's text is a list of the members who came or went: a first line, then three
// lines for each member, of which the first is the mid and the second the name.
constexpr bool ListsMembers(const LineData::Msg& msg) {
  return msg.raw_type == kAndroidTypeJoin || msg.raw_type == kAndroidTypeLeave;
}

// The members in such a text. The last may lack a name.
struct ListedMember {
  std::string mid;
  std::optional<std::string> name;
};
std::vector<ListedMember> ListedMembers(std::string_view text);

// How a kind of message is written.
struct KindNumbers {
  LineData::MsgType kind;
  int android_type;
  int attachment_type;
  int ios_content_type;
};
const KindNumbers& NumbersOf(LineData::MsgType kind);

// How one is read. An unknown number is a text.
LineData::MsgType KindOfAttachmentType(int64_t attachment_type);
LineData::MsgType KindOfIosContentType(int64_t content_type);

}  // namespace quendal::line
