// UnifiedGroup.sqlite: groups and rooms alike, with their members. A user has the same key here as
// in Line.sqlite; groups are numbered from 1 in the order of their ids.

#include <algorithm>
#include <ranges>

#include "common/StringUtil.h"
#include "common/TimeUtil.h"
#include "common/base64.h"
#include "line/ios/LineStoreSchema.h"
#include "line/ios/writer/IosLineDataConverter.h"
#include "plist/Plist.h"

namespace quendal {
namespace {

using line::kUnifiedGroupEntity;
using line::kUnifiedGroupUserEntity;
using std::views::values;

constexpr std::string_view kGroupStoreUuid = "D66D8716-2048-4C51-AB6D-B37AD3BB3FC4";

// Core Data opens a store only if these match its model.
constexpr std::pair<Entity, std::string_view> kModelVersionHashes[] = {
    {kUnifiedGroupEntity, "ol9hk9IxURqFyUllDrSy+grXT4Aoz9AhUv/wM1DNNFk="},
    {kUnifiedGroupUserEntity, "4v8/1jC6AuSo2wYaEIXucvIYlPap2RPCYzwRKd5K9gU="},
};

// The model has no creators from Android. The user with this key stands in for all of them.
constexpr int32_t kCreatorKey = 2;

std::string _ComposeRoomName(const LineData::Group& room, const LineData& data) {
  std::vector<std::string> names;
  for (const std::string& mid : room.members) {
    if (const LineData::User* user = data.FindUser(mid)) names.push_back(user->name);
  }
  return names.empty() ? "Unknown" : StrUtil::Join(names, ",");
}

}  // namespace

int IosLineDataConverter::_ConvertExtraGroup() {
  using Self = IosLineDataConverter;
  static constexpr Step<Self> kSteps[] = {
      {&Self::_ConvetUnifiedGroupUser, "Convert room user failed!"},
      {&Self::_ConvetUnifiedGroup, "Convert room failed!"},
      {&Self::_ConvertGroupMember, "Convert group member failed!"},
      {&Self::_ConvertMetaData, "Convert meta data failed!"},
      {&Self::_GenGroupPrimaryKey, "update primarykey failed!"},
      {&Self::_CreateGroupTrigger, "create group trigger failed!"},
  };
  return StepRunner(progress_, StepRunner::kIgnoreStopFlag).RunAll(*this, kSteps);
}

int IosLineDataConverter::_ConvetUnifiedGroupUser() {
  const auto fill = [&](const LineData::User& user, Row& row) {
    SetCountedObject(row, kUnifiedGroupUserEntity, user.row_index, group_primary_keys_);
    row.Set("ZMID", user.mid);
  };
  return group_db_.InsertAll(kUnifiedGroupUserEntity.table, values(data_.users), fill);
}

int IosLineDataConverter::_ConvetUnifiedGroup() {
  const bool has_creator =
      std::ranges::count(values(data_.users), kCreatorKey, &LineData::User::row_index) > 0;
  int64_t group_key = 0;
  const auto fill = [&](const LineData::Group& group, Row& row) {
    SetCountedObject(row, kUnifiedGroupEntity, ++group_key, group_primary_keys_);
    row.Set("ZALERT", 1);
    row.Set("ZENABLE", 1);
    row.Set("ZISAUTONAME", 0);
    row.Set("ZFAVORITEORDER", 0);
    row.Set("ZISACCEPTED", 1);
    row.Set("ZISADDFRIENDDISABLED", 0);
    row.Set("ZISPREVENTLINKINVITATION", 0);
    row.Set("ZISTICKETDISABLED", 0);
    row.Set("ZISVIEWED", 1);
    row.Set("ZTYPE", 1);
    row.Set("ZCREATORCHATUSER", NullIf(!has_creator, kCreatorKey));
    row.Set("ZCREATEDTIME", ConvertTimestampAndroid2Ios(group.updated_time));
    row.Set("ZID", group.id);
    row.Set("ZMEMBERSCOUNT", _MemberKeys(group).size());
    row.Set("ZNAME", group.is_room ? _ComposeRoomName(group, data_) : group.name);
    row.Set("ZPICTURESTATUS", group.picture_status);
  };
  return group_db_.InsertAll(kUnifiedGroupEntity.table, values(data_.groups), fill);
}

int IosLineDataConverter::_ConvertGroupMember() {
  return group_db_.InTransaction([&] {
    int64_t group_key = 0;
    const auto fill = [&](int32_t user_key, Row& row) {
      row.Set("Z_1GROUPS", group_key);
      row.Set("Z_2MEMBERCHATUSERS", user_key);
    };
    for (const LineData::Group& group : values(data_.groups)) {
      ++group_key;
      RETURN_IF_ERROR(group_db_.InsertAll("Z_1MEMBERCHATUSERS", _MemberKeys(group), fill));
    }
    return kOk;
  });
}

int IosLineDataConverter::_ConvertMetaData() {
  PlistDictionary hashes;
  for (const auto& [entity, base64] : kModelVersionHashes) {
    const std::string hash = base64_decode(base64);
    hashes.emplace(entity.name, PlistData(hash.begin(), hash.end()));
  }
  Bytes plist;
  Plist::writePlistBinary(plist, PlistDictionary{{"NSStoreModelVersionHashes", hashes}});
  return WriteStoreMetadata(group_db_, kGroupStoreUuid, plist);
}

int IosLineDataConverter::_GenGroupPrimaryKey() {
  return WritePrimaryKeys(group_db_, group_primary_keys_);
}

int IosLineDataConverter::_CreateGroupTrigger() {
  return group_db_.InTransaction([&] { return group_db_.ExecuteAll(line::GroupStoreTriggers()); });
}

}  // namespace quendal
