// The messages of the iOS chat database and their media items, as this converter reads them.

#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "sqlite/Sqlite3Wrapper.h"

namespace quendal::older_to_android {

// ZWAMESSAGE.ZMESSAGETYPE
enum IosType : int64_t {
  kIosText = 0,
  kIosImage = 1,
  kIosVideo = 2,
  kIosAudio = 3,
  kIosCard = 4,
  kIosLocation = 5,
  kIosGroupEvent = 6,
  kIosLink = 7,
  kIosDocument = 8,
  kIosNotice = 10,
  kIosGif = 11,
  kIosWaiting = 12,
  kIosDeleted = 14,
  kIosSticker = 15,
  kIosProduct = 26,
};

// Its texts last only while it is being visited.
struct IosMessage {
  // The app also gives group event 2 to much that is no event, to every link for one.
  bool IsOrdinary() const {
    constexpr int64_t kNoRealEvent = 2;
    return group_event == 0 ||
           (group_event == kNoRealEvent && type != kIosGroupEvent && type != kIosNotice);
  }

  int64_t session_key = 0;
  int64_t member_key = 0;
  int64_t media_key = 0;
  int64_t type = kIosText;
  int64_t group_event = 0;
  int64_t from_me = 0;
  int64_t status = 0;
  int64_t starred = 0;
  std::optional<double> date;  // iOS seconds.
  std::string_view stanza_id;
  std::string_view text;
  std::string_view from_jid;
  std::string_view to_jid;
  std::string_view summary;  // Of a link's page.
};

// All empty for a message without one.
struct IosMediaItem {
  int64_t file_size = 0;
  int64_t duration = 0;  // For contact cards, their number.
  int64_t origin = 0;
  double media_date = 0;
  double latitude = 0;  // For a picture, its height and width.
  double longitude = 0;
  std::string author_name;
  std::string title;
  std::string local_path;
  std::string url;
  std::string vcard_name;  // For a file, its hash and MIME type.
  std::string vcard_string;
  std::string thumb_path;
  Bytes media_key;
  Bytes metadata;
};

// A kind of system message that is converted ahead of all others.
struct Notice {
  bool Is(const IosMessage& message) const {
    return message.type == type && message.group_event == group_event;
  }

  IosType type;
  int64_t group_event;
};

inline constexpr Notice kEncryptionNotice = {kIosNotice, 2};
inline constexpr Notice kGroupCreatedNotice = {kIosGroupEvent, 12};

// Returns 0, or the code that ends the walk.
using MessageVisitor = std::function<int(const IosMessage&)>;

// In order of time, and never starred.
[[nodiscard]] int ForEachNotice(SQLite3Wrapper& ios, Notice notice, const MessageVisitor& visit);

// Every message once, in key order.
[[nodiscard]] int ForEachMessage(SQLite3Wrapper& ios, const MessageVisitor& visit);

class MediaItemReader {
 public:
  explicit MediaItemReader(SQLite3Wrapper& ios);

  // Leaves `item` alone when there is no such row.
  [[nodiscard]] int GetMediaInfoById(int64_t key, IosMediaItem& item);

 private:
  PreparedQuery by_key_;
};

}  // namespace quendal::older_to_android
