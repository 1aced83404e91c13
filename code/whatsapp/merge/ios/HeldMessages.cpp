#include "whatsapp/merge/ios/HeldMessages.h"

#include <algorithm>

#include "common/Unicode.h"
#include "whatsapp/ios/reader/IosKinds.h"

namespace quendal::WhatsappStandardIOS {
namespace {

// Equal for twins, and seldom otherwise. Only this is kept in memory, never the texts.
int64_t Fingerprint(std::string_view stanza_id, double date) {
  return static_cast<int64_t>(StringHash()(stanza_id)) ^ SecondOf(date);
}

// A transfer that an earlier version wrote may hold a broken text, which the phone's, read in its
// repaired form, must still find.
bool IsSameText(std::string_view held, std::string_view text) {
  return held == text || (!IsValidUtf8(held) && ValidUtf8(held) == text);
}

// The group event tells events apart; on any other message the phone and the converters fill it
// differently, so it is no difference there.
bool IsTwin(const ResultRow& held, const WAMessage& message) {
  return held["ZCHATSESSION"].Int() == message.chat &&
         held["ZSTANZAID"].TextView() == message.stanza_id &&
         (held["ZISFROMME"].Int() == 1) == message.is_from_me &&
         held["ZMESSAGETYPE"].Int() == message.type &&
         (!ios_reader::IsKindedByGroupEvent(message.type) ||
          held["ZGROUPEVENTTYPE"].Int() == message.group_event_type) &&
         IsSameText(held["ZTEXT"].TextView(), message.text) &&
         SecondOf(held["ZMESSAGEDATE"].AsReal()) == SecondOf(message.date);
}

}  // namespace

HeldMessages::HeldMessages(StorePair& store)
    : all_(store.transfer,
           "SELECT Z_PK, ZCHATSESSION, ZSORT, ZLASTSESSION, ZMESSAGEDATE, ZSTANZAID "
           "FROM ZWAMESSAGE"),
      one_(store.transfer,
           "SELECT ZCHATSESSION, ZSTANZAID, ZISFROMME, ZMESSAGETYPE, ZGROUPEVENTTYPE, ZTEXT, "
           "ZMESSAGEDATE FROM ZWAMESSAGE WHERE Z_PK = ?"),
      backup_files_(store.backup),
      transfer_files_(store.transfer) {}

// The transfer has no index and must not get one, so one pass serves every question.
int HeldMessages::Load() {
  return by_fingerprint_.BuildOnce(all_, [&](const ResultRow& row) {
    ChatEnd& end = chat_ends_[row["ZCHATSESSION"].Int()];
    end.last_sort = std::max(end.last_sort, row["ZSORT"].Int());
    if (!row["ZLASTSESSION"].IsNull()) end.marked_as_last.push_back(row["Z_PK"].Int());
    return Fingerprint(row["ZSTANZAID"].TextView(), row["ZMESSAGEDATE"].AsReal());
  });
}

int HeldMessages::FindTwin(const WAMessage& message, int64_t& twin) {
  twin = kNoKey;
  for (const auto& candidate : by_fingerprint_.Find(Fingerprint(message.stanza_id, message.date))) {
    if (taken_.contains(candidate.row_id)) continue;
    bool is_twin = false;
    RETURN_IF_ERROR(one_.FirstRow({candidate.row_id},
                                  [&](const ResultRow& held) { is_twin = IsTwin(held, message); }));
    if (is_twin) RETURN_IF_ERROR(KeepsFile(message, candidate.row_id, is_twin));
    if (!is_twin) continue;
    twin = candidate.row_id;
    taken_.insert(twin);
    break;
  }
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
