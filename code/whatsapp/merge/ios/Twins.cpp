/*
 * Settles what stays where the phone and the converted history hold the same message: the phone's
 * values, with a few of the held row's. MessageOf and MediaOf read a row into a record by
 * position, MakeTwinMessage puts the held keys, a later status and a star into a message, and the
 * column tables turn a record back into SQL values. Texts and captions are judged apart from that,
 * by functions that only answer yes or no. The column lists in the header, the reads and the
 * tables have to change together.
 */
#include "whatsapp/merge/ios/Twins.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>

#include "common/Bytes.h"
#include "common/Unicode.h"
#include "whatsapp/ios/reader/IosKinds.h"
#include "whatsapp/model/MessageKinds.h"

namespace quendal::WhatsappStandardIOS {
namespace {

// The statuses of a message that the owner sent, in the order in which they come. Two mean read.
struct StatusStep {
  // As ZMESSAGESTATUS stores it.
  int64_t status;
  // Rank to compare by; equal ranks count as equally far.
  int progress;
};
// The stored numbers do not rise with progress: 3 comes before 1, and 6 before 5. Comparing them
// directly would take a message that is still being sent for one further on than one on the
// server.
constexpr StatusStep kStatusProgress[] = {
    {3, 0},  // Sending.
    {1, 1},  // On the server.
    {6, 2},  // Delivered.
    {5, 3},  // Read.
    {8, 3},  // Read.
};

// Below every step where the status is none of them.
int ProgressOf(int64_t status) {
  // A linear search by the status member; the end pointer means that no step has this status.
  const auto* found = std::ranges::find(kStatusProgress, status, &StatusStep::status);
  return found == std::end(kStatusProgress) ? -1 : found->progress;
}

// As a copy stores them: an empty text or blob, and a zero key or star, as NULL.
constexpr TwinColumn<WAMessage> kMessageColumnsOfTwin[] = {
    {"ZFLAGS", [](const WAMessage& m) -> Value { return m.flags; }},
    {"ZGROUPEVENTTYPE", [](const WAMessage& m) -> Value { return m.group_event_type; }},
    {"ZMESSAGETYPE", [](const WAMessage& m) -> Value { return m.type; }},
    {"ZMESSAGESTATUS", [](const WAMessage& m) -> Value { return m.status; }},
    {"ZSTARRED", [](const WAMessage& m) { return NullIfZero(m.is_starred); }},
    {"ZISFROMME", [](const WAMessage& m) -> Value { return m.is_from_me; }},
    {"ZSTANZAID", [](const WAMessage& m) { return NullIfEmpty(m.stanza_id); }},
    {"ZTEXT", [](const WAMessage& m) { return NullIfEmpty(m.text); }, "?1"},
    {"ZTOJID", [](const WAMessage& m) { return NullIfEmpty(m.to_jid); }},
    {"ZFROMJID", [](const WAMessage& m) { return NullIfEmpty(m.from_jid); }},
    {"ZMEDIASECTIONID", [](const WAMessage& m) { return NullIfEmpty(m.media_section_id); }},
    {"ZMESSAGEDATE", [](const WAMessage& m) -> Value { return m.date; }},
    {"ZSENTDATE", [](const WAMessage& m) -> Value { return m.sent_date; }},
    {"ZGROUPMEMBER", [](const WAMessage& m) { return NullIfZero(m.group_member); }},
    {"ZCHILDMESSAGESDELIVEREDCOUNT",
     [](const WAMessage& m) { return Value(m.delivered_children); }},
    {"ZCHILDMESSAGESPLAYEDCOUNT", [](const WAMessage& m) { return Value(m.played_children); }},
    {"ZCHILDMESSAGESREADCOUNT", [](const WAMessage& m) { return Value(m.read_children); }},
    {"ZDATAITEMVERSION", [](const WAMessage& m) { return Value(m.data_item_version); }},
    {"ZDOCID", [](const WAMessage& m) { return Value(m.doc_id); }},
    {"ZENCRETRYCOUNT", [](const WAMessage& m) { return Value(m.encryption_retries); }},
    {"ZFILTEREDRECIPIENTCOUNT", [](const WAMessage& m) { return Value(m.filtered_recipients); }},
    {"ZMESSAGEERRORSTATUS", [](const WAMessage& m) { return Value(m.error_status); }},
    {"ZSPOTLIGHTSTATUS", [](const WAMessage& m) { return Value(m.spotlight_status); }},
    {"ZPHASH", [](const WAMessage& m) { return NullIfEmpty(m.phash); }},
    {"ZPUSHNAME", [](const WAMessage& m) { return NullIfEmpty(m.push_name); }},
};

// `NULL <> ''` is NULL in SQL and so not true: a held path that is NULL gives way to the phone's
// value, just as an empty one does. The local path also gives way wherever `?2` is true, whatever
// the held row names.
constexpr TwinColumn<WAMedia> kMediumColumnsOfTwin[] = {
    {"ZFILESIZE", [](const WAMedia& m) -> Value { return m.file_size; }},
    {"ZMEDIAORIGIN", [](const WAMedia& m) -> Value { return m.origin; }},
    {"ZMOVIEDURATION", [](const WAMedia& m) -> Value { return m.movie_duration; }},
    {"ZLATITUDE", [](const WAMedia& m) -> Value { return m.latitude; }},
    {"ZLONGITUDE", [](const WAMedia& m) -> Value { return m.longitude; }},
    {"ZMEDIALOCALPATH", [](const WAMedia& m) { return NullIfEmpty(m.local_path); },
     "NOT ?2 AND ZMEDIALOCALPATH <> ''"},
    {"ZXMPPTHUMBPATH", [](const WAMedia& m) { return NullIfEmpty(m.thumbnail_path); },
     "ZXMPPTHUMBPATH <> ''"},
    {"ZMEDIAURL", [](const WAMedia& m) { return NullIfEmpty(m.url); }},
    {"ZMEDIAURLDATE", [](const WAMedia& m) { return Value(m.url_date); }},
    {"ZVCARDNAME", [](const WAMedia& m) { return NullIfEmpty(m.vcard_name); }},
    {"ZVCARDSTRING", [](const WAMedia& m) { return NullIfEmpty(m.vcard_string); }},
    {"ZAUTHORNAME", [](const WAMedia& m) { return NullIfEmpty(m.author_name); }},
    {"ZTITLE", [](const WAMedia& m) { return NullIfEmpty(m.title); }, "?1"},
    {"ZMEDIAKEY", [](const WAMedia& m) { return Value(m.media_key); }},  // Empty binds NULL.
    {"ZMETADATA", [](const WAMedia& m) { return Value(m.metadata); }},
    {"ZCLOUDSTATUS", [](const WAMedia& m) { return Value(m.cloud_status); }},
    {"ZASPECTRATIO", [](const WAMedia& m) { return Value(m.aspect_ratio); }},
    {"ZHACCURACY", [](const WAMedia& m) { return Value(m.horizontal_accuracy); }},
    {"ZCOLLECTIONNAME", [](const WAMedia& m) { return NullIfEmpty(m.collection_name); }},
    {"ZTHUMBNAILLOCALPATH", [](const WAMedia& m) { return NullIfEmpty(m.thumbnail_local_path); }},
};

// Keeps a NULL apart from a stored 0, so that the record can hand the same difference on to the
// write.
std::optional<int64_t> IntOrNull(const Value& value) {
  return value.IsNull() ? std::nullopt : std::optional(value.AsInt());
}

std::optional<double> RealOrNull(const Value& value) {
  return value.IsNull() ? std::nullopt : std::optional(value.AsReal());
}

}  // namespace

// The spans point at constant tables of static storage, so they stay valid for the whole run.
std::span<const TwinColumn<WAMessage>> TwinMessageColumns() { return kMessageColumnsOfTwin; }
std::span<const TwinColumn<WAMedia>> TwinMediumColumns() { return kMediumColumnsOfTwin; }

// By position from the first of the columns, since a row of every message read has them together.
WAMessage MessageOf(const ResultRow& row) {
  WAMessage message;
  // Only the first column is looked up by name. Whatever the query selects before ZTOJID, such as
  // keys, does not shift the reads: with ZTOJID at position 4, ZFLAGS is read at 5 and
  // ZGROUPEVENTTYPE at 6.
  int at = row.PositionOf("ZTOJID");
  // Each call moves on by one column, so a read that is added, dropped or swapped shifts the
  // meaning of those after it without any error.
  const auto next = [&] { return row.at(at++); };
  // In the order of kMessageColumns: the reads below run in the order in which they are written.
  message.to_jid.assign(next().TextView());
  message.flags = next().Int();
  message.group_event_type = next().Int();
  message.type = next().Int();
  message.status = next().Int();
  message.is_starred = next().Int() != 0;
  // Only 1 counts as sent by the owner, whereas any value but 0 counts as a star.
  message.is_from_me = next().Int() == 1;
  message.stanza_id.assign(next().TextView());
  message.text.assign(next().TextView());
  message.from_jid.assign(next().TextView());
  message.media_section_id.assign(next().TextView());
  message.date = next().AsReal();
  message.sent_date = next().AsReal();
  // From here to the spotlight status a NULL stays an empty optional instead of becoming 0.
  message.delivered_children = IntOrNull(next());
  message.played_children = IntOrNull(next());
  message.read_children = IntOrNull(next());
  message.data_item_version = IntOrNull(next());
  message.doc_id = IntOrNull(next());
  message.encryption_retries = IntOrNull(next());
  message.filtered_recipients = IntOrNull(next());
  message.error_status = IntOrNull(next());
  message.spotlight_status = IntOrNull(next());
  message.phash.assign(next().TextView());
  message.push_name.assign(next().TextView());
  return message;
}

// A size or duration below 0 is none. By position, as a message.
WAMedia MediaOf(const ResultRow& row) {
  WAMedia medium;
  int at = row.PositionOf("ZFILESIZE");
  const auto next = [&] { return row.at(at++); };
  // Copies the bytes into the record, which then holds them apart from the row.
  const auto blob = [](Bytes& bytes, ByteView view) { bytes.assign(view.begin(), view.end()); };
  // In the order of kMediaColumns.
  medium.file_size = std::max<int64_t>(next().Int(), 0);
  medium.origin = next().Int();
  // A stored -1 becomes 0 here, while 12 stays 12.
  medium.movie_duration = std::max<int64_t>(next().Int(), 0);
  medium.latitude = next().AsReal();
  medium.longitude = next().AsReal();
  medium.local_path.assign(next().TextView());
  medium.thumbnail_path.assign(next().TextView());
  medium.url.assign(next().TextView());
  medium.url_date = RealOrNull(next());
  medium.vcard_name.assign(next().TextView());
  medium.vcard_string.assign(next().TextView());
  medium.author_name.assign(next().TextView());
  medium.title.assign(next().TextView());
  blob(medium.media_key, next().BlobView());
  blob(medium.metadata, next().BlobView());
  medium.cloud_status = IntOrNull(next());
  medium.aspect_ratio = RealOrNull(next());
  medium.horizontal_accuracy = RealOrNull(next());
  medium.collection_name.assign(next().TextView());
  medium.thumbnail_local_path.assign(next().TextView());
  return medium;
}

bool IsSameText(std::string_view held, std::string_view phone) {
  // Equal bytes are the same text even where both are broken in the same way, and this spares the
  // UTF-8 checks.
  if (held == phone) return true;
  // Repaired forms are compared only if at least one side is broken. Two valid texts that differ
  // in their bytes are different texts.
  return (!IsValidUtf8(held) || !IsValidUtf8(phone)) && ValidUtf8(held) == ValidUtf8(phone);
}

// False as soon as either side is empty, so a held text does not outlast a phone's row that has
// none: only two real texts can be in conflict.
bool AreOtherTexts(std::string_view held, std::string_view phone) {
  return !held.empty() && !phone.empty() && !IsSameText(held, phone);
}

// `held.text` is filled only where `is_phone_text` is false, so the flag has to be asked first;
// its default of true lets the phone's text stand.
bool KeepsHeldText(const HeldTwin& held, std::string_view phone_text) {
  return !held.is_phone_text && AreOtherTexts(held.text, phone_text);
}

// Changes `twin` in place and leaves its text alone, since KeepsHeldText decides on that. The
// chat, sort and key values are overwritten whatever the caller had put there.
void MakeTwinMessage(const HeldTwin& held, WAMessage& twin, bool is_sender_unknown) {
  // Otherwise `twin` keeps the member that it came with.
  if (is_sender_unknown) twin.group_member = held.group_member;
  twin.key = held.key;
  twin.chat = held.chat;
  twin.sort = held.sort;
  twin.last_session = held.last_session;
  twin.media_item = held.media_item;
  // Held 6 against the phone's 1 ranks 2 over 1, so 6 stays. Held 5 against 8 ranks 3 on both
  // sides, so the phone's 8 stands. An unlisted held status ranks -1 and never wins, while an
  // unlisted one of the phone gives way to any listed one.
  if (twin.is_from_me && ProgressOf(held.status) > ProgressOf(twin.status)) {
    twin.status = held.status;
  }
  // A star on either side is enough, so the merge does not take one away.
  twin.is_starred = held.is_starred || twin.is_starred;
}

// The type matters because ZTITLE is a caption only for some kinds of message; for the others the
// phone's title is taken without a comparison.
bool HasCaption(const WAMedia& twin, int64_t type) {
  return !twin.title.empty() && CarriesCaption(ios_reader::_GetAnMediaType(type, {}));
}

// Judges the titles alone, so the caller asks HasCaption first; without that, a title that is no
// caption could be kept as if it were an edit.
bool KeepsHeldCaption(std::string_view held_title, std::string_view phone_title) {
  return AreOtherTexts(held_title, phone_title);
}

}  // namespace quendal::WhatsappStandardIOS
