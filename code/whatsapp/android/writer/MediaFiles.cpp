// The first pass over a page, and the list of the media files that it finds.

#include "common/FileUtil.h"
#include "common/TimeUtil.h"
#include "whatsapp/android/DevicePath.h"
#include "whatsapp/android/writer/WhatsappAnConvertAlgorithm.h"
#include "whatsapp/model/LeftOutReasons.h"
#include "whatsapp/model/ReadAhead.h"

namespace quendal {
namespace {

// What the paths of the chat database are relative to, in the app's part of the backup.
constexpr char kMessageFolder[] = "Message/";

// Android files pictures and voice notes by the month of their message. One without a date is
// written at the start of iOS's time, and its file goes with it.
std::string MonthOf(const WhatsappMsg& message) {
  return message.datetime.empty() ? LocalYearMonth(0) : message.datetime;
}

IosMediaFile FileOf(const WhatsappMsg& message, std::string_view month) {
  return {.type = message.media.media_type,
          .local_path = message.media.media_local_path,
          .hash = message.media.vcard_name,
          .month = month,
          .sent = message.from_me != 0};
}

}  // namespace

int WhatsappAnConvertAlgorithm::ConvertMsg() {
  std::vector<const WhatsappMsg*> missed_calls;
  const auto page = MessagesByChat(model_, [](const WhatsappChat&) { return true; });
  RETURN_IF_ERROR(ForEachReadingAhead(page, [&](const MessageInChat& item) {
    WhatsappMsg& message = *item.message;
    // The file of a message that gets no row would land in the phone's media folders all the same.
    const bool is_written = item.chat->hidden == 0;
    if (is_written && IsMissedCall(message)) {
      missed_calls.push_back(&message);
    } else if (is_written && HasMediaFile(message) && !message.key_id.empty()) {
      RETURN_IF_ERROR(_DealMediaPath(message));
    }
    return CountMessage();
  }));
  return _ConvertMissedCallLogs(missed_calls);
}

int WhatsappAnConvertAlgorithm::GenerateAnMediaJson() {
  model_.result_ = std::move(media_copy_list_).Finish();
  return kOk;
}

// Chooses the file's place on the device, and lists it if the backup has it.
int WhatsappAnConvertAlgorithm::_DealMediaPath(WhatsappMsg& message) {
  WhatsappMedia& media = message.media;
  media.device_path = MakeMediaDestFullpath(FileOf(message, MonthOf(message)), model_.is_business_);
  if (media.device_path.empty()) return kOk;  // It was never downloaded.

  std::string file;
  if (Contains(media.media_local_path, "/")) {
    RETURN_IF_ERROR(FindInBackup(media.media_local_path, file));
  }
  if (IsRegularFile(file)) {
    media_copy_list_.Add(file, Concat(media_folder_, media.device_path));
  } else {
    model_.left_out_.Add(left_out::kMissingFiles);
  }
  return kOk;
}

Bytes WhatsappAnConvertAlgorithm::_ConvertiOSMessageThumbnailsToAndroid(
    const WhatsappMsg& message) {
  std::string file;
  if (message.kind != kMsgMedia || FindInBackup(message.media.xmpp_thumb_path, file) != kOk) {
    return {};
  }
  return file.empty() ? Bytes() : ReadBinaryDataFromFile(file);
}

// Leaves `file` empty when the backup does not list it.
int WhatsappAnConvertAlgorithm::FindInBackup(std::string_view local_path, std::string& file) {
  return GetBackupFilePath(manifest_, local_path, model_.in_folder_, kMessageFolder,
                           model_.ios_backup_folder_type_, file);
}

}  // namespace quendal
