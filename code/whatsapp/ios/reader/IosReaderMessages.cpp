// The iOS reader: a page of messages.

#include <algorithm>

#include "common/TimeUtil.h"
#include "whatsapp/ios/reader/IosKinds.h"
#include "whatsapp/ios/reader/WhatsappIosParserAlgorithm.h"
#include "whatsapp/model/LeftOutReasons.h"

namespace quendal {
namespace {

using namespace ios_reader;

constexpr std::string_view kSummaryQuery =
    "SELECT ZMESSAGE,ZSUMMARY FROM ZWAMESSAGEDATAITEM where ZINDEX = 0 and ZSUMMARY is not null";

// A page goes on from the key at which the last one ended; OFFSET would walk them all again.
constexpr std::string_view kPageQuery =
    "SELECT Z_PK, ZSORT, ZCHATSESSION, ZGROUPMEMBER, ZMESSAGETYPE, ZGROUPEVENTTYPE, "
    "ZMESSAGESTATUS, ZSTARRED, ZISFROMME, ZMESSAGEDATE, ZSTANZAID, ZTEXT, ZTOJID "
    "FROM ZWAMESSAGE NOT INDEXED WHERE Z_PK > ? AND ZCHATSESSION > 0 AND ZSORT > 0 "
    "ORDER BY Z_PK LIMIT ?";

constexpr int64_t kNoFileSize = -1;

std::string TextUnder(const std::unordered_map<int64_t, std::string>& texts, int64_t key) {
  const auto entry = texts.find(key);
  return entry != texts.end() ? entry->second : std::string();
}

bool IsCarried(MMessageType kind) { return kind != kMsgGroupIconChanged && kind != kMsgUnknown; }

// An item of one of these types with size 0 stands for nothing that could be shown.
bool IsEmptyFile(const WhatsappMedia& media) {
  constexpr MediaType kFiles[] = {kMediaImage,    kMediaAudio, kMediaVideo,
                                  kMediaDocument, kMediaGif,   kMediaIosType23};
  return media.file_size == 0 && std::ranges::count(kFiles, media.media_type) > 0;
}

}  // namespace

int WhatsappIosParserAlgorithm::GetMsgSummary() {
  return data_manager_.src_db_.ForEachRow(kSummaryQuery, [&](const ResultRow& row) {
    msg_summaries_[row["ZMESSAGE"].AsInt()] = row["ZSUMMARY"].AsText();
  });
}

int WhatsappIosParserAlgorithm::GetMsg() {
  std::vector<MessageRow> page;
  RETURN_IF_ERROR(ReadPage(page));

  std::vector<std::pair<int64_t, size_t>> order;
  order.reserve(page.size());
  for (const MessageRow& row : page) order.emplace_back(row.sort_id, order.size());
  std::ranges::sort(order);
  for (const auto& [sort_id, position] : order) RETURN_IF_ERROR(AddMessage(page[position]));

  if (!page.empty()) last_message_key_ = page.back().key;
  rows_read_ += std::ssize(page);
  data_manager_.offset_ += data_manager_.limit_;
  if (data_manager_.offset_ >= data_manager_.total_msg_count_) {
    data_manager_.left_out_.Add(left_out::kUnplaced, data_manager_.total_msg_count_ - rows_read_);
  }
  return kOk;
}

int WhatsappIosParserAlgorithm::ReadPage(std::vector<MessageRow>& page) {
  page.reserve(std::min(data_manager_.limit_, data_manager_.total_msg_count_));
  const auto add = [&](const ResultRow& row) {
    const Value date = row["ZMESSAGEDATE"];
    page.push_back({
        .key = row["Z_PK"].Int(),
        .sort_id = row["ZSORT"].Int(),
        .chat_session = row["ZCHATSESSION"].Int(),
        .group_member = row["ZGROUPMEMBER"].Int(),
        .type = row["ZMESSAGETYPE"].Int(),
        .group_event = row["ZGROUPEVENTTYPE"].Int(),
        .status = row["ZMESSAGESTATUS"].Int(),
        .starred = row["ZSTARRED"].Int(),
        .from_me = static_cast<int32_t>(row["ZISFROMME"].Int()),
        .date = date.IsNull() ? std::nullopt : std::optional(date.AsReal()),
        .stanza_id = row["ZSTANZAID"].Text(),
        .text = row["ZTEXT"].Text(),
        .to_jid = row["ZTOJID"].Text(),
    });
  };
  return data_manager_.src_db_.ForEachRow(kPageQuery, {last_message_key_, data_manager_.limit_},
                                          add);
}

int WhatsappIosParserAlgorithm::AddMessage(MessageRow& row) {
  const auto chat = chat_jids_.find(row.chat_session);
  if (chat == chat_jids_.end()) {
    if (missing_chat_ids_.insert(row.chat_session).second) {
      Log(kLogWarning, "can't find chat id:%ld", row.chat_session);
    }
    data_manager_.left_out_.Add(left_out::kOtherChats);
    return kOk;
  }

  WhatsappMsg message;
  message.chat_jid = chat->second;
  message.kind = _GetAnMessageType(row.type, row.group_event, message.chat_jid);
  FillMessage(row, message);
  RETURN_IF_ERROR(_GetMediaInfo(row, message));
  StoreMessage(std::move(message));
  return kOk;
}

void WhatsappIosParserAlgorithm::StoreMessage(WhatsappMsg&& message) {
  LeftOut& tally = data_manager_.left_out_;
  if (!IsCarried(message.kind)) return tally.Add(left_out::kNotices);
  if (IsEmptyFile(message.media)) return tally.Add(left_out::kEmptyMedia);

  // Messages without a key id look like repeats of one another.
  const std::string_view refusal =
      message.key_id.empty() ? left_out::kNoKeyId : left_out::kDuplicates;
  if (!data_manager_.InsertMsgList(std::move(message))) tally.Add(refusal);
}

// Takes the row's texts.
void WhatsappIosParserAlgorithm::FillMessage(MessageRow& row, WhatsappMsg& message) const {
  message.row_id = row.key;
  message.sort_id = row.sort_id;
  message.from_me = row.from_me;
  message.status = _GetMessageStatus(row.group_event, row.status, row.type, row.from_me != 0);
  message.starred = row.starred;
  message.received_timestamp = ConvertTimestampIos2Android(row.date.value_or(0));
  if (row.date) message.datetime = LocalYearMonth(*row.date);
  message.key_id = std::move(row.stanza_id);
  message.text = std::move(row.text);
  message.summary = TextUnder(msg_summaries_, row.key);
  message.to_jid = std::move(row.to_jid);
  message.group_member_jid = TextUnder(member_jids_, row.group_member);
  if (row.from_me == 0) {
    message.sender_jid =
        message.group_member_jid.empty() ? message.chat_jid : message.group_member_jid;
  }
  message.media.file_size = kNoFileSize;
}

}  // namespace quendal
