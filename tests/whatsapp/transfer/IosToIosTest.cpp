#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string_view>

#include "backup/BackupLayout.h"
#include "common/FileUtil.h"
#include "common/RestoreCommon.h"
#include "common/StringUtil.h"
#include "samples/IosBackup.h"
#include "samples/whatsapp/Generator.h"
#include "samples/whatsapp/IosAppBackup.h"
#include "tests/support/Database.h"
#include "tests/support/Files.h"
#include "tests/support/HostProcess.h"
#include "tests/support/Jobs.h"
#include "tests/support/Transcript.h"

namespace quendal::test {
namespace {

using samples::IosBackup;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// "$" stands for the folder of the source's files, which are named after their device paths.
constexpr char kSelection[] = R"({"whatsapp_chatsessions": [
  {"is_group": 0, "media_backup": "$/ann", "group_members": [{"media_backup": "$/unselected"}],
   "messages": [{"ZMEDIAITEM": 0, "media_backup": "$/unselected"},
                {"ZMEDIAITEM": "7", "media_backup": "$/photo", "media_thumb_backup": "$/thumb"}]},
  {"group_members": [{"media_thumb_backup": "$/bob"}, 5], "media_backup": ["$/unselected"],
   "messages": [{"ZMEDIAITEM": 8, "media_backup": "$/photo", "media_thumb_backup": "$/gone"},
                {"ZMEDIAITEM": 9, "media_backup": "$/unlisted"}, "no message"]},
  {"messages": {"not": "a list"}}]})";

class IosToIosTest : public testing::Test {
 protected:
  void Build(IosBackup::Layout source_layout, IosBackup::Layout target_layout) {
    IosBackup(out_, target_layout).AddFile(kWhatsAppDomain, "ChatStorage.sqlite");
    IosBackup source(in_, source_layout);
    chat_store_ = source.AddFile(kWhatsAppDomain, "ChatStorage.sqlite", "chats");
    source.AddFile(kWhatsAppDomain, "ContactsV2.sqlite", "contacts");
    for (const std::string name : {"ann", "bob", "photo", "thumb", "unselected", "gone"}) {
      source.ListAs(name, kWhatsAppDomain, "Media/" + name);
      if (name != "gone") PutFile(in_ + "/media/" + name, name);
    }
    PutFile(in_ + "/media/unlisted", "");
  }

  Job JobFor(std::string_view selection) const {
    return {.function = RestoreWhatsApp,
            .type = QN_IOS_TO_IOS,
            .in_folder = in_,
            .out_folder = out_,
            .temp_folder = temp_,
            .input_data = StrUtil::Replace(selection, "$", in_ + "/media")};
  }

  // The local path of the item for that device path, empty when none is listed.
  static std::string LocalPathOf(const JobRun& run, std::string_view device_path) {
    for (const Json::Value& item : run.json["update_item"]) {
      if (item["device_path"].asString() == device_path) return item["local_path"].asString();
    }
    return "";
  }

  static Lines Column(const JobRun& run, const char* member) {
    Lines values;
    for (const Json::Value& item : run.json["update_item"]) {
      values.push_back(item[member].asString());
    }
    return values;
  }

  TempFolder folder_;
  const std::string in_ = folder_ / "in";
  const std::string out_ = folder_ / "out";
  const std::string temp_ = folder_.Folder("temp");
  std::string chat_store_;
};

TEST_F(IosToIosTest, ListsTheSelectedFilesThenTheDatabasesThenTheirEmptyWals) {
  Build(IosBackup::kSnapshot, IosBackup::kTwoLevel);
  const auto source = Snapshot(in_);
  const auto target = Snapshot(out_);

  const JobRun run = RunJob(JobFor(kSelection));
  ASSERT_EQ(run.code, kOk);
  EXPECT_THAT(Column(run, "device_path"),
              ElementsAre("", "Media", "Media/ann", "Media/photo", "Media/thumb", "Media/bob",
                          "ChatStorage.sqlite", "ContactsV2.sqlite", "ChatStorage.sqlite-wal",
                          "ContactsV2.sqlite-wal"));
  EXPECT_THAT(Column(run, "domain"), testing::Each(kWhatsAppDomain));
  const Lines local_paths = Column(run, "local_path");
  for (const std::string& path : local_paths) EXPECT_TRUE(path.empty() || IsRegularFile(path));
  EXPECT_THAT(local_paths, testing::Contains(chat_store_));
  EXPECT_EQ(local_paths.back(), Concat(temp_, "/b8/", ios_whatsapp_contact_filename, "-wal"));
  EXPECT_THAT(run.reports, ElementsAre(Report{0, 0, 5}, Report{1, 2, 5}, Report{1, 5, 5},
                                       Report{1, 5, 5}, Report{2, 5, 5}));
  EXPECT_EQ(Snapshot(in_), source);
  EXPECT_EQ(Snapshot(out_), target);
}

TEST_F(IosToIosTest, CountsTheFilesThatItPassesOver) {
  Build(IosBackup::kFlat, IosBackup::kFlat);
  PutFile(in_ + "/" + BackupFileId(kWhatsAppDomain, "ChatStorage.sqlite-wal"), "rows");
  PutFile(in_ + "/" + BackupFileId(kWhatsAppDomain, "ContactsV2.sqlite-wal"), "");
  RunSql(in_ + "/Manifest.db", "DELETE FROM Files WHERE relativePath = 'ChatStorage.sqlite'");
  Remove(in_ + "/" + ios_whatsapp_contact_filename);
  const CapturedLog log;

  const JobRun run = RunJob(JobFor(kSelection));
  ASSERT_EQ(run.code, kOk);
  for (const std::string& path : Column(run, "local_path")) {
    EXPECT_TRUE(path.empty() || IsRegularFile(path)) << path;
  }
  EXPECT_EQ(LocalPathOf(run, "ChatStorage.sqlite-wal"),
            Concat(temp_, "/", ios_whatsapp_filename, "-wal"))
      << "the log of a store that is not listed fits no store the new phone has";
  EXPECT_THAT(log.text(),
              HasSubstr("Not carried over: chat databases that Manifest.db does not list: 1; "
                        "contact databases that are missing: 1; "
                        "files that Manifest.db does not list: 1; missing files: 1"));
}

// The new phone gets the pair of files that the old one held, and reads them together.
TEST_F(IosToIosTest, ListsTheSourcesOwnWalWhereItHoldsRows) {
  const samples::whatsapp::History history =
      samples::whatsapp::WithNewestChat(samples::whatsapp::Generate(), /*count=*/25);
  samples::whatsapp::WriteIosBackup(samples::whatsapp::History(), out_);
  samples::whatsapp::WriteIosBackupWithWal(history, in_, /*count=*/25, IosBackup::kFlat);
  const auto source = Snapshot(in_);

  const JobRun run = RunJob(JobFor("{}"));
  ASSERT_EQ(run.code, kOk);
  EXPECT_EQ(Snapshot(in_), source);
  EXPECT_EQ(LocalPathOf(run, "ChatStorage.sqlite-wal"),
            in_ + "/" + BackupFileId(kWhatsAppDomain, "ChatStorage.sqlite-wal"));
  const std::string phone = folder_.Folder("phone");
  for (const std::string name : {"ChatStorage.sqlite", "ChatStorage.sqlite-wal"}) {
    ASSERT_TRUE(CopyWholeFile(LocalPathOf(run, name), phone + "/" + name)) << name;
  }
  EXPECT_TRUE(
      SameMessages(ReadIosTranscript(phone + "/ChatStorage.sqlite"), TranscriptOf(history)));
}

TEST_F(IosToIosTest, ListsTheDatabasesWithoutAnyChat) {
  Build(IosBackup::kTwoLevel, IosBackup::kFlat);
  const JobRun run = RunJob(JobFor("{}"));
  EXPECT_THAT(Column(run, "type"), ElementsAre("0", "1", "1", "1", "1"));
  EXPECT_EQ(Column(run, "local_path").at(3), Concat(temp_, "/", ios_whatsapp_filename, "-wal"));
  EXPECT_THAT(run.reports, ElementsAre(Report{0, 0, 0}, Report{2, 0, 0}));
}

TEST_F(IosToIosTest, StopsBetweenChatsWithALastReport) {
  Build(IosBackup::kFlat, IosBackup::kFlat);
  const JobRun run = RunJobAndStopAt(JobFor(kSelection), 2);
  EXPECT_EQ(run.code, kErrorStopped);
  EXPECT_FALSE(run.text);
  EXPECT_THAT(run.reports, ElementsAre(Report{0, 0, 5}, Report{1, 2, 5}, Report{2, 2, 5}));
}

TEST_F(IosToIosTest, SaysWhatIsWrong) {
  Build(IosBackup::kFlat, IosBackup::kTwoLevel);
  const auto expect = [&](std::string_view selection, int code, const std::string& logged) {
    const CapturedLog log;
    const JobRun run = RunJob(JobFor(selection));
    EXPECT_EQ(run.code, code);
    EXPECT_EQ(run.text.has_value(), code == kErrorCreateWal);
    EXPECT_THAT(log.text(), HasSubstr(logged));
  };
  for (const auto& [field, logged] : {std::pair(&Job::in_folder, "in_folder is missing"),
                                      std::pair(&Job::temp_folder, "temp_folder or input_data")}) {
    Job job = JobFor("{}");
    (job.*field).reset();
    const CapturedLog log;
    EXPECT_EQ(RunJob(job).code, kErrorArgument);
    EXPECT_THAT(log.text(), HasSubstr(logged));
  }
  expect("{", kErrorParseJson, "Line 1");
  expect("[]", kErrorParseJson, "not a JSON object");
  Remove(temp_);
  expect("{}", kErrorCreateWal, "Fail to generate wal and shm file");
  RunSql(in_ + "/Manifest.db", "DROP TABLE Files");
  expect("{}", kErrorPrepare, "Manifest.db} is empty or damaged and lists no file");
  Remove(in_ + "/Manifest.db");
  expect("{}", kErrorOpenDatabase, "Fail to open " + in_ + "/Manifest.db");
  Remove(out_);
  expect("{}", kErrorNotFound, "{" + out_ + "} has no WhatsApp chat database");
}

// A file elsewhere is none of the old phone's, though its name be an id that the backup lists: it
// is left out by whatever name the selection gives it, and counted, and the host says so. A file of
// the backup by another name is the file.
TEST_F(IosToIosTest, ListsNoFileFromOutsideTheOldBackup) {
  Build(IosBackup::kFlat, IosBackup::kTwoLevel);
  const std::string elsewhere = folder_ / "other-backup";
  for (const char* name : {"ann", "bob", "photo", "thumb"}) {
    PutFile(elsewhere + "/" + name, "not the phone's");
  }
  std::filesystem::create_directory_symlink(elsewhere, in_ + "/linked");
  std::filesystem::create_directory(in_ + "/links");
  std::filesystem::create_symlink(elsewhere + "/bob", in_ + "/links/bob");
  const std::string outside[] = {elsewhere + "/photo", in_ + "/media/../../other-backup/thumb",
                                 in_ + "/linked/ann", in_ + "/links/bob"};
  Lines messages;
  const auto select = [&](const std::string& path) {
    messages.push_back(R"({"ZMEDIAITEM": 1, "media_backup": ")" + path + R"("})");
  };
  // The first path of a file id is the one listed.
  for (const std::string& path : outside) select(path);
  for (const char* name : {"photo", "thumb", "ann", "bob"}) select(in_ + "/media/" + name);
  select(in_ + "/media/../media/unselected");
  PutFile(folder_ / "selection.json",
          R"({"whatsapp_chatsessions": [{"messages": [)" + StrUtil::Join(messages, ",") + "]}]}");

  const HostRun run = RunHost({"ios-to-ios", "--in", in_, "--out", out_, "--temp", temp_,
                               "--selection", folder_ / "selection.json"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  for (const char* name : {"photo", "thumb", "ann", "bob"}) {
    EXPECT_THAT(run.out, HasSubstr(Concat("\"", in_, "/media/", name, "\"")));
  }
  EXPECT_THAT(run.out, HasSubstr(in_ + "/media/../media/unselected"));
  for (const std::string& path : outside) EXPECT_THAT(run.out, Not(HasSubstr(path)));
  EXPECT_THAT(run.err, HasSubstr("Not carried over: selected files outside the backup: 4\n"));
}

TEST_F(IosToIosTest, RunsFromTheHostProgram) {
  Build(IosBackup::kFlat, IosBackup::kTwoLevel);
  PutFile(folder_ / "selection.json", StrUtil::Replace(kSelection, "$", in_ + "/media"));
  const HostRun run = RunHost({"ios-to-ios", "--in", in_, "--out", out_, "--temp", temp_,
                               "--selection", folder_ / "selection.json"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr(in_ + "/media/photo"));
  EXPECT_THAT(run.out, HasSubstr("ContactsV2.sqlite-wal"));
}

}  // namespace
}  // namespace quendal::test
