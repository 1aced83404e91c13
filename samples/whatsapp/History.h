// An invented WhatsApp history as its owner sees it, whichever phone holds it. Write a small one
// out by hand, or take one of any size from Generator.h; AndroidAppData.h and IosAppBackup.h put it
// on disk.

#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace quendal::samples::whatsapp {

inline constexpr char kOwnerJid[] = "15550100000@s.whatsapp.net";
inline constexpr int64_t kFirstMessageTime = 1'600'000'000;

struct Chat {
  std::string jid;
  std::string name;                  // A group's subject. Android keeps no name for a person.
  std::vector<std::string> members;  // Of a group, besides the owner. The first one created it.

  bool IsGroup() const { return jid.ends_with("@g.us"); }
};

enum class Kind {
  kText,
  kImage,
  kAudio,
  kVideo,
  kDocument,
  kSticker,
  kLocation,
  kContactCard,
  kCall,  // The older Android layout has a message only for a missed call, so there it is one.
  kMemberAdded,
  kGroupRenamed,
};

struct Message {
  size_t chat = 0;  // Position in the history's chats.
  std::string key_id;
  std::string text;                  // Or a caption, a whole vCard, a group's new subject.
  int64_t time = kFirstMessageTime;  // Seconds since 1970.
  bool from_me = false;
  std::string sender;  // In a group: the member who wrote or acted.
  Kind kind = Kind::kText;
  std::optional<size_t> reply_to;  // Position in the history's messages.
  std::string added_member;
  bool has_thumbnail = false;

  bool IsGroupEvent() const { return kind == Kind::kMemberAdded || kind == Kind::kGroupRenamed; }
};

// Messages in the order of their arrival: a list, or a rule that makes each one when it is wanted.
class Messages {
 public:
  Messages() = default;
  Messages(std::initializer_list<Message> list) : Messages(std::vector(list)) {}
  Messages(const std::vector<Message>& list)
      : Messages(list.size(), [list](size_t position) { return list.at(position); }) {}
  Messages(size_t size, std::function<Message(size_t)> make)
      : size_(size), make_(std::move(make)) {}

  size_t size() const { return size_; }
  Message operator[](size_t position) const { return make_(position); }

 private:
  size_t size_ = 0;
  std::function<Message(size_t)> make_;
};

struct Label {
  std::string name;
  int color = 0;
  std::vector<size_t> chats;  // Positions in the history's chats.
};

struct History {
  std::vector<Chat> chats;
  Messages messages;
  std::vector<Label> labels;  // Only WhatsApp Business has them.
  bool is_business = false;
};

// The row id of the chat or label at a position, on both platforms.
constexpr int64_t RowIdAt(size_t position) { return static_cast<int64_t>(position) + 1; }

}  // namespace quendal::samples::whatsapp
