#include "whatsapp/android/writer/MessageRow.h"

#include <algorithm>

#include "common/StringUtil.h"
#include "whatsapp/android/MessageText.h"

namespace quendal {
namespace {

// Values of `message.message_type` that are not a medium's.
constexpr int32_t kTypeText = 0;
constexpr int32_t kTypeSystem = 7;
constexpr int32_t kTypeDisappearingTimer = 36;

// Values of `message_system.action_type` that the table below does not give alone.
constexpr int32_t kActionLeft = 13;
constexpr int32_t kActionBusinessManagedChat = 69;

struct Medium {
  MediaType type;
  int32_t message_type;
  uint32_t side_tables;
  bool has_file = false;
};

constexpr Medium kMedia[] = {
    {kMediaImage, 1, kSideMedia, /*has_file=*/true},
    {kMediaAudio, 2, kSideMedia, /*has_file=*/true},
    {kMediaVideo, 3, kSideMedia, /*has_file=*/true},
    {kMediaContact, 4, kSideVcard},
    {kMediaContactArray, 14, kSideVcard},
    {kMediaLocation, 5, kSideLocation},
    {kMediaLiveLocation, 16, kSideLocation},
    {kMediaDocument, 9, kSideMedia, /*has_file=*/true},
    {kMediaGif, 13, kSideMedia, /*has_file=*/true},
    {kMediaSticker, 20, kSideMedia, /*has_file=*/true},
    {kMediaAnType15, 15, kSideMedia, /*has_file=*/true},
    {kMediaAnType23, 23, kSideMedia, /*has_file=*/true},
    {kMediaIosType23, 28, kSideMedia, /*has_file=*/true},
    {kMediaCall, 90, kSideCallLog},
    {kMediaEvent, 92, kSideEvent | kSideText},
    {kMediaUnknown, kTypeText, kNoSideTable},
};
constexpr Medium kOtherMedium = {kMediaUnknown, kTypeText, kSideMedia};

// Where iOS keeps the one who acted in an event.
enum class Actor { kSender, kMember, kMemberIfAny, kMemberIfText, kText, kToJid, kTextOrToJid };

// Where it keeps those whom the event concerns.
enum class Named { kNobody, kMember, kRecipients };

struct SystemEvent {
  MMessageType kind;
  int32_t action_type;
  Actor actor = Actor::kSender;
  Named named = Named::kNobody;
};

constexpr SystemEvent kSystemEvents[] = {
    {kMsgEncryptionNotice, 67},
    {kMsgBroadcastCreated, 9, Actor::kSender, Named::kRecipients},
    {kMsgBroadcastAdd, 4, Actor::kMemberIfAny},
    {kMsgBroadcastRemove, 7, Actor::kMemberIfAny},
    {kMsgGroupCreated, 11, Actor::kMemberIfAny},
    {kMsgGroupAdmin, 15, Actor::kText, Named::kMember},
    {kMsgGroupIconChanged, 6, Actor::kMemberIfText},
    {kMsgGroupAdd, 12, Actor::kToJid, Named::kMember},
    {kMsgGroupRemove, 14, Actor::kTextOrToJid, Named::kMember},
    {kMsgGroupLeave, 14, Actor::kText, Named::kMember},
    {kMsgGroupNameChanged, 1},
    {kMsgGroupDescriptionChanged, 27},
    {kMsgJoinedByLink, 20, Actor::kMember},
    {kMsgAction8, 8},
    {kMsgGroupAdminEx, 16, Actor::kText, Named::kMember},
    {kMsgGroupSettingA, 29, Actor::kMemberIfText},
    {kMsgEphemeralSetting, 56},
    {kMsgIosEvent38, 67},
    {kMsgBusinessManagedChat, kActionBusinessManagedChat},
    {kMsgAction18, 18},
    {kMsgGroupSettingB, 32, Actor::kMemberIfText},
    {kMsgGroupSettingC, 31, Actor::kMemberIfText},
    {kMsgGroupSettingD, 30, Actor::kMemberIfText},
    {kMsgJoinedByLink2, 21, Actor::kMember},
};

const Medium& MediumOf(MediaType type) {
  const auto medium = std::ranges::find(kMedia, type, &Medium::type);
  return medium != std::end(kMedia) ? *medium : kOtherMedium;
}

// Nothing leaves the row the sender that any message of the chat would have.
std::optional<std::string_view> ActorOf(const WhatsappMsg& message, Actor actor) {
  const std::optional<std::string_view> member = message.group_member_jid;
  switch (actor) {
    case Actor::kSender:
      break;
    case Actor::kMember:
      return member;
    case Actor::kMemberIfAny:
      return member->empty() ? std::nullopt : member;
    case Actor::kMemberIfText:
      return message.text.empty() ? std::nullopt : member;
    case Actor::kText:
      return message.text;
    case Actor::kToJid:
      return message.to_jid;
    case Actor::kTextOrToJid:
      return message.text.empty() ? message.to_jid : message.text;
  }
  return std::nullopt;
}

std::vector<std::string_view> NamedBy(const WhatsappMsg& message, Named named,
                                      const MiddleData::DataManager& model) {
  std::vector<std::string_view> jids;
  if (named == Named::kMember) {
    jids.push_back(message.group_member_jid);
  } else if (named == Named::kRecipients) {
    const auto list = model.GetGroupInfo(message.chat_jid, /*log_missing=*/false);
    if (list == nullptr) return {};
    for (const auto& [jid, role] : list->members) {
      if (role <= kRoleSuperAdmin) jids.push_back(jid);
    }
  }
  return jids;
}

void MapMedium(const WhatsappMedia& media, MessageRow& row) {
  const Medium& medium = MediumOf(media.media_type);
  row.message_type = medium.message_type;
  row.side_tables = medium.side_tables;
  if (medium.side_tables == kSideVcard) row.text = GetCardMediaName(media.vcard_name);
  if (media.media_type == kMediaLiveLocation) row.text = {};
  if (CarriesCaption(media.media_type) && row.text.empty()) row.text = media.title;
}

// What single kinds of event add to the table's rules.
void MapEventDetails(const WhatsappMsg& message, const WhatsappChat& chat, MessageRow& row) {
  if (message.kind == kMsgBroadcastCreated) {
    row.recipient_count = ParseLeadingInteger<int32_t>(message.text).value_or(row.recipient_count);
    row.text = {};
  } else if (message.kind == kMsgGroupCreated) {
    row.text = message.text.empty() ? chat.name : std::string_view();
  } else if (message.kind == kMsgGroupLeave && message.text.empty()) {
    row.action_type = kActionLeft;  // With a text, the member was removed by the one it names.
  } else if (message.kind == kMsgEphemeralSetting) {
    row.side_tables |= kSideEphemeralSetting;
  }
}

// False for an event that is not carried over.
bool MapEvent(const WhatsappMsg& message, const WhatsappChat& chat,
              const MiddleData::DataManager& model, JidRegistry& jids, MessageRow& row) {
  const auto event = std::ranges::find(kSystemEvents, message.kind, &SystemEvent::kind);
  if (event == std::end(kSystemEvents)) return false;
  if (message.kind == kMsgGroupAdd && message.to_jid.empty()) return false;

  row.message_type = kTypeSystem;
  row.side_tables = kSideSystem;
  row.action_type = event->action_type;
  if (const auto actor = ActorOf(message, event->actor)) {
    row.sender_jid_row_id = jids._GetJIdRowId(*actor);
  }
  for (const std::string_view jid : NamedBy(message, event->named, model)) {
    row.participants.insert(jids._GetJIdRowId(jid));
  }
  row.participants.erase(JidRegistry::kNone);
  MapEventDetails(message, chat, row);
  return true;
}

}  // namespace

std::optional<MessageRow> _ConvertTypeForAnEx(const WhatsappMsg& message, const WhatsappChat& chat,
                                              const MiddleData::DataManager& model,
                                              JidRegistry& jids) {
  const bool is_event = message.kind != kMsgText && message.kind != kMsgMedia;
  MessageRow row = {.message = &message,
                    .id = message.row_id,
                    .message_type = kTypeText,
                    .from_me = is_event ? 1 : message.from_me,
                    .recipient_count = message.recipient_count,
                    .text = message.text};
  if (chat.is_group && message.from_me == 0) {
    row.sender_jid_row_id = jids._GetJIdRowId(message.group_member_jid);
  }

  if (message.kind == kMsgText) {
    if (!message.media.media_url.empty()) row.side_tables = kSideText;
  } else if (message.kind == kMsgMedia) {
    MapMedium(message.media, row);
  } else if (message.kind == kMsgDisappearingTimer) {
    row.message_type = kTypeDisappearingTimer;
    row.side_tables = kSideEphemeralSetting;
  } else if (!MapEvent(message, chat, model, jids, row)) {
    return std::nullopt;
  }
  return row;
}

bool HasMediaFile(const WhatsappMsg& message) {
  return message.kind == kMsgMedia && MediumOf(message.media.media_type).has_file;
}

bool IsMissedCall(const WhatsappMsg& message) {
  return message.kind == kMsgMissedVoiceCall || message.kind == kMsgMissedVideoCall;
}

bool IsHiddenChat(const MiddleData::DataManager& model, std::string_view jid) {
  const auto chat = model.GetChatInfo(jid, /*log_missing=*/false);
  return chat != nullptr && chat->hidden != 0;
}

PreviewRank PreviewRankOf(const MessageRow& row) {
  if (row.message_type == kTypeText && !row.text.empty()) return PreviewRank::kText;
  const bool is_shown_event =
      row.message_type == kTypeSystem && row.action_type != kActionBusinessManagedChat;
  return is_shown_event ? PreviewRank::kSystemEvent : PreviewRank::kOther;
}

}  // namespace quendal
