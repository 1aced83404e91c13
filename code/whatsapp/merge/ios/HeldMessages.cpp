#include "whatsapp/merge/ios/HeldMessages.h"

#include <algorithm>
#include <tuple>

#include "common/Unicode.h"
#include "whatsapp/ios/reader/IosKinds.h"
#include "whatsapp/merge/TwinKey.h"

namespace quendal::WhatsappStandardIOS {
namespace {

// What a conversion keeps of the numbers: a link comes back as a text, and a timer change as the
// group event of a timer. A medium keeps its type, and an unknown event its type and group event.
// A medium's group event is the phone's mark of what it received, which a conversion does not keep.
auto KindOf(int64_t type, int64_t group_event) {
  MMessageType kind = ios_reader::_GetAnMessageType(type, group_event, {});
  if (kind == kMsgDisappearingTimer) kind = kMsgEphemeralSetting;
  const bool is_unknown = kind == kMsgUnknown;
  return std::tuple(kind, is_unknown || kind == kMsgMedia ? type : 0, is_unknown ? group_event : 0);
}

// The group event tells events apart; on any other message the phone and the converters fill it
// differently, so it is no difference there.
bool IsEvent(int64_t type) { return ios_reader::IsKindedByGroupEvent(type); }

// A transfer that an earlier version wrote may hold a broken text, which the phone's, read in its
// repaired form, must still find.
bool IsSameText(std::string_view held, std::string_view text) {
  return held == text || (!IsValidUtf8(held) && ValidUtf8(held) == text);
}

// Where the stanza id does not tell, what a conversion leaves as it was. Only a text keeps its
// text: a conversion fills an event's with names and ids, writes a card's anew, and moves a caption
// there.
bool IsSameContent(const ResultRow& held, const WAMessage& message) {
  const auto kind = KindOf(held["ZMESSAGETYPE"].Int(), held["ZGROUPEVENTTYPE"].Int());
  return kind == KindOf(message.type, message.group_event_type) &&
         (std::get<MMessageType>(kind) != kMsgText ||
          IsSameText(held["ZTEXT"].TextView(), message.text)) &&
         SecondOf(held["ZMESSAGEDATE"].AsReal()) == SecondOf(message.date);
}

}  // namespace

HeldMessages::HeldMessages(StorePair& store)
    : all_(store.transfer,
           "SELECT Z_PK, ZCHATSESSION, ZSORT, ZLASTSESSION, ZMESSAGEDATE, ZSTANZAID "
           "FROM ZWAMESSAGE"),
      one_(
          store.transfer,
          "SELECT ZCHATSESSION, ZSTANZAID, ZISFROMME, ZMESSAGETYPE, ZGROUPEVENTTYPE, ZGROUPMEMBER, "
          "ZTEXT, ZMESSAGEDATE FROM ZWAMESSAGE WHERE Z_PK = ?"),
      member_(store.transfer, "SELECT ZMEMBERJID FROM ZWAGROUPMEMBER WHERE Z_PK = ?"),
      backup_files_(store.backup),
      transfer_files_(store.transfer),
      medium_(store.transfer,
              "SELECT m.ZMESSAGETYPE, i.Z_PK, i.ZMEDIALOCALPATH, i.ZTITLE FROM ZWAMESSAGE m "
              "LEFT JOIN ZWAMEDIAITEM i ON i.Z_PK = m.ZMEDIAITEM WHERE m.Z_PK = ?"),
      give_medium_(store.transfer, "UPDATE ZWAMESSAGE SET ZMEDIAITEM = ? WHERE Z_PK = ?"),
      rewrite_(store.transfer,
               "UPDATE ZWAMESSAGE SET ZFROMJID = iif(ZISFROMME IS ?1, ZFROMJID, ?2), "
               "ZTOJID = iif(ZISFROMME IS ?1, ZTOJID, ?3), ZISFROMME = ?1, ZMESSAGETYPE = ?4, "
               "ZGROUPEVENTTYPE = ?5, ZGROUPMEMBER = ifnull(?6, ZGROUPMEMBER) WHERE Z_PK = ?7"),
      rewrite_medium_(store.transfer,
                      "UPDATE ZWAMEDIAITEM SET ZMEDIALOCALPATH = ?, ZTITLE = ? WHERE Z_PK = ?") {}

// The transfer has no index and must not get one, so one pass serves every question.
int HeldMessages::Load() {
  return by_key_.BuildOnce(all_, [&](const ResultRow& row) {
    const int64_t chat = row["ZCHATSESSION"].Int();
    ChatEnd& end = chat_ends_[chat];
    end.last_sort = std::max(end.last_sort, row["ZSORT"].Int());
    if (!row["ZLASTSESSION"].IsNull()) end.marked_as_last.push_back(row["Z_PK"].Int());
    return TwinKey(chat, row["ZSTANZAID"].TextView(), SecondOf(row["ZMESSAGEDATE"].AsReal()));
  });
}

int HeldMessages::FindTwin(const WAMessage& message, const Sighting& sighting, Twin& twin) {
  twin = {};
  const auto candidates =
      by_key_.Find(TwinKey(message.chat, message.stanza_id, SecondOf(message.date)));
  // Gathered whole first: how many hold the stanza id decides what has to agree.
  same_message_.clear();
  int64_t same_stanza = 0;
  for (const auto& candidate : candidates) {
    bool is_same_message = false;
    bool is_same_content = false;
    bool are_events = false;
    Twin held{.key = candidate.row_id};
    RETURN_IF_ERROR(one_.FirstRow({candidate.row_id}, [&](const ResultRow& row) {
      if (row["ZCHATSESSION"].Int() != message.chat ||
          row["ZSTANZAID"].TextView() != message.stanza_id) {
        return;
      }
      ++same_stanza;
      held.type = row["ZMESSAGETYPE"].Int();
      held.group_event = row["ZGROUPEVENTTYPE"].Int();
      // Only a message with a sender can name one where the held one names none.
      if (!sighting.sender.empty()) held.member = row["ZGROUPMEMBER"].Int();
      held.is_from_me = row["ZISFROMME"].Int() == 1;
      are_events = IsEvent(held.type) && IsEvent(message.type);
      // A conversion gives an event the direction of its own choosing.
      is_same_message = are_events || held.is_from_me == message.is_from_me;
      is_same_content = IsSameContent(row, message);
    }));
    if (is_same_message && are_events && held.member != kNoKey) {
      RETURN_IF_ERROR(IsSender(held.member, sighting.sender, is_same_message));
    }
    if (is_same_message && !taken_.contains(candidate.row_id)) {
      same_message_.push_back({held, is_same_content});
    }
  }

  const bool is_content_deciding =
      message.stanza_id.empty() || sighting.is_key_repeated || same_stanza > 1;
  for (const Candidate& candidate : same_message_) {
    if (is_content_deciding && !candidate.is_same_content) continue;
    bool keeps_file = false;
    RETURN_IF_ERROR(KeepsFile(message, candidate.held.key, keeps_file));
    if (!keeps_file) continue;
    twin = candidate.held;
    taken_.insert(twin.key);
    break;
  }
  return kOk;
}

int HeldMessages::MediumOf(int64_t held, Medium& medium) {
  medium = {};
  return medium_.FirstRow({held}, [&](const ResultRow& row) {
    medium = {.key = row["Z_PK"].Int(),
              .type = row["ZMESSAGETYPE"].Int(),
              .local_path = row["ZMEDIALOCALPATH"].Text(),
              .title = row["ZTITLE"].Text()};
  });
}

int HeldMessages::GiveMedium(int64_t held, int64_t item) {
  return give_medium_.Execute({item, held}, kErrorQuery);
}

int HeldMessages::Rewrite(const Twin& twin, std::string_view from_jid, std::string_view to_jid) {
  return rewrite_.Execute({twin.is_from_me, NullIfEmpty(from_jid), NullIfEmpty(to_jid), twin.type,
                           twin.group_event, NullIfZero(twin.member), twin.key},
                          kErrorQuery);
}

int HeldMessages::Rewrite(const Medium& medium) {
  return rewrite_medium_.Execute(
      {NullIfEmpty(medium.local_path), NullIfEmpty(medium.title), medium.key}, kErrorQuery);
}

// A round trip may lose the actor of an event, and then it tells nothing.
int HeldMessages::IsSender(int64_t member, std::string_view sender, bool& is_sender) {
  std::string held_sender;
  RETURN_IF_ERROR(member_.FirstRow(
      {member}, [&](const ResultRow& row) { held_sender = row["ZMEMBERJID"].Text(); }));
  is_sender = held_sender.empty() || held_sender == sender;
  return kOk;
}

int HeldMessages::KeepsFile(const WAMessage& message, int64_t twin, bool& keeps_file) {
  bool has_file = false;
  RETURN_IF_ERROR(backup_files_.Contains(message.backup_key, has_file));
  keeps_file = true;
  return has_file ? transfer_files_.Contains(twin, keeps_file) : kOk;
}

HeldMessages::FileOwners::FileOwners(SQLite3Wrapper& db)
    : items_(db,
             "SELECT Z_PK, ZMESSAGE FROM ZWAMEDIAITEM "
             "WHERE typeof(ZMEDIALOCALPATH) = 'text' AND length(ZMEDIALOCALPATH) > 0") {}

int HeldMessages::FileOwners::Contains(int64_t message, bool& has_file) {
  RETURN_IF_ERROR(
      by_message_.BuildOnce(items_, [](const ResultRow& row) { return row["ZMESSAGE"].Int(); }));
  has_file = !by_message_.Find(message).empty();
  return kOk;
}

}  // namespace quendal::WhatsappStandardIOS
