// An invented LINE history, in terms that belong to neither platform.

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quendal::samples::line {

inline constexpr char kAccountMid[] = "u0a11ce0000000000000000000000cafe";

// What all messages of a kind have in common.
inline constexpr int kPictureWidth = 1280;
inline constexpr int kPictureHeight = 960;
inline constexpr int kVoiceMilliseconds = 7250;
inline constexpr int kFileBytes = 48213;
inline constexpr char kStickerId[] = "52002734";
inline constexpr char kStickerPackage[] = "11537";
inline constexpr char kPlaceAddress[] = "東京都千代田区丸の内1丁目";
inline constexpr double kLatitude = 35.681236;
inline constexpr double kLongitude = 139.767125;

struct Person {
  std::string mid;
  std::string name;
};

struct Chat {
  enum Type { kSingle, kGroup, kRoom };

  Type type;
  std::string id;               // For a one-to-one chat, the partner's mid.
  std::string name;             // Of a group.
  std::vector<size_t> members;  // Positions in History::people; the owner is not among them.
};

enum class Kind { kText, kImage, kVideo, kVoice, kFile, kSticker, kContact, kLocation };

struct Message {
  uint32_t id;
  std::string server_id;
  size_t chat;                   // The position in History::chats.
  std::string sender;            // A mid; empty for the owner.
  int64_t time;                  // Milliseconds since 1970.
  bool has_sent_status = false;  // Only some of the owner's messages have it.
  Kind kind = Kind::kText;
  std::string text;       // The text, or the name of the file, sticker, contact or place.
  std::string reply_to;   // A server id, or empty.
  std::string mentioned;  // A mid, or empty. The mention covers the text's first character.
};

// Half the messages are in the first chat, a group; of every ten chats two are groups and one is a
// room. About 75% of the messages are plain texts, 15% media and 10% replies and others.
class History {
 public:
  // Equal arguments give equal histories. There is a chat for every 500 messages, and at least ten.
  explicit History(size_t message_count);

  // Messages are made on demand, so a history of any size takes no memory. Their ids and times rise
  // with the position.
  size_t size() const { return message_count_; }
  Message operator[](size_t position) const;

  std::vector<Person> people;
  std::vector<Chat> chats;

 private:
  size_t ChatOf(size_t position) const;

  size_t message_count_;
};

}  // namespace quendal::samples::line
