// iOS tells a system message by its group event and type, Android by an action in `media_size`.

#include <algorithm>

#include "whatsapp/android/JavaRecords.h"
#include "whatsapp/android/ThumbTemplates.h"
#include "whatsapp/model/ContactId.h"
#include "whatsapp/older/to_android/MessageRow.h"

namespace quendal::older_to_android {
namespace {

// Each operation completes the row of one kind of event, or answers that it has no Android form.
class EventRow {
 public:
  EventRow(const Lookups& lookups, const IosMessage& message, AndroidMessage& row)
      : lookups_(lookups), message_(message), row_(row) {}

  bool Plain() { return true; }
  bool MissedVoiceCall() { return MissedCall(/*video=*/false); }
  bool MissedVideoCall() { return MissedCall(/*video=*/true); }
  bool NumberChangedTo() { return NumberChanged(message_.from_jid, message_.text); }
  bool NumberChangedFrom() { return NumberChanged(message_.text, message_.from_jid); }

  bool Encrypted() {
    row_.remote_resource.clear();
    return true;
  }

  bool Left() {
    if (message_.member_key != 0) return true;
    row_.remote_resource = message_.to_jid;
    return message_.type != kIosNotice;
  }

  bool IconChanged() {
    row_.remote_resource = Member().empty() ? message_.to_jid : Member();
    return true;
  }

  bool Removed() {
    constexpr int kRemovedFromList = 7;
    if (IsGroupJid(row_.key_remote_jid)) {
      NameMember();
      row_.remote_resource = message_.to_jid;
      return true;
    }
    row_.remote_resource = Member();
    row_.media_size = kRemovedFromList;
    return IsBroadcastJid(row_.key_remote_jid);
  }

  bool ListCreated() {
    row_.data.clear();
    return true;
  }

  bool MemberChangedNumber() {
    row_.thumb_image = MakeChangeNumberThumbImage(message_.text);
    return true;
  }

  bool AdminChanged() {
    Name({std::string(message_.to_jid)});
    return true;
  }

  bool GroupCreated() {
    if (row_.data.empty()) {
      row_.data = GetValueFromIosChatMapVec(lookups_.chats, message_.session_key, "subject");
    }
    return true;
  }

  bool JoinedByLink() {
    NameMember();
    row_.remote_resource.clear();
    return true;
  }

  bool DescriptionChanged() {
    row_.data = " ";
    return true;
  }

  bool BusinessNotice() {
    row_.media_name = std::exchange(row_.data, {});
    return true;
  }

  // The text is "<who acted>;<member>,<member>".
  bool SeveralAdded() {
    const size_t semicolon = message_.text.find(';');
    if (semicolon == std::string_view::npos || semicolon + 1 == message_.text.size()) return false;
    row_.remote_resource = message_.text.substr(0, semicolon);
    Name(SplitString(message_.text.substr(semicolon + 1), ","));
    return true;
  }

 private:
  bool MissedCall(bool video) {
    row_.media_wa_type = kAnMissedCall;
    row_.video_call = video;
    return true;
  }

  bool NumberChanged(std::string_view caption, std::string_view name) {
    row_.media_caption = caption;
    row_.media_name = name;
    row_.data.clear();
    row_.remote_resource.clear();
    return true;
  }

  std::string_view Member() const {
    return GetGroupMemberJid(message_.session_key, message_.member_key, lookups_.members);
  }

  void NameMember() {
    if (!Member().empty()) Name({std::string(Member())});
  }

  void Name(const std::vector<std::string>& jids) {
    row_.thumb_image = MakeJidsThumbImage(lookups_.templates.at(kMultcardTemplate), jids);
  }

  const Lookups& lookups_;
  const IosMessage& message_;
  AndroidMessage& row_;
};

struct Event {
  int64_t group_event;
  std::optional<int64_t> type;
  int action;
  bool (EventRow::*complete)() = &EventRow::Plain;
};

constexpr std::nullopt_t kAnyType = std::nullopt;

// The first that fits counts.
constexpr Event kEvents[] = {
    {1, kIosNotice, 0, &EventRow::MissedVoiceCall},
    {1, kAnyType, 1},  // The subject changed.
    {2, kIosNotice, 19, &EventRow::Encrypted},
    {2, kAnyType, 4},  // A member was added.
    {3, kAnyType, 5, &EventRow::Left},
    {4, kIosNotice, 0, &EventRow::MissedVideoCall},
    {5, kIosNotice, 28, &EventRow::NumberChangedTo},
    {5, kIosGroupEvent, 6, &EventRow::IconChanged},
    {6, kIosNotice, 28, &EventRow::NumberChangedFrom},
    {7, kAnyType, 14, &EventRow::Removed},
    {8, kAnyType, 9, &EventRow::ListCreated},
    {9, kAnyType, 10, &EventRow::MemberChangedNumber},
    {10, kAnyType, 15, &EventRow::AdminChanged},
    {11, kAnyType, 16, &EventRow::AdminChanged},
    {12, kAnyType, 11, &EventRow::GroupCreated},
    {15, kAnyType, 20, &EventRow::JoinedByLink},
    {17, kAnyType, 27, &EventRow::DescriptionChanged},
    {18, kAnyType, 29},  // This and the next three are settings of the group.
    {19, kAnyType, 30},
    {20, kAnyType, 31},
    {21, kIosGroupEvent, 32},
    {21, kIosNotice, 0, &EventRow::MissedVoiceCall},
    {22, kIosGroupEvent, 27},
    {22, kIosNotice, 0, &EventRow::MissedVideoCall},
    {25, kIosNotice, 47, &EventRow::BusinessNotice},
    {26, kIosNotice, 46, &EventRow::BusinessNotice},
    {30, kIosNotice, 50, &EventRow::BusinessNotice},
    {50, kIosGroupEvent, 12, &EventRow::SeveralAdded},
};

}  // namespace

bool ConvertSystemEvent(const Lookups& lookups, const IosMessage& message, AndroidMessage& row) {
  const Event* event = std::ranges::find_if(kEvents, [&](const Event& candidate) {
    return candidate.group_event == message.group_event &&
           (!candidate.type || candidate.type == message.type);
  });
  if (event == std::end(kEvents)) return false;

  row.key_from_me = 1;
  row.media_size = event->action;
  return (EventRow(lookups, message, row).*event->complete)();
}

}  // namespace quendal::older_to_android
