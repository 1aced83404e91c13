// The tables that hold more about a row of `message`, under its `_id`.

#include <algorithm>
#include <set>

#include "common/TimeUtil.h"
#include "whatsapp/android/MessageText.h"
#include "whatsapp/android/writer/WhatsappAnConvertAlgorithm.h"

namespace quendal {
namespace {

std::string_view FirstNonEmpty(std::initializer_list<std::string_view> texts) {
  const auto text = std::ranges::find_if_not(texts, &std::string_view::empty);
  return text != texts.end() ? *text : std::string_view();
}

// iOS keeps the key as the first field of a protocol buffer, Android keeps it bare.
ByteView BareMediaKey(ByteView blob) {
  constexpr std::string_view kFieldHeader = "\x0A\x20";
  constexpr size_t kKeySize = 32;
  const bool is_wrapped =
      blob.size() >= kFieldHeader.size() + kKeySize && AsChars(blob).starts_with(kFieldHeader);
  return is_wrapped ? blob.subspan(kFieldHeader.size(), kKeySize) : blob;
}

void FillMedia(const WhatsappMsg& message, Row& row) {
  const WhatsappMedia& media = message.media;
  const std::string_view document_title =
      media.media_type == kMediaDocument ? media.title : std::string_view();
  row.Set("chat_row_id", message.chat_row_id);
  row.Set("transferred", 1);
  row.Set("transcoded", 1);
  row.Set("file_path", FirstNonEmpty({media.file_path, media.device_path}));
  row.Set("file_size", media.file_size);
  row.Set("media_key", BareMediaKey(media.media_key));
  row.Set("width", media.longitude);
  row.Set("height", media.latitude);
  row.Set("message_url", media.media_url);
  row.Set("mime_type", media.vcard_string);
  row.Set("file_length", media.file_size);
  // An iPhone keeps a document's name in the author column and its caption in the title.
  row.Set("media_name", FirstNonEmpty({media.author_name, document_title, media.device_path}));
  row.Set("file_hash", media.vcard_name);
  row.Set("media_duration", media.movie_duration);
  row.Set("mute_video", nullptr);  // Its default is 0.
  row.Set("media_caption", media.title);
}

void FillEvent(const WhatsappMsg& message, Row& row) {
  const WhatsappMedia& event = message.media;
  row.Set("is_canceled", 0);
  row.Set("name", FirstNonEmpty({event.author_name, event.media_url, "Event"}));
  row.Set("description", event.title);
  row.Set("join_link", event.media_url);
  row.Set("start_time", event.media_url_date);
  row.Set("end_time", event.movie_duration);
  row.Set("chat_row_id", message.chat_row_id);
  row.Set("event_state", 0);
  row.Set("allow_extra_guests", 0);
  row.Set("is_schedule_call", 1);
  row.Set("has_reminder", 0);
  row.Set("reminder_offset_sec", 0);
  row.Set("show_upcoming_banner", 0);
}

void FillLinkPreview(const WhatsappMsg& message, Row& row) {
  row.Set("description", message.summary);
  row.Set("page_title", message.media.title);
  row.Set("url", message.media.media_url);
  row.Set("invite_link_group_type", 0);
}

// Of a live location, iOS keeps when the sharing ends, and the sequence number as the author.
void _ConvertRtLocationMessageMediaInfoEx(const WhatsappMsg& message, Row& row) {
  const WhatsappMedia& place = message.media;
  if (place.media_url_date > 0) {
    const double end = ConvertTimestampIos2Android(place.media_url_date);
    row.Set("live_location_share_duration",
            TruncateToInt64((end - message.received_timestamp) / kMillisecondsPerSecond));
  }
  if (const auto sequence_number = ParseLeadingInteger(place.author_name)) {
    row.Set("live_location_sequence_number", sequence_number);
  }
}

void FillLocation(const WhatsappMsg& message, Row& row) {
  const WhatsappMedia& place = message.media;
  const std::string_view lines = place.vcard_name;
  const size_t line_feed = lines.find('\n');
  const std::string_view address = line_feed != lines.npos ? lines.substr(line_feed + 1) : "";
  row.Set("chat_row_id", message.chat_row_id);
  row.Set("latitude", place.latitude);
  row.Set("longitude", place.longitude);
  row.Set("place_name", lines.substr(0, line_feed));
  row.Set("place_address", FirstNonEmpty({address, place.file_path}));
  row.Set("url", place.media_url);
  row.Set("live_location_share_duration", place.movie_duration);
  row.Set("live_location_sequence_number", place.file_size);
  if (place.media_type == kMediaLiveLocation) {
    _ConvertRtLocationMessageMediaInfoEx(message, row);
  }
}

void FillEphemeralSetting(const WhatsappMsg& message, Row& row) {
  row.Set("setting_duration", ParseLeadingInteger<int32_t>(message.text).value_or(0));
  row.Set("setting_reason", 0);
}

std::set<std::string> DistinctCards(std::string_view vcards) {
  std::vector<std::string> cards = SplitVCardString(vcards);
  if (cards.size() > 1 && cards.back().empty()) cards.pop_back();
  return {std::make_move_iterator(cards.begin()), std::make_move_iterator(cards.end())};
}

// Makes the filler of a table that needs nothing but the message fit WriteSideTable.
auto FromMessage(void (*fill)(const WhatsappMsg&, Row&)) {
  return [fill](const MessageRow& source, Row& row) { fill(*source.message, row); };
}

// Writes a row for each row of the page that is marked with `which`.
int WriteSideTable(SQLite3Wrapper& db, LocatedText table, const std::vector<MessageRow>& page,
                   SideTableMark which, auto&& fill, InsertOptions options = {}) {
  const auto fill_marked = [&](const MessageRow& source, Row& row) {
    if ((source.side_tables & which) == 0) return;
    row.Set("message_row_id", source.id);
    fill(source, row);
  };
  return db.InsertAll(table, page, fill_marked, options);
}

}  // namespace

int WhatsappAnConvertAlgorithm::ConvertMediaItem() {
  return WriteSideTable(db_, "message_media", page_, kSideMedia, FromMessage(FillMedia));
}

int WhatsappAnConvertAlgorithm::ConvertMessageEvent() {
  return WriteSideTable(db_, "message_event", page_, kSideEvent, FromMessage(FillEvent),
                        {.on_conflict = OnConflict::kIgnore});
}

int WhatsappAnConvertAlgorithm::ConvertMessageText() {
  return WriteSideTable(db_, "message_text", page_, kSideText, FromMessage(FillLinkPreview));
}

int WhatsappAnConvertAlgorithm::ConvertMessageLocation() {
  return WriteSideTable(db_, "message_location", page_, kSideLocation, FromMessage(FillLocation));
}

int WhatsappAnConvertAlgorithm::_ConvertLimitTimeMessage() {
  return WriteSideTable(db_, "message_ephemeral_setting", page_, kSideEphemeralSetting,
                        FromMessage(FillEphemeralSetting));
}

int WhatsappAnConvertAlgorithm::ConvertMessageSystem() {
  return WriteSideTable(
      db_, "message_system", page_, kSideSystem,
      [](const MessageRow& source, Row& row) { row.Set("action_type", source.action_type); });
}

int WhatsappAnConvertAlgorithm::LinkCallMessages() {
  const auto fill = [&](const MessageRow& source, Row& row) {
    const auto call = model_.GetCallInfo(source.id, /*log_missing=*/false);
    if (call == nullptr) return row.Clear();  // The message's details could not be decoded.
    row.Set("call_log_row_id", call->call_log_row_id);
  };
  return WriteSideTable(db_, "message_call_log", page_, kSideCallLog, fill);
}

// The table numbers its rows itself, chat by chat.
int WhatsappAnConvertAlgorithm::ConvertMessageVcard() {
  std::vector<std::pair<const WhatsappMsg*, std::string>> cards;
  for (const MessageRow& source : page_) {
    if ((source.side_tables & kSideVcard) == 0) continue;
    for (const std::string& card : DistinctCards(source.message->media.vcard_string)) {
      cards.emplace_back(source.message, card);
    }
  }
  std::ranges::stable_sort(
      cards, {}, [](const auto& card) { return std::tie(card.first->chat_jid, card.first->seq); });
  return db_.InsertAll("message_vcard", cards, [](const auto& card, Row& row) {
    row.Set("message_row_id", card.first->row_id);
    row.Set("vcard", card.second);
  });
}

int WhatsappAnConvertAlgorithm::ConvertMessageSystemChatParticipant() {
  std::vector<std::pair<int64_t, int64_t>> named;
  for (const MessageRow& source : page_) {
    for (const int64_t jid_row_id : source.participants) named.emplace_back(source.id, jid_row_id);
  }
  return db_.InsertAll("message_system_chat_participant", named, [](const auto& pair, Row& row) {
    row.Set("message_row_id", pair.first);
    row.Set("user_jid_row_id", pair.second);
  });
}

}  // namespace quendal
