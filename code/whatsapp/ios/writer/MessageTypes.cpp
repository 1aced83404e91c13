/*
 * Translates the model's message kinds into the type and event numbers of ZWAMESSAGE, and works
 * out the member and text that go with an event. Two tables drive it: kKindRules covers kinds, and
 * kMediaRules covers the media type of a kMsgMedia message. The functions at the end first settle
 * the cases that need more than the kind, such as link previews, and then fall back on the tables.
 * Nothing is remembered between calls, so they may come in any order.
 */
#include "whatsapp/ios/writer/MessageTypes.h"

#include <array>
#include <vector>

#include "common/StringUtil.h"
#include "whatsapp/ios/MessageColumns.h"

namespace quendal {
namespace {

using namespace ios_message;

// The older Android layout's action for a member who joined, which it keeps as the media's size.
constexpr int64_t kActionJoined = 4;

using Describe = EventDetails (*)(const WhatsappMsg& event, std::string_view chat_name);

// A rule without a function is an ordinary message even if it has a special type.
// kMsgEphemeralSetting, for instance, is a kGroupEvent with number 26, yet IsSystemEvent is false
// for it, so it keeps its own text, status and direction.
constexpr Describe kOrdinary = nullptr;

// Several jids are joined with semicolons, so one semicolon is enough to tell.
bool HasSeveralTargets(const WhatsappMsg& event) { return Contains(event.target_jids, ";"); }

// For events that the type numbers describe completely. Unlike kOrdinary it still marks the kind
// as a system event.
EventDetails Bare(const WhatsappMsg&, std::string_view) { return {}; }

EventDetails Actor(const WhatsappMsg& event, std::string_view) { return {event.member_jid}; }

EventDetails ActorAndText(const WhatsappMsg& event, std::string_view) {
  return {event.member_jid, event.text};
}

EventDetails Link(const WhatsappMsg& event, std::string_view) {
  return {.text = event.media.media_url};
}

// The text is just the number, so 12 recipients give "12".
EventDetails RecipientCount(const WhatsappMsg& event, std::string_view) {
  return {.text = std::to_string(event.recipient_count)};
}

// The flag asks the caller to log a recipient for whom no member row could be set.
EventDetails Recipient(const WhatsappMsg& event, std::string_view) {
  return {.member_jid = event.member_jid, .log_unknown_member = true};
}

// An event without a subject of its own falls back on the chat's name.
EventDetails Creation(const WhatsappMsg& event, std::string_view chat_name) {
  return {event.member_jid, event.text.empty() ? std::string(chat_name) : event.text};
}

// Someone who joined is the member, with no text. For a single addition the member is the one
// added and the text the one who acted. For several there is no member, and the text puts the
// actor before a semicolon and the others after it, parted by commas: actor "a" with targets "b;c"
// gives "a;b,c".
EventDetails Addition(const WhatsappMsg& event, std::string_view) {
  if (event.media.file_size == kActionJoined) return {event.target_jids};
  if (!HasSeveralTargets(event)) return {event.target_jids, event.member_jid};
  return {.text = Concat(event.member_jid, ";", StrUtil::Replace(event.target_jids, ';', ','))};
}

// The member whom the event concerns, and in the text the one who acted.
EventDetails MemberAndActor(const WhatsappMsg& event, std::string_view) {
  return {.member_jid = event.target_jids, .text = event.member_jid};
}

// Same as MemberAndActor, but a removed member without a row is to be logged.
EventDetails Removal(const WhatsappMsg& event, std::string_view chat_name) {
  EventDetails details = MemberAndActor(event, chat_name);
  details.log_unknown_member = true;
  return details;
}

// The event names the number that the chat does not have.
EventDetails OtherNumber(const WhatsappMsg& event, std::string_view) {
  // The two numbers are in title and author_name. If the chat is the title, the text is
  // author_name; in all other cases it is the title.
  const WhatsappMedia& numbers = event.media;
  return {.text = event.chat_jid == numbers.title ? numbers.author_name : numbers.title};
}

// The text is the second jid of event_jids, so "a;b" gives "b". With fewer than two it stays
// empty.
EventDetails ActorAndNumber(const WhatsappMsg& event, std::string_view) {
  const std::vector<std::string> jids = SplitNonEmpty(event.event_jids, ";");
  return {event.member_jid, jids.size() > 1 ? jids[1] : ""};
}

// The defaults are those of an ordinary text, and RuleOf relies on them for each kind that has no
// rule.
struct KindRule {
  MMessageType kind = kMsgUnknown;
  IosType type = kText;
  int event_type = 0;
  Describe describe = kOrdinary;
};

// A kind that is not here is an ordinary message of type 0.
constexpr KindRule kKindRules[] = {
    {kMsgEncryptionNotice, kNotice, 2, Bare},
    {kMsgBroadcastCreated, kGroupEvent, 8, RecipientCount},
    {kMsgBroadcastAdd, kGroupEvent, 2, Recipient},
    {kMsgBroadcastRemove, kGroupEvent, 7, Recipient},
    {kMsgGroupCreated, kGroupEvent, 12, Creation},
    {kMsgGroupAdmin, kGroupEvent, 10, MemberAndActor},
    {kMsgGroupIconChanged, kGroupEvent, 4, Actor},
    {kMsgGroupAdd, kGroupEvent, 2, Addition},
    {kMsgGroupRemove, kGroupEvent, 7, Removal},
    {kMsgGroupLeave, kGroupEvent, 3, Actor},
    {kMsgGroupNameChanged, kGroupEvent, 1, ActorAndText},
    {kMsgNumberChanged, kNotice, 0, OtherNumber},
    {kMsgNumberChangedInGroup, kGroupEvent, 9, ActorAndNumber},
    {kMsgMissedVoiceCall, kNotice, 1, Bare},
    {kMsgMissedVideoCall, kNotice, 4, Bare},
    {kMsgAnType11, kWaiting, 0, kOrdinary},
    {kMsgBusinessAction46, kNotice, 26, kOrdinary},
    {kMsgBusinessAction47, kNotice, 25, kOrdinary},
    {kMsgBusinessAction50, kNotice, 30, kOrdinary},
    {kMsgGroupDescriptionChanged, kGroupEvent, 17, ActorAndText},
    {kMsgJoinedByLink, kGroupEvent, 15, Actor},
    {kMsgGroupAdminEx, kGroupEvent, 11, MemberAndActor},
    {kMsgGroupSettingA, kGroupEvent, 18, Actor},
    {kMsgEphemeralSetting, kGroupEvent, 26, kOrdinary},
    {kMsgIosEvent38, kNotice, 38, Bare},
    {kMsgBusinessManagedChat, kNotice, 32, Link},
    {kMsgAction18, kNotice, 3, kOrdinary},
    {kMsgGroupSettingB, kGroupEvent, 21, Actor},
    {kMsgGroupSettingC, kGroupEvent, 20, Actor},
    {kMsgGroupSettingD, kGroupEvent, 19, Actor},
    {kMsgGroupVideoCall, kNotice, 41, kOrdinary},
    {kMsgGroupVoiceCall, kNotice, 40, kOrdinary},
    {kMsgJoinedByLink2, kGroupEvent, 16, Actor},
};

// A medium without a pair here is written as kText.
constexpr std::pair<MediaType, IosType> kMediaRules[] = {
    {kMediaImage, kImage},
    {kMediaAudio, kAudio},
    {kMediaVideo, kVideo},
    {kMediaContact, kContact},
    {kMediaContactArray, kContact},
    {kMediaLocation, kLocation},
    {kMediaLiveLocation, kLocation},
    {kMediaDocument, kDocument},
    {kMediaGif, kGif},
    {kMediaSticker, kSticker},
    {kMediaAnType15, kDeleted},
    {kMediaAnType23, kProduct},
    {kMediaAnType42, kViewOnceImage},
    {kMediaAnType43, kViewOnceVideo},
    {kMediaCall, kCall},
    {kMediaEvent, kEvent},
};

// The table is spread into an array at compile time, so a lookup is a plain index. kMsgUnknown is
// its size and has to stay above each kind that has a rule; kMsgUnknown itself and anything beyond
// get the default rule.
KindRule RuleOf(MMessageType kind) {
  static constexpr auto kByKind = [] {
    std::array<KindRule, kMsgUnknown> rules{};
    for (const KindRule& rule : kKindRules) rules[rule.kind] = rule;
    return rules;
  }();
  return kind < kByKind.size() ? kByKind[kind] : KindRule();
}

IosType TypeOfMedium(MediaType media_type) {
  for (const auto& [medium, type] : kMediaRules) {
    if (medium == media_type) return type;
  }
  return kText;
}

}  // namespace

// The preview test comes first because the table knows a text only as kText. The media type counts
// for kMsgMedia alone.
int _GetIOSMessageType(MMessageType kind, const WhatsappMedia& media) {
  if (kind == kMsgText && HasPreview(media)) return kLink;
  return kind == kMsgMedia ? TypeOfMedium(media.media_type) : RuleOf(kind).type;
}

// The tests before the table lookup depend on the message's content. A changed number is "to" when
// the chat is the title and "from" when it is the author_name, in step with the number OtherNumber
// picks; if it is neither, the rule's 0 stands.
int _GetIOSMessageGroupEventType(const WhatsappMsg& message) {
  if (message.kind == kMsgText && HasPreview(message.media)) return kEventLinkPreview;
  if (message.kind == kMsgGroupAdd && HasSeveralTargets(message)) return kEventSeveralAdded;
  if (message.kind == kMsgNumberChanged) {
    if (message.chat_jid == message.media.title) return kEventNumberChangedTo;
    if (message.chat_jid == message.media.author_name) return kEventNumberChangedFrom;
  }
  return RuleOf(message.kind).event_type;
}

bool IsSystemEvent(MMessageType kind) { return RuleOf(kind).describe != kOrdinary; }

EventDetails DescribeEvent(const WhatsappMsg& event, std::string_view chat_name) {
  // The check also keeps a null describe from being called.
  return IsSystemEvent(event.kind) ? RuleOf(event.kind).describe(event, chat_name) : EventDetails();
}

}  // namespace quendal
