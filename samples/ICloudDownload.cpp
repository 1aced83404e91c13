#include "samples/ICloudDownload.h"

#include <stdexcept>

#include "common/FileUtil.h"
#include "common/StringUtil.h"
#include "sqlite/Sqlite3Wrapper.h"

namespace quendal::samples {
namespace {

constexpr int kChats = 2000;
constexpr int kMediaPercent = 15;
constexpr int kDownloadedOneIn = 10;

int WriteChatDatabase(const std::string& path, const std::vector<ICloudMedia>& media) {
  SQLite3Wrapper db;
  RETURN_IF_ERROR(db.OpenTarget(path));
  RETURN_IF_ERROR(
      db.Execute("PRAGMA journal_mode = WAL; PRAGMA synchronous = OFF;"
                 "CREATE TABLE ZWAMEDIAITEM (Z_PK INTEGER PRIMARY KEY, ZMEDIALOCALPATH VARCHAR,"
                 " ZXMPPTHUMBPATH VARCHAR)"));
  const auto fill = [](const ICloudMedia& item, Row& row) {
    row.Set("ZMEDIALOCALPATH", item.path);
    row.Set("ZXMPPTHUMBPATH", item.thumbnail_path);
  };
  RETURN_IF_ERROR(db.InsertAll("ZWAMEDIAITEM", media, fill, {.empty_text_as_null = false}));
  return db.Checkpoint();
}

void CreateEmptyFile(const std::string& path) {
  Mkdir(GetParentPath(path));
  if (!Touch(path)) throw std::runtime_error("cannot create " + path);
}

}  // namespace

std::vector<ICloudMedia> InventICloudMedia(int messages) {
  std::vector<ICloudMedia> media;
  for (int i = 0; i < messages * kMediaPercent / 100; ++i) {
    const int chat = i % 2 == 0 ? 0 : i / 2 % kChats;  // Half of all lie in one chat.
    const std::string stem = _StringPrint("Media/1555%07d@s.whatsapp.net/%x/%08x", chat, i % 16, i);
    ICloudMedia& item = media.emplace_back(ICloudMedia{stem + ".jpg", stem + ".thumb"});
    if (i % kDownloadedOneIn == 0) {
      item.files = {"Media/" + *item.path, "Thumbnail/" + *item.thumbnail_path};
    }
  }
  return media;
}

void BuildICloudDownload(const std::string& folder, const std::vector<ICloudMedia>& media) {
  Mkdir(folder);
  if (WriteChatDatabase(folder + "/ChatStorage.sqlite", media) != kOk) {
    throw std::runtime_error("cannot write the chat database in " + folder);
  }
  for (const ICloudMedia& item : media) {
    for (const std::string& file : item.files) CreateEmptyFile(JoinPath(folder, file));
  }
}

}  // namespace quendal::samples
