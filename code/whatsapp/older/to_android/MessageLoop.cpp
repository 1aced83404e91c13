#include "whatsapp/older/to_android/MessageLoop.h"

#include "whatsapp/android/MessageText.h"
#include "whatsapp/model/LeftOutReasons.h"
#include "whatsapp/older/OlderFrame.h"
#include "whatsapp/older/to_android/MessageTables.h"
#include "whatsapp/older/to_android/Steps.h"

namespace quendal::older_to_android {
namespace {

struct NoticePass {
  int (*read)(SQLite3Wrapper& ios, const MessageVisitor& visit);
  int percent_before;
  int percent_after;
};

constexpr NoticePass kNoticePasses[] = {
    {GetiOSEndToEndMessage, 32, 34},
    {GetiOSCreateGroupMessage, 36, 40},
};
constexpr double kPercentBeforeMessages = 40;
constexpr double kPercentForMessages = 39;

constexpr size_t kBytesSearchedForLink = 4096;

// Android shows a preview only for a link that stands in the text.
void CompleteLink(bool has_thumbnail, AndroidMessage& row) {
  if (row.key_from_me == 0) row.status = 0;
  const bool has_preview = has_thumbnail || !row.media_caption.empty() || !row.media_name.empty();
  if (has_preview &&
      !IsTextContainLink(std::string_view(row.data).substr(0, kBytesSearchedForLink))) {
    row.data = Concat(row.media_url, "\n", row.data);
  }
}

class MessageLoop {
 public:
  MessageLoop(SQLite3Wrapper& ios, SQLite3Wrapper& android, const Lookups& lookups,
              BackupMedia& media, AndroidJidIdMap& jid_ids, const RestoreProgressManager& progress)
      : ios_(ios),
        lookups_(lookups),
        media_(media),
        progress_(progress),
        items_(ios),
        tables_(android, jid_ids, left_out_) {}

  int Run() {
    RETURN_IF_ERROR(ios_.QueryInt("SELECT COUNT(*) FROM ZWAMESSAGE", {}, count_));
    const int code = RunPasses();
    if (processed_ != count_) {
      Log(kLogWarning,
          "Some messages were not processed!!! msg_total_rows:{%llu}, msg_current_row:{%llu}",
          count_, processed_);
    }
    left_out_.LogSummary();
    return code;
  }

 private:
  int RunPasses() {
    for (const NoticePass& pass : kNoticePasses) {
      RestoreProgressingIosToAn(progress_, pass.percent_before);
      RETURN_IF_ERROR(pass.read(ios_, std::bind_front(&MessageLoop::TakeNotice, this)));
      RestoreProgressingIosToAn(progress_, pass.percent_after);
    }
    if (count_ == 0) return kOk;
    return GetiOSMessageByLimit(ios_, /*offset=*/0, kNoLimit,
                                std::bind_front(&MessageLoop::TakeMessage, this));
  }

  int TakeNotice(const IosMessage& notice) {
    RETURN_IF_ERROR(CheckStopQuietly());
    BroadcastKeys none;
    const auto row = ConvertiOSMessageInfoToAndroid(lookups_, notice, {}, none);
    return row ? tables_.Add(*row, /*offers_product=*/false) : PassOver(notice);
  }

  int TakeMessage(const IosMessage& message) {
    RETURN_IF_ERROR(CheckStopQuietly());
    ++processed_;
    if (IsiOSDataEncryptionMessage(message) || IsiOCreateGroupMessage(message)) return kOk;
    if (message.session_key == 0) return PassOver(message);

    IosMediaItem item;
    if (message.media_key != 0) RETURN_IF_ERROR(items_.GetMediaInfoById(message.media_key, item));
    auto row = ConvertiOSMessageInfoToAndroid(lookups_, message, item, broadcasts_);
    if (!row) return PassOver(message);
    if (message.IsOrdinary() && !message.text.empty() && row->data.empty()) {
      left_out_.Add("texts beside the media of group members");
    }

    RETURN_IF_ERROR(AddPreview(message, item, *row));
    RETURN_IF_ERROR(ListFile(message, item, *row));
    RETURN_IF_ERROR(tables_.Add(*row, /*offers_product=*/message.type == kIosProduct));

    const double share = static_cast<double>(processed_) / static_cast<double>(count_);
    RestoreProgressingIosToAn(progress_, kPercentBeforeMessages + kPercentForMessages * share);
    return kOk;
  }

  // Counts a message that gets no row.
  int PassOver(const IosMessage& message) {
    if (GetValueFromIosChatMapVec(lookups_.chats, message.session_key, "jid").empty()) {
      left_out_.Add("messages of status or unknown chats");
    } else {
      left_out_.Add(message.IsOrdinary() ? "media messages without a media item"
                                         : left_out::kNotices);
    }
    return kOk;
  }

  int AddPreview(const IosMessage& message, const IosMediaItem& item, AndroidMessage& row) {
    Bytes thumbnail;
    RETURN_IF_ERROR(media_.ConvertiOSMessageThumbnailsToAndroid(item, thumbnail));
    if (message.type == kIosLink) {
      CompleteLink(!thumbnail.empty(), row);
      return tables_.UpdateUrlMessageChatList(row.key_remote_jid);
    }
    if (row.media_wa_type != kAnCards) row.raw_data = std::move(thumbnail);
    return kOk;
  }

  // `media_name` may be the sender's own text, so it never decides where a file goes.
  int ListFile(const IosMessage& message, const IosMediaItem& item, AndroidMessage& row) {
    if (row.device_path.empty()) return kOk;
    if (row.media_wa_type == kAnDocument && !row.media_caption.empty()) {
      row.media_name = row.media_caption;
    }
    if (message.date) return media_.PushMediaFileToAndroidDevice(item, row.device_path, left_out_);
    left_out_.Add("media files of messages without a time");
    return kOk;
  }

  SQLite3Wrapper& ios_;
  const Lookups& lookups_;
  BackupMedia& media_;
  const RestoreProgressManager& progress_;
  LeftOut left_out_;
  MediaItemReader items_;
  MessageTables tables_;
  BroadcastKeys broadcasts_;
  int64_t count_ = 0;
  int64_t processed_ = 0;
};

}  // namespace

int ConvertMessageExtend(SQLite3Wrapper& ios, SQLite3Wrapper& android, const Lookups& lookups,
                         BackupMedia& media, AndroidJidIdMap& jid_ids,
                         const RestoreProgressManager& progress) {
  return Framed([&] { return MessageLoop(ios, android, lookups, media, jid_ids, progress).Run(); });
}

}  // namespace quendal::older_to_android
