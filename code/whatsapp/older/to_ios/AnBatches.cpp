#include "whatsapp/older/to_ios/AnBatches.h"

#include <algorithm>
#include <exception>
#include <ranges>
#include <utility>

#include "whatsapp/android/reader/SideTables.h"
#include "whatsapp/model/ContactId.h"
#include "whatsapp/older/OlderFrame.h"
#include "whatsapp/older/model/OlderNames.h"
#include "whatsapp/older/to_ios/AnPageReader.h"
#include "whatsapp/older/to_ios/AnSource.h"
#include "whatsapp/older/to_ios/IosBatch.h"
#include "whatsapp/older/to_ios/IosChats.h"
#include "whatsapp/older/to_ios/IosStore.h"
#include "whatsapp/older/to_ios/ModelUpkeep.h"

namespace quendal {
namespace {

constexpr int64_t kRowsPerBatch = 10'000;

constexpr double kPercentAfterGroups = 5;
constexpr double kPercentAfterThumbnails = 28;
constexpr double kBatchesFirstPercent = 30;
constexpr double kBatchesPercentSpan = 39;

// Moves a chat's messages from the page into the model's batch. False when the page has none.
bool TakeChat(const MChatInfo& chat, MessagesByChat& page) {
  auto entry = page.extract(chat.jid);
  if (entry.empty()) return false;
  gWhatsAppData.chats.emplace_back(chat).messages = std::move(entry.mapped());
  gWhatsAppData.chat_sort_counters.try_emplace(chat.jid, 1);
  return true;
}

void ListChatsWithSessions() {
  std::vector<MChatInfo>& chats = gWhatsAppData.chats;
  chats.clear();
  for (const auto& [jid, key] : gWhatsAppData.session_keys) {
    if (key != 0) chats.push_back({.chat_row_id = key, .jid = jid});
  }
  std::ranges::sort(chats, {}, &MChatInfo::chat_row_id);
}

class BatchLoop {
 public:
  explicit BatchLoop(bool business) : business_(business) {}

  int Run() {
    RETURN_IF_ERROR(OpenAnDatabase(db_));
    RETURN_IF_ERROR(GetAnGroups(db_));
    ReportPercentAnToIos(kPercentAfterGroups);
    RETURN_IF_ERROR(GetAnChats(db_, chats_));
    for (const MChatInfo& chat : chats_) {
      chat_jids_[chat.chat_row_id] = chat.jid;
      if (IsBroadcastJid(chat.jid)) NoteRecipientsOf(chat.jid);
    }
    GetGroupMemberIdMap();

    RETURN_IF_ERROR(HasOlderLayout(db_, is_older_));
    if (!is_older_) RETURN_IF_ERROR(GetAnJids(db_, jids_));
    RETURN_IF_ERROR(AllowMissingTable(SaveThumbnails()));
    ReportPercentAnToIos(kPercentAfterThumbnails);

    RETURN_IF_ERROR(ConvertMessages());
    ListChatsWithSessions();
    return kOk;
  }

 private:
  int SaveThumbnails() {
    if (!is_older_) return GetAnMessagesThumb(db_, chat_jids_);
    try {
      return GetAnMessagesThumb(db_);
    } catch (const std::exception& error) {
      Log(kLogWarning, "Get thumb crash!! Error message: {%s}", error.what());
      return kOk;
    }
  }

  int ConvertMessages() {
    int64_t rows = 0;
    const char* table = is_older_ ? kAnTableNameMessages : kAnTableNameOldMessage;
    RETURN_IF_ERROR(db_.QueryInt(Concat("SELECT COUNT(*) FROM ", table), {}, rows));
    // The first batch creates the store, so there is one even without rows.
    batches_ = std::max<int64_t>((rows + kRowsPerBatch - 1) / kRowsPerBatch, 1);

    AnPageReader reader(db_, chat_jids_, jids_);
    bool metadata_pending = true;
    for (int64_t batch = 0; batch < batches_; ++batch) {
      gWhatsAppData.chats.clear();
      MessagesByChat page;
      RETURN_IF_ERROR(is_older_ ? reader.GetAnMessages(page, kRowsPerBatch)
                                : reader.GetAnMessage(page, kRowsPerBatch));
      RETURN_IF_ERROR(TakeChats(batch, page));
      RETURN_IF_ERROR(GenerateIosDatabase(db_, batch == 0, metadata_pending, business_));
      RETURN_IF_ERROR(CheckStopQuietly());
    }
    return kOk;
  }

  int TakeChats(int64_t batch, MessagesByChat& page) {
    const double steps = std::ssize(chats_) * batches_;
    int64_t step = std::ssize(chats_) * batch;
    for (const MChatInfo& chat : chats_) {
      RETURN_IF_ERROR(CheckStopQuietly());
      ReportPercentAnToIos(kBatchesFirstPercent + kBatchesPercentSpan * step++ / steps);
      TakeChat(chat, page);
    }
    for (const std::string& jid : recipients_) TakeChat({.jid = jid}, page);

    for (const auto& [jid, messages] : page) {
      Log(kLogWarning, "Chat(%s) is not in the chat list: %d messages left out", jid,
          messages.size());
      gWhatsAppData.left_out.Add(kOfUnlistedChat, std::ssize(messages));
    }
    return kOk;
  }

  // A recipient of a broadcast may have a copy of it but no row in `chat`, and that copy may lie in
  // another batch than the list's own, earlier or later.
  void NoteRecipientsOf(const std::string& list_jid) {
    const auto list = gWhatsAppData.groups.find(list_jid);
    if (list == gWhatsAppData.groups.end()) return;
    for (const std::string& jid : std::views::keys(list->second.members)) {
      if (known_recipients_.insert(jid).second) recipients_.push_back(jid);
    }
  }

  const bool business_;
  SQLite3Wrapper db_;
  bool is_older_ = false;
  int64_t batches_ = 0;
  std::vector<MChatInfo> chats_;
  AnJidMap chat_jids_;
  AnJidMap jids_;
  std::vector<std::string> recipients_;
  StringSet known_recipients_;
};

}  // namespace

int GetAnChatListEx(bool business) {
  const LogScope scope;
  return LogUnlessStopped(BatchLoop(business).Run());
}

}  // namespace quendal
