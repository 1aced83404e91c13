#include <gmock/gmock.h>

#include <filesystem>

#include "common/FileUtil.h"
#include "common/JsonUtil.h"
#include "interface/lib_quendal.h"
#include "tests/support/Database.h"
#include "tests/support/Files.h"

namespace quendal::test {
namespace {

constexpr char kOneEntry[] = R"([{"android_path": "m/12"}])";

std::string LaidOut(const std::string& text) {
  Json::Value value;
  EXPECT_EQ(StringToJson(text, value), QN_OK);
  return JsonUtil::JsonToString(value);
}

// Message 12 becomes 40 and 40 becomes 12; 13 has no server id, and 14 is not in the new database.
class LineAttachmentUpdate : public testing::Test {
 protected:
  LineAttachmentUpdate() {
    const std::string table =
        "CREATE TABLE chat_history (id INTEGER PRIMARY KEY, server_id TEXT);"
        "INSERT INTO chat_history VALUES ";
    PutFile(old_db_, "");
    RunSql(old_db_, table + "(12, 'a'), (13, NULL), (14, 'b'), (40, 'c')");
    RunSql(new_db_, table + "(40, 'a'), (12, 'c')");
  }

  int Update(const std::string& map) const {
    PutFile(input_, map);
    return UpdateLineAttachmentJson(input_.c_str(), output_.c_str(), old_db_.c_str(),
                                    new_db_.c_str());
  }

  // With the map and the old database of the fixture.
  void ExpectRefused(const std::string& output, const std::string& new_db) const {
    const CapturedLog log;
    EXPECT_EQ(
        UpdateLineAttachmentJson(input_.c_str(), output.c_str(), old_db_.c_str(), new_db.c_str()),
        QN_ERROR_ARGUMENT)
        << output;
    EXPECT_THAT(log.text(), testing::HasSubstr("Output json {" + output + "} is the input file"));
  }

  const TempFolder folder_;
  const std::string input_ = folder_ / "map.json";
  const std::string output_ = folder_ / "out/map.json";
  const std::string old_db_ = folder_ / "in/old";
  const std::string new_db_ = folder_ / "in/new";
};

TEST_F(LineAttachmentUpdate, RenumbersPathsAndRemovesOnlyEntriesWithoutAServerId) {
  const auto before = Snapshot(folder_ / "in");
  ASSERT_EQ(Update(R"({"account_mid": "u12", "list": [
      {"android_path": "u12/12", "local_path": "x/12"}, {"android_path": "m/13"},
      {"android_path": "m/12.thumb"}, {"android_path": "m/99"}, {"android_path": "m/14"},
      {"android_path": "m/voice_40.aac"}, {"android_path": "12"}, {"android_path": "m12/none"},
      {"android_path": "m/99999999999"}, {"android_path": ["m/13"]}, 13, null]})"),
            QN_OK);
  EXPECT_EQ(ReadFile(output_), LaidOut(R"({"account_mid": "u12", "list": [
      {"android_path": "u12/40", "local_path": "x/12"},
      {"android_path": "m/40.thumb"}, {"android_path": "m/14"},
      {"android_path": "m/voice_12.aac"}, {"android_path": "12"}, {"android_path": "m12/none"},
      {"android_path": "m/99999999999"}, {"android_path": ["m/13"]}, 13, null]})"));
  EXPECT_EQ(Snapshot(folder_ / "in"), before);
}

TEST_F(LineAttachmentUpdate, AnIdMadeUpOnThePhoneFindsNoMessageInTheNewDatabase) {
  RunSql(old_db_, "INSERT INTO chat_history VALUES (42, '_42'), (43, '_43')");
  RunSql(new_db_, "INSERT INTO chat_history VALUES (42, '_42'), (44, '_43')");
  const CapturedLog log;
  ASSERT_EQ(
      Update(R"([{"android_path": "m/42"}, {"android_path": "m/43"}, {"android_path": "m/12"}])"),
      QN_OK);
  EXPECT_EQ(ReadFile(output_), LaidOut(R"([{"android_path": "m/40"}])"));
  EXPECT_THAT(log.text(), testing::HasSubstr("can't found server id attachment count is {2}"));
}

TEST_F(LineAttachmentUpdate, RefusesAnOutputThatIsOneOfItsInputs) {
  PutFile(input_, kOneEntry);
  const std::string hard_link = folder_ / "hard";
  const std::string symbolic_link = folder_ / "symbolic";
  std::filesystem::create_hard_link(old_db_, hard_link);
  std::filesystem::create_symlink(new_db_, symbolic_link);
  // A phone that had not checkpointed, and one that was writing.
  PutFile(old_db_ + "-wal", "rows of the old database");
  PutFile(new_db_ + "-journal", "pages of the new database");
  const auto before = Snapshot(folder_.path());
  for (const std::string& output : {input_, old_db_, new_db_, folder_ / "in/../map.json", hard_link,
                                    symbolic_link, old_db_ + "-wal", new_db_ + "-journal"}) {
    ExpectRefused(output, new_db_);
  }
  EXPECT_EQ(Snapshot(folder_.path()), before);
}

TEST_F(LineAttachmentUpdate, RefusesTheNameOfAJournalThatIsNotThereYet) {
  namespace fs = std::filesystem;
  PutFile(input_, kOneEntry);
  const fs::path folder = folder_.path();
  fs::create_directory_symlink(folder / "in", folder / "linked");
  fs::create_symlink(new_db_, folder / "new");
  fs::create_symlink(folder / "in/old-journal", folder / "dangling");
  const auto before = Snapshot(folder);
  const std::pair<std::string, std::string> new_db_and_output[] = {
      {new_db_, old_db_ + "-wal"},
      {new_db_, folder / "in/none/../old-journal"},
      {new_db_, folder / "in/./new-wal"},
      {new_db_, folder / "in//new-journal"},
      {new_db_, "in/old-wal"},
      {new_db_, folder / "linked/new-journal"},
      {new_db_, folder / "dangling"},
      {folder / "new", folder / "in/new-wal"},
      {"in/new", folder / "in/new-journal"},
  };
  const fs::path previous = fs::current_path();
  fs::current_path(folder);
  for (const auto& [new_db, output] : new_db_and_output) ExpectRefused(output, new_db);
  fs::current_path(previous);
  EXPECT_EQ(Snapshot(folder), before);

  const std::string output = old_db_ + "-wal.json";
  EXPECT_EQ(
      UpdateLineAttachmentJson(input_.c_str(), output.c_str(), old_db_.c_str(), new_db_.c_str()),
      QN_OK);
}

TEST_F(LineAttachmentUpdate, TheFirstEntryDecidesTheKey) {
  ASSERT_EQ(Update(R"([{"an_device_path": "m/12"}, {"android_path": "m/12"}])"), QN_OK);
  EXPECT_EQ(ReadFile(output_),
            LaidOut(R"([{"an_device_path": "m/40"}, {"android_path": "m/12"}])"));
}

TEST_F(LineAttachmentUpdate, AMapOfAnotherShapeGivesItsCode) {
  const std::pair<const char*, int> cases[] = {
      {"[", 1302},
      {"[]", 1319},
      {R"({"account_mid": "u"})", 1319},
      {"7", 1319},
      {"[7]", 1318},
      {R"([{"path": "m/12"}])", 1318},
      {R"([{"android_path": 12}])", 1318},
  };
  for (const auto& [map, code] : cases) EXPECT_EQ(Update(map), code) << map;
  EXPECT_FALSE(CheckIsFileExist(output_));
}

TEST_F(LineAttachmentUpdate, AMissingArgumentIsNamed) {
  const CapturedLog log;
  EXPECT_EQ(UpdateLineAttachmentJson(input_.c_str(), output_.c_str(), nullptr, new_db_.c_str()),
            QN_ERROR_ARGUMENT);
  EXPECT_THAT(log.text(), testing::HasSubstr("old_db_path:{(null)}"));
}

TEST_F(LineAttachmentUpdate, AnUnreadableDatabaseFailsWithoutOutput) {
  RunSql(new_db_, "DROP TABLE chat_history");
  EXPECT_EQ(Update(kOneEntry), 1304);

  constexpr size_t kPageSize = 4096;
  PutFile(old_db_, ReadFile(old_db_).substr(0, kPageSize) + std::string(kPageSize, '?'));
  EXPECT_EQ(Update(kOneEntry), 1307);
  EXPECT_FALSE(CheckIsFileExist(output_));
}

TEST_F(LineAttachmentUpdate, ABareOutputNameLiesInTheCurrentFolder) {
  PutFile(input_, kOneEntry);
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(GetParentPath(input_));
  EXPECT_EQ(UpdateLineAttachmentJson(input_.c_str(), "new.json", old_db_.c_str(), new_db_.c_str()),
            QN_OK);
  std::filesystem::current_path(previous);
  EXPECT_EQ(ReadFile(folder_ / "new.json"), LaidOut(R"([{"android_path": "m/40"}])"));
}

TEST_F(LineAttachmentUpdate, AnUnwritableOutputFails) {
  Mkdir(output_);
  EXPECT_EQ(Update(kOneEntry), 1317);
}

}  // namespace
}  // namespace quendal::test
