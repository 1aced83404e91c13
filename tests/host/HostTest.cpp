#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/StringUtil.h"
#include "samples/ICloudDownload.h"
#include "tests/support/HostProcess.h"

namespace quendal {
namespace {

using namespace std::chrono_literals;
using test::HostRun;
using test::RunHost;
using testing::HasSubstr;
using testing::Not;

// Writes an input with the samples program, as a user trying the host would.
std::string Sample(const test::TempFolder& folder, const std::string& name, int messages = 10) {
  const std::string sample = folder / name;
  const HostRun run = test::RunSample({name, sample, std::to_string(messages)});
  EXPECT_EQ(run.exit_status, 0) << run.err;
  return sample;
}

// Waits until `done` or about ten seconds have passed, and tells which.
bool Await(const std::function<bool()>& done) {
  for (int tries = 0; tries < 1000; ++tries) {
    if (done()) return true;
    std::this_thread::sleep_for(10ms);
  }
  return done();
}

// Sets the temporary folder of the processes started while it lives.
class TemporaryFolderOfChildren {
 public:
  explicit TemporaryFolderOfChildren(const std::string& folder) {
    if (const char* before = std::getenv("TMPDIR")) before_ = before;
    setenv("TMPDIR", folder.c_str(), /*overwrite=*/1);
  }
  ~TemporaryFolderOfChildren() {
    if (before_) setenv("TMPDIR", before_->c_str(), /*overwrite=*/1);
    if (!before_) unsetenv("TMPDIR");
  }

 private:
  std::optional<std::string> before_;
};

TEST(Host, PrintsTheResultAndTheProgressApart) {
  const test::TempFolder in;
  samples::BuildICloudDownload(in.path(), {{"x.jpg", {}, {"Media/x.jpg"}}});

  const HostRun run = RunHost({"icloud-to-ios", "--in", in.path()});

  const std::string domain = "AppDomainGroup-group.net.whatsapp.WhatsApp.shared";
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, Concat("file\t", domain, "\tMessage/x.jpg\t", in / "Media/x.jpg", "\n",
                            "folder\t", domain, "\tMessage\t\n"));
  EXPECT_EQ(run.err, "0%\n5%\n6%\n10%\n100%\n");
}

TEST(Host, FillsTheRecordAndExplainsAFailureFromTheLogOfItsRun) {
  const test::TempFolder folder;
  const std::string log = folder / "a new folder";
  const std::vector<std::string> arguments = {
      "merge-into-ios", "--business", "--backup", "no backup", "--out", "no output", "--log", log};
  RunHost(arguments);
  const HostRun run = RunHost(arguments);  // The log holds the first run's lines too.

  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "quendal-host: error 1308: a file or folder was not found\n"
            "  File {no backup},{no output} not exists!\n");
  EXPECT_THAT(test::ReadFile(log + "/TarnwickData.log"),
              HasSubstr("Enter MergeBusinessDatabase, type:{2},\nout_folder:{no output},\n"
                        "backup_folder:{no backup}"));
}

TEST(Host, SaysWhatToDoAfterAFailureWhereTheDocsSayIt) {
  const test::TempFolder folder;
  const std::string sample = Sample(folder, "android-to-ios");
  const std::vector<std::string> arguments = {"android-to-ios", "--in", sample + "/in", "--out",
                                              sample + "/out"};
  ASSERT_EQ(RunHost(arguments).exit_status, 0);

  const HostRun again = RunHost(arguments);
  EXPECT_EQ(again.exit_status, 1);
  // The job refuses before its first report, so the line may begin the output.
  EXPECT_THAT("\n" + again.err,
              HasSubstr("\nquendal-host: error 1301: an SQL statement or a commit failed; the next "
                        "try needs an empty --out folder\n  "));
  EXPECT_THAT(again.err, Not(HasSubstr("---")));  // The lines say what, not where in the code.
}

// A job refused at the door wrote nothing: emptying its folder would destroy the other run's
// result.
TEST(Host, GivesNoAdviceToEmptyAFolderThatAnotherJobHolds) {
  const test::TempFolder folder;
  const std::string sample = Sample(folder, "android-to-ios");
  const std::string out = sample + "/out";
  std::filesystem::create_directories(out);
  const int held = open(out.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);

  const HostRun run = RunHost({"android-to-ios", "--in", sample + "/in", "--out", out});
  close(held);

  EXPECT_EQ(run.exit_status, 1);
  EXPECT_THAT(run.err, HasSubstr("error 1303: an argument is missing or invalid\n  Folder {"));
  EXPECT_THAT(run.err, HasSubstr("} is in use by another job"));
  EXPECT_THAT(run.err, Not(HasSubstr("empty --out")));
}

TEST(Host, TellsWhatASuccessLeftBehindAndKeepsNoLogUnasked) {
  const test::TempFolder folder;
  const std::string sample = Sample(folder, "line-android-to-ios", 100);
  const test::TempFolder temporary;
  const TemporaryFolderOfChildren children(temporary.path());

  const HostRun run = RunHost({"line-android-to-ios", "--in", sample + "/in", "--out",
                               sample + "/out", "--temp", sample + "/temp"});

  EXPECT_EQ(run.exit_status, 0);
  EXPECT_THAT(run.err, HasSubstr("\n100%\nNot carried over: files of videos: 2\n"));
  EXPECT_TRUE(std::filesystem::is_empty(temporary.path()));
}

TEST(Host, NamesTheBackupThatHasNoSmsDatabase) {
  const test::TempFolder folder;
  const std::string sample = Sample(folder, "restore-sms");
  const std::string empty = folder / "empty";
  std::filesystem::create_directory(empty);

  const HostRun run =
      RunHost({"restore-sms", "--in", sample + "/in", "--out", empty, "--temp", folder / "temp",
               "--ios-version", "17.2", "--conversations", sample + "/conversations.json"});

  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            Concat("Nothing carried over: the backup {", empty, "} has no SMS database\n"));
}

TEST(Host, HelpsAndRefusesAWrongCommandLine) {
  const HostRun help = RunHost({"ios-to-android", "--help"});
  EXPECT_EQ(help.exit_status, 0);
  EXPECT_THAT(help.out, HasSubstr("--resources DIR"));

  const HostRun sample_help = test::RunSample({"--help"});
  EXPECT_EQ(sample_help.exit_status, 0);
  EXPECT_THAT(sample_help.out, HasSubstr("\n  line-update-attachments\n"));

  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{}, "subcommand is required"},
      {{"android-to-ios", "--in", "a"}, "--out is required"},
      {{"icloud-to-ios", "--in", "a", "--business"}, "not expected"},
      {{"ios-to-ios", "--in", "a", "--out", "b", "--temp", "c", "--selection", "none"}, "none was"},
      {{"icloud-to-ios", "--in", "a", "--log", "/dev/null/log"}, "cannot write the log into"},
  };
  for (const auto& [arguments, complaint] : cases) {
    const HostRun run = RunHost(arguments);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_THAT(run.err, HasSubstr(complaint));
  }
}

TEST(Host, CtrlCAsksTheJobToStopAndWaitsForIt) {
  const test::TempFolder folder;
  const std::string sample = Sample(folder, "android-to-ios", 200'000);
  const std::string log = folder / "TarnwickData.log";

  test::HostProcess host(
      {"android-to-ios", "--in", sample + "/in", "--out", sample + "/out", "--log", folder.path()});
  ASSERT_TRUE(Await([&] { return Contains(host.ErrorsSoFar(), "%"); }));
  host.PressCtrlC();

  const HostRun run = host.Finish();
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_THAT(run.err, HasSubstr("\nAsking the job to stop. Ctrl-C again ends the program.\n"));
  EXPECT_THAT(run.err, HasSubstr("\nquendal-host: error 1315: the job was stopped"));
  EXPECT_THAT(test::ReadFile(log), HasSubstr("End StopRestoreData"));
}

// The pages of these jobs say that they cannot be stopped: Ctrl-C must not promise it.
TEST(Host, CtrlCOnAJobThatNeverLooksAtTheStopFlagSaysSo) {
  const test::TempFolder in;
  samples::BuildICloudDownload(in.path(), std::vector<samples::ICloudMedia>(5000, {"x.jpg"}));

  // The records do not fit into the pipe, so the job runs for as long as they are not read.
  test::HostProcess host({"icloud-to-ios", "--in", in.path(), "--log", in.path()});
  ASSERT_TRUE(host.ReadOutput());
  host.PressCtrlC();
  EXPECT_TRUE(Await([&] { return Contains(host.ErrorsSoFar(), "Ctrl-C again"); }));

  const HostRun run = host.Finish();
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_THAT(run.err, HasSubstr("\nThis job cannot be stopped, and runs to its end."));
  EXPECT_THAT(test::ReadFile(in / "TarnwickData.log"), Not(HasSubstr("StopRestoreData")));
}

TEST(Host, CtrlCOnAJobThatCannotBeStoppedSaysSo) {
  const test::TempFolder folder;
  const std::string sample = Sample(folder, "line-update-attachments");
  const std::string pipe = folder / "map";
  ASSERT_EQ(mkfifo(pipe.c_str(), S_IRUSR | S_IWUSR), 0);

  // The job waits for the map, which comes through the pipe once Ctrl-C has had its answer.
  test::HostProcess host({"line-update-attachments", "--in", pipe, "--out", folder / "new.json",
                          "--old-db", sample + "/old/naver_line", "--new-db",
                          sample + "/new/naver_line", "--log", folder.path()});
  int writer = -1;
  ASSERT_TRUE(Await([&] { return (writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK)) >= 0; }));
  host.PressCtrlC();
  EXPECT_TRUE(Await([&] { return Contains(host.ErrorsSoFar(), "Ctrl-C again"); }));
  fcntl(writer, F_SETFL, 0);
  const std::string map = test::ReadFile(sample + "/old/Android_iOS_AttachmentMap.json");
  ASSERT_EQ(write(writer, map.data(), map.size()), static_cast<ssize_t>(map.size()));
  close(writer);

  const HostRun run = host.Finish();
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.err,
            "\nThis job cannot be stopped, and runs to its end. Ctrl-C again ends the program.\n");
  EXPECT_THAT(test::ReadFile(folder / "new.json"), HasSubstr("android_path"));
  EXPECT_THAT(test::ReadFile(folder / "TarnwickData.log"), Not(HasSubstr("StopRestoreData")));
}

}  // namespace
}  // namespace quendal
