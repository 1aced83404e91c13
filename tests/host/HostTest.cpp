/*
 * Starts the host and samples programs as child processes and checks what a user would meet: the
 * exit status, standard output and the words on standard error. A test has the samples program
 * build an input in a temporary folder, may spoil it, runs a job on it and compares the report.
 * One large table covers refusals and partial successes that need no more than a spoiled input,
 * while the later tests arrange small disks, locks, links, pipes and Ctrl-C. The inputs live as
 * long as the test's TempFolder, so paths taken from it must not outlast it. Much of the expected
 * wording is compared literally, so a changed message in the host has to be changed here too.
 */
#include <fcntl.h>
#include <gmock/gmock.h>
#include <json/json.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/JsonUtil.h"
#include "common/RestoreCommon.h"
#include "common/StringUtil.h"
#include "samples/ICloudDownload.h"
#include "samples/IosBackup.h"
#include "samples/Job.h"
#include "tests/support/Database.h"
#include "tests/support/HostProcess.h"

namespace quendal {
namespace {

using namespace std::chrono_literals;
using test::HostRun;
using test::RunHost;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

// Writes an input with the samples program, as a user trying the host would.
std::string Sample(const test::TempFolder& folder, const std::string& name, int messages = 10) {
  // The name serves both as the kind of sample and as the folder it goes into, so "restore-sms"
  // ends up in <folder>/restore-sms. Asking twice for one kind in the same folder fails, because
  // the samples program refuses a folder that exists.
  const std::string sample = folder / name;
  const HostRun run = test::RunSample({name, sample, std::to_string(messages)});
  // An EXPECT, since the fatal ASSERT macros need a function that returns void. After a failure
  // the caller goes on with a path that may hold nothing, so the first failure in a test's output
  // is the one to read.
  EXPECT_EQ(run.exit_status, 0) << run.err;
  return sample;
}

// Waits until `done` or about ten seconds have passed, and tells which.
bool Await(const std::function<bool()>& done) {
  // 1000 tries with 10 ms between them make the ten seconds; the time that `done` itself takes
  // comes on top, which counts where it reads a long log.
  for (int tries = 0; tries < 1000; ++tries) {
    if (done()) return true;
    std::this_thread::sleep_for(10ms);
  }
  // One more look after the last sleep, so that a condition met during that sleep still counts.
  return done();
}

// Sets the temporary folder of the processes started while it lives.
class TemporaryFolderOfChildren {
 public:
  // Changes the environment of the test process itself, which a child inherits when it starts. The
  // object must therefore exist before the host is run, and a child already running does not
  // notice it.
  explicit TemporaryFolderOfChildren(const std::string& folder) {
    // The old value is copied into a string at once, because the pointer from getenv need not stay
    // valid after setenv.
    if (const char* before = std::getenv("TMPDIR")) before_ = before;
    setenv("TMPDIR", folder.c_str(), /*overwrite=*/1);
  }
  ~TemporaryFolderOfChildren() {
    // Puts back exactly what was there. A variable that was not set is removed again rather than
    // set to an empty text, which programs may treat differently.
    if (before_) setenv("TMPDIR", before_->c_str(), /*overwrite=*/1);
    if (!before_) unsetenv("TMPDIR");
  }

 private:
  // Empty when TMPDIR was not set at all, which differs from holding an empty string.
  std::optional<std::string> before_;
};

// Runs without trouble, so that the split between the streams shows: the records go to standard
// output, where a program can read them, and progress and summary go to standard error.
TEST(Host, PrintsTheResultAndTheProgressApart) {
  const test::TempFolder in;
  samples::BuildICloudDownload(in.path(), {{"x.jpg", {}, {"Media/x.jpg"}}});

  const HostRun run = RunHost({"icloud-to-ios", "--in", in.path()});

  const std::string domain = "AppDomainGroup-group.net.whatsapp.WhatsApp.shared";
  EXPECT_EQ(run.exit_status, 0);
  // A line has four fields parted by tabs: the kind, the domain, the path in the domain and the
  // source file. A folder has no source, so its line ends in a tab with nothing after it.
  EXPECT_EQ(run.out, Concat("file\t", domain, "\tMessage/x.jpg\t", in / "Media/x.jpg", "\n",
                            "folder\t", domain, "\tMessage\t\n"));
  // Compared whole, so one more progress step or an added sentence fails here, as does a summary
  // that counts the one file or its folder wrongly.
  EXPECT_EQ(run.err, "0%\n5%\n6%\n10%\n100%\nThe records name 1 file and 1 folder.\n");
}

// Uses folders that do not exist to get a failure whose cause stands in the log, and runs the job
// twice into the same log so that there is an older failure to confuse it with.
TEST(Host, FillsTheRecordAndExplainsAFailureFromTheLogOfItsRun) {
  const test::TempFolder folder;
  const std::string log = folder / "a new folder";
  const std::vector<std::string> arguments = {
      "merge-into-ios", "--business", "--backup", "no backup", "--out", "no output", "--log", log};
  // The result is of no interest here. This run makes the log folder, which does not exist before,
  // and leaves its lines in the log.
  RunHost(arguments);
  const HostRun run = RunHost(arguments);  // The log holds the first run's lines too.

  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.out, "");
  // The detail line appears once, although both runs failed for the same reason and wrote to one
  // log. A host that explained a failure from the whole log could repeat it.
  EXPECT_EQ(run.err,
            "quendal-host: error 1308: a file or folder was not found\n"
            "  File {no backup},{no output} not exists!\n");
  // Shows that the arguments reached the library as given: the --business flag arrives as type 2,
  // and both folder names arrive unchanged.
  EXPECT_THAT(test::ReadFile(log + "/TarnwickData.log"),
              HasSubstr("Enter MergeBusinessDatabase, type:{2},\nout_folder:{no output},\n"
                        "backup_folder:{no backup}"));
}

// What the host says of a job's end, without the progress before it.
std::string Told(const std::string& err) {
  // Drops the lines that end in a percent sign and gives each line kept one newline. From
  // "0%\n100%\nDone\n" remains "Done\n". A message that itself ended in a percent sign would be
  // dropped with the progress.
  std::string told;
  for (const std::string& line : SplitNonEmpty(err, "\n")) {
    if (!line.ends_with('%')) told.append(line).append("\n");
  }
  return told;
}

// Damages the pages of a database that lie after its first two, which hold its tables' roots.
void DamagePages(const std::string& database) {
  // Works on the file's bytes and not through SQLite, which would not write such pages. The first
  // page keeps its header, so the file still opens as a database and the damage shows when the job
  // reads the rows.
  std::string bytes = test::ReadFile(database);
  // SQLite keeps the page size in bytes 16 and 17 of the file, the higher byte first: 0x10 and
  // 0x00 give 4096. The casts matter because char may be signed, and a byte of 0x80 or more would
  // otherwise turn negative.
  const size_t page_size = (static_cast<uint8_t>(bytes[16]) << 8) | static_cast<uint8_t>(bytes[17]);
  // Counts pages from 0, so it starts at the third and hits every third one after it. With
  // 4096-byte pages and a file of ten pages, pages 2, 5 and 8 are spoiled, and page 11 would lie
  // past the end. The half that is overwritten is the first, where a page's own header lies. A
  // file of fewer than three pages is left undamaged.
  for (size_t page = 2; (page + 1) * page_size <= bytes.size(); page += 3) {
    std::fill_n(bytes.begin() + static_cast<ptrdiff_t>(page * page_size), page_size / 2, '\xFF');
  }
  test::PutFile(database, bytes);
}

void RemoveFilesNamed(const std::string& folder, std::string_view name) {
  // Compares the last part of the path alone, at any depth, which suits a backup where a file lies
  // in a folder named by the start of its own name. If nothing matches, nothing happens and the
  // caller is not told.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.path().filename() == name) std::filesystem::remove(entry.path());
  }
}

// The logs of a backup's databases, which begin with a log's magic number.
std::vector<std::filesystem::path> LogsOf(const std::string& backup) {
  std::vector<std::filesystem::path> logs;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(backup)) {
    // Looks at the content because a backup names its files by a hash, so no name ends in "-wal".
    // The two numbers are those of SQLite's write-ahead log and differ in the last bit, which
    // tells the byte order of its checksums. A file shorter than four bytes yields a shorter text
    // and matches neither.
    const std::string start = test::ReadFile(entry.path()).substr(0, 4);
    if (start == "\x37\x7f\x06\x82" || start == "\x37\x7f\x06\x83") logs.push_back(entry.path());
  }
  return logs;
}

void RemoveLogs(const std::string& backup) {
  // The list is complete before the first removal, so the walk through the folders is not
  // disturbed. Manifest.db is left as it is and goes on listing the logs.
  for (const auto& log : LogsOf(backup)) std::filesystem::remove(log);
}

// Lets an ordinary user read what the folder holds.
void OpenToOthers(const test::TempFolder& folder) {
  // Adds to the rights that are there and takes none away. It opens the top folder alone, not what
  // lies in it: the right to execute is what lets another user pass through a folder to the paths
  // below.
  std::filesystem::permissions(
      folder.path(), std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
      std::filesystem::perm_options::add);
}

std::string BackupWithAccount(const test::TempFolder& folder, std::string_view jid) {
  const std::string backup = folder / "backup";
  samples::IosBackup(backup).AddFile(
      "AppDomainGroup", Concat("Library/Preferences/", kWhatsAppGroup, ".plist"),
      Concat("<plist><dict><key>LastOwnJabberID</key><string>", jid, "</string></dict></plist>"));
  return backup;
}

// What the host says of something other than a file where a job reads a database: `name` ends its
// path.
std::vector<std::string> NoFileAt(int code, const std::string& name) {
  // Gives the text in two pieces, cut where the unpredictable path of the temporary folder stands.
  // The first is the start that the table compares, the second begins with the known end of the
  // path. The code is a parameter because jobs report the same cause under different numbers.
  return {Concat("quendal-host: error ", std::to_string(code),
                 ": something other than a file (a folder, a pipe or a device) stands at "),
          name +
              ", where the job reads a database, and it was not opened; put the database there (of "
              "a phone, make a new backup), and run the job again\n"};
}

// Each end that a user meets, and what the host must say of it: what happened, from the cause in
// the log, and what to do. Never the phrase of the code where the log says more, and never the
// steps that passed a refusal up, as if they had failed.
TEST(Host, SaysWhatHappenedAndWhatToDoFromTheCauseInTheLog) {
  // One row of the table. The fields with defaults come last and are given by position, so a row
  // that sets `output` must also spell out the exit status, the user and the program before it.
  struct Case {
    // Shown with a failed check through SCOPED_TRACE, and so the quickest way from a failure to
    // its row.
    const char* what;
    std::function<std::vector<std::string>(const test::TempFolder&)> arrange;  // The command.
    std::vector<std::string> says;  // The first is how the host begins.
    // Failure is the default; a row that expects success with a remark about what was not carried
    // over must say 0.
    int exit_status = 1;
    // Rows about folders that cannot be written need the ordinary user, because the superuser may
    // write into a folder whatever its permission bits say.
    test::User user = test::User::kSame;
    test::Program program = test::Program::kHost;
    // kFullDevice is for the rows where the job itself succeeds and the printing of its result
    // fails.
    test::Output output = test::Output::kPipe;
  };
  // Builds the sample and gives the command line without running it. Rows reach into the result by
  // position: index 2 is the source folder and index 4 is the output folder, so the order here
  // must stay. `out` may name a place inside the sample, which exists once this has returned.
  const auto conversion = [](const test::TempFolder& folder, const std::string& out) {
    const std::string sample = Sample(folder, "android-to-ios");
    return std::vector<std::string>{"android-to-ios", "--in", sample + "/in", "--out", out};
  };
  // Builds a merge sample, lets `spoil` change it and then gives the command line. `spoil`
  // receives the path of the earlier conversion; the phone's data lies beside it, so a row that
  // wants the phone goes to the parent folder and then to "phone".
  const auto merge = [](const test::TempFolder& folder, const char* job,
                        const std::function<void(const std::string& out)>& spoil) {
    const std::string sample = Sample(folder, job);
    spoil(sample + "/out");
    // Index 2 is the phone's folder, which two rows use to reach into its data.
    std::vector<std::string> arguments = {job, "--backup", sample + "/phone", "--out",
                                          sample + "/out"};
    // Wrapped in a string_view so that the texts are compared and not the addresses of two C
    // strings. The folder of templates goes in last, and a row replaces it through back(), so
    // nothing may be added after it here.
    if (std::string_view(job) == "merge-into-android") {
      arguments.insert(arguments.end(),
                       {"--account", "15550100", "--resources", samples::ResourceFolder()});
    }
    return arguments;
  };
  // Unlike its neighbours it takes a sample already built, so a row can damage the sample, or run
  // the job once, before the command is used.
  const auto restore_sms = [](const std::string& sample, const char* ios_version) {
    return std::vector<std::string>{"restore-sms",
                                    "--in",
                                    sample + "/in",
                                    "--out",
                                    sample + "/out",
                                    "--temp",
                                    sample + "/temp",
                                    "--ios-version",
                                    ios_version,
                                    "--conversations",
                                    sample + "/conversations.json"};
  };
  // A LINE backup whose preferences `spoil` changes.
  const auto line_ios = [](const test::TempFolder& folder,
                           const std::function<void(const std::string& preferences)>& spoil) {
    // The preferences file lies under a hashed name, so its place is looked up in the backup's own
    // list. An id that begins with "3d" would lie at in/3d/<id>. at(0) throws if the list has no
    // such file, which ends the test instead of spoiling a wrong path.
    const std::string sample = Sample(folder, "line-ios-to-android");
    const std::string id = test::Select(sample + "/in/" + ios_manifest_filename,
                                        "SELECT fileID FROM Files WHERE relativePath LIKE "
                                        "'Library/Preferences/%'")
                               .at(0);
    // Called after the lookup above, so `spoil` may also remove or replace Manifest.db. From the
    // path it gets, one step up is the two-character folder and two steps up is the backup.
    spoil(Concat(sample, "/in/", id.substr(0, 2), "/", id));
    return std::vector<std::string>{"line-ios-to-android", "--in",   sample + "/in",  "--out",
                                    sample + "/out",       "--temp", sample + "/temp"};
  };
  // Puts every file of a backup in its top folder.
  const auto flatten = [](const std::filesystem::path& backup) {
    // Gives the flat layout by moving files up under their own names, which are unique as hashes.
    // A file already in the top folder, such as Manifest.db, is passed over, and so is a moved one
    // that the walk meets again. The emptied folders stay.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(backup)) {
      if (entry.path().parent_path() != backup && entry.is_regular_file()) {
        std::filesystem::rename(entry.path(), backup / entry.path().filename());
      }
    }
  };
  // A database carries the ending ".partial" until its conversion has finished and gives it its
  // real name. Renaming it back therefore looks like a run that was cut short.
  const auto unfinished = [](const std::string& store) {
    std::filesystem::rename(store, store + ".partial");
  };
  // A row builds what it needs in a folder of its own and hands back the command, which the loop
  // below then runs. The texts in `says` are cut where a temporary path or a changing number
  // stands. Since the pieces are searched for separately, their order is not checked.
  const Case cases[] = {
      {"a rerun into a finished result",
       [&](const test::TempFolder& folder) {
         // Writes into the sample's own output folder. The first run has to succeed, or the second
         // one, in the loop, would not find a finished result to refuse.
         const std::vector<std::string> arguments =
             conversion(folder, folder / "android-to-ios/out");
         EXPECT_EQ(RunHost(arguments).exit_status, 0);
         return arguments;
       },
       {"quendal-host: error 1301: the output folder holds a finished result already, and nothing "
        "was changed; empty it or choose another folder, and run the job again\n  Dst Database {",
        "} exists already and is not empty\n"}},
      {"a restore into the copy of an earlier one",
       [&](const test::TempFolder& folder) {
         // The first run leaves its copy in --temp, and the loop then runs the same command again.
         // The refusal concerns that copy, not the backup in --out.
         const std::string sample = Sample(folder, "restore-sms");
         const std::vector<std::string> arguments = restore_sms(sample, "17.2");
         EXPECT_EQ(RunHost(arguments).exit_status, 0);
         return arguments;
       },
       {"quendal-host: error 1314: --temp holds the copy that an earlier run made, whether it "
        "finished or was cut short, and nothing was changed; empty --temp or choose another "
        "folder, and run the job again\n"}},
      {"an output folder that cannot be written",
       [&](const test::TempFolder& folder) {
         // Lets the ordinary user get as far as the read-only folder, so that the refusal is about
         // that folder and not about one above it.
         OpenToOthers(folder);
         const std::string out = folder.Folder("read-only");
         std::filesystem::permissions(out, std::filesystem::perms::owner_write,
                                      std::filesystem::perm_options::remove);
         return conversion(folder, out);
       },
       {"quendal-host: error 1300: the folder ",
        "/read-only cannot be written: permission denied; give yourself permission to write into "
        "it, or choose another folder\n"},
       1,
       test::User::kOrdinary},
      {"a temporary folder that cannot be written",
       [&](const test::TempFolder& folder) {
         // The same cause as in the row before, met in --temp by another job. The words agree
         // while the number is 1311 instead of 1300: the number depends on the job and the step,
         // the explanation on the cause.
         const std::string sample = Sample(folder, "ios-to-ios");
         OpenToOthers(folder);
         const std::string temp = folder.Folder("read-only");
         std::filesystem::permissions(temp, std::filesystem::perms::owner_write,
                                      std::filesystem::perm_options::remove);
         return std::vector<std::string>{"ios-to-ios", "--in",          sample + "/in",
                                         "--out",      sample + "/out", "--temp",
                                         temp,         "--selection",   sample + "/selection.json"};
       },
       {"quendal-host: error 1311: the folder ",
        "/read-only cannot be written: permission denied; give yourself permission to write into "
        "it, or choose another folder\n"},
       1,
       test::User::kOrdinary},
      {"an output folder inside the source",
       [&](const test::TempFolder& folder) {
         // The output folder does not exist yet, so the host must recognise from the path alone
         // that it would lie in the source.
         return conversion(folder, folder / "android-to-ios/in/out");
       },
       {"quendal-host: error 1303: the folder ", "/android-to-ios/in/out lies in ",
        "/android-to-ios/in, which the job only reads, and nothing was changed; choose a folder "
        "outside it, and run the job again\n"}},
      {"an output folder inside the source, of an older converter",
       [](const test::TempFolder& folder) {
         // Gives one folder as both source and output. It counts as lying in itself, which the
         // message shows by naming the same path twice.
         const std::string sample = Sample(folder, "older-android-to-ios");
         return std::vector<std::string>{"older-android-to-ios", "--in", sample + "/in", "--out",
                                         sample + "/in"};
       },
       {"quendal-host: error 1303: the folder ", "/older-android-to-ios/in lies in ",
        "/older-android-to-ios/in, which the job only reads, and nothing was changed; choose a "
        "folder outside it, and run the job again\n"}},
      {"a LINE output folder that cannot be created",
       [](const test::TempFolder& folder) {
         const std::string sample = Sample(folder, "line-android-to-ios");
         OpenToOthers(folder);
         // The output folder would have to be created in a closed one. The message names the
         // closed parent, where the user can do something, and not the folder that was asked for.
         const std::string closed = folder.Folder("read-only");
         std::filesystem::permissions(closed, std::filesystem::perms::owner_write,
                                      std::filesystem::perm_options::remove);
         return std::vector<std::string>{"line-android-to-ios", "--in",   sample + "/in",  "--out",
                                         closed + "/out",       "--temp", sample + "/temp"};
       },
       {"quendal-host: error 1308: the folder ",
        "/read-only cannot be written: permission denied; give yourself permission to write into "
        "it, or choose another folder\n"},
       1,
       test::User::kOrdinary},
      {"an output folder that does not exist",
       [&](const test::TempFolder& folder) { return conversion(folder, folder / "none/out"); },
       {"quendal-host: error 1300: the folder ",
        "/none/out does not exist; create it, or choose "
        "one that does\n"}},
      {"an output folder that does not exist, to iOS",
       [](const test::TempFolder& folder) {
         // Only the last folder is absent here, while in the row before its parent is absent too.
         const std::string sample = Sample(folder, "ios-to-android");
         return std::vector<std::string>{
             "ios-to-android", "--in",        sample + "/in",           "--out",
             folder / "none",  "--resources", samples::ResourceFolder()};
       },
       {"quendal-host: error 1308: the output folder ",
        "/none does not exist; create it, or choose one that does\n"}},
      {"an output folder that is a link to nothing",
       [&](const test::TempFolder& folder) {
         // A link may be made to a target that does not exist. An ordinary check for existence
         // follows the link and finds nothing, and creating a folder at that name fails as well,
         // so plain advice to create the folder would not help.
         std::filesystem::create_symlink(folder / "gone", folder / "link");
         return conversion(folder, folder / "link");
       },
       {"quendal-host: error 1300: ", "/link is a link that leads to ",
        "/gone, where nothing is, so no folder can be created there; create the folder that it "
        "leads to, or name another folder, and run the job again\n"}},
      {"an output folder that is a link to nothing, to Android",
       [](const test::TempFolder& folder) {
         const std::string sample = Sample(folder, "ios-to-android");
         // The same link for the other direction, which reports it under 1308; the last piece
         // stops short of the advice.
         std::filesystem::create_symlink(folder / "gone", folder / "link");
         return std::vector<std::string>{
             "ios-to-android", "--in",        sample + "/in",           "--out",
             folder / "link",  "--resources", samples::ResourceFolder()};
       },
       {"quendal-host: error 1308: ", "/link is a link that leads to ", "/gone, where nothing is"}},
      {"a phone's store of an older app, to iOS",
       [&](const test::TempFolder& folder) {
         // Removes columns from the phone's store, not from the conversion. The store lies in "7c"
         // because its hashed name begins so. The message lists the columns by table and then by
         // name, while the statements drop them in another order.
         return merge(folder, "merge-into-ios", [](const std::string& out) {
           test::RunSql(
               Concat(std::filesystem::path(out).parent_path().native(), "/phone/7c/",
                      ios_whatsapp_filename),
               "ALTER TABLE ZWAMESSAGE DROP ZSENTDATE; ALTER TABLE ZWAMESSAGE DROP ZFLAGS; "
               "ALTER TABLE ZWACHATSESSION DROP ZARCHIVED; ALTER TABLE ZWAMEDIAITEM DROP ZTITLE");
         });
       },
       {"quendal-host: error 1304: the database ",
        " lacks columns that the job reads, as one of an older version of the app does "
        "(ZWACHATSESSION.ZARCHIVED, ZWAMEDIAITEM.ZTITLE, ZWAMESSAGE.ZFLAGS, ZWAMESSAGE.ZSENTDATE), "
        "and nothing was changed; update the app on that phone and open it once, make a new "
        "backup or copy of its data, and run the job again\n"}},
      {"a phone's store of an older app, to Android",
       [&](const test::TempFolder& folder) {
         // The same for Android: three tables lose a column each, and the expected list runs from
         // call_log to message, although message loses its column first.
         return merge(folder, "merge-into-android", [](const std::string& out) {
           test::RunSql(
               std::filesystem::path(out).parent_path() / "phone/apps/com.whatsapp/db/msgstore.db",
               "ALTER TABLE message DROP origin; ALTER TABLE chat DROP created_timestamp; "
               "ALTER TABLE call_log DROP call_type");
         });
       },
       {"quendal-host: error 1304: the database ",
        "/phone/apps/com.whatsapp/db/msgstore.db lacks columns that the job reads, as one of an "
        "older version of the app does (call_log.call_type, chat.created_timestamp, "
        "message.origin), and nothing was changed"}},
      {"a single database without a folder for its copy",
       [](const test::TempFolder& folder) {
         // The source is the database file itself and --temp is left out. The refusal has no error
         // number, unlike those that a job reports.
         const std::string sample = Sample(folder, "android-to-ios");
         return std::vector<std::string>{"android-to-ios", "--in",
                                         sample + "/in/apps/com.whatsapp/db/msgstore.db", "--out",
                                         sample + "/out"};
       },
       {"--in names a file: a single msgstore.db needs --temp, a folder for its copy\n"}},
      {"a source without its database",
       [](const test::TempFolder& folder) {
         // Both folders exist and are empty, so the sole thing to complain of is the absent
         // database, which the message names with the full path where it was looked for.
         return std::vector<std::string>{"android-to-ios", "--in", folder.Folder("in"), "--out",
                                         folder.Folder("out")};
       },
       {"quendal-host: error 1308: the file ",
        "/in/apps/com.whatsapp/db/msgstore.db is missing, and nothing was changed; name the folder "
        "that holds it, and run the job again\n"}},
      {"a backup without the app's chat database",
       [](const test::TempFolder& folder) {
         // An empty backup. The message gives the hashed name of the chat database, since that is
         // the name a user would have to look for in the folder.
         return std::vector<std::string>{
             "ios-to-android",     "--in",        folder.Folder("in"),      "--out",
             folder.Folder("out"), "--resources", samples::ResourceFolder()};
       },
       {"quendal-host: error 1308: no chat database of the app "
        "(7c7fba66680ef796b916b067077cc246adacf01d) "
        "is in the backup ",
        "/in, and nothing was changed; choose the backup of a phone that has the app (for WhatsApp "
        "Business, with --business), and run the job again\n"}},
      {"a damaged source",
       [&](const test::TempFolder& folder) {
         // Index 2 is the source folder. The database is spoiled in the sample's copy after it was
         // built, so the job opens it and fails while reading.
         const std::vector<std::string> arguments =
             conversion(folder, folder / "android-to-ios/out");
         DamagePages(arguments[2] + "/apps/com.whatsapp/db/msgstore.db");
         return arguments;
       },
       {"quendal-host: error 1304: a database that the job reads is damaged; make a new copy of it "
        "(of a phone, a new backup), and run the job again\n"}},
      {"the same account",
       [](const test::TempFolder& folder) {
         // The backup holds the number with a server part and the command gives digits alone. They
         // count as the same account, so this row expects success.
         return std::vector<std::string>{"match-account", "--backup",
                                         BackupWithAccount(folder, "15550100@s.whatsapp.net"),
                                         "--account", "15550100"};
       },
       {"The backup holds the same account, 15550100\n"},
       0},
      {"another account",
       [](const test::TempFolder& folder) {
         // The message names both numbers, so a user can see which side to correct.
         return std::vector<std::string>{"match-account", "--backup",
                                         BackupWithAccount(folder, "15550100@s.whatsapp.net"),
                                         "--account", "15550199"};
       },
       {"quendal-host: error 1320: the backup holds the account 15550100, not 15550199; choose the "
        "backup of the phone that has the account given, or give that phone's account\n"}},
      {"the other edition's account",
       [](const test::TempFolder& folder) {
         // The number is the right one, but --business makes the job look for the other app's
         // preferences, and the backup holds those of the personal app alone. So it finds no
         // account, which differs from finding another one.
         return std::vector<std::string>{
             "match-account", "--business",
             "--backup",      BackupWithAccount(folder, "15550100@s.whatsapp.net"),
             "--account",     "15550100"};
       },
       {"quendal-host: error 1320: the backup names no account: the app's preferences are missing "
        "from it or hold none; give --business for WhatsApp Business and leave it out for "
        "WhatsApp, as the phone has it, or make a new backup of the phone with the app signed "
        "in\n"}},
      {"a Business backup without its label store",
       [](const test::TempFolder& folder) {
         // Removes the label store but leaves its entry in Manifest.db. Labels are an extra, so
         // the job must finish with status 0 and say that they were left out.
         const std::string sample = Sample(folder, "ios-to-android-business");
         RemoveFilesNamed(sample + "/in", ios_whatsapp_business_label_db);
         return std::vector<std::string>{
             "ios-to-android", "--business",    "--in",        sample + "/in",
             "--out",          sample + "/out", "--resources", samples::ResourceFolder()};
       },
       {"Not carried over: chat labels, as the backup {", "} has no label store (Labels.sqlite)\n"},
       0},
      {"an output folder in the source",
       [&](const test::TempFolder& folder) {
         // Arranged as the earlier row about a folder inside the source, but the last piece
         // reaches into the detail line taken from the log, which must come after the advice.
         return conversion(folder, folder / "android-to-ios/in/out");
       },
       {"quendal-host: error 1303: the folder ", "/in/out lies in ",
        "/in, which the job only reads, and nothing was changed; choose a "
        "folder outside it, and run the job again\n  Folder {"}},
      {"an output folder in the source, with the older converter",
       [](const test::TempFolder& folder) {
         // Source and output are one folder, as in the row for the older converter to iOS, tried
         // here in the other direction.
         const std::string sample = Sample(folder, "older-ios-to-android");
         return std::vector<std::string>{
             "older-ios-to-android", "--in",        sample + "/in",           "--out",
             sample + "/in",         "--resources", samples::ResourceFolder()};
       },
       {"quendal-host: error 1303: the folder ",
        ", which the job only reads, and nothing was "
        "changed; choose a folder outside it"}},
      {"a merge into a conversion that did not finish, to iOS",
       [&](const test::TempFolder& folder) {
         // The conversion's store has its unfinished name, so none stands at the final one. The
         // advice is to convert again and not to look for a file that is absent.
         return merge(folder, "merge-into-ios", [&](const std::string& out) {
           unfinished(out + "/" + ios_whatsapp_filename);
         });
       },
       {"quendal-host: error 1300: the conversion into --out did not finish, so there is nothing "
        "to merge into; convert into that folder again, then merge\n"}},
      {"a merge into a conversion that did not finish beside the other app's, to iOS",
       [&](const test::TempFolder& folder) {
         return merge(folder, "merge-into-ios", [&](const std::string& out) {
           // Puts a complete store at the name of the other app beside the unfinished one. The
           // host must still report the unfinished conversion and not take the folder for a
           // conversion of the other app.
           std::filesystem::copy_file(out + "/" + ios_whatsapp_filename,
                                      out + "/" + ios_whatsapp_business_filename);
           unfinished(out + "/" + ios_whatsapp_filename);
         });
       },
       {"quendal-host: error 1300: the conversion into --out did not finish, so there is nothing "
        "to merge into; convert into that folder again, then merge\n"}},
      {"a merge into a conversion that did not finish, to Android",
       [&](const test::TempFolder& folder) {
         // The same state as for iOS, reported under 1308 by the merge into Android.
         return merge(folder, "merge-into-android", [&](const std::string& out) {
           unfinished(out + "/" + android_whatsapp_filename);
         });
       },
       {"quendal-host: error 1308: the conversion into --out did not finish, so there is nothing "
        "to merge into; convert into that folder again, then merge\n"}},
      {"a merge into a conversion that an older version left unfinished",
       [&](const test::TempFolder& folder) {
         return merge(folder, "merge-into-ios", [](const std::string& out) {
           // Z_PRIMARYKEY is Core Data's table of the entities in a store. The store has its final
           // name here, so its emptied table is the sign that the conversion never came to an end,
           // where ".partial" would be the sign in other rows.
           test::RunSql(out + "/" + ios_whatsapp_filename, "DELETE FROM Z_PRIMARYKEY");
         });
       },
       {"quendal-host: error 1300: --out holds a conversion that an older version began and did "
        "not finish; empty the folder, convert into it again, then merge\n"}},
      {"a merge into a conversion that did not finish and was renamed, to Android",
       [&](const test::TempFolder& folder) {
         return merge(folder, "merge-into-android", [](const std::string& out) {
           // Takes out the row in props that marks a finished conversion, while the file has its
           // final name. The name alone must not be trusted, and the message admits that the
           // reason for the absent mark cannot be known.
           test::RunSql(out + "/" + android_whatsapp_filename,
                        "DELETE FROM props WHERE key = 'conversion_finished'");
         });
       },
       {"quendal-host: error 1300: ",
        "/out/msgstore.db is what a conversion left that did not finish, what an earlier version "
        "made or no conversion at all, which the merge cannot tell apart, and nothing was "
        "changed; empty the folder, convert into it again, then merge\n"}},
      {"an account with a plus, merging into Android",
       [&](const test::TempFolder& folder) {
         std::vector<std::string> arguments =
             merge(folder, "merge-into-android", [](const std::string&) {});
         // Replaces the argument by its value and not by its position; no other argument is equal
         // to the bare number.
         std::ranges::replace(arguments, std::string("15550100"), std::string("+15550100"));
         return arguments;
       },
       {"quendal-host: error 1320: the account +15550100 is not a number alone, and nothing was "
        "changed; give the digits of the owner's number, without a plus, spaces or a server "
        "part, and run the job again\n"}},
      {"an account that is not the phone's own number, merging into Android",
       [&](const test::TempFolder& folder) {
         std::vector<std::string> arguments =
             merge(folder, "merge-into-android", [](const std::string&) {});
         // Writes the phone's preferences with the country code and the rest of the number apart:
         // "1" and "5550199" make 15550199. The command gives 15550100, so the host has to join
         // the parts before it compares.
         test::PutFile(arguments[2] + "/apps/com.whatsapp/sp/com.whatsapp_preferences.xml",
                       "<map><string name=\"cc\">1</string>"
                       "<string name=\"ph\">5550199</string></map>");
         return arguments;
       },
       {"quendal-host: error 1320: the phone's app data ",
        "/phone holds the account 15550199, not 15550100, and nothing was changed; give the "
        "phone's own number as --account, or the app data of the phone with the number given as "
        "--backup, and run the job again\n"}},
      {"an iOS version that does not begin with a number",
       [&](const test::TempFolder& folder) {
         // The sample is in order and the text does hold a version. It is refused because "iOS"
         // comes before the number, and it must not be read as some other version.
         const std::string sample = Sample(folder, "restore-sms");
         return restore_sms(sample, "iOS 17.2");
       },
       {"quendal-host: error 1303: the iOS version iOS 17.2 does not begin with a number, and "
        "nothing was changed; give the new phone's iOS version, as 17.2, and run the job "
        "again\n"}},
      {"a Business merge into what the older converter wrote, to iOS",
       [](const test::TempFolder& folder) {
         // Needs two samples: the phone from the merge and a source for the older converter, which
         // is run first so that its real output becomes --out.
         const std::string phone = Sample(folder, "merge-into-ios-business") + "/phone";
         const std::string older = Sample(folder, "older-android-to-ios-business");
         EXPECT_EQ(RunHost({"older-android-to-ios", "--business", "--in", older + "/in", "--out",
                            older + "/out"})
                       .exit_status,
                   0);
         return std::vector<std::string>{"merge-into-ios", "--business",  "--backup", phone,
                                         "--out",          older + "/out"};
       },
       {"quendal-host: error 1304: the label store ",
        "/out/51b069ef8359225fe560fe3cb4807212e6641cfd is in the older layout that an older "
        "converter writes, which the merge cannot extend, and nothing was changed; convert with "
        "android-to-ios --business into an empty folder, then merge into it\n"}},
      {"a folder where a conversion writes a database",
       [&](const test::TempFolder& folder) {
         const std::vector<std::string> arguments =
             conversion(folder, folder / "android-to-ios/out");
         // create_directory makes one level, so this depends on the sample having made the output
         // folder. Index 4 is that folder, and the name taken is the one that the finished
         // database needs.
         std::filesystem::create_directory(arguments[4] + "/" + ios_whatsapp_filename);
         return arguments;
       },
       {"quendal-host: error 1300: something other than a file stands at ",
        "/out/7c7fba66680ef796b916b067077cc246adacf01d, where the job writes a database; move it "
        "away, and run the job again\n"}},
      {"a folder where LINE writes a database",
       [](const test::TempFolder& folder) {
         const std::string sample = Sample(folder, "line-ios-to-android");
         // LINE's database keeps its plain name in the output, with no hash. The folder at that
         // name must be noticed before anything is written, as the message promises.
         std::filesystem::create_directory(sample + "/out/naver_line");
         return std::vector<std::string>{"line-ios-to-android", "--in",   sample + "/in",  "--out",
                                         sample + "/out",       "--temp", sample + "/temp"};
       },
       {"quendal-host: error 1303: a folder stands at ",
        "/out/naver_line, where the job writes a file, and nothing was changed; move that folder "
        "away, and run the job again\n"}},
      {"a backup that lacks a log that it lists",
       [](const test::TempFolder& folder) {
         // This kind of sample has databases with logs beside them. Without its log the database
         // still opens, just without the newest rows, so a job that went on would lose them in
         // silence.
         const std::string sample = Sample(folder, "ios-to-android-wal");
         RemoveLogs(sample + "/in");
         return std::vector<std::string>{
             "ios-to-android", "--in",        sample + "/in",           "--out",
             sample + "/out",  "--resources", samples::ResourceFolder()};
       },
       {"quendal-host: error 1308: the backup lacks the log ChatStorage.sqlite-wal that it lists, "
        "where the phone's newest messages may lie; make a new backup of the phone, and run the "
        "job again\n"}},
      {"a backup whose Manifest.db lists nothing",
       [](const test::TempFolder& folder) {
         const std::string sample = Sample(folder, "ios-to-android");
         // SQLite opens a file of no bytes as a database without tables. Opening it therefore
         // raises no error, and the host has to notice the emptiness itself before it concludes
         // that the backup has no logs.
         std::filesystem::resize_file(sample + "/in/Manifest.db", 0);
         return std::vector<std::string>{
             "ios-to-android", "--in",        sample + "/in",           "--out",
             sample + "/out",  "--resources", samples::ResourceFolder()};
       },
       {"quendal-host: error 1304: the backup's list of files ",
        "/in/Manifest.db is empty or damaged, so the logs that may hold the phone's newest "
        "messages cannot be found, and nothing was changed; make a new backup of the phone, and "
        "run the job again\n"}},
      {"a backup with a log cut short",
       [](const test::TempFolder& folder) {
         const std::string sample = Sample(folder, "ios-to-android-wal");
         // Takes 1000 bytes off the end and leaves the start, so the file is still recognised as a
         // log. SQLite would quietly ignore the incomplete end; the size that Manifest.db records
         // is what gives the cut away.
         for (const auto& log : LogsOf(sample + "/in")) {
           std::filesystem::resize_file(log, std::filesystem::file_size(log) - 1000);
         }
         return std::vector<std::string>{
             "ios-to-android", "--in",        sample + "/in",           "--out",
             sample + "/out",  "--resources", samples::ResourceFolder()};
       },
       {"quendal-host: error 1308: the backup's copy of the log ChatStorage.sqlite-wal (",
        ") is cut short or not the one it recorded (", " bytes, where Manifest.db records ",
        "), where the phone's newest messages may lie, and nothing was changed; make a new backup "
        "of "
        "the phone, and run the job again\n"}},
      {"a folder at the name of Manifest.db",
       [](const test::TempFolder& folder) {
         const std::string sample = Sample(folder, "ios-to-android");
         // The file has to go first, because a folder cannot be created at a name that is taken.
         std::filesystem::remove(sample + "/in/Manifest.db");
         std::filesystem::create_directory(sample + "/in/Manifest.db");
         return std::vector<std::string>{
             "ios-to-android", "--in",        sample + "/in",           "--out",
             sample + "/out",  "--resources", samples::ResourceFolder()};
       },
       NoFileAt(1300, "/in/Manifest.db")},
      {"a pipe at the name of Manifest.db in line-ios-to-ios",
       [](const test::TempFolder& folder) {
         const std::string sample = Sample(folder, "line-ios-to-ios");
         std::filesystem::remove(sample + "/in/Manifest.db");
         // Opening a pipe to read waits until somebody opens it to write, and nobody does here. A
         // host that opened it before looking at its kind would hang, and the test with it.
         mkfifo((sample + "/in/Manifest.db").c_str(), 0600);
         return std::vector<std::string>{
             "line-ios-to-ios", "--in",          sample + "/in",
             "--out",           sample + "/out", "--temp",
             sample + "/temp",  "--selection",   sample + "/selection.json"};
       },
       NoFileAt(1300, "/in/Manifest.db")},
      {"a folder at the name of Manifest.db in line-ios-to-android",
       [&](const test::TempFolder& folder) {
         // Uses the preferences path to find the backup two levels up. The helper has read
         // Manifest.db by then, so replacing it here does not disturb the lookup.
         return line_ios(folder, [](const std::string& preferences) {
           const std::string manifest =
               Concat(std::filesystem::path(preferences).parent_path().parent_path().native(), "/",
                      ios_manifest_filename);
           std::filesystem::remove(manifest);
           std::filesystem::create_directory(manifest);
         });
       },
       NoFileAt(1308, "/in/Manifest.db")},
      {"a folder at the name of Manifest.db in match-account",
       [](const test::TempFolder& folder) {
         // match-account reads the same list to find the preferences, so it needs the same
         // refusal; without it the user might be told that the backup names no account.
         const std::string backup = BackupWithAccount(folder, "15550100@s.whatsapp.net");
         std::filesystem::remove(backup + "/Manifest.db");
         std::filesystem::create_directory(backup + "/Manifest.db");
         return std::vector<std::string>{"match-account", "--backup", backup, "--account",
                                         "15550100"};
       },
       NoFileAt(1308, "/backup/Manifest.db")},
      {"an attachment list written over itself",
       [](const test::TempFolder& folder) {
         // Input and output are one path. Opening the output would cut the map off before it was
         // read, so the job has to refuse before it opens anything for writing.
         const std::string sample = Sample(folder, "line-update-attachments");
         const std::string map = sample + "/old/Android_iOS_AttachmentMap.json";
         return std::vector<std::string>{"line-update-attachments",
                                         "--in",
                                         map,
                                         "--out",
                                         map,
                                         "--old-db",
                                         sample + "/old/naver_line",
                                         "--new-db",
                                         sample + "/new/naver_line"};
       },
       {"quendal-host: error 1303: the output file ",
        "/old/Android_iOS_AttachmentMap.json, which the job reads, and nothing was changed; give "
        "--out a file of its own, and run the job again\n"}},
      {"a file given as the folder of templates",
       [&](const test::TempFolder& folder) {
         // The last argument is the folder of templates, which is replaced by the path of a plain
         // file.
         std::vector<std::string> arguments = merge(folder, "merge-into-android", [](auto&) {});
         arguments.back() = folder / "templates";
         test::PutFile(arguments.back(), "");
         return arguments;
       },
       {"quendal-host: error 1303: ",
        "/templates, given as --resources, is no folder: nothing is there, or a file; nothing was "
        "changed; give the folder of templates that comes with Quendal, and run the job again\n"}},
      {"a folder of templates that lacks one",
       [](const test::TempFolder& folder) {
         const std::string sample = Sample(folder, "ios-to-android");
         const std::string templates = folder.Folder("templates");
         // Without the recursive option this copies the files that lie directly in the folder. The
         // copy is what loses a template, so the folder shared with the other tests stays whole.
         std::filesystem::copy(samples::ResourceFolder(), templates);
         std::filesystem::remove(templates + "/undownload_info");
         return std::vector<std::string>{"ios-to-android", "--in",        sample + "/in", "--out",
                                         sample + "/out",  "--resources", templates};
       },
       {"quendal-host: error 1303: the folder ",
        "/templates given as --resources lacks the template undownload_info, and nothing was "
        "changed; give the folder of templates that comes with Quendal, and run the job again\n"}},
      {"a damaged SMS database",
       [&](const test::TempFolder& folder) {
         // The database to be changed lies in the phone's backup, which is --out for this job, in
         // the folder "3d" that its hashed name begins with.
         const std::string sample = Sample(folder, "restore-sms");
         DamagePages(Concat(sample, "/out/3d/", ios_sms_filename));
         return restore_sms(sample, "17.2");
       },
       {"quendal-host: error 1304: the phone's SMS database ",
        " in the backup is damaged; make a new backup of the phone, and run the job again\n"}},
      {"an empty argument",
       [](const test::TempFolder& folder) {
         // The argument is passed, but with no characters in it. The refusal must say so, since
         // such a value often comes from an unset shell variable and is hard to see in a command
         // line.
         return std::vector<std::string>{"match-account", "--backup",
                                         BackupWithAccount(folder, "15550100@s.whatsapp.net"),
                                         "--account", ""};
       },
       {"--account is empty: give a value\n"}},
      {"a sample into a folder that exists",
       [](const test::TempFolder& folder) {
         // The samples program takes its arguments by position: the kind, the new folder and the
         // number of messages. The folder exists, even if empty, and that is enough for a refusal.
         return std::vector<std::string>{"android-to-ios", folder.Folder("taken"), "10"};
       },
       {"quendal-sample: ", "/taken exists already: name a new folder\n"},
       1,
       test::User::kSame,
       test::Program::kSample},
      {"chats without a sort time",
       [&](const test::TempFolder& folder) {
         // Clears the sort time of one chat in the source. The job passes over that chat and
         // succeeds, so the loss has to be told twice: what to do about it, and how many messages
         // it concerns.
         const std::vector<std::string> arguments =
             conversion(folder, folder / "android-to-ios/out");
         test::RunSql(arguments[2] + "/apps/com.whatsapp/db/msgstore.db",
                      "UPDATE chat SET sort_timestamp = NULL WHERE _id = 2");
         return arguments;
       },
       {"The source lists chats without a sort time, which the conversion passes over with their "
        "messages; keep the old phone's data, which still holds them\n"
        "Not carried over: messages of chats without a sort time: "},
       0},
      {"LINE's preferences missing",
       [&](const test::TempFolder& folder) {
         // The entry in Manifest.db stays while the file is gone, so LINE is listed but the
         // account that leads to its chats cannot be found.
         return line_ios(
             folder, [](const std::string& preferences) { std::filesystem::remove(preferences); });
       },
       {"quendal-host: error 1307: LINE's preferences ",
        " in the backup are missing, no regular file, or name no account, so its chats cannot be "
        "found, and nothing was changed; make a new backup of the phone with LINE signed in, and "
        "run the job again\n"}},
      {"LINE's preferences no regular file",
       [&](const test::TempFolder& folder) {
         // A folder takes the place of the preferences. The message is shared with the row above
         // and covers both causes.
         return line_ios(folder, [](const std::string& preferences) {
           std::filesystem::remove(preferences);
           std::filesystem::create_directory(preferences);
         });
       },
       {"quendal-host: error 1307: LINE's preferences ", " are missing, no regular file"}},
      {"a backup without LINE",
       [&](const test::TempFolder& folder) {
         return line_ios(folder, [](const std::string& preferences) {
           // The path here is the two-character folder, and its parent holds Manifest.db. The
           // preferences file stays on the disk; dropping the entries alone makes the backup one
           // without LINE, which needs other advice than absent preferences do.
           const std::filesystem::path backup = std::filesystem::path(preferences).parent_path();
           test::RunSql(backup.parent_path() / ios_manifest_filename,
                        "DELETE FROM Files WHERE domain LIKE '%line%'");
         });
       },
       {"quendal-host: error 1307: the backup ",
        "/in holds no LINE, and nothing was changed; choose the backup of a phone that has LINE, "
        "and run the job again\n"}},
      {"a LINE source without naver_line",
       [](const test::TempFolder& folder) {
         // The folder is there with the rest of its content, so the message has to say which file
         // it lacks and that it is LINE's database.
         const std::string sample = Sample(folder, "line-android-to-ios");
         std::filesystem::remove(sample + "/in/naver_line");
         return std::vector<std::string>{"line-android-to-ios", "--in",   sample + "/in",  "--out",
                                         sample + "/out",       "--temp", sample + "/temp"};
       },
       {"quendal-host: error 1308: the folder ",
        "/in holds no naver_line, LINE's database, and nothing was changed; name the folder that "
        "holds it, and run the job again\n"}},
      {"a merge into iOS from a flat backup",
       [&](const test::TempFolder& folder) {
         // The phone's folder lies beside --out. The files are complete and Manifest.db is in
         // place, but none lies where the merge looks, so the message speaks of the layout and not
         // of missing files.
         return merge(folder, "merge-into-ios", [&](const std::string& out) {
           flatten(std::filesystem::path(out).parent_path() / "phone");
         });
       },
       {"quendal-host: error 1300: the backup ",
        "/phone is in the flat layout, all its files in one folder, and nothing was changed; give "
        "the backup as the phone's backup writes it, each file in the folder named by the first "
        "two characters of its name, and run the job again\n"}},
      {"a LINE backup in the flat layout",
       [&](const test::TempFolder& folder) {
         // The whole source is made flat after the sample is built; line_ios cannot be used, since
         // it hands over the preferences path alone.
         const std::string sample = Sample(folder, "line-ios-to-android");
         flatten(sample + "/in");
         return std::vector<std::string>{"line-ios-to-android", "--in",   sample + "/in",  "--out",
                                         sample + "/out",       "--temp", sample + "/temp"};
       },
       {"quendal-host: error 1307: the backup ",
        "/in is in the flat layout, all its files in one folder, and nothing was changed; give "
        "the backup as the phone's backup writes it, each file in the folder named by the first "
        "two characters of its name, and run the job again\n"}},
      {"a merge into iOS from an Android phone",
       [](const test::TempFolder& folder) {
         // Takes the phone from one sample and the output from the other. Both folders are sound
         // in themselves, and the mistake is in combining them.
         const std::string android = Sample(folder, "merge-into-android");
         const std::string ios = Sample(folder, "merge-into-ios");
         return std::vector<std::string>{"merge-into-ios", "--backup", android + "/phone", "--out",
                                         ios + "/out"};
       },
       {"quendal-host: error 1300: ",
        "/phone holds an Android phone's app data, where the merge into iOS reads an iPhone's "
        "backup, and nothing was changed; give the iPhone's backup as --backup, or merge into "
        "Android with merge-into-android\n"}},
      {"a merge into iOS of the other app's conversion",
       [](const test::TempFolder& folder) {
         // A personal phone with a finished Business conversion. The host has to look for the
         // other app's store before it says that there is no conversion.
         const std::string personal = Sample(folder, "merge-into-ios");
         const std::string business = Sample(folder, "merge-into-ios-business");
         return std::vector<std::string>{"merge-into-ios", "--backup", personal + "/phone", "--out",
                                         business + "/out"};
       },
       {"quendal-host: error 1300: the folder ",
        "/out holds a conversion of WhatsApp Business, not of WhatsApp, and nothing was changed; "
        "convert the history of the phone's own app into an empty folder, then merge into it\n"}},
      {"a merge into iOS for Business on a personal phone",
       [&](const test::TempFolder& folder) {
         // The flag takes no value and may stand at the end. It makes the job look for the
         // Business chats, in a backup that holds the personal ones.
         std::vector<std::string> arguments = merge(folder, "merge-into-ios", [](auto&) {});
         arguments.push_back("--business");
         return arguments;
       },
       {"quendal-host: error 1300: the backup ",
        "/phone holds the chats of WhatsApp, not of WhatsApp Business, and nothing was changed; "
        "give --business for WhatsApp Business and leave it out for WhatsApp, as the phone has it, "
        "and run the job again\n"}},
      {"a merge into an older converter's result",
       [&](const test::TempFolder& folder) {
         // Runs the older converter for real, so that the layout under test is the one it writes
         // and not an imitation.
         const std::string older = Sample(folder, "older-ios-to-android");
         EXPECT_EQ(RunHost({"older-ios-to-android", "--in", older + "/in", "--out", older + "/out",
                            "--resources", samples::ResourceFolder()})
                       .exit_status,
                   0);
         return merge(folder, "merge-into-android", [&](const std::string& out) {
           // The merge sample already has a store at this name, and copy_file fails on an existing
           // file unless told to overwrite it.
           std::filesystem::copy_file(older + "/out/" + android_whatsapp_filename,
                                      out + "/" + android_whatsapp_filename,
                                      std::filesystem::copy_options::overwrite_existing);
         });
       },
       {"quendal-host: error 1304: ",
        "/out/msgstore.db is in the older layout that an older converter writes, which the merge "
        "cannot extend, and nothing was changed; convert with ios-to-android into an empty "
        "folder, then merge into it\n"}},
      {"a merge into an empty file",
       [&](const test::TempFolder& folder) {
         // Again a file that SQLite opens without complaint, as it takes no bytes for an empty
         // database. There are no tables to tell the layout by, so it must be called neither the
         // newer nor the older one.
         return merge(folder, "merge-into-android", [](const std::string& out) {
           std::filesystem::resize_file(out + "/" + android_whatsapp_filename, 0);
         });
       },
       {"quendal-host: error 1304: ",
        "/out/msgstore.db holds no conversion, in neither layout, which the merge could extend, "
        "and nothing was changed; convert with ios-to-android into an empty folder, then merge "
        "into it\n"}},
      {"a merge into Android for Business of a personal conversion",
       [&](const test::TempFolder& folder) {
         // The conversion is finished and complete, but for the personal app. The store has the
         // same file name for both apps here, so the host must tell them apart by what the store
         // holds.
         std::vector<std::string> arguments = merge(folder, "merge-into-android", [](auto&) {});
         arguments.push_back("--business");
         return arguments;
       },
       {"quendal-host: error 1304: ",
        "/out/msgstore.db is a conversion of WhatsApp, where --business merges WhatsApp Business, "
        "and nothing was changed; merge without --business, or convert the Business history with "
        "--business into an empty folder, then merge into it\n"}},
      {"a merge into Android that fails tells the cause first",
       [&](const test::TempFolder& folder) {
         // A whole table is gone, not some columns, so this is not taken for an older app. The
         // expected text runs on into the detail line, which shows that the first detail is
         // SQLite's own message and not a step that failed because of it.
         return merge(folder, "merge-into-android", [](const std::string& out) {
           test::RunSql(
               std::filesystem::path(out).parent_path() / "phone/apps/com.whatsapp/db/msgstore.db",
               "DROP TABLE call_log");
         });
       },
       {"quendal-host: error 1304: a database is damaged, or lacks a table or column\n"
        "  Sqlite error message:{no such table: call_log}"}},
      {"an output folder that is a file",
       [&](const test::TempFolder& folder) {
         // The path exists, so a check for existence alone would let it pass.
         const std::string out = folder / "a file";
         test::PutFile(out, "");
         return conversion(folder, out);
       },
       {"quendal-host: error 1300: ",
        "/a file is a file, where the job wants a folder; name a folder, or move that file away, "
        "and run the job again\n"}},
      {"a backup without Manifest.db",
       [](const test::TempFolder& folder) {
         // The databases can be found by their known names without the list, but media files
         // cannot. The job therefore succeeds with chats and no media, and has to say so.
         const std::string sample = Sample(folder, "ios-to-android");
         std::filesystem::remove(sample + "/in/" + ios_manifest_filename);
         return std::vector<std::string>{
             "ios-to-android", "--in",        sample + "/in",           "--out",
             sample + "/out",  "--resources", samples::ResourceFolder()};
       },
       {"The backup ",
        "/in has no Manifest.db, which tells where each of its files lies, so no media file was "
        "found; copy the backup whole, with its Manifest.db, and convert it again into an empty "
        "folder\nNot carried over: media files not found in the backup: "},
       0},
      {"a result that could not be printed",
       [&](const test::TempFolder& folder) {
         // The conversion ends well, and then printing its list fails. The list is what tells
         // where the files belong, so status 1 is right although --out is complete. A rerun would
         // be refused by the finished result, hence the advice to empty the folders first.
         return conversion(folder, folder / "android-to-ios/out");
       },
       {"quendal-host: the job finished, but its result could not be printed; what it wrote is of "
        "no use without it: empty the folders that it wrote into (--out, and --temp where it has "
        "one), and run it again with standard output where it can be written\n"},
       1,
       test::User::kSame,
       test::Program::kHost,
       test::Output::kFullDevice},
      {"a merge's result that could not be printed",
       [&](const test::TempFolder& folder) {
         // The same failure after a merge, with other advice: it can be run again as it is,
         // without emptying --out, which would throw away the conversion.
         return merge(folder, "merge-into-ios", [](auto&) {});
       },
       {"quendal-host: the job finished, but its result could not be printed; run it again as it "
        "is, with standard output where it can be written\n"},
       1,
       test::User::kSame,
       test::Program::kHost,
       test::Output::kFullDevice},
  };
  // `arrange` runs as the user of the test, and the row's user applies to the final run alone. The
  // folder is new for each row and is removed at the end of its round, so no row sees another's
  // leftovers.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const test::TempFolder folder;
    const std::vector<std::string> arguments = c.arrange(folder);
    const HostRun run = test::HostProcess(arguments, c.program, c.user, c.output).Finish();

    EXPECT_EQ(run.exit_status, c.exit_status);
    const std::string told = Told(run.err);
    // The start is compared as a start, so nothing but progress may come before the cause.
    EXPECT_THAT(told, StartsWith(c.says.front()));
    for (const std::string& piece : c.says) EXPECT_THAT(told, HasSubstr(piece));
    // Words that must not appear in any row: general phrases where the cause is known, names of
    // inner steps, and "empty --out", which could cost a user the result that the folder holds.
    for (const char* misleading : {"an SQL statement", "something unexpected", "Initialize",
                                   "empty --out", "database is not open", "---"}) {
      EXPECT_THAT(told, Not(HasSubstr(misleading)));
    }
  }
}

// A disk of `bytes` in `folder`, while it lives.
class SmallDisk {
 public:
  // Makes the folder if needed and mounts a memory file system of the given size on it. Mounting
  // needs rights that a test often lacks; the constructor does not fail then, so a caller must ask
  // mounted() before using the folder, or it would fill the real disk.
  SmallDisk(const std::string& folder, uintmax_t bytes) : folder_(folder) {
    std::filesystem::create_directories(folder);
    mounted_ = mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                     Concat("size=", std::to_string(bytes)).c_str()) == 0;
  }
  ~SmallDisk() {
    // MNT_DETACH takes the mount out of the tree even if something still uses it. A disk must go
    // before the TempFolder that holds it, which holds if it is declared after that folder.
    if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
  }

  // A copy would unmount the same folder a second time when it ended.
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }

 private:
  std::string folder_;
  bool mounted_ = false;
};

// A full disk shows in the log as a failed write; only a merge can promise what it left.
TEST(Host, SaysThatTheDiskIsFullAndWhatAMergeLeft) {
  // Runs a conversion on a disk with next to no room, and a merge on one that has room for the
  // store but not for its growth. They need different advice: the conversion has to be run again,
  // while the merge can promise that --out is unchanged.
  const test::TempFolder folder;
  const std::string conversion = Sample(folder, "android-to-ios", 500);
  const std::string merge = Sample(folder, "merge-into-android", 3000);
  const std::string store = Concat(merge, "/out/", android_whatsapp_filename);
  const uintmax_t store_size = std::filesystem::file_size(store);
  constexpr uintmax_t kRoom = 64 * 1024;  // Less than a conversion or a merge needs.

  {
    const SmallDisk disk(folder / "small", kRoom);
    // Ends the whole test as skipped, not just this block. The samples have been built by then,
    // but no job has run.
    if (!disk.mounted()) GTEST_SKIP() << "This system lets the tests mount no disk.";
    const HostRun run =
        RunHost({"android-to-ios", "--in", conversion + "/in", "--out", folder / "small"});
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_THAT(Told(run.err), StartsWith("quendal-host: error 1306: the disk is full; make room "
                                          "on the disk, and run the job again\n"));
  }
  {
    // Sized from the store itself: it fits with 64 KiB to spare, so the copy below succeeds, and
    // the room runs out later during the merge.
    const SmallDisk disk(folder / "tight", store_size + kRoom);
    ASSERT_TRUE(disk.mounted());
    const std::string tight = Concat(folder / "tight", "/", android_whatsapp_filename);
    std::filesystem::copy_file(store, tight);
    // Taken just before the run, from the copy on the small disk, since that is the file the merge
    // may touch.
    const std::string before = test::ReadFile(tight);
    const HostRun run =
        RunHost({"merge-into-android", "--backup", merge + "/phone", "--out", folder / "tight",
                 "--account", "15550100", "--resources", samples::ResourceFolder()});
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_THAT(Told(run.err),
                StartsWith("quendal-host: error 1301: the disk is full, and --out is as it was; "
                           "make room on the disk, and run the merge again\n"));
    // Compared inside EXPECT_TRUE so that a failure does not print two whole databases.
    EXPECT_TRUE(test::ReadFile(tight) == before);
  }
}

// Where SQLite cannot make room even for the log of the store that a merge opens, or a copy of a
// single database cannot be made, the disk is full all the same.
TEST(Host, SaysThatTheDiskIsFullWhereTheFirstWriteFails) {
  const test::TempFolder folder;
  const std::string conversion = Sample(folder, "android-to-ios", 2000);
  const std::string database = conversion + "/in/apps/com.whatsapp/db/msgstore.db";
  const std::string merge = Sample(folder, "merge-into-ios", 3000);
  constexpr uintmax_t kRoom = 64 * 1024;  // Less than the database to be copied.
  // Guards the arrangement: with a smaller sample the copy would fit on the disk, and the test
  // would no longer meet the failure it is about.
  ASSERT_GT(std::filesystem::file_size(database), kRoom);
  {
    const SmallDisk disk(folder / "small", kRoom);
    if (!disk.mounted()) GTEST_SKIP() << "This system lets the tests mount no disk.";
    // The source is a single file, so the host first copies it into --temp, which is on the small
    // disk. --out is on the ordinary disk and has plenty of room.
    const HostRun run = RunHost({"android-to-ios", "--in", database, "--temp",
                                 folder / "small/temp", "--out", conversion + "/out"});
    EXPECT_EQ(run.exit_status, 1);
    // Compared whole, since the message must name the disk of --temp and not that of --out. The
    // detail line shows that the copy is put into the same folders below --temp as on a phone.
    EXPECT_EQ(
        Told(run.err),
        Concat("quendal-host: error 1314: the disk that holds --temp is full, so the copy of ",
               database,
               " could not be made there, and nothing was written into --out; make room on "
               "that disk or choose a --temp on another one, and run the job again\n  Copy {",
               database, "} to {", folder / "small/temp/apps/com.whatsapp/db/msgstore.db",
               "} failed: No space left on device\n"));
    // Bears out the message's claim that nothing was written into --out.
    EXPECT_TRUE(std::filesystem::is_empty(conversion + "/out"));
  }
  {
    uintmax_t size = 0;
    constexpr uintmax_t kPage = 4096;  // What a small disk gives a file at the least.
    for (const auto& entry : std::filesystem::directory_iterator(merge + "/out")) {
      // Rounds each file up to whole pages, as the disk does: 5000 bytes become (5000 + 4095) /
      // 4096 = 2 pages, or 8192 bytes. Adding the bare sizes would make the disk too small for the
      // copies below.
      size += (entry.file_size() + kPage - 1) / kPage * kPage;
    }
    // Added to the rounded sizes, this leaves two pages free at most. The store can be opened, but
    // the first file that SQLite needs beside it does not fit.
    constexpr uintmax_t kTooLittle = 8 * 1024;  // Not even for the log's index.
    const SmallDisk disk(folder / "tight", size + kTooLittle);
    ASSERT_TRUE(disk.mounted());
    std::filesystem::copy(merge + "/out", folder / "tight");
    const std::string store = Concat(folder / "tight", "/", ios_whatsapp_filename);
    const std::string before = test::ReadFile(store);
    const HostRun run =
        RunHost({"merge-into-ios", "--backup", merge + "/phone", "--out", folder / "tight"});
    EXPECT_EQ(run.exit_status, 1);
    // The same promise as for the merge in the test above, under number 1304, because here the
    // failure comes while the store is being opened.
    EXPECT_THAT(Told(run.err),
                StartsWith("quendal-host: error 1304: the disk is full, and --out is as it was; "
                           "make room on the disk, and run the merge again\n"));
    EXPECT_TRUE(test::ReadFile(store) == before);
  }
}

// A job refused at the door wrote nothing: emptying its folder would destroy the other run's
// result.
TEST(Host, SaysFirstThatAnotherJobHoldsTheFolder) {
  // Plays the other job by holding the lock on the output folder, which the host takes with flock
  // too. The message must put that cause first and must not advise emptying the folder.
  const test::TempFolder folder;
  const std::string sample = Sample(folder, "android-to-ios");
  const std::string out = sample + "/out";
  std::filesystem::create_directories(out);
  // A folder can be opened for reading, and flock works on that descriptor. O_CLOEXEC keeps it out
  // of the host, so the lock belongs to this process alone.
  const int held = open(out.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  // LOCK_NB makes this fail at once if the lock is taken, instead of hanging the test.
  ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);

  const HostRun run = RunHost({"android-to-ios", "--in", sample + "/in", "--out", out});
  // Closing the descriptor gives up the lock. It must come after the run, or the host would find
  // the folder free.
  close(held);

  EXPECT_EQ(run.exit_status, 1);
  // Compared whole: there is no progress in it, which shows that the job was refused before it
  // began.
  EXPECT_EQ(run.err,
            Concat("quendal-host: error 1303: another job is writing into the folder ", out,
                   ", and this one changed nothing; wait until that job has ended, or "
                   "choose another folder\n  Folder {",
                   out, "} is in use by another job\n"));
}

// The older converter replaces an earlier result, and a run that cannot give its databases their
// names leaves that result's databases as they were, and says so.
TEST(Host, SaysWhetherTheEarlierResultIsThereWhenTheNewOneCannotTakeItsPlace) {
  // Makes the second of two databases impossible to put in place, once with an earlier result
  // there and once without, and checks that the chats and labels never come from different runs.
  const test::TempFolder folder;
  const std::string sample = Sample(folder, "older-android-to-ios-business");
  const std::vector<std::string> arguments = {
      "older-android-to-ios", "--business", "--in", sample + "/in", "--out", sample + "/out"};
  ASSERT_EQ(RunHost(arguments).exit_status, 0);
  const std::string chats = Concat(sample, "/out/", ios_whatsapp_business_filename);
  const std::string labels = Concat(sample, "/out/", ios_whatsapp_business_label_db);
  std::filesystem::remove(labels);
  // Puts a folder that is not empty at the name of the label store. A file cannot be renamed over
  // a folder, so the new database is written in full and fails at its last step.
  test::PutFile(labels + "/kept", "");
  // Read before the second run, to show afterwards that the chats, whose own name was free to
  // take, were left or put back as they were.
  const std::string earlier = test::ReadFile(chats);

  const HostRun run = RunHost(arguments);

  EXPECT_EQ(run.exit_status, 1);
  EXPECT_THAT(Told(run.err),
              StartsWith(Concat("quendal-host: error 1301: ", sample,
                                "/out holds the earlier result's databases as they were")));
  EXPECT_EQ(test::ReadFile(chats), earlier);

  // Without an earlier result there is none to keep.
  std::filesystem::remove(chats);
  // The folder at the label store's name is still there, so the same step fails again, this time
  // with no earlier chats to return to.
  const HostRun first = RunHost(arguments);
  EXPECT_EQ(first.exit_status, 1);
  EXPECT_THAT(Told(first.err),
              StartsWith(Concat("quendal-host: error 1301: the finished database ", labels,
                                ".partial could not take its name ", labels,
                                " (Is a directory), so --out holds no result")));
  // The new chats must not stay behind alone: a store at its final name would look like a finished
  // result.
  EXPECT_FALSE(std::filesystem::exists(chats));
}

// Looks at a run without --log from two sides: the remark about the videos reaches the user,
// although it comes from what the job noted, and no trace of a log remains in the temporary
// folder.
TEST(Host, TellsWhatASuccessLeftBehindAndKeepsNoLogUnasked) {
  const test::TempFolder folder;
  const std::string sample = Sample(folder, "line-android-to-ios", 100);
  // Separate from the folder of the sample, so that it starts empty and whatever is in it after
  // the run came from the host.
  const test::TempFolder temporary;
  const TemporaryFolderOfChildren children(temporary.path());

  const HostRun run = RunHost({"line-android-to-ios", "--in", sample + "/in", "--out",
                               sample + "/out", "--temp", sample + "/temp"});

  EXPECT_EQ(run.exit_status, 0);
  // The newline before 100% and the line after it pin the order: first the end of the progress,
  // then what was left behind.
  EXPECT_THAT(run.err, HasSubstr("\n100%\nNot carried over: files of videos: 2\n"));
  // Checked while the folder still exists and after the host has ended, so it covers what the host
  // clears away at its exit.
  EXPECT_TRUE(std::filesystem::is_empty(temporary.path()));
}

// A user sees that the years of history arrived: what the finished result holds, counted from it.
TEST(Host, SaysWhatTheResultHolds) {
  // Counts chats, messages, calls and files on its own, from the databases and the printed result,
  // and compares them with the sentence in the report. Counting apart from the host is the point:
  // a host that repeated its own running totals could be wrong unnoticed.
  const test::TempFolder folder;
  const std::string android = Sample(folder, "android-to-ios", 2000);
  const std::string ios = Sample(folder, "ios-to-android", 2000);
  const std::string source = android + "/in/apps/com.whatsapp/db/msgstore.db";
  // Finds a file of the backup by its path on the phone: Manifest.db gives the id, and the first
  // two characters of the id give the folder.
  const auto in_backup = [&](const char* relative_path) {
    const std::string id =
        test::Select(ios + "/in/" + ios_manifest_filename,
                     Concat("SELECT fileID FROM Files WHERE relativePath = '", relative_path, "'"))
            .at(0);
    return Concat(ios, "/in/", id.substr(0, 2), "/", id);
  };
  const std::string store = in_backup(kIosChatStorePath);
  // Counts the files in the printed JSON. An empty `list` means that the entries are the top value
  // itself, otherwise they are under that key. An empty `per_file` counts every entry, otherwise
  // an entry counts if that field is 0, which leaves out folders.
  const auto files = [](const std::string& result, const char* list, const char* per_file) {
    Json::Value parsed;
    std::string error;
    EXPECT_TRUE(JsonUtil::ParseJsonString(result, parsed, error)) << error;
    const Json::Value& entries = *list == '\0' ? parsed : parsed[list];
    return std::ranges::count_if(entries, [&](const Json::Value& entry) {
      return *per_file == '\0' || entry[per_file].asInt() == 0;
    });
  };
  // `says` is a function and not a text because it needs the result and, in one case, the new
  // database. Neither exists before the job has run.
  const struct {
    std::vector<std::string> arguments;
    std::function<std::string(const std::string& result)> says;
  } cases[] = {
      {{"android-to-ios", "--in", android + "/in", "--out", android + "/out"},
       [&](const std::string& result) {
         // The source's first message row is the app's placeholder.
         return Concat("The result holds ",
                       std::to_string(test::SelectInt(source, "SELECT count(*) FROM chat")),
                       " chats, ",
                       std::to_string(test::SelectInt(source, "SELECT count(*) FROM message") - 1),
                       " messages and ",
                       std::to_string(test::SelectInt(source, "SELECT count(*) FROM call_log")),
                       " calls, and lists ", std::to_string(files(result, "", "ios_type")),
                       " files to place.\n");
       }},
      {{"ios-to-android", "--in", ios + "/in", "--out", ios + "/out", "--resources",
        samples::ResourceFolder()},
       [&](const std::string& result) {
         // Chats and messages are counted in the source, calls in the result, where they have
         // become rows of their own.
         return Concat(
             "The result holds ",
             std::to_string(test::SelectInt(store, "SELECT count(*) FROM ZWACHATSESSION")),
             " chats, ", std::to_string(test::SelectInt(store, "SELECT count(*) FROM ZWAMESSAGE")),
             " messages and ",
             // The calls of an iPhone are messages of its chats.
             std::to_string(test::SelectInt(Concat(ios, "/out/", android_whatsapp_filename),
                                            "SELECT count(*) FROM call_log")),
             " calls, and lists ", std::to_string(files(result, "media_restore", "")),
             " files to place.\n");
       }},
  };
  for (const auto& [arguments, says] : cases) {
    SCOPED_TRACE(arguments.front());
    const HostRun run = RunHost(arguments);
    EXPECT_EQ(run.exit_status, 0);
    // Compared with the end of the report, so the sentence must be the last thing a user reads.
    EXPECT_THAT(run.err, testing::EndsWith(says(run.out)));
    // Keeps the check from passing with nothing to count. The space before the 0 matters: without
    // it "10 files" would match too.
    EXPECT_THAT(says(run.out), Not(HasSubstr(" 0 files")));
  }
}

// A LINE conversion leaves its map in --out: the files it lists to place are its media and stores,
// never the folders that it lists for them.
TEST(Host, SaysWhatALineResultListsToPlace) {
  const test::TempFolder folder;
  const auto listed_files = [](const std::string& out) {
    Json::Value map;
    std::string error;
    EXPECT_TRUE(JsonUtil::ParseJsonFile(out + "/Android_iOS_AttachmentMap.json", map, error));
    // Towards Android a file comes from the backup; towards iOS from the phone or from --out.
    const bool to_android = map.isObject();
    // The map has two shapes: towards Android it is an object with the entries under "list",
    // towards iOS it is the array itself. An entry without a path in the fields looked at is a
    // folder and is not counted; one that has both paths counts once.
    return std::ranges::count_if(to_android ? map["list"] : map, [&](const Json::Value& entry) {
      const bool local = !entry["local_path"].asString().empty();
      return to_android ? local : local || !entry["android_path"].asString().empty();
    });
  };
  for (const char* job : {"line-android-to-ios", "line-ios-to-android"}) {
    SCOPED_TRACE(job);
    const std::string sample = Sample(folder, job, 300);
    const HostRun run = RunHost(
        {job, "--in", sample + "/in", "--out", sample + "/out", "--temp", sample + "/temp"});
    // Fatal, since without a result there is no map to read below.
    ASSERT_EQ(run.exit_status, 0) << run.err;
    const int64_t files = listed_files(sample + "/out");
    // A map read wrongly would give 0 on this side, so the comparison alone would not be enough.
    EXPECT_GT(files, 0);
    EXPECT_THAT(run.err, testing::EndsWith(Concat(" messages, and lists ", std::to_string(files),
                                                  " files to place.\n")));
  }
}

TEST(Host, NamesTheBackupThatHasNoSmsDatabase) {
  // Uses a sound sample with an empty folder as the phone's backup. That nothing could be restored
  // is not a failure here, so the status is 0, and the one sentence on standard error is what
  // tells the user.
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
  // Help is a success and goes to standard output, where it can be piped on; the complaints
  // further down go to standard error.
  const HostRun help = RunHost({"ios-to-android", "--help"});
  EXPECT_EQ(help.exit_status, 0);
  EXPECT_THAT(help.out, HasSubstr("--resources DIR"));

  const HostRun sample_help = test::RunSample({"--help"});
  EXPECT_EQ(sample_help.exit_status, 0);
  EXPECT_THAT(sample_help.out, HasSubstr("\n  line-update-attachments\n"));

  // The log is appended to, and a link at its name leads nowhere.
  const test::TempFolder logs;
  // Puts a link at the name of the log that leads to a file with content. A host that followed the
  // link would append to that file.
  test::PutFile(logs / "source", "kept");
  std::filesystem::create_symlink(logs / "source", logs / "TarnwickData.log");
  // Pairs of a command line and a part of the complaint it must cause. The names "a", "b" and "c"
  // lead to nothing, so the complaint has to come before the host looks at them. /dev/null is a
  // device, so no folder can be made below it.
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{}, "subcommand is required"},
      {{"icloud-to-ios", "--in", "a", "--log", logs.path()}, "cannot write the log into"},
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
  // The second half of the check on the link: refused, and also not written through.
  EXPECT_EQ(test::ReadFile(logs / "source"), "kept");
}

// The library can refuse a log in a source only once it has been started there.
TEST(Host, RefusesALogInAFolderThatTheJobOnlyReads) {
  const test::TempFolder folder;
  const std::string android = Sample(folder, "android-to-ios");
  const std::string merge = Sample(folder, "merge-into-ios");
  const std::string db_folder = android + "/in/apps/com.whatsapp/db";
  // The log folder has to be the last argument, because the checks below take it from back().
  const std::vector<std::string> cases[] = {
      {"android-to-ios", "--in", android + "/in", "--out", android + "/out", "--log", db_folder},
      {"merge-into-ios", "--backup", merge + "/phone", "--out", merge + "/out", "--log",
       merge + "/phone"},
  };
  for (const std::vector<std::string>& arguments : cases) {
    SCOPED_TRACE(arguments.front());
    const HostRun run = RunHost(arguments);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_THAT(run.err, HasSubstr("error 1303: the folder " + arguments.back() +
                                   " given as --log lies in"));
    EXPECT_THAT(run.err, HasSubstr("which the job only reads, and nothing was changed"));
    // The refusal is reported without a log, so no file may be left in the folder that the job
    // promised to only read.
    EXPECT_FALSE(std::filesystem::exists(arguments.back() + "/TarnwickData.log"));
  }
  EXPECT_TRUE(std::filesystem::is_empty(android + "/out"));
}

// SQLite would take what stands at a journal's name for the database's log, and write into it.
TEST(Host, TellsWhatStandsAtAJournalsName) {
  // Puts a link where SQLite would keep the log of the store in --out, one symbolic and one hard.
  // Both lead to a database that the job must not write.
  const test::TempFolder folder;
  const std::string android = Sample(folder, "android-to-ios");
  const std::string merge = Sample(folder, "merge-into-ios");
  const std::string store = "/out/" + std::string(ios_whatsapp_filename);
  const std::string phone = merge + "/phone/7c/" + ios_whatsapp_filename;
  // The phone's store shares its content with the hard link, so any write to the journal's name
  // would show in it.
  const std::string kept = test::ReadFile(phone);
  std::filesystem::create_symlink(android + "/in/apps/com.whatsapp/db/msgstore.db",
                                  android + store + "-wal");
  // A hard link looks like an ordinary file, and only the count of its names gives it away. It
  // needs both names on one disk, which holds inside one temporary folder.
  std::filesystem::create_hard_link(phone, merge + store + "-wal");
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"android-to-ios", "--in", android + "/in", "--out", android + "/out"},
       android + store + "-wal, where SQLite keeps the log of the database " + android + store +
           ", is a symbolic link, not a file of its own"},
      {{"merge-into-ios", "--backup", merge + "/phone", "--out", merge + "/out"},
       merge + store + "-wal, where SQLite keeps the log of the database " + merge + store +
           ", is a hard link, one more name of a file that has another, not a file of its own"},
  };
  for (const auto& [arguments, cause] : cases) {
    SCOPED_TRACE(arguments.front());
    const HostRun run = RunHost(arguments);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_THAT(run.err, HasSubstr("quendal-host: error 1300: " + cause +
                                   "; the job opened nothing, and the folder is as it was; move "
                                   "it away"));
  }
  // The message says that nothing was opened; this checks that at least nothing was written
  // through the link.
  EXPECT_EQ(test::ReadFile(phone), kept);
}

// A pipe would keep the host waiting for ever, or give what its writer chose.
TEST(Host, ReadsASelectionOnlyFromARegularFile) {
  const test::TempFolder folder;
  const std::string pipe = folder / "pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::vector<std::string> commands[] = {
      {"ios-to-ios", "--in", "a", "--out", "b", "--temp", "c", "--selection", pipe},
      {"restore-sms", "--in", "a", "--out", "b", "--temp", "c", "--ios-version", "17.2",
       "--conversations", pipe},
  };
  for (const std::vector<std::string>& arguments : commands) {
    SCOPED_TRACE(arguments.front());
    // Started without waiting for its end, as a host that opens the pipe would never get there by
    // itself.
    test::HostProcess host(arguments);
    const std::string refusal = pipe +
                                " is no regular file, but a folder, a pipe or a device: "
                                "name a regular file that holds the JSON text";
    const bool refused = Await([&] { return Contains(host.ErrorsSoFar(), refusal); });
    if (!refused) {
      // A host that waits for a writer is given one, with a text.
      const int writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
      // With O_NONBLOCK this open fails if nobody has the pipe open for reading, instead of
      // waiting itself. So the text goes out only when the host is really stuck on the pipe, and
      // then it lets Finish return.
      if (writer >= 0) {
        EXPECT_GT(write(writer, "{}", 2), 0);
        close(writer);
      }
    }
    const HostRun run = host.Finish();
    // Uses what was seen before the pipe was given a writer. A host that complained only after
    // reading the text would satisfy the check on the words but not this one.
    EXPECT_TRUE(refused);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_THAT(run.err, HasSubstr(refusal));
  }
}

TEST(Host, CtrlCAsksTheJobToStopAndWaitsForIt) {
  const test::TempFolder folder;
  // So many messages keep the job at work well after its first progress line, which leaves time to
  // press Ctrl-C in the middle.
  const std::string sample = Sample(folder, "android-to-ios", 200'000);
  const std::string log = folder / "TarnwickData.log";

  test::HostProcess host(
      {"android-to-ios", "--in", sample + "/in", "--out", sample + "/out", "--log", folder.path()});
  // A percent sign shows that the job is running. Pressed earlier, Ctrl-C could hit the host
  // before there was a job to stop.
  ASSERT_TRUE(Await([&] { return Contains(host.ErrorsSoFar(), "%"); }));
  host.PressCtrlC();

  const HostRun run = host.Finish();
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_THAT(run.err, HasSubstr("\nAsking the job to stop. Ctrl-C again ends the program.\n"));
  EXPECT_THAT(run.err,
              HasSubstr("\nquendal-host: error 1315: the job was stopped; --out holds no result, "
                        "and the next run into it replaces what this one left\n"));
  // A stop that was asked for must not be told as a failure, although the steps that gave up may
  // stand in the log as failed.
  EXPECT_THAT(run.err, Not(HasSubstr("failed")));
  // The log shows that the stop went through the library's own call, so the job ended in order and
  // was not cut off with the process.
  EXPECT_THAT(test::ReadFile(log), HasSubstr("End StopRestoreData"));
  // Runs the same command into the same folder to bear out the message: what the stopped run left
  // does not block the next, while a finished result would.
  EXPECT_EQ(
      RunHost({"android-to-ios", "--in", sample + "/in", "--out", sample + "/out"}).exit_status, 0);
}

// The older converter writes its thumbnails at their names as it goes.
TEST(Host, CtrlCOnTheOlderConverterSaysWhatOutHolds) {
  const test::TempFolder folder;
  const std::string sample = Sample(folder, "older-android-to-ios", 200'000);

  test::HostProcess host(
      {"older-android-to-ios", "--in", sample + "/in", "--out", sample + "/out"});
  // Waits for progress as in the test above, so that the job is under way and may have written
  // thumbnails.
  ASSERT_TRUE(Await([&] { return Contains(host.ErrorsSoFar(), "%"); }));
  host.PressCtrlC();

  const HostRun run = host.Finish();
  EXPECT_EQ(run.exit_status, 1);
  // Promises less than the newer converter does: the databases are as they were, but thumbnails
  // may have changed, since they do not wait for the end to get their names.
  EXPECT_THAT(run.err,
              HasSubstr("\nquendal-host: error 1315: the job was stopped; --out holds its earlier "
                        "result's databases as they were, if it had any, but the thumbnails in it "
                        "may be this run's, and the next run into it replaces what this one "
                        "left\n"));
}

// A job that has returned has nothing left to stop: Ctrl-C then must not seem to have stopped it.
TEST(Host, CtrlCAfterTheJobHasEndedSaysSo) {
  const test::TempFolder folder;
  const std::string sample = Sample(folder, "android-to-ios", 5000);

  // The result does not fit into the pipe, so the host waits to print it while it is not read.
  test::HostProcess host({"android-to-ios", "--in", sample + "/in", "--out", sample + "/out"});
  // The order matters: output that has begun shows that the job has returned. Leaving the rest
  // unread keeps the host in its printing, so Ctrl-C surely comes after the job and before the
  // exit.
  ASSERT_TRUE(host.ReadOutput());
  host.PressCtrlC();
  // Waits for the answer before Finish reads the rest, because the host could otherwise print
  // everything and end before it had dealt with Ctrl-C.
  EXPECT_TRUE(Await([&] { return Contains(host.ErrorsSoFar(), "Ctrl-C again"); }));

  const HostRun run = host.Finish();
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_THAT(run.err, HasSubstr("\nThe job has ended already, so there is nothing to stop: what "
                                 "follows tells how it ended. Ctrl-C again ends the program.\n"));
  // The other answer would let the user believe that the result is incomplete, while the report
  // and the output checked here are whole.
  EXPECT_THAT(run.err, Not(HasSubstr("Asking the job to stop")));
  EXPECT_THAT(run.err, HasSubstr("\nThe result holds "));
  EXPECT_THAT(run.out, HasSubstr("ios_device_path"));
}

// The pages of these jobs say that they cannot be stopped: Ctrl-C must not promise it.
TEST(Host, CtrlCOnAJobThatNeverLooksAtTheStopFlagSaysSo) {
  const test::TempFolder in;
  // The same record 5000 times over: the amount of output is what counts, not what is in it.
  samples::BuildICloudDownload(in.path(), std::vector<samples::ICloudMedia>(5000, {"x.jpg"}));

  // The records do not fit into the pipe, so the job runs for as long as they are not read.
  const test::TempFolder logs;
  test::HostProcess host({"icloud-to-ios", "--in", in.path(), "--log", logs.path()});
  ASSERT_TRUE(host.ReadOutput());
  host.PressCtrlC();
  // The answer has to come while the job is still held up by the full pipe; then Finish reads on
  // and lets it end.
  EXPECT_TRUE(Await([&] { return Contains(host.ErrorsSoFar(), "Ctrl-C again"); }));

  const HostRun run = host.Finish();
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_THAT(run.err, HasSubstr("\nThis job cannot be stopped, and runs to its end."));
  // The host must not even pass the request on, as the stop would show in the log while the job
  // went on regardless.
  EXPECT_THAT(test::ReadFile(logs / "TarnwickData.log"), Not(HasSubstr("StopRestoreData")));
}

TEST(Host, CtrlCOnAJobThatCannotBeStoppedSaysSo) {
  const test::TempFolder folder;
  // The map of a long history keeps the job at work for a while after it starts to update: it
  // reads no pipe.
  const std::string sample = Sample(folder, "line-update-attachments", 200'000);
  const std::string log = folder / "TarnwickData.log";

  test::HostProcess host({"line-update-attachments", "--in",
                          sample + "/old/Android_iOS_AttachmentMap.json", "--out",
                          folder / "new.json", "--old-db", sample + "/old/naver_line", "--new-db",
                          sample + "/new/naver_line", "--log", folder.path()});
  // Waits on the log because this job prints no progress to wait for. Its line shows that the
  // databases are behind it and the update of the map has begun.
  ASSERT_TRUE(Await([&] { return Contains(test::ReadFile(log), "Start to update"); }));
  // Paused, the job cannot end between the look at its log and Ctrl-C, which the host answers as
  // soon as it goes on, while the job still has its work to end.
  const bool ended = !host.Pause() || Contains(test::ReadFile(log), "Update attachment json done!");
  // A signal sent to a paused process waits until the process goes on. If the pause did not
  // succeed, the job counts as ended, since nothing then guarantees that it is still at work.
  if (!ended) host.PressCtrlC();
  // Must happen in both cases, before the skip as well, or a stopped process would be left that
  // can never end.
  host.Resume();
  if (ended) GTEST_SKIP() << "The job ended before Ctrl-C could be pressed.";
  EXPECT_TRUE(Await([&] { return Contains(host.ErrorsSoFar(), "Ctrl-C again"); }));

  const HostRun run = host.Finish();
  EXPECT_EQ(run.exit_status, 0);
  // Compared whole: apart from the answer to Ctrl-C the job says nothing, neither progress nor a
  // remark that it was stopped.
  EXPECT_EQ(run.err,
            "\nThis job cannot be stopped, and runs to its end. Ctrl-C again ends the program.\n");
  // The map was written after Ctrl-C, so the job did run to its end as the answer said.
  EXPECT_THAT(test::ReadFile(folder / "new.json"), HasSubstr("android_path"));
  EXPECT_THAT(test::ReadFile(log), Not(HasSubstr("StopRestoreData")));
}

}  // namespace
}  // namespace quendal
