// The messages of the iOS chat database and their media items, as this converter reads them.

#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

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

// The two kinds of system message that are converted ahead of all others.
bool IsiOSDataEncryptionMessage(const IosMessage& message);
bool IsiOCreateGroupMessage(const IosMessage& message);

// Returns 0, or the code that ends the walk.
using MessageVisitor = std::function<int(const IosMessage&)>;

// Visit the messages of each of these kinds in order of time. None counts as starred.
[[nodiscard]] int GetiOSEndToEndMessage(SQLite3Wrapper& ios, const MessageVisitor& visit);
[[nodiscard]] int GetiOSCreateGroupMessage(SQLite3Wrapper& ios, const MessageVisitor& visit);

inline constexpr int64_t kNoLimit = -1;

// Visits up to `limit` messages of any kind in key order, each once. Every call reads all link
// summaries and steps over `offset` rows, so one large page is quicker than many small ones.
[[nodiscard]] int GetiOSMessageByLimit(SQLite3Wrapper& ios, int64_t offset, int64_t limit,
                                       const MessageVisitor& visit);

class MediaItemReader {
 public:
  explicit MediaItemReader(SQLite3Wrapper& ios);

  // Leaves `item` alone when there is no such row.
  [[nodiscard]] int GetMediaInfoById(int64_t key, IosMediaItem& item);

 private:
  PreparedQuery by_key_;
};

// Up to `count` rows of a table by their key, from `start_id` on.
template <class Record>
struct DBDataBuffer {
  int64_t start_id = 0;
  int64_t count = 0;
  std::unordered_map<int64_t, Record> rows;
};

// Replaces what `buffer` holds, unless it fails. A conversion uses MediaItemReader instead.
[[nodiscard]] int GetMediaInfoByIdRange(SQLite3Wrapper& ios, int64_t start_id, int64_t count,
                                        DBDataBuffer<IosMediaItem>& buffer);

}  // namespace quendal::older_to_android
