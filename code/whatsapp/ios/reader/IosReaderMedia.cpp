// The iOS reader: a message's media item, and what its metadata adds to the message.

#include <algorithm>

#include "common/StringUtil.h"
#include "common/TimeUtil.h"
#include "whatsapp/ios/reader/IosKinds.h"
#include "whatsapp/ios/reader/MetadataDecoders.h"
#include "whatsapp/ios/reader/WhatsappIosParserAlgorithm.h"

namespace quendal {
namespace {

using namespace ios_reader;

constexpr std::string_view kItemKeyQuery = "SELECT ZMESSAGE, Z_PK FROM ZWAMEDIAITEM";

void ReadMediaItem(const ResultRow& item, int64_t message_type, WhatsappMedia& media) {
  media.media_origin = item["ZMEDIAORIGIN"].Int();
  media.movie_duration = item["ZMOVIEDURATION"].Int();
  media.file_size = item["ZFILESIZE"].Int();
  media.latitude = item["ZLATITUDE"].Real();
  media.longitude = item["ZLONGITUDE"].Real();
  media.media_url = item["ZMEDIAURL"].TextView();
  media.vcard_string = item["ZVCARDSTRING"].TextView();
  media.author_name = item["ZAUTHORNAME"].TextView();
  media.title = item["ZTITLE"].TextView();
  media.vcard_name = item["ZVCARDNAME"].TextView();
  media.media_local_path = item["ZMEDIALOCALPATH"].TextView();
  media.xmpp_thumb_path = item["ZXMPPTHUMBPATH"].TextView();
  media.media_key = item["ZMEDIAKEY"].Blob();
  media.metadata = item["ZMETADATA"].Blob();

  // A TIMESTAMP column stores whole seconds as an integer.
  const Value date = item["ZMEDIAURLDATE"];
  media.media_url_date = date.IsInt() ? date.Int() : TruncateToInt64(date.Real());
  media.media_type = _GetAnMediaType(message_type, media);
}

void ReadMetadata(WhatsappMsg& message) {
  const ByteView blob = message.media.metadata;
  message.forwarded = _CheckMessageForwarded(blob, message.from_me != 0);
  message.media.mentioned_jids = _GetMentionedJids(blob);
  message.quoted_key_id = _GetQuoteMessageKeyIDEx(blob);
  if (message.kind != kMsgDisappearingTimer) return;

  if (const auto seconds = _GetSingleLimitMessageDuration(blob)) {
    message.text = std::to_string(*seconds);
  } else {
    message.kind = kMsgUnknown;
  }
}

}  // namespace

// A database without the table has no media to lose, but one whose rows cannot be read has.
int WhatsappIosParserAlgorithm::IndexMediaItems() {
  auto& keys = media_item_keys_.emplace();
  PreparedQuery items(data_manager_.src_db_, kItemKeyQuery);
  if (!items.IsAvailable()) return kOk;
  RETURN_IF_ERROR(items.ForEachRow({}, [&](const ResultRow& row) {
    if (row.at(0).IsInt()) keys.emplace_back(row.at(0).Int(), row.at(1).Int());
  }));
  std::ranges::sort(keys);
  return kOk;
}

// Of several items for one message the first counts.
int WhatsappIosParserAlgorithm::_GetMediaInfo(const MessageRow& row, WhatsappMsg& message) {
  if (!media_item_keys_) RETURN_IF_ERROR(IndexMediaItems());
  const auto item_key =
      std::ranges::lower_bound(*media_item_keys_, row.key, {}, &std::pair<int64_t, int64_t>::first);
  if (item_key == media_item_keys_->end() || item_key->first != row.key) return kOk;

  WhatsappMedia& media = message.media;
  RETURN_IF_ERROR(media_item_.FirstRow(
      {item_key->second}, [&](const ResultRow& item) { ReadMediaItem(item, row.type, media); }));
  ReadMetadata(message);
  if (media.media_type == kMediaCall && !_GetCallLogInfo(message)) media.media_type = kMediaUnknown;
  return media.media_type == kMediaEvent ? ReadEvent(message) : kOk;
}

bool WhatsappIosParserAlgorithm::_GetCallLogInfo(const WhatsappMsg& message) {
  std::optional<WhatsappCall> call = DecodeCall(message.media.metadata);
  if (!call) return false;

  call->message_row_id = message.row_id;
  call->from_me = message.from_me != 0;
  call->timestamp = message.received_timestamp;
  call->call_id = message.key_id;
  call->chat_jid = message.chat_jid;
  if (!call->from_me && call->is_group_call) call->caller_jid = message.group_member_jid;
  if (call->from_me && !data_manager_.own_jid_.empty()) {
    call->participants[data_manager_.own_jid_] = kCallConnected;
  }
  data_manager_.InsertCallList(std::move(*call));
  return true;
}

// What the blob says of an event holds over the item's columns.
int WhatsappIosParserAlgorithm::ReadEvent(WhatsappMsg& message) {
  WhatsappMedia& media = message.media;
  EventDetails event = DecodeEvent(media.metadata);
  if (event.start <= 0) RETURN_IF_ERROR(ReadStartInSectionId(message.row_id, event.start));

  if (!event.name.empty()) media.author_name = event.name;
  if (!event.description.empty()) media.title = event.description;
  if (!event.join_link.empty()) media.media_url = event.join_link;
  if (event.start > 0) media.media_url_date = event.start;
  if (event.end > 0) media.movie_duration = event.end;
  return kOk;
}

// The number after the last hyphen of the message's ZMEDIASECTIONID, if there is one.
int WhatsappIosParserAlgorithm::ReadStartInSectionId(int64_t message_key, int64_t& start) {
  return section_id_.FirstRow({message_key}, [&](const ResultRow& row) {
    const std::string_view id = row.at(0).TextView();
    if (const size_t hyphen = id.rfind('-'); hyphen != id.npos) {
      start = ParseLeadingInteger(id.substr(hyphen + 1)).value_or(start);
    }
  });
}

}  // namespace quendal
