#include <gmock/gmock.h>

#include <chrono>
#include <thread>

#include "common/StringUtil.h"
#include "samples/ICloudDownload.h"
#include "tests/support/HostProcess.h"

namespace quendal {
namespace {

using namespace std::chrono_literals;
using test::HostRun;
using test::RunHost;
using testing::HasSubstr;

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

TEST(Host, FillsTheRecordAndExplainsAFailure) {
  const test::TempFolder log;
  const HostRun run = RunHost({"merge-into-ios", "--business", "--backup", "no backup", "--out",
                               "no output", "--log", log.path()});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "quendal-host: error 1308: a file or folder was not found\n");
  EXPECT_THAT(test::ReadFile(log / "TarnwickData.log"),
              HasSubstr("Enter MergeBusinessDatabase, type:{2},\nout_folder:{no output},\n"
                        "backup_folder:{no backup}"));
}

TEST(Host, HelpsAndRefusesAWrongCommandLine) {
  const HostRun help = RunHost({"ios-to-android", "--help"});
  EXPECT_EQ(help.exit_status, 0);
  EXPECT_THAT(help.out, HasSubstr("--resources DIR"));

  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{}, "subcommand is required"},
      {{"android-to-ios", "--in", "a"}, "--out is required"},
      {{"icloud-to-ios", "--in", "a", "--business"}, "not expected"},
      {{"ios-to-ios", "--in", "a", "--out", "b", "--temp", "c", "--selection", "none"}, "none was"},
  };
  for (const auto& [arguments, complaint] : cases) {
    const HostRun run = RunHost(arguments);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_THAT(run.err, HasSubstr(complaint));
  }
}

TEST(Host, CtrlCAsksTheJobToStopAndWaitsForIt) {
  const test::TempFolder in;
  samples::BuildICloudDownload(in.path(), std::vector<samples::ICloudMedia>(5000, {"x.jpg"}));
  const auto log = [&] { return test::ReadFile(in / "TarnwickData.log"); };

  // The records do not fit into the pipe, so the job runs for as long as they are not read.
  test::HostProcess host({"icloud-to-ios", "--in", in.path(), "--log", in.path()});
  ASSERT_TRUE(host.ReadOutput());
  host.PressCtrlC();
  for (int tries = 0; tries < 1000 && !Contains(log(), "Enter StopRestoreData"); ++tries) {
    std::this_thread::sleep_for(10ms);
  }

  EXPECT_EQ(host.Finish().exit_status, 0);  // This job always runs to its end.
  EXPECT_THAT(log(), HasSubstr("End StopRestoreData"));
}

}  // namespace
}  // namespace quendal
