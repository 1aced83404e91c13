#include "whatsapp/older/to_ios/IosEvents.h"

#include <array>
#include <utility>

#include "common/Log.h"
#include "whatsapp/android/reader/AndroidKinds.h"
#include "whatsapp/ios/MessageColumns.h"
#include "whatsapp/older/model/AnMessageFillers.h"

namespace quendal {
namespace {

namespace ios = ios_message;
using enum MMessageKind;

constexpr int kEventManagedByBusiness = 2;
constexpr int kEventGroupVoiceCall = 40;
constexpr int kEventGroupVideoCall = 41;

// An event and the row that describes it.
struct Event {
  bool Member(std::string_view jid) const { return SetGroupMember(row, chat, jid); }
  void Text(std::string_view text) const { row.Set("ZTEXT", text); }
  void TextIfAny(std::string_view text) const { row.Set("ZTEXT", NullIfEmpty(text)); }

  Row& row;
  const MChatInfo& chat;
  const MMessageInfo& message;
};

bool NamesSeveral(const MMessageInfo& event) {
  return Contains(event.group_member, kMemberSeparator);
}

void Bare(const Event&) {}
void Actor(const Event& event) { event.Member(event.message.remote_resource); }
void Subject(const Event& event) { event.Member(event.message.group_member); }
void Link(const Event& event) { event.Text(event.message.media.media_url); }
void BusinessName(const Event& event) { event.Text(event.message.media.media_name); }
void ManagedChat(const Event& event) { event.row.Set("ZGROUPEVENTTYPE", kEventManagedByBusiness); }

void RecipientCount(const Event& event) {
  event.Text(std::to_string(event.message.recipient_count));
}

void Recipient(const Event& event) {
  if (event.Member(event.message.group_member)) return;
  Log(kLogWarning, "ZGROUPMEMBER not found in broadcast.");
}

void FormerRecipient(const Event& event) {
  Recipient(event);
  event.Text(gWhatsAppData.own_contact.jid);
}

void Creation(const Event& event) {
  Actor(event);
  event.Text(event.message.data.empty() ? event.chat.subject : event.message.data);
}

void SubjectAndActor(const Event& event) {
  Subject(event);
  event.TextIfAny(event.message.remote_resource);
}

void Addition(const Event& event) {
  const MMessageInfo& message = event.message;
  if (message.media.media_size == kAnActionAdded) return Actor(event);
  if (!NamesSeveral(message)) return SubjectAndActor(event);
  event.Text(Concat(message.remote_resource, kMemberSeparator,
                    StrUtil::Replace(message.group_member, kMemberSeparator, ",")));
}

void NewName(const Event& event) {
  Actor(event);
  event.Text(event.message.data);
}

void NewDescription(const Event& event) {
  Actor(event);
  event.TextIfAny(event.message.data);
}

// The event names the number that the chat does not have.
void OtherNumber(const Event& event) {
  const MMediaInfo& numbers = event.message.media;
  const bool is_new_chat = event.message.key_remote_jid == numbers.media_caption;
  event.Text(is_new_chat ? numbers.media_name : numbers.media_caption);
}

void ActorAndNumber(const Event& event) {
  Actor(event);
  const std::vector<std::string> jids = StringSplit(event.message.group_members, kMemberSeparator);
  if (jids.size() > 1) event.Text(jids[1]);
}

bool HadVideo(std::string_view call_id) {
  const auto& calls = gWhatsAppData.call_has_video;
  if (!calls) return false;
  const auto call = calls->find(Concat("call:", call_id));
  return call != calls->end() && call->second;
}

// The text of the notice is the call's id.
void Caller(const Event& event) {
  const bool video = HadVideo(event.message.data);
  event.row.Set("ZGROUPEVENTTYPE", video ? kEventGroupVideoCall : kEventGroupVoiceCall);
  event.Member(event.message.sender.jid);
  event.Text(event.message.data);
}

// An event counts as received: from its chat, and to the owner.
enum Parties { kNoParties, kFromChat, kFromChatToOwner };

struct KindRule {
  MMessageKind kind = kText;
  ios::IosType type = ios::kText;
  int event_type = 0;
  void (*describe)(const Event&) = nullptr;  // Without it, the message is written like a text.
  Parties parties = kFromChatToOwner;
};

constexpr KindRule kKindRules[] = {
    {kEncryptionNotice, ios::kNotice, 2, Bare},
    {kBroadcastCreated, ios::kGroupEvent, 8, RecipientCount},
    {kBroadcastAdd, ios::kGroupEvent, 2, Recipient},
    {kBroadcastRemove, ios::kGroupEvent, 7, FormerRecipient},
    {kGroupCreated, ios::kGroupEvent, 12, Creation},
    {kGroupAdminGranted, ios::kGroupEvent, 10, Bare},
    {kGroupIconChanged, ios::kGroupEvent, 4, Actor},
    {kGroupAdd, ios::kGroupEvent, 2, Addition},
    {kGroupRemove, ios::kGroupEvent, 7, SubjectAndActor},
    {kGroupLeave, ios::kGroupEvent, 3, Subject, kFromChat},
    {kGroupSubjectChanged, ios::kGroupEvent, 1, NewName},
    {kNumberChanged, ios::kNotice, 0, OtherNumber},
    {kGroupNumberChanged, ios::kGroupEvent, 9, ActorAndNumber},
    {kMissedVoiceCall, ios::kNotice, 1, Bare},
    {kMissedVideoCall, ios::kNotice, 4, Bare},
    {kAnType11, ios::kWaiting},
    {kBusinessAction46, ios::kNotice, 26, BusinessName, kNoParties},
    {kBusinessAction47, ios::kNotice, 25, BusinessName, kNoParties},
    {kBusinessAction50, ios::kNotice, 30, BusinessName, kNoParties},
    {kGroupDescriptionChanged, ios::kGroupEvent, 17, NewDescription},
    {kGroupJoinedByLink, ios::kGroupEvent, 15, Subject},
    {kGroupAdminEx, ios::kGroupEvent, 11, Bare},
    {kGroupSetting1, ios::kGroupEvent, 18, Subject},
    {kGroupSetting2, ios::kGroupEvent, 19, Subject},
    {kGroupSetting3, ios::kGroupEvent, 20, Subject},
    {kGroupSetting4, ios::kGroupEvent, 21, Subject},
    {kDisappearingSetting, ios::kGroupEvent, 26},
    {kBusinessManagesChat, ios::kNotice, 38, ManagedChat, kNoParties},
    {kChatWithManagedBusiness, ios::kNotice, 32, Link},
    {kAction18, ios::kNotice, 3},
    {kGroupCall, ios::kNotice, 0, Caller},
};

constexpr std::pair<MMediaKind, ios::IosType> kMediaRules[] = {
    {MMediaKind::kImage, ios::kImage},
    {MMediaKind::kAudio, ios::kAudio},
    {MMediaKind::kVideo, ios::kVideo},
    {MMediaKind::kContactCard, ios::kContact},
    {MMediaKind::kContactCards, ios::kContact},
    {MMediaKind::kLocation, ios::kLocation},
    {MMediaKind::kLiveLocation, ios::kLocation},
    {MMediaKind::kDocument, ios::kDocument},
    {MMediaKind::kAnimatedImage, ios::kGif},
    {MMediaKind::kSticker, ios::kSticker},
    {MMediaKind::kAnType15, ios::kDeleted},
    {MMediaKind::kProduct, ios::kProduct},
    {MMediaKind::kViewOnceImage, ios::kViewOnceImage},
    {MMediaKind::kViewOnceVideo, ios::kViewOnceVideo},
};

KindRule RuleOf(MMessageKind kind) {
  static constexpr auto kByKind = [] {
    std::array<KindRule, static_cast<size_t>(kUnprocessed)> rules{};
    for (const KindRule& rule : kKindRules) rules[static_cast<size_t>(rule.kind)] = rule;
    return rules;
  }();
  return kind < kUnprocessed ? kByKind[static_cast<size_t>(kind)] : KindRule();
}

}  // namespace

int GetIOSMessageType(const MMessageInfo& message) {
  if (IsLinkPreview(message)) return ios::kLink;
  if (message.type != kMedia) return RuleOf(message.type).type;
  for (const auto& [medium, type] : kMediaRules) {
    if (medium == message.media.type) return type;
  }
  return ios::kText;
}

int GetIOSMessageGroupEventType(const MMessageInfo& message) {
  if (IsLinkPreview(message)) return ios::kEventLinkPreview;
  if (message.type == kGroupAdd && NamesSeveral(message)) return ios::kEventSeveralAdded;
  if (message.type == kNumberChanged) {
    if (message.key_remote_jid == message.media.media_caption) return ios::kEventNumberChangedTo;
    if (message.key_remote_jid == message.media.media_name) return ios::kEventNumberChangedFrom;
  }
  return RuleOf(message.type).event_type;
}

int64_t GetIosMessageFlags(const MMessageInfo& message) {
  return message.media.type == MMediaKind::kContactCards ? ios::kFlagSeveralContacts : 0;
}

bool SetGroupMember(Row& row, const MChatInfo& chat, std::string_view member_jid) {
  const auto& numbers = gWhatsAppData.group_member_ids;
  const auto number = numbers.find(Concat(chat.jid, member_jid));
  if (number == numbers.end()) return false;
  row.Set("ZGROUPMEMBER", number->second);
  return true;
}

bool UpdateIOSMsgEvent(Row& row, const MChatInfo& chat, const MMessageInfo& message) {
  const KindRule rule = RuleOf(message.type);
  if (rule.describe == nullptr) return false;
  if (message.type == kBusinessManagesChat && !is_whatsapp_business) return false;

  if (rule.parties != kNoParties) {
    row.Set("ZISFROMME", 0);
    row.Set("ZMESSAGESTATUS", 0);
    row.Set("ZFROMJID", chat.jid);
  }
  if (rule.parties == kFromChatToOwner) row.Set("ZTOJID", gWhatsAppData.own_contact.jid);
  rule.describe({row, chat, message});
  return true;
}

}  // namespace quendal
