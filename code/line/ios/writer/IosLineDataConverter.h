#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "coredata/PrimaryKeys.h"
#include "line/ios/writer/BackupFileMap.h"
#include "line/model/LineDataConverter.h"

namespace quendal {

// Writes the iOS app's two stores, and the map of the files to place into an iOS backup. Call Init,
// then ConvertMsg for each page of messages, then Convert.
class IosLineDataConverter final : public LineDataConverter {
 public:
  IosLineDataConverter(LineData& data, std::string_view out_dir,
                       const RestoreProgressManager& progress);

  // 1300 when Line.sqlite cannot be opened, 1301 when a store cannot be created.
  [[nodiscard]] int Init() override;

  // Writes the messages that the chats hold, all or none, and takes them out of the model.
  [[nodiscard]] int ConvertMsg();

  // Writes all but the messages, completes the stores and lists their files.
  [[nodiscard]] int Convert() override;

 private:
  // IosLineDataConverter.cpp
  std::vector<std::string> Stores() const;
  int _CreateDatabase();
  int _InitGroupDb();
  int _Checkpoint();
  int _ConvertAttachmentPath();
  int _GenLineDatabaseIosFileInfo();

  // IosLineWriterMessages.cpp
  void _FillMsgRow(const LineData::Chat& chat, const LineData::Msg& msg, Row& row);
  void _GenAttachmentInfo(const LineData::Msg& msg);

  // IosLineWriterTables.cpp
  int _ConvertChat();
  int _ConvertUser();
  int _ConvertGroup();
  int _ConvertMembers();
  int _ConMetaData();
  int _GenPrimaryKey();
  // The keys of a group's members in the order listed, each once, without the owner.
  std::vector<int32_t> _MemberKeys(const LineData::Group& group) const;

  // IosLineWriterGroupStore.cpp
  int _ConvertExtraGroup();
  int _ConvetUnifiedGroupUser();
  int _ConvetUnifiedGroup();
  int _ConvertGroupMember();
  int _ConvertMetaData();
  int _GenGroupPrimaryKey();
  int _CreateGroupTrigger();

  const std::string msg_db_path_;
  const std::string group_db_path_;
  SQLite3Wrapper msg_db_;
  SQLite3Wrapper group_db_;
  PrimaryKeys msg_primary_keys_;
  PrimaryKeys group_primary_keys_;
  std::vector<line::AttachmentInfo> attachment_infos_;
};

}  // namespace quendal
