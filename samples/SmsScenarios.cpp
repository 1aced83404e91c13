/*
 * Sets up the restoring of SMS conversations into an iPhone backup. Prepare makes a source and a
 * target backup, adds the pictures to the source and writes the conversations to a JSON file
 * beside them; SmsJob reads that file back as the job's input. The two scenarios differ only in
 * whether the target phone already has messages of its own. Texts, dates and guids follow from a
 * message's index, which keeps the input the same each time.
 */
#include <functional>
#include <stdexcept>

#include "common/FileUtil.h"
#include "common/JsonUtil.h"
#include "common/RestoreCommon.h"
#include "common/StringUtil.h"
#include "common/sha1.h"
#include "samples/Scenario.h"
#include "samples/SmsBackup.h"

namespace quendal::samples {
namespace {

constexpr char kConversationsFile[] = "/conversations.json";
constexpr int kMessagesPerConversation = 200;
constexpr int kPictureEvery = 20;
constexpr int kDeletedEvery = 97;
constexpr int64_t kFirstDate = 700'000'000'000'000'000;
constexpr int64_t kMinute = 60'000'000'000;
constexpr size_t kGuidLength = 36;

// As scattered as random ones, but the same each time.
std::string GuidOf(const std::string& name) { return GetSHA1String(name).substr(0, kGuidLength); }

// Besides describing the picture, this adds its file to the backup, so it must be called once for
// each picture. The name also serves as the file's content, which is why total_bytes is its
// length: 11 for IMG_20.jpeg.
Json::Value PictureOf(int index, IosBackup& backup) {
  const std::string name = _StringPrint("IMG_%d.jpeg", index);
  const std::string path = Concat("Library/SMS/Attachments/", GuidOf(name), "/", name);
  Json::Value item;
  item["attach_guid"] = GuidOf(name);
  item["media_path"] = "~/" + path;
  item["transfer_name"] = name;
  item["mime_type"] = "image/jpeg";
  item["uti"] = "public.jpeg";
  item["total_bytes"] = Json::UInt64(name.size());
  item["media_backup_path"] = backup.AddFile("MediaDomain", path, name);
  return item;
}

Json::Value MessageOf(int index, IosBackup& backup) {
  Json::Value message;
  message["guid"] = GuidOf(std::to_string(index));
  message["text"] = _StringPrint("Message %d: shall we meet at the harbour at noon?", index);
  message["date"] = Json::Int64(kFirstDate + index * kMinute);
  message["is_from_me"] = index % 2;
  message["service"] = "SMS";
  message["belong_number"] = "+15550100";
  // The two intervals share no factor, so messages that are both deleted and have a picture are
  // rare but do occur: index 0, then 97 * 20 = 1940.
  if (index % kDeletedEvery == 0) message["tag"] = "deleted";
  if (index % kPictureEvery == 0) message["media_info"].append(PictureOf(index, backup));
  return message;
}

// The variant's phone holds as many messages of its own, the newest tenth of them in its sms.db's
// "-wal", as a phone that had not checkpointed.
enum Target { kEmpty, kNewestInWal };
constexpr int kWalShare = 10;

void Prepare(Target target_phone, const std::string& folder, int messages) {
  IosBackup source(folder + "/in");
  IosBackup target(folder + "/out");
  // The source's database has tables but no messages; what is to be restored comes from the JSON
  // file.
  AddSmsDatabase(source);
  // Of 1000 messages, 100 go to the log. Fewer than 10 give a share of 0, and then no log is asked
  // for.
  AddSmsDatabase(target, target_phone == kNewestInWal
                             ? PhoneMessages{.count = messages, .in_wal = messages / kWalShare}
                             : PhoneMessages{});

  Json::Value document;
  Json::Value& conversations = document["SMS_content"];
  // Covers the whole loop because MessageOf adds picture files to `source` along the way.
  source.InBulk([&] {
    for (int index = 0; index < messages; ++index) {
      const int chat = index / kMessagesPerConversation;
      // Index 200 opens conversation 1. The chats come in rising order without gaps, so each new
      // one extends the JSON array by a single entry.
      if (index % kMessagesPerConversation == 0) {
        conversations[chat]["chat_identifier"] = _StringPrint("+1555%07d", chat);
      }
      conversations[chat]["content"].append(MessageOf(index, source));
    }
  });
  if (!JsonUtil::Dump(document, folder + kConversationsFile)) {
    throw std::runtime_error("cannot write the conversations in " + folder);
  }
}

// Reads the conversations at once, when the job is made, so Prepare must have finished on this
// folder before.
Job SmsJob(const std::string& folder) {
  return {.function = RestoreSms,
          .in_folder = folder + "/in",
          .out_folder = folder + "/out",
          .temp_folder = folder + "/temp",
          .serial = "17.2",
          .input_data = std::string(AsChars(ReadBinaryDataFromFile(folder + kConversationsFile)))};
}

Scenario SmsScenario(std::string name, Target target) {
  // Both backups are listed as sources, hence must stay unchanged; the finished database is looked
  // for under temp, at its place in a backup with two-level folders.
  return {
      .name = std::move(name),
      .prepare = std::bind_front(Prepare, target),
      .job = SmsJob,
      .sources = {"in", "out"},
      .databases = {GetBackupFilePath("temp", ios_sms_filename, kIosBackupTwoLevel)},
      .watches_stop_flag = false,
      .large_size = 100'000,
      .budget = {.row_copies = 10},
  };
}

}  // namespace

Scenarios SmsScenarios() {
  return {SmsScenario("restore-sms", kEmpty), SmsScenario("restore-sms-wal", kNewestInWal)};
}

}  // namespace quendal::samples
