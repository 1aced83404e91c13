#include "samples/line/History.h"

#include <algorithm>
#include <string_view>

#include "common/StringUtil.h"

namespace quendal::samples::line {
namespace {

constexpr std::string_view kNames[] = {
    "佐藤 花子",   "สมชาย ใจดี", "Mei Ling", "鈴木 一郎", "น้ำฝน 🌧",
    "Budi O'Hara", "さくら🌸"};
constexpr std::string_view kGroupNames[] = {"家族 🏠", "เพื่อนมหาลัย", "Badminton club"};
constexpr std::string_view kTexts[] = {
    "了解です",
    "明日は何時に駅で待ち合わせしますか？",
    "กินข้าวหรือยัง",
    "เดี๋ยวเจอกันที่หน้าสถานีนะ อย่าลืมเอาร่มมาด้วย ☔",
    "お誕生日おめでとう！🎂🎉",
    "See you at seven",
    "She said \"it's 100% fine\" 👩‍👩‍👧",
    "買い物リスト:\n・牛乳\n・たまご\n・猫のごはん 🐈",
    "ok 👍🏽",
    "今朝アパートを見てきました。台所は狭いけれど日当たりがよくて、来月の一日から入れるそうです。",
    "555555",
};
constexpr std::string_view kFileNames[] = {"見積書.pdf", "ตารางเรียน.xlsx", "notes.txt"};

constexpr size_t kMessagesPerChat = 500;
constexpr size_t kChatCycle = 10;
constexpr size_t kMembersPerGroup = 4;
constexpr int64_t kFirstServerId = 400'000'000'000'000'000;
constexpr int64_t kFirstTime = 1'600'000'000'000;
constexpr int64_t kTimeBetweenMessages = 61'007;

enum Extra { kNone, kReply, kMention };

// Of every hundred and one messages, those from the previous bound up to this one.
struct Band {
  size_t bound;
  Kind kind;
  Extra extra = kNone;
};

constexpr Band kBands[] = {
    {76, Kind::kText},           {86, Kind::kImage},   {88, Kind::kVideo},
    {90, Kind::kVoice},          {91, Kind::kFile},    {95, Kind::kText, kReply},
    {96, Kind::kText, kMention}, {99, Kind::kSticker}, {100, Kind::kContact},
    {101, Kind::kLocation},
};

// The cycle is prime and the stride long, so that kinds mix and every chat gets all of them.
const Band& BandOf(size_t position) {
  constexpr size_t kStride = 43;
  const size_t slot = position * kStride % std::rbegin(kBands)->bound;
  return *std::ranges::upper_bound(kBands, slot, {}, &Band::bound);
}

std::string OneOf(const auto& choices, size_t number) {
  return std::string(choices[number % std::size(choices)]);
}

// A letter for the kind of id, then 32 hexadecimal digits in no particular order.
std::string MakeId(char letter, size_t number) {
  constexpr unsigned long long kSpread = 0x9e3779b97f4a7c15;
  return _StringPrint("%c%016llx%016zx", letter, (number + 1) * kSpread, number);
}

std::string ServerIdAt(size_t position) { return std::to_string(kFirstServerId + position); }

Chat MakeChat(size_t number, const std::vector<Person>& people) {
  constexpr size_t kRoomSlot = 3;
  const bool is_group = number % (kChatCycle / 2) == 0;
  if (!is_group && number % kChatCycle != kRoomSlot) {
    return {.type = Chat::kSingle, .id = people[number].mid, .members = {number}};
  }
  Chat chat = is_group ? Chat{Chat::kGroup, MakeId('c', number), OneOf(kGroupNames, number)}
                       : Chat{Chat::kRoom, MakeId('r', number)};
  for (size_t i = 0; i < kMembersPerGroup; ++i) {
    chat.members.push_back((number + i) % people.size());
  }
  return chat;
}

std::string TextOf(Kind kind, size_t position) {
  switch (kind) {
    case Kind::kText:
      return OneOf(kTexts, position);
    case Kind::kFile:
      return OneOf(kFileNames, position);
    case Kind::kSticker:
      return "[スタンプ]";
    case Kind::kContact:
      return OneOf(kNames, position);
    case Kind::kLocation:
      return "東京駅";
    default:
      return {};
  }
}

}  // namespace

History::History(size_t message_count) : message_count_(message_count) {
  const size_t chat_count = std::max(kChatCycle, message_count / kMessagesPerChat);
  for (size_t i = 0; i < chat_count; ++i) people.push_back({MakeId('u', i), OneOf(kNames, i)});
  for (size_t i = 0; i < chat_count; ++i) chats.push_back(MakeChat(i, people));
}

size_t History::ChatOf(size_t position) const {
  return position % 2 == 0 ? 0 : 1 + position / 2 % (chats.size() - 1);
}

Message History::operator[](size_t position) const {
  constexpr size_t kSenderCycle = 13;
  constexpr size_t kOwnMessages = 5;  // Of each cycle; the first has the status Sent.

  const Band& band = BandOf(position);
  Message message{
      .id = static_cast<uint32_t>(position + 1),
      .server_id = ServerIdAt(position),
      .chat = ChatOf(position),
      .time = kFirstTime + static_cast<int64_t>(position) * kTimeBetweenMessages,
      .has_sent_status = position % kSenderCycle == 0,
      .kind = band.kind,
      .text = TextOf(band.kind, position),
  };
  const std::vector<size_t>& members = chats[message.chat].members;
  const size_t turn = position % kSenderCycle;
  if (turn >= kOwnMessages) message.sender = people[members[turn % members.size()]].mid;
  if (band.extra == kMention) message.mentioned = people[members.front()].mid;

  const size_t to_previous = message.chat == 0 ? 2 : 2 * (chats.size() - 1);
  if (band.extra == kReply && position >= to_previous) {
    message.reply_to = ServerIdAt(position - to_previous);
  }
  return message;
}

}  // namespace quendal::samples::line
