// Operations of the reader and the writer that a merge does not use.

#include <bit>

#include "common/BytePacking.h"
#include "whatsapp/android/MessageText.h"
#include "whatsapp/android/reader/MediaBlobs.h"
#include "whatsapp/merge/Search.h"
#include "whatsapp/merge/android/MergeDataMangerToAndroid.h"
#include "whatsapp/merge/android/ParseMergeDataToAndroid.h"

namespace quendal {

int ParseMergeDataToAndroid::GetCallLog() {
  return Search(data_.backup_db_, "CallLog Info", "SELECT call_id,video_call FROM call_log",
                [](const ResultRow&) {});
}

int ParseMergeDataToAndroid::ParseMessagesMedia(ByteView record) {
  data_.InsertCallBackInfo(FindMediaFilePath(record));
  return kOk;
}

Bytes ParseMergeDataToAndroid::PackFloatToBytes(float value, bool big_endian) {
  return PackToBinary(std::bit_cast<uint32_t>(value), sizeof value, big_endian);
}

void ParseMergeDataToAndroid::EraseAllSubString(std::string& text, std::string_view pattern) {
  eraseAllSubStr(text, pattern);
}

int MergeDataMangerToAndroid::ConvertLimit(int64_t message_row_id, std::string_view duration) {
  return transfer_.Insert("message_ephemeral_setting", [&](Row& row) {
    row.Set("message_row_id", message_row_id);
    row.Set("setting_duration", ParseLeadingInteger<int32_t>(duration).value_or(0));
    row.Set("setting_reason", 0);
  });
}

}  // namespace quendal
