/*
 * Prepares transfers of WhatsApp data between two phones of the same system. For iOS, a full
 * backup is written to in and one without messages to out, along with a JSON selection that names
 * every chat, message and attachment; the job reads that selection as its input. For Android, app
 * data in the older layout goes to in, and the job needs only the two folders.
 */
#include <stdexcept>

#include "common/FileUtil.h"
#include "common/JsonUtil.h"
#include "common/RestoreCommon.h"
#include "samples/Scenario.h"
#include "samples/whatsapp/AndroidAppData.h"
#include "samples/whatsapp/Content.h"
#include "samples/whatsapp/Generator.h"
#include "samples/whatsapp/IosAppBackup.h"

namespace quendal::samples {
namespace {

using namespace whatsapp;

constexpr char kSelectionFile[] = "/selection.json";

History HistoryOf(size_t messages) { return Generate(ShapeOf(messages, /*is_business=*/false)); }

// The selection that a host would send for every chat of a history in `backup`.
Json::Value SelectAll(const History& history, const IosBackup& backup) {
  Json::Value selection;
  Json::Value& sessions = selection["whatsapp_chatsessions"];
  for (const Chat& chat : history.chats) {
    // One session is appended for each chat, in the history's order, because the loop below finds
    // a message's session by the chat's index.
    sessions.append(Json::Value())["is_group"] = chat.IsGroup() ? 1 : 0;
  }
  for (size_t i = 0; i < history.messages.size(); ++i) {
    const Message message = history.messages[i];
    const auto file = AttachmentOf(message);
    Json::Value& entry = sessions[Json::ArrayIndex(message.chat)]["messages"].append(Json::Value());
    // A message without an attachment still gets an entry, with 0 as its media item; the others
    // carry the row id that belongs to their position in the history.
    entry["ZMEDIAITEM"] = Json::Int64(file ? RowIdAt(i) : 0);
    if (!file) continue;
    // Must give the same path under which WriteIosBackup stored the attachment, since the file's
    // id in the backup is derived from the domain and this path.
    const std::string path = "Message/Media/" + history.chats[message.chat].jid + "/" + file->name;
    entry["media_backup"] =
        GetBackupFilePath(backup.folder(), BackupFileId(kWhatsAppDomain, path), backup.type());
  }
  return selection;
}

void PrepareIos(const std::string& folder, int messages, Source kind) {
  const History history = HistoryOf(messages);
  IosBackup source(folder + "/in");
  WriteIosBackup(history, source);
  if (kind == Source::kNewestInWal) {
    // Follows the writing of the whole backup, as it takes rows that are already in the chat
    // store. Of 1000 messages, the newest 100 are left in the log.
    source.LeaveInWal(kWhatsAppDomain, kIosChatStorePath,
                      NewestMessages(history, history.messages.size() / kWalShare));
  }
  // The target is a backup made from an empty history, so that the job finds a phone's databases
  // there but no messages.
  WriteIosBackup(History(), folder + "/out");
  Mkdir(folder + "/temp");
  if (!JsonUtil::Dump(SelectAll(history, source), folder + kSelectionFile)) {
    throw std::runtime_error("cannot write the selection in " + folder);
  }
}

// Reads the selection when the job is made, so PrepareIos must have written it before.
Job IosToIos(const std::string& folder) {
  return {.function = RestoreWhatsApp,
          .type = QN_IOS_TO_IOS,
          .in_folder = folder + "/in",
          .out_folder = folder + "/out",
          .temp_folder = folder + "/temp",
          .input_data = std::string(AsChars(ReadBinaryDataFromFile(folder + kSelectionFile)))};
}

void PrepareAndroid(const std::string& folder, int messages) {
  WriteAndroidAppData(HistoryOf(messages), folder + "/in", AndroidLayout::kOlder);
  Mkdir(folder + "/out");
}

Job AndroidToAndroid(const std::string& folder) {
  return {.function = RestoreWhatsApp,
          .type = QN_ANDROID_TO_ANDROID,
          .in_folder = folder + "/in",
          .out_folder = folder + "/out"};
}

}  // namespace

// The iOS variants list out as a source as well and so require it to stay unchanged, whereas the
// Android job may write there.
Scenarios TransferScenarios() {
  return {
      {
          .name = "ios-to-ios",
          .prepare = [](const std::string& folder,
                        int messages) { PrepareIos(folder, messages, Source::kCheckpointed); },
          .job = IosToIos,
          .sources = {"in", "out"},
      },
      {
          .name = "ios-to-ios-wal",
          .prepare = [](const std::string& folder,
                        int messages) { PrepareIos(folder, messages, Source::kNewestInWal); },
          .job = IosToIos,
          .sources = {"in", "out"},
      },
      {
          .name = "android-to-android",
          .prepare = PrepareAndroid,
          .job = AndroidToAndroid,
          .sources = {"in"},
          .watches_stop_flag = false,
          .budget = {.mebibytes = 300},
      },
  };
}

}  // namespace quendal::samples
