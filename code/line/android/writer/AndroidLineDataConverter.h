#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "line/model/LineDataConverter.h"
#include "sqlite/Sqlite3Wrapper.h"

namespace quendal {

// Writes a history that was read from an iOS backup as a new "naver_line", with a map that tells
// which file of that backup belongs where on the Android device. The name is spelled so.
class AndroidLineDaraConverter final : public LineDataConverter {
 public:
  // The output folder must exist.
  AndroidLineDaraConverter(LineData& data, std::string_view backup_dir, std::string_view out_dir,
                           const RestoreProgressManager& progress);

  // Returns 0, 1300 or 1301.
  [[nodiscard]] int Init() override;

  // Each table is written in a transaction of its own, and the stop flag is tested between them.
  [[nodiscard]] int Convert() override;

 private:
  int _CreateDatabase();
  int _ConvertAttachmentPath();
  int _ListAttachments(std::ostream& map);

  // AndroidLineWriterTables.cpp
  int _ConvertChat();
  int _ConvertUser();
  int _ConvertGroup();
  int _ConvertMsg();

  SQLite3Wrapper msg_db_;
  SQLite3Wrapper manifest_db_;
  const std::string msg_db_path_;
  const std::string manifest_path_;
  const std::string backup_dir_;
};

}  // namespace quendal
