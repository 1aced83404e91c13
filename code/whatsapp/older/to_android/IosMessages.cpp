#include "whatsapp/older/to_android/IosMessages.h"

#include "common/StringUtil.h"
#include "whatsapp/android/JavaRecords.h"

namespace quendal::older_to_android {
namespace {

constexpr std::string_view kMessageColumns =
    "SELECT Z_PK, ZCHATSESSION, ZGROUPMEMBER, ZMEDIAITEM, ZMESSAGETYPE, ZGROUPEVENTTYPE, "
    "ZISFROMME, ZMESSAGESTATUS, ZMESSAGEDATE, ZSTANZAID, ZTEXT, ZFROMJID, ZTOJID";

constexpr std::string_view kSummaryQuery =
    "SELECT ZMESSAGE, ZSUMMARY FROM ZWAMESSAGEDATAITEM WHERE ZINDEX = 0 AND ZSUMMARY IS NOT NULL "
    "ORDER BY Z_PK";

constexpr std::string_view kMediaItemQuery =
    "SELECT Z_PK, ZFILESIZE, ZMOVIEDURATION, ZMEDIAORIGIN, ZMEDIAURLDATE, ZLATITUDE, ZLONGITUDE, "
    "ZAUTHORNAME, ZTITLE, ZMEDIALOCALPATH, ZMEDIAURL, ZVCARDNAME, ZVCARDSTRING, ZXMPPTHUMBPATH, "
    "ZMEDIAKEY, ZMETADATA FROM ZWAMEDIAITEM WHERE ";

struct Notice {
  bool Is(const IosMessage& message) const {
    return message.type == type && message.group_event == group_event;
  }

  IosType type;
  int64_t group_event;
};

constexpr Notice kEncryptionNotice = {kIosNotice, 2};
constexpr Notice kGroupCreatedNotice = {kIosGroupEvent, 12};

IosMessage MessageOf(const ResultRow& row) {
  const Value date = row["ZMESSAGEDATE"];
  return {.session_key = row["ZCHATSESSION"].Int(),
          .member_key = row["ZGROUPMEMBER"].Int(),
          .media_key = row["ZMEDIAITEM"].Int(),
          .type = row["ZMESSAGETYPE"].Int(),
          .group_event = row["ZGROUPEVENTTYPE"].Int(),
          .from_me = row["ZISFROMME"].Int(),
          .status = row["ZMESSAGESTATUS"].Int(),
          .starred = row["ZSTARRED"].Int(),
          .date = date.IsNull() ? std::nullopt : std::optional(date.AsReal()),
          .stanza_id = row["ZSTANZAID"].TextView(),
          .text = row["ZTEXT"].TextView(),
          .from_jid = row["ZFROMJID"].TextView(),
          .to_jid = row["ZTOJID"].TextView()};
}

IosMediaItem StoredMediaItemOf(const ResultRow& row) {
  return {.file_size = row["ZFILESIZE"].AsInt(),
          .duration = row["ZMOVIEDURATION"].AsInt(),
          .origin = row["ZMEDIAORIGIN"].AsInt(),
          .media_date = row["ZMEDIAURLDATE"].AsReal(),
          .latitude = row["ZLATITUDE"].AsReal(),
          .longitude = row["ZLONGITUDE"].AsReal(),
          .author_name = row["ZAUTHORNAME"].AsText(),
          .title = row["ZTITLE"].AsText(),
          .local_path = row["ZMEDIALOCALPATH"].AsText(),
          .url = row["ZMEDIAURL"].AsText(),
          .vcard_name = row["ZVCARDNAME"].AsText(),
          .vcard_string = row["ZVCARDSTRING"].AsText(),
          .thumb_path = row["ZXMPPTHUMBPATH"].AsText(),
          .media_key = row["ZMEDIAKEY"].AsBlob(),
          .metadata = row["ZMETADATA"].AsBlob()};
}

// Older versions of the app began their paths with a slash, and gave a voice note no MIME type.
bool IsOldIosMediaInfo(const IosMediaItem& item) {
  return item.local_path.starts_with('/') || item.thumb_path.starts_with('/');
}

void ConvertOldIosMediaInfoToNew(IosMediaItem& item) {
  if (item.local_path.starts_with('/')) item.local_path.erase(0, 1);
  if (item.thumb_path.starts_with('/')) item.thumb_path.erase(0, 1);
  if (item.vcard_string.empty() && item.local_path.ends_with(".opus")) {
    item.vcard_string = kVoiceNoteMimeType;
  }
}

IosMediaItem MediaItemOf(const ResultRow& row) {
  IosMediaItem item = StoredMediaItemOf(row);
  if (IsOldIosMediaInfo(item)) ConvertOldIosMediaInfoToNew(item);
  return item;
}

int ForEachNotice(SQLite3Wrapper& ios, Notice notice, const MessageVisitor& visit) {
  const std::string query = Concat(kMessageColumns,
                                   " FROM ZWAMESSAGE WHERE ZMESSAGETYPE = ? AND ZGROUPEVENTTYPE = "
                                   "? ORDER BY ZMESSAGEDATE, Z_PK");
  return ios.ForEachRow(query, {notice.type, notice.group_event},
                        [&](const ResultRow& row) { return visit(MessageOf(row)); });
}

}  // namespace

bool IsiOSDataEncryptionMessage(const IosMessage& message) { return kEncryptionNotice.Is(message); }

bool IsiOCreateGroupMessage(const IosMessage& message) { return kGroupCreatedNotice.Is(message); }

int GetiOSEndToEndMessage(SQLite3Wrapper& ios, const MessageVisitor& visit) {
  return ForEachNotice(ios, kEncryptionNotice, visit);
}

int GetiOSCreateGroupMessage(SQLite3Wrapper& ios, const MessageVisitor& visit) {
  return ForEachNotice(ios, kGroupCreatedNotice, visit);
}

int GetiOSMessageByLimit(SQLite3Wrapper& ios, int64_t offset, int64_t limit,
                         const MessageVisitor& visit) {
  std::unordered_map<int64_t, std::string> summaries;
  RETURN_IF_ERROR(ios.ForEachRow(kSummaryQuery, [&](const ResultRow& row) {
    summaries.try_emplace(row["ZMESSAGE"].Int(), row["ZSUMMARY"].TextView());
  }));

  const std::string query =
      Concat(kMessageColumns, ", ZSTARRED FROM ZWAMESSAGE ORDER BY Z_PK LIMIT ? OFFSET ?");
  return ios.ForEachRow(query, {limit, offset}, [&](const ResultRow& row) {
    IosMessage message = MessageOf(row);
    const auto summary = summaries.find(row["Z_PK"].Int());
    if (summary != summaries.end()) message.summary = summary->second;
    return visit(message);
  });
}

MediaItemReader::MediaItemReader(SQLite3Wrapper& ios)
    : by_key_(ios, Concat(kMediaItemQuery, "Z_PK = ?")) {}

int MediaItemReader::GetMediaInfoById(int64_t key, IosMediaItem& item) {
  return by_key_.FirstRow({key}, [&](const ResultRow& row) { item = MediaItemOf(row); });
}

int GetMediaInfoByIdRange(SQLite3Wrapper& ios, int64_t start_id, int64_t count,
                          DBDataBuffer<IosMediaItem>& buffer) {
  DBDataBuffer<IosMediaItem> loaded = {start_id, count, {}};
  const auto add = [&](const ResultRow& row) { loaded.rows[row["Z_PK"].Int()] = MediaItemOf(row); };
  const std::string query = Concat(kMediaItemQuery, "Z_PK >= ? ORDER BY Z_PK LIMIT ?");
  RETURN_IF_ERROR(ios.ForEachRow(query, {start_id, count}, add));
  buffer = std::move(loaded);
  return kOk;
}

}  // namespace quendal::older_to_android
