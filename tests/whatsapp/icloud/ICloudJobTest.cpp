#include <gmock/gmock.h>

#include <filesystem>
#include <span>
#include <stdexcept>

#include "samples/ICloudDownload.h"
#include "tests/support/Database.h"
#include "tests/support/Files.h"
#include "tests/support/Jobs.h"

namespace quendal {
namespace {

using samples::ICloudMedia;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

// What the host has been handed.
struct Host {
  std::vector<int> batch_sizes;
  test::Lines records;  // "file DEVICE_PATH <- LOCAL_PATH" or "folder DEVICE_PATH".
  int batches_to_refuse = 0;
} g_host;

std::string TextOf(const char (&field)[QN_ICLOUD_TEXT_SIZE]) {
  const std::string_view bytes(field, sizeof field);
  const size_t end = bytes.find('\0');
  EXPECT_EQ(bytes.find_first_not_of('\0', end), std::string_view::npos);
  return std::string(bytes.substr(0, end));
}

void Receive(iCloudParams* records, int count) {
  if (g_host.batches_to_refuse-- > 0) throw std::runtime_error("the host is full");
  g_host.batch_sizes.push_back(count);
  for (const iCloudParams& record : std::span(records, count)) {
    EXPECT_EQ(TextOf(record.domain), "AppDomainGroup-group.net.whatsapp.WhatsApp.shared");
    const std::string local = TextOf(record.local_path);
    g_host.records.push_back((record.type == 0 ? "file " : "folder ") + TextOf(record.device_path) +
                             (local.empty() ? "" : " <- " + local));
  }
}

class ICloudJob : public testing::Test {
 protected:
  ICloudJob() { g_host = {}; }

  void Download(const std::vector<ICloudMedia>& media) { BuildICloudDownload(in_.path(), media); }

  test::TempFolder in_;
  const std::string database_ = in_ / "ChatStorage.sqlite";
  const test::Job job_{.function = RestoreWhatsApp,
                       .type = QN_ICLOUD_TO_IOS,
                       .in_folder = in_.path(),
                       .icloud_callback = Receive};
};

TEST_F(ICloudJob, HandsOverEachFileAndThenItsNewFolders) {
  Download({
      {"Media/a/x.jpg", "Media/a/x.thumb", {"Media/Media/a/x.jpg", "Thumbnail/Media/a/x.thumb"}},
      {"Media/a/y.mp4", {}, {"Document/Media/a/y.mp4", "Video/Media/a/y.mp4"}},
      {{}, "Media/b/never downloaded.thumb"},
      {},
  });
  const auto before = test::Snapshot(in_.path());
  const test::CapturedLog log;

  // A stop request changes nothing.
  const test::JobRun run = test::RunJobAndStopAt(job_, 1);

  EXPECT_EQ(run.code, QN_OK);
  EXPECT_FALSE(run.text);
  EXPECT_THAT(g_host.records,
              ElementsAre("file Message/Media/a/x.jpg <- " + in_ / "Media/Media/a/x.jpg",
                          "folder Message", "folder Message/Media", "folder Message/Media/a",
                          "file Message/Media/a/y.mp4 <- " + in_ / "Video/Media/a/y.mp4",
                          "file Message/Media/a/x.thumb <- " + in_ / "Thumbnail/Media/a/x.thumb",
                          "file Message/Media/b/never downloaded.thumb", "folder Message/Media/b"));
  EXPECT_THAT(run.Progress(), ElementsAre(0, 5, 6, 10, 32.5, 55, 77.5, 100));
  EXPECT_EQ(test::Snapshot(in_.path()), before);
  EXPECT_THAT(log.text(), HasSubstr("files that are not in the download: 1"));
}

TEST_F(ICloudJob, FillsBatchesAndHandsOverNoEmptyOne) {
  // With the folder "Message", the first pass has two batches exactly.
  std::vector<ICloudMedia> media(2 * QN_ICLOUD_BATCH_SIZE - 1, {"x.jpg"});
  media.back().thumbnail_path = "x.thumb";
  Download(media);
  EXPECT_EQ(samples::JobCall(job_).Run(), QN_OK);
  EXPECT_THAT(g_host.batch_sizes, ElementsAre(10000, 10000, 1));
}

TEST_F(ICloudJob, SkipsPathsThatLeaveTheDownloadOrDoNotFit) {
  const std::string folder = std::string(250, 'f') + '/';
  const std::string longest = folder + std::string(252, 'n');  // 511 bytes on the device.
  Download({{"/etc/passwd"},
            {"../ChatStorage.sqlite"},
            {""},
            {longest + 'n'},
            {longest, {}, {"Media/" + longest}}});
  const test::CapturedLog log;

  const test::JobRun run = test::RunJob(job_);

  EXPECT_EQ(run.code, QN_OK);
  EXPECT_THAT(g_host.records, ElementsAre("file Message/" + longest, "folder Message",
                                          "folder Message/" + folder.substr(0, 250)));
  EXPECT_THAT(run.Progress(), ElementsAre(0, 5, 6, 10, 28, 46, 64, 82, 100));
  EXPECT_THAT(log.text(), HasSubstr("skipped:{../ChatStorage.sqlite}"));
  EXPECT_THAT(log.text(), HasSubstr("too long"));
}

TEST_F(ICloudJob, ARefusedBatchFailsTheJobButNotTheOtherPass) {
  Download({{"x.jpg", "x.thumb"}});
  g_host.batches_to_refuse = 1;
  const test::CapturedLog log;

  const test::JobRun run = test::RunJob(job_);

  EXPECT_EQ(run.code, QN_ERROR_WRITE);
  EXPECT_THAT(g_host.records, ElementsAre("file Message/x.thumb"));
  EXPECT_THAT(run.Progress(), Not(Contains(100)));
  EXPECT_THAT(log.text(), HasSubstr("insert iCloud Info ERROR:{the host is full}"));
}

TEST_F(ICloudJob, AMissingOrDamagedDatabaseIsAnError) {
  EXPECT_EQ(test::RunJob(job_).code, QN_ERROR_NOT_FOUND);
  std::filesystem::create_directory(database_);
  EXPECT_EQ(test::RunJob(job_).code, QN_ERROR_NOT_FOUND);
  std::filesystem::remove(database_);

  Download(std::vector<ICloudMedia>(1000, {"Media/a/x.jpg"}));
  std::string bytes = test::ReadFile(database_);
  constexpr size_t kPage = 4096;
  test::PutFile(database_, bytes.replace(bytes.size() - kPage, kPage, kPage, 'x'));
  EXPECT_EQ(test::RunJob(job_).code, QN_ERROR_WRITE);

  test::PutFile(database_, std::string(kPage, 'x'));
  EXPECT_EQ(test::RunJob(job_).code, QN_ERROR_PREPARE);
  EXPECT_THAT(g_host.records, IsEmpty());
}

}  // namespace
}  // namespace quendal
