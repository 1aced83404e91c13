/*
 * Turns a row of Android's current `message` table into an `MMessageInfo`, fetching what that row
 * lacks from the tables in `AnDetailTables` by its row id. The fillers build on one another: the
 * type and the common columns come first, because the member and media steps branch on
 * `message.type` and read `remote_resource` and `data`. A filler that returns false means that the
 * message is to be dropped, and the caller stops there. Read failures of the detail tables do not
 * show in the fillers' results; they stay in the tables until `AnDetailTables::code` is asked.
 */
#include "whatsapp/older/to_ios/AnCurrentFillers.h"

#include "whatsapp/android/reader/MediaBlobs.h"
#include "whatsapp/ios/VCards.h"
#include "whatsapp/model/ContactId.h"
#include "whatsapp/older/model/AnMediaInfo.h"
#include "whatsapp/older/model/OlderNames.h"

namespace quendal {
namespace {

// Copies the file's columns from `message_media`, except `origin`, which belongs to the message's
// own row. The size is not set here, since `UpdateAnMsgCommonInfo` has already stored it.
bool ReadMediaColumns(const DbOneLineData& row, const DbOneLineData& media_row,
                      AnDetailTables& details, MMediaInfo& media) {
  // False here makes `UpdateAnMediaInfo` refuse the message, whatever its kind.
  if (!media_row.HasAll({"message_url", "mime_type", "file_length", "media_name", "file_hash",
                         "media_duration"})) {
    return false;
  }
  media.media_url = media_row["message_url"].text;
  media.mime_type = media_row["mime_type"].text;
  media.media_hash = media_row["file_hash"].text;
  media.duration = media_row["media_duration"].int_value;
  media.origin = row["origin"].int_value;

  // A medium without a name of its own takes the `old_data` of the message's system value change.
  const std::string& name = media_row["media_name"].text;
  media.media_name =
      name.empty() ? GetAnMessageMediaOtherData(details, row["_id"].int_value)["old_data"].text
                   : name;
  media.media_caption = media.media_name.empty() ? row["text_data"].text : name;
  return true;
}

}  // namespace

// Returns a reference, so an unknown id needs a string that outlives the call, hence the static
// one. For a known id the result points into the map and lasts as long as that entry.
const std::string& JidOfRow(const AnJidMap& jids, int64_t row_id) {
  static const std::string kUnknown;
  const auto jid = jids.find(row_id);
  return jid != jids.end() ? jid->second : kUnknown;
}

// Sets up one lookup per table. `older_quotes` is searched by `_id`, because the older layout's
// messages point at their quote's row. `products` joins `jid`, so that its rows also carry the
// owner's address as `raw_string`.
AnDetailTables::AnDetailTables(SQLite3Wrapper& db)
    : media(db, "message_media"),
      value_changes(db, "message_system_value_change"),
      locations(db, "message_location"),
      thumbnails(db, kAnTableNameMessageThumbnail),
      vcards(db, "message_vcard"),
      view_once(db, "message_view_once_media"),
      ephemeral_settings(db, "message_ephemeral_setting"),
      quotes(db, kAnTableNameMessageQuoted),
      older_quotes(db, kAnTableNameMessagesQuotes, "_id"),
      products(db, "message_product", "message_row_id",
               "LEFT JOIN jid ON message_product.business_owner_jid = jid._id") {}

// Asks the tables in the order listed. A table added to the struct has to be added to this list
// too, or its failure would go unnoticed.
int AnDetailTables::code() const {
  for (const DetailTable* table :
       {&media, &value_changes, &locations, &thumbnails, &vcards, &view_once, &ephemeral_settings,
        &quotes, &older_quotes, &products}) {
    RETURN_IF_ERROR(table->code());
  }
  return kOk;
}

// A missed call is known by its row id in `missed_calls`, and that entry outranks the type
// columns. For other rows the type follows from `message_type`, the system action and whether the
// chat is a broadcast.
void UpdateAnMessageType(const std::string& chat_jid, const DbOneLineData& row,
                         MMessageInfo& message, const MissedCallMap& missed_calls) {
  const auto call = missed_calls.find(row["_id"].int_value);
  message.type = call != missed_calls.end()
                     ? MissedCallKind(call->second)
                     : GetAnMessageType(row["message_type"].int_value, row["act_type"].int_value,
                                        IsBroadcastJid(chat_jid));
}

// The size and position are handed in because they come from other tables than `row`. It has to
// run before the member, media and data fillers, which read or replace what is set here.
void UpdateAnMsgCommonInfo(const std::string& chat_jid, const std::string& sender_jid,
                           int64_t media_size, AnLocation location, const DbOneLineData& row,
                           MMessageInfo& message) {
  message.key_remote_jid = chat_jid;
  message.remote_resource = sender_jid;
  message.media.media_size = media_size;
  message.media.latitude = location.latitude;
  message.media.longitude = location.longitude;
  message.data = row["text_data"].text;
  message.from_me = row["from_me"].int_value > 0;
  ReadColumnsOfBothLayouts(row, message);
}

bool UpdateAnGroupMemberJid(MMessageInfo& message, const DbOneLineData& row, const AnJidMap& jids,
                            const AnParticipantLists& participants,
                            const ParticipantHistoryMap& history) {
  // The new group's member text starts as the `remote_resource`, so the common columns must have
  // been filled by now.
  if (message.type == MMessageKind::kGroupCreated) message.group_members = message.remote_resource;
  if (!NamesMembers(message.type)) return true;

  // Stays unset when the message has no entry in `participants`, which `SettleGroupMembers` can
  // tell from a list that is there. With members a and b listed for row 42, `listed` is both,
  // joined by `kMemberSeparator`.
  std::optional<std::string> listed;
  if (const auto list = participants.find(row["_id"].int_value); list != participants.end()) {
    listed = StrUtil::Join(list->second, kMemberSeparator);
  }
  // An unknown sender is passed as null, not as an empty name.
  const auto sender = jids.find(row["sender_jid_row_id"].int_value);
  return SettleGroupMembers(message, listed, row, history,
                            sender != jids.end() ? &sender->second : nullptr);
}

// Reads the media row first and then adds what the kind needs from its own table. Kinds without a
// branch here keep just the columns of the media row.
bool UpdateAnMediaInfo(MMessageInfo& message, const DbOneLineData& row,
                       const DbOneLineData& media_row, AnDetailTables& details) {
  using enum MMediaKind;
  MMediaInfo& media = message.media;
  const int64_t row_id = row["_id"].int_value;
  // An empty media row is no reason to refuse yet: link previews, contact cards and places have
  // their details elsewhere. Kinds that need a file are refused further down, by
  // `GetAnMediaInfoFromThumbImage`.
  if (!media_row.empty() && !ReadMediaColumns(row, media_row, details, media)) return false;

  media.type = GetAnMessageMediaType(row["message_type"].int_value);
  if (HasMediaFile(media.type)) return GetAnMediaInfoFromThumbImage(media_row, media);
  if (IsLinkPreview(message)) {
    GetIOSMsgTextMsgMediaInfo(message, GetThumbnailData(details, row_id));
  } else if (media.type == kContactCard) {
    media.vcard = GetContacts(details, row_id);
  } else if (media.type == kContactCards) {
    media.vcards = GetContacts(details, row_id);
  } else if (media.type == kLocation) {
    GetLocationMsg(details, media, row_id);
  } else if (IsAnyOf(media.type, kViewOnceImage, kViewOnceVideo)) {
    // A medium to be viewed once needs its opened state as well as its file, so it does not go
    // through the `HasMediaFile` shortcut alone.
    GetOnceMessageMedia(details, message, row_id);
    return GetAnMediaInfoFromThumbImage(media_row, media);
  }
  return true;
}

void UpdateAnMsgSender(const DbOneLineData& row, const std::string& chat_jid,
                       const std::string& sender_jid, MMessageInfo& message) {
  SetSender(message, row["from_me"].int_value > 0, chat_jid, sender_jid);
}

// Replaces the text that `UpdateAnMsgCommonInfo` has set, so it must run after it. A setting of
// 86400 seconds gives the text "86400"; without a setting row the earlier text stays.
void UpdateAnData(AnDetailTables& details, MMessageInfo& message, int64_t row_id) {
  if (message.type != MMessageKind::kDisappearingSetting) return;
  const DbOneLineData& setting = details.ephemeral_settings.FirstRow(row_id);
  if (!setting.empty()) message.data = std::to_string(setting["setting_duration"].int_value);
}

// Called for messages of any kind, so it relies on an empty row giving a blank cell for a column.
AnLocation GetLocationData(AnDetailTables& details, int64_t row_id) {
  const DbOneLineData& place = details.locations.FirstRow(row_id);
  return {place["latitude"].real_value, place["longitude"].real_value};
}

const DbOneLineData& GetAnMessageMediaData(AnDetailTables& details, int64_t row_id) {
  return details.media.FirstRow(row_id);
}

const DbOneLineData& GetAnMessageMediaOtherData(AnDetailTables& details, int64_t row_id) {
  return details.value_changes.FirstRow(row_id);
}

const DbOneLineData& GetThumbnailData(AnDetailTables& details, int64_t row_id) {
  return details.thumbnails.FirstRow(row_id);
}

// Serves one card and several alike: a single card comes back without a separator, and no cards
// give an empty string.
std::string GetContacts(AnDetailTables& details, int64_t row_id) {
  std::vector<std::string> cards;
  details.vcards.ForEachRow(row_id, [&](const DbOneLineData& row) {
    if (row.HasAll({"vcard"})) cards.push_back(row["vcard"].text);
  });
  return StrUtil::Join(cards, kVCardStringSeperator);
}

void GetLocationMsg(AnDetailTables& details, MMediaInfo& media, int64_t row_id) {
  const DbOneLineData& place = details.locations.FirstRow(row_id);
  // Without these columns the name and link stay as they were; the coordinates are set separately,
  // through `GetLocationData`.
  if (place.empty() || !place.HasAll({"place_name", "place_address", "url"})) return;
  media.media_name = place["place_name"].text + place["place_address"].text;
  media.media_url = place["url"].text;
}

void GetOnceMessageMedia(AnDetailTables& details, MMessageInfo& message, int64_t row_id) {
  message.view_once_opened = details.view_once.FirstRow(row_id)["state"].int_value != 0;
}

bool GetAnMediaInfoFromThumbImage(const DbOneLineData& media_row, MMediaInfo& media) {
  if (media_row.empty()) return false;
  // The three columns are independent of one another. One that `GetData` does not find leaves its
  // field unchanged and does not make the result false.
  const DbDataInfo* cell = nullptr;
  if (media_row.GetData("file_path", cell)) media.file_path = cell->text;
  if (media_row.GetData("direct_path", cell)) media.media_info = DirectPathBlob(cell->text);
  if (media_row.GetData("media_key", cell)) media.media_key_info = MediaKeyInfo(cell->blob);
  return true;
}

// The preview is built from the message's text and the medium's name, so both must be set before
// the call.
void GetIOSMsgTextMsgMediaInfo(MMessageInfo& message, const DbOneLineData& thumbnail_row) {
  message.media.media_info = LinkPreviewBlob(message.data, message.media.media_name);
  const Bytes& picture = thumbnail_row["thumbnail"].blob;
  if (!picture.empty()) SavePreviewThumbnail(message, picture);
}

// Appends in the order in which the rows arrive: rows (7, A) and (7, B) give message 7 the list A,
// B. The addresses are resolved here, so `jids` must be filled beforehand.
int GetParticipantDealObjectLists(SQLite3Wrapper& db, const AnJidMap& jids,
                                  AnParticipantLists& participants) {
  DbQuery query(db, Concat("SELECT * FROM ", kAnTableNameSystemChatParticipant));
  return LogCode(query.ForEachRow({}, [&](const DbOneLineData& row) {
    if (!row.HasAll({"message_row_id", "user_jid_row_id"})) return;
    participants[row["message_row_id"].int_value].push_back(
        JidOfRow(jids, row["user_jid_row_id"].int_value));
  }));
}

}  // namespace quendal
