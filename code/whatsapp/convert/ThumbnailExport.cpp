#include "whatsapp/convert/ThumbnailExport.h"

#include "job/ProgressControl.h"
#include "whatsapp/android/reader/Thumbnails.h"

namespace quendal {
namespace {

constexpr double kFirstPercent = 2;
constexpr double kPercentSpan = 23;

// `sql` gives `count` rows with `thumbnail` and `key_id`; `chat_of(row)` gives the chat's id, and
// `from_me` names the column of the message's direction.
int Export(MiddleData::DataManager& model, const RestoreProgressManager& progress, int64_t count,
           LocatedText sql, const auto& chat_of, Column from_me) {
  int64_t saved = 0;
  return model.src_db_.ForEachRow(sql, [&](const ResultRow& row) {
    RETURN_IF_ERROR(CheckStop(sql.where));
    const ByteView picture = row["thumbnail"].BlobView();
    const MessageIdentity message = {.chat_jid = chat_of(row),
                                     .from_me = DirectionOfThumbnail(row[from_me]),
                                     .key_id = row["key_id"].TextView()};
    if (!picture.empty() && !message.key_id.empty() && !message.chat_jid.empty()) {
      RETURN_IF_ERROR(SaveThumbnail(model, picture, std::to_string(saved++), message));
    }
    progress.ReportPercent(kFirstPercent + kPercentSpan * saved / count);
    return kOk;
  });
}

}  // namespace

int _GetAnMsgThumb(MiddleData::DataManager& model, const RestoreProgressManager& progress) {
  const LogScope scope;
  PreparedQuery counter(model.src_db_, "SELECT count(*) FROM message_thumbnail",
                        PreparedQuery::kOptional);
  if (!counter.IsAvailable()) {
    LogAt(kLogInfo, "Sqlite error message:{%s} !!! ", model.src_db_.ErrorMessage());
  }
  int64_t count = 0;
  RETURN_IF_ERROR(counter.QueryInt({}, count));
  if (count == 0) return kOk;

  const auto chat_of = [&](const ResultRow& row) {
    const auto chat = model.an_jids_.find(row["chat_row_id"].Int());
    return chat != model.an_jids_.end() ? std::string_view(chat->second) : std::string_view();
  };
  return Export(model, progress, count,
                "SELECT t.thumbnail, m.key_id, m.chat_row_id, m.from_me "
                "FROM message_thumbnail t LEFT JOIN message m ON m._id = t.message_row_id",
                chat_of, "from_me");
}

int _GetAnMsgThumbs(MiddleData::DataManager& model, const RestoreProgressManager& progress) {
  const LogScope scope;
  int64_t count = 0;
  RETURN_IF_ERROR(model.src_db_.QueryInt("SELECT count(*) FROM message_thumbnails", {}, count));
  return Export(
      model, progress, count, "SELECT * FROM message_thumbnails",
      [](const ResultRow& row) { return row["key_remote_jid"].TextView(); }, "key_from_me");
}

}  // namespace quendal
