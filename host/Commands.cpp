/*
 * Holds the jobs of the program as a table: the name and summary of each, its options, and the
 * function that runs it. Small constexpr functions build the options that jobs share, and each
 * option names the member of Arguments that takes its value. Once the command line is parsed,
 * `run` gets a record and these arguments and passes them on to the library; most jobs use the
 * record, while the rewriting of attachments uses the arguments alone.
 */
#include "host/Commands.h"

#include <filesystem>
#include <system_error>

#include "interface/OlderCalls.h"
#include "whatsapp/older/to_android/WhatsAppiOSToAndroid.h"
#include "whatsapp/older/to_ios/WhatsAppAndroidToIOS.h"

namespace quendal::host {
namespace {

// Marks an option whose folder or file the job reads and does not write. It works on a copy, so
// the same option can also be used unmarked.
constexpr Option OnlyRead(Option option) {
  option.only_read = true;
  return option;
}
constexpr Option In(const char* help) { return OnlyRead({"--in", kFolder, &Arguments::in, help}); }
// Left unmarked, since most jobs write there. A job that only reads what --out names has to wrap
// it in OnlyRead.
constexpr Option Out(const char* help) { return {"--out", kFolder, &Arguments::out, help}; }
constexpr Option Backup(const char* help) {
  return OnlyRead({"--backup", kFolder, &Arguments::backup, help});
}

constexpr Option kInAppData = In("The old phone's Android app data");
constexpr Option kInBackup = In("The old phone's iOS backup");
constexpr Option kOutFolder = Out("Where to write");
// Here --out names the backup of the new phone, which is read and not written, hence the mark on
// an option that is otherwise for output.
constexpr Option kOutBackup = OnlyRead(Out("The new phone's iOS backup"));
// Without the mark, because a merge writes into this folder, while the phone's own data comes from
// --backup and is only read.
constexpr Option kOutConverted = Out("The output of the conversion, which is changed");
constexpr Option kTemp{"--temp", kFolder, &Arguments::temp, "For files that the result names"};
constexpr Option kResources{"--resources", kFolder, &Arguments::resources, "Quendal's templates"};
constexpr Option kAccount{"--account", kText, &Arguments::account, "The Android phone's account"};
// As the kind is kJsonFile, `json` gets the text of the file and not its path.
constexpr Option kSelection{"--selection", kJsonFile, &Arguments::json, "The chats to carry"};

// The library's functions are template arguments, so each pair becomes a function of its own with
// the signature that `run` wants. With one argument both branches call the same function and the
// flag would change nothing; the jobs written that way do not offer --business.
template <auto personal, auto business = personal>
int Call(QnRestoreParams& record, const Arguments& arguments) {
  return arguments.business ? business(&record) : personal(&record);
}

// Does not go through Call, because these functions take the account as a second argument. It is
// read from the record, which has to be filled from the arguments before the job runs.
int Match(QnRestoreParams& record, const Arguments& arguments) {
  return (arguments.business ? MatchBusinessAccount : MatchAccount)(&record, record.account);
}

// Takes its four paths from the arguments without a check. This rests on the job's entry, where
// none of the four options is marked as optional.
int UpdateAttachments(QnRestoreParams& /*record*/, const Arguments& arguments) {
  return UpdateLineAttachmentJson(arguments.in->c_str(), arguments.out->c_str(),
                                  arguments.old_db->c_str(), arguments.new_db->c_str());
}

// Without --temp, the library would look for the app data inside the file.
const char* RefuseAFileWithoutTemp(const Arguments& arguments) {
  // Called by the parser once the values are stored, so `in` is there to be read. If the path
  // cannot be looked at, the answer is false and nothing is refused here. A folder passes with or
  // without --temp, and a file such as msgstore.db passes only with it. Null means that the job
  // may run; otherwise the text is a literal, which stays valid.
  std::error_code error;
  const bool names_file = std::filesystem::is_regular_file(*arguments.in, error);
  return names_file && !arguments.temp
             ? "--in names a file: a single msgstore.db needs --temp, a folder for its copy"
             : nullptr;
}

}  // namespace

const std::vector<Command>& AllCommands() {
  // Built at the first call and kept in place until the program ends. The parser depends on that:
  // its callbacks refer to the entries and their options, and Invocation keeps a pointer to the
  // entry chosen. A field that an entry leaves out has its default: `refuse` is given for
  // android-to-ios alone, and the parser tests it for null. The names count beyond the command
  // line, since host/Causes.cpp ties some of its explanations to names that begin with
  // "merge-into-".
  static const std::vector<Command> commands = {
      {
          .name = "android-to-ios",
          .summary = "Convert a WhatsApp history from Android to iOS",
          .options = {In("The old phone's Android app data or, with --temp, its msgstore.db"),
                      kOutFolder,
                      {"--temp", kFolder, &Arguments::temp, "For a copy of a single msgstore.db",
                       /*required=*/false}},
          .type = QN_ANDROID_TO_IOS,
          .offers_business = true,
          .refuse = RefuseAFileWithoutTemp,
          .run = Call<RestoreWhatsApp, RestoreWhatsAppBusiness>,
      },
      {
          .name = "older-android-to-ios",
          .summary = "Convert a WhatsApp history from Android to iOS with the older converter",
          .options = {kInAppData, kOutFolder},
          .offers_business = true,
          .run = Call<CallOlderAndroidToIos<WhatsAppAndroidToIOSEx>,
                      CallOlderAndroidToIos<WhatsAppBusinessAndroidToIOSEx>>,
      },
      {
          .name = "ios-to-android",
          .summary = "Convert a WhatsApp history from iOS to Android",
          .options = {kInBackup, kOutFolder, kResources},
          .type = QN_IOS_TO_ANDROID,
          .offers_business = true,
          .run = Call<RestoreWhatsApp, RestoreWhatsAppBusiness>,
      },
      {
          .name = "older-ios-to-android",
          .summary = "Convert a WhatsApp history from iOS to the older Android layout",
          .options = {kInBackup, kOutFolder, kResources},
          .offers_business = true,
          .run = Call<CallOlderIosToAndroid<WhatsAppiOSToAndroid>,
                      CallOlderIosToAndroid<WhatsAppBusinessiOSToAndroid>>,
      },
      {
          .name = "ios-to-ios",
          .summary = "List the backup items that carry WhatsApp chats to another iPhone",
          .options = {kInBackup, kOutBackup, kTemp, kSelection},
          .type = QN_IOS_TO_IOS,
          .run = Call<RestoreWhatsApp>,
      },
      {
          .name = "android-to-android",
          .summary = "List the files that carry WhatsApp to another Android phone",
          .options = {kInAppData, kOutFolder},
          .type = QN_ANDROID_TO_ANDROID,
          .can_stop = false,
          .run = Call<RestoreWhatsApp>,
      },
      {
          .name = "icloud-to-ios",
          .summary = "List the backup items for WhatsApp media from iCloud",
          .options = {In("The iCloud download")},
          .type = QN_ICLOUD_TO_IOS,
          .can_stop = false,
          .run = Call<RestoreWhatsApp>,
      },
      {
          .name = "merge-into-ios",
          .summary = "Merge an iPhone's own WhatsApp history into a converted one",
          .options = {Backup("The new phone's iOS backup"), kOutConverted},
          .type = QN_MERGE_INTO_IOS,
          .offers_business = true,
          .can_stop = false,
          .run = Call<MergeDatabase, MergeBusinessDatabase>,
      },
      {
          .name = "merge-into-android",
          .summary = "Merge an Android phone's own WhatsApp history into a converted one",
          .options = {Backup("The new phone's Android app data"), kOutConverted, kResources,
                      kAccount},
          .type = QN_MERGE_INTO_ANDROID,
          .offers_business = true,
          .can_stop = false,
          .run = Call<MergeDatabase, MergeBusinessDatabase>,
      },
      {
          .name = "match-account",
          .summary = "Check that an iOS backup holds the same WhatsApp account",
          .options = {Backup("The iOS backup"), kAccount},
          .offers_business = true,
          .can_stop = false,
          .run = Match,
      },
      {
          .name = "line-android-to-ios",
          .summary = "Convert a LINE history from Android to iOS",
          .options = {kInAppData, kOutFolder, kTemp},
          .type = QN_ANDROID_TO_IOS,
          .run = Call<RestoreLine>,
      },
      {
          .name = "line-ios-to-android",
          .summary = "Convert a LINE history from iOS to Android",
          .options = {kInBackup, kOutFolder, kTemp},
          .type = QN_IOS_TO_ANDROID,
          .run = Call<RestoreLine>,
      },
      {
          .name = "line-ios-to-ios",
          .summary = "List the backup items that carry LINE chats to another iPhone",
          .options = {kInBackup, Out("The new phone's iOS backup"), kTemp, kSelection},
          .type = QN_IOS_TO_IOS,
          .run = Call<RestoreLine>,
      },
      {
          .name = "line-update-attachments",
          .summary = "Rewrite a LINE attachment list for new message ids",
          .options =
              {{"--in", kFile, &Arguments::in, "The list"},
               {"--out", kFile, &Arguments::out, "Where to write the new list"},
               OnlyRead({"--old-db", kFile, &Arguments::old_db, "The database with the old ids"}),
               OnlyRead({"--new-db", kFile, &Arguments::new_db, "The database with the new ids"})},
          .can_stop = false,
          .run = UpdateAttachments,
      },
      {
          .name = "restore-sms",
          .summary = "Write SMS conversations into a copy of a backup's SMS database",
          .options = {kInBackup,
                      kOutBackup,
                      kTemp,
                      {"--ios-version", kText, &Arguments::ios_version, "The new phone's, as 17.2"},
                      {"--conversations", kJsonFile, &Arguments::json, "The messages to write"}},
          .can_stop = false,
          .run = Call<RestoreSms>,
      },
  };
  // A reference and not a copy, so that pointers to the entries hold from one call to the next.
  return commands;
}

}  // namespace quendal::host
