#include "whatsapp/merge/android/MergeControlToAndroid.h"

#include "common/JsonUtil.h"
#include "job/StepRunner.h"
#include "whatsapp/android/MediaRestoreList.h"
#include "whatsapp/merge/android/MergeDataMangerToAndroid.h"
#include "whatsapp/merge/android/ParseMergeDataToAndroid.h"

namespace quendal {
namespace {

using Reader = ParseMergeDataToAndroid;
using Writer = MergeDataMangerToAndroid;

constexpr int kPercentBeforeMessages = 24;
constexpr size_t kPercentOfMessages = 35;

constexpr Step<Reader> kBeforeMessages[] = {
    {&Reader::GetJid, "Get member info failed.", /*percent=*/5},
    {&Reader::GetChat, "Get Chat info failed.", /*percent=*/20},
    {&Reader::GetGroupMember, "Get Group Member failed.", kPercentBeforeMessages},
};

constexpr Step<Writer> kAfterMessages[] = {
    {&Writer::MergJid, "Merge Member failed.", /*percent=*/63},
    {&Writer::MergeJidMap, "Merge jid_map failed."},
    {&Writer::MergeChat, "Merge Chat Table failed.", /*percent=*/73},
    {&Writer::MergeGroupMember, "Merge Group Member failed.", /*percent=*/80},
    {&Writer::MergeCall, "Merge call log failed.", /*percent=*/85},
};

constexpr Step<Writer> kBusinessOnly[] = {
    {&Writer::MergeLabel, "Merge label failed.", /*percent=*/90},
};

int MergeEachChat(WhatsappStandardAndroid::AndroidData& data, Reader& reader, Writer& writer,
                  const RestoreProgressManager& progress) {
  if (data.chats_.empty()) return kOk;
  const size_t whole_percent_per_chat = kPercentOfMessages / data.chats_.size();
  const double step = static_cast<double>(whole_percent_per_chat) / 2;
  double percent = kPercentBeforeMessages;
  for (auto& [jid, chat] : data.chats_) {
    RETURN_IF_ERROR(LogIfFailed(reader.GetMsg(chat), "Get Messages info failed."));
    progress.ReportPercent(percent += step);
    RETURN_IF_ERROR(LogIfFailed(writer.MergeMsgInfo(chat), "Merge Messages info failed."));
    progress.ReportPercent(percent += step);
  }
  return reader.WriteTwins();
}

}  // namespace

int MergeControlToAndroid::MergeAndroidDatabase() {
  Log(kLogInfo, "[%s](%d) Enter...", __func__, __LINE__);
  RETURN_IF_ERROR(LogIfFailed(InitWork(backup_folder_, out_folder_, account_), "Set-up failed."));
  RETURN_IF_ERROR(transfer_db_.InTransaction([&] { return RunSteps(); }));
  RETURN_IF_ERROR(transfer_db_.Checkpoint());
  left_out_.LogSummary();
  GenerateIOSMediaJson();
  progress_.ReportPercent(kPercentDone);
  Log(kLogInfo, "[%s](%d) End...", __func__, __LINE__);
  return kOk;
}

int MergeControlToAndroid::RunSteps() {
  Reader reader(*this);
  Writer writer(*this);
  StepRunner steps(progress_, StepRunner::kIgnoreStopFlag);
  RETURN_IF_ERROR(steps.RunAll(reader, kBeforeMessages));
  RETURN_IF_ERROR(MergeEachChat(*this, reader, writer, progress_));
  RETURN_IF_ERROR(reader.CountMessagesOfOtherChats());
  RETURN_IF_ERROR(steps.RunAll(writer, kAfterMessages));
  return is_personal_ ? kOk : steps.RunAll(writer, kBusinessOnly);
}

void MergeControlToAndroid::GenerateIOSMediaJson() {
  const LogScope scope;
  MediaRestoreList list(JsonStyle::kTabs);
  for (const std::string& path : media_list_) list.Add(/*local_path=*/"", path);
  KeepTextToMemory(std::move(list).Finish(), result_, result_len_);
}

}  // namespace quendal
