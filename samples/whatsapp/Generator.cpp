#include "samples/whatsapp/Generator.h"

#include <stdexcept>

#include "samples/whatsapp/Content.h"

namespace quendal::samples::whatsapp {
namespace {

constexpr std::string_view kNames[] = {"Ada Okafor", "Björn Lindqvist", "Chloé Marchand",
                                       "田中 陽子",  "Dmitri Орлов",    "Siobhán O'Neill",
                                       "Zoë 🌻"};
constexpr std::string_view kSubjects[] = {"Family 🏡", "Sunday hikers", "Café crème", "読書会"};
constexpr std::string_view kTexts[] = {
    "On my way",
    "Shall we meet at the station at half past six?",
    "It's fine; she said \"100% sure\"",
    "Happy birthday! 🎂🎉",
    "Grüße aus München, das Wetter ist großartig",
    "明日の会議は十時からです",
    "Спасибо, всё получилось",
    "وصلت إلى البيت",
    "Shopping:\n- bread\n- olives\n- something for the cat 🐈",
    "ok 👍🏽",
    "I looked at the flat this morning. The kitchen is small, but the light is lovely and the "
    "landlord says we could move in on the first. Call me when you have a minute.",
};
constexpr std::string_view kLabelNames[] = {"New customer", "Payé", "Follow up ⏰"};

constexpr size_t kChatsPerGroup = 5;
constexpr size_t kGroupSize = 4;
constexpr int64_t kSecondsBetweenMessages = 60;

struct Share {
  size_t messages;  // Out of kCycle.
  Kind kind;
  bool has_thumbnail = false;
  bool is_reply = false;
};

constexpr Share kShares[] = {
    {73, Kind::kText},
    {8, Kind::kText, false, /*is_reply=*/true},
    {6, Kind::kImage},
    {2, Kind::kImage, /*has_thumbnail=*/true},
    {2, Kind::kVideo, /*has_thumbnail=*/true},
    {2, Kind::kAudio},
    {2, Kind::kDocument},
    {1, Kind::kSticker},
    {1, Kind::kLocation},
    {1, Kind::kContactCard},
    {1, Kind::kCall},
    {1, Kind::kMemberAdded},
    {1, Kind::kGroupRenamed},
};

// A prime, so that the kinds never fall into step with the rotation of the chats.
constexpr size_t kCycle = 101;
constexpr size_t kStride = 37;

const Share& ShareOf(size_t number) {
  size_t slot = number * kStride % kCycle;
  const Share* share = kShares;
  for (; slot >= share->messages; ++share) slot -= share->messages;
  return *share;
}

// A one-to-one scramble (SplitMix64's). The standard distributions differ from library to library.
uint64_t Scramble(uint64_t x) {
  x += 0x9e3779b97f4a7c15;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9;
  x = (x ^ (x >> 27)) * 0x94d049bb133111eb;
  return x ^ (x >> 31);
}

const auto& Pick(const auto& choices, uint64_t number) {
  return choices[number % std::size(choices)];
}

std::string KeyId(uint64_t unique) {
  std::string id = "3EB0";
  for (int shift = 60; shift >= 0; shift -= 4) id += "0123456789ABCDEF"[(unique >> shift) & 0xF];
  return id;
}

std::string PersonJid(size_t number) {
  return std::to_string(15'550'100'001 + number) + "@s.whatsapp.net";
}

Chat MakeChat(size_t number) {
  if (number % kChatsPerGroup != 0) return {PersonJid(number), std::string(Pick(kNames, number))};

  const size_t group = number / kChatsPerGroup;
  Chat chat{std::to_string(120'363'000'000'000'000 + number) + "@g.us",
            std::string(Pick(kSubjects, group))};
  for (size_t i = 0; i < kGroupSize; ++i) chat.members.push_back(PersonJid(group + i));
  return chat;
}

std::vector<Label> MakeLabels(size_t chat_count) {
  std::vector<Label> labels;
  for (const std::string_view name : kLabelNames) {
    const size_t step = labels.size() + 2;
    Label& label = labels.emplace_back(Label{std::string(name), static_cast<int>(step)});
    for (size_t chat = 0; chat < chat_count; chat += step) label.chats.push_back(chat);
  }
  return labels;
}

// Even message numbers go to the first chat, odd ones to the others in turn.
class MessageMaker {
 public:
  MessageMaker(const HistoryShape& shape, std::vector<Chat> chats)
      : shape_(shape), chats_(std::move(chats)) {}

  Message operator()(size_t position) const {
    const size_t number = shape_.first_message + position;
    const uint64_t unique = Scramble(uint64_t{shape_.seed} << 40 | number);
    Message message{.chat = ChatOf(number),
                    .key_id = KeyId(unique),
                    .time = kFirstMessageTime +
                            static_cast<int64_t>(number) * kSecondsBetweenMessages + shape_.seed,
                    .kind = KindOf(number),
                    .reply_to = QuotedPosition(position),
                    .has_thumbnail = ShareOf(number).has_thumbnail};
    const Chat& chat = chats_[message.chat];
    message.from_me = unique % 3 == 0 && message.kind != Kind::kCall && !message.IsGroupEvent();
    if (chat.IsGroup() && !message.from_me) message.sender = Pick(chat.members, unique);
    if (message.kind == Kind::kMemberAdded) message.added_member = Pick(chat.members, unique + 1);
    message.text = TextOf(message.kind, chat, unique);
    return message;
  }

 private:
  size_t OtherChats() const { return chats_.size() - 1; }

  size_t ChatOf(size_t number) const {
    return number % 2 == 0 || OtherChats() == 0 ? 0 : 1 + number / 2 % OtherChats();
  }

  // A kind that does not suit its chat becomes a text.
  Kind KindOf(size_t number) const {
    const Message drawn{.kind = ShareOf(number).kind};
    const bool is_group = chats_[ChatOf(number)].IsGroup();
    const bool is_misplaced = is_group ? drawn.kind == Kind::kCall : drawn.IsGroupEvent();
    return is_misplaced ? Kind::kText : drawn.kind;
  }

  // A reply quotes the message before it in its chat, if that is a text.
  std::optional<size_t> QuotedPosition(size_t position) const {
    const size_t number = shape_.first_message + position;
    const size_t distance = ChatOf(number) == 0 ? 2 : 2 * OtherChats();
    const bool quotes = ShareOf(number).is_reply && distance <= position &&
                        KindOf(number - distance) == Kind::kText;
    return quotes ? std::optional(position - distance) : std::nullopt;
  }

  static std::string TextOf(Kind kind, const Chat& chat, uint64_t choice) {
    switch (kind) {
      case Kind::kText:
        return std::string(Pick(kTexts, choice));
      case Kind::kImage:
      case Kind::kVideo:
        return std::string(choice % 2 == 0 ? Pick(kTexts, choice) : "");
      case Kind::kContactCard:
        return VCardFor(Pick(kNames, choice));
      case Kind::kGroupRenamed:
        return chat.name;
      default:
        return {};
    }
  }

  HistoryShape shape_;
  std::vector<Chat> chats_;
};

}  // namespace

History Generate(const HistoryShape& shape) {
  if (shape.chats == 0) throw std::invalid_argument("A history needs a chat.");

  History history{.is_business = shape.is_business};
  for (size_t i = 0; i < shape.chats; ++i) history.chats.push_back(MakeChat(shape.first_chat + i));
  history.messages = Messages(shape.messages, MessageMaker(shape, history.chats));
  if (shape.is_business) history.labels = MakeLabels(shape.chats);
  return history;
}

}  // namespace quendal::samples::whatsapp
