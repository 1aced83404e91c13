#include "whatsapp/merge/ios/MergeControlToIOS.h"

#include <utility>

#include "common/JsonUtil.h"
#include "job/StepRunner.h"
#include "whatsapp/ios/ChatStoreSchema.h"
#include "whatsapp/ios/IosMediaList.h"
#include "whatsapp/merge/ios/MergeDataManger.h"
#include "whatsapp/merge/ios/ParseMergeData.h"
#include "whatsapp/merge/ios/StepLog.h"

namespace quendal {
namespace {

using namespace WhatsappStandardIOS;
using Reader = ParseMergeData;
using Writer = MergeDataManger;

constexpr int kPercentBeforeMessages = 45;
constexpr int kPercentOfMessages = 35;

// A step that logs the last key of `entity` as its count of `what`.
struct ReadStep {
  int (Reader::*run)();
  const char* failure;
  int percent;
  const char* what;
  Entity entity;
};

constexpr ReadStep kReadPeople[] = {
    {&Reader::GetChat, "Get chat info failed.", /*percent=*/13, "chat", kEntityChatSession},
    {&Reader::GetGroupInfo, "Get Group info failed.", /*percent=*/20, "group", kEntityGroupInfo},
    {&Reader::GetGroupMember, "Get Group Member info failed.", /*percent=*/25, "group member",
     kEntityGroupMember},
    {&Reader::GetFileProture, "Get File Proture info failed.", /*percent=*/30, "file proture",
     kEntityProfilePictureItem},
};

constexpr Step<Writer> kWritePeople[] = {
    {&Writer::MergeGroupInfo, "Merge group info failed.", /*percent=*/35},
    {&Writer::MergeGroupMember, "Merge group member failed.", /*percent=*/38},
    {&Writer::MergeProFilePicture, "Merge profile picture failed.", /*percent=*/41},
};

constexpr Step<Writer> kWriteLabels[] = {
    {&Writer::MergeSMBLabel, "Merge smb label failed!!!"},
    {&Writer::MergeSMBLabeledEntityProxy, "Merge smb labeled entity proxy failed!!!"},
    {&Writer::Merge1Labels, "Merge 1labels failed!!!"},
    {&Writer::UpdateLabelsPrimaryKeyValue, "Merge label primary key failed!!!", /*percent=*/90},
};

constexpr Step<Writer> kWriteChats[] = {
    {&Writer::MergeChat, "Merge chat info failed.", /*percent=*/92},
};

constexpr Step<Writer> kWriteCalls[] = {
    {&Writer::MergeAggregateCallEvent, "Merge aggregate call event failed!!!"},
    {&Writer::MergeCDCallEvent, "Merge cd call event failed!!!"},
    {&Writer::MergeCDCallEventParticipant, "Merge cd call event participant failed!!!"},
    {&Writer::UpdateCallHistoryPrimaryKeyValue, "Merge call log failed!!!", /*percent=*/95},
};

}  // namespace

int MergeControlToIOS::MergeIosDatabase() {
  return Logged([&] {
    RETURN_IF_ERROR(LogIfFailed(InitWork(backup_folder_, out_folder_), "Init failed."));
    RETURN_IF_ERROR(RunSteps());
    RETURN_IF_ERROR(CommitStores());
    left_out_.LogSummary();
    GenerateIOSMediaJson();
    progress_.ReportPercent(kPercentDone);
    return kOk;
  });
}

int MergeControlToIOS::RunSteps() {
  Reader reader(*this);
  Writer writer(*this);
  StepRunner steps(progress_, StepRunner::kIgnoreStopFlag);
  for (const ReadStep& step : kReadPeople) {
    RETURN_IF_ERROR(steps.Run([&] { return (reader.*step.run)(); }, step.failure, step.percent));
    LogAt(kLogInfo, "Get %s success, total count: {%d}", step.what,
          chat_store_.LastKey(step.entity));
  }
  RETURN_IF_ERROR(steps.RunAll(writer, kWritePeople));
  RETURN_IF_ERROR(MergeEachChat(reader, writer));
  RETURN_IF_ERROR(MergeLabelStore(writer));
  RETURN_IF_ERROR(steps.RunAll(writer, kWriteChats));
  RETURN_IF_ERROR(MergeCallStore(writer));
  return LogIfFailed(writer.UpdatePrimaryKeyValue(), "Merge primary key failed.");
}

int MergeControlToIOS::MergeEachChat(Reader& reader, Writer& writer) {
  MemberIndex members;
  RETURN_IF_ERROR(SearchGroupMemberAfterMerge(members));
  progress_.ReportPercent(kPercentBeforeMessages);

  const double reports = 2.0 * static_cast<double>(chats_.size());
  auto report = [&, sent = 0.0]() mutable {
    progress_.ReportPercent(kPercentBeforeMessages + kPercentOfMessages * ++sent / reports);
  };
  for (auto& [jid, chat] : chats_) {
    RETURN_IF_ERROR(LogIfFailed(reader.GetWAMessage(members, chat), "Get Message failed."));
    RETURN_IF_ERROR(LogIfFailed(reader.GetMedia(), "Get Media failed."));
    report();
    RETURN_IF_ERROR(LogIfFailed(writer.MergeMessage(), "Merge Message failed."));
    RETURN_IF_ERROR(LogIfFailed(writer.MergeMedia(), "Merge Media failed."));
    report();
  }
  return LogIfFailed(reader.FinishMessages(), "Merge Message failed.");
}

int MergeControlToIOS::MergeLabelStore(Writer& writer) {
  if (!edition_.is_business || !IsOnBothSides(ios_whatsapp_business_label_db)) return kOk;
  RETURN_IF_ERROR(InitLabelsWork(backup_folder_, out_folder_));
  return StepRunner(progress_, StepRunner::kIgnoreStopFlag).RunAll(writer, kWriteLabels);
}

int MergeControlToIOS::MergeCallStore(Writer& writer) {
  if (!IsOnBothSides(edition_.call_history_db)) return kOk;
  RETURN_IF_ERROR(InitCallHistoryWork(backup_folder_, out_folder_));
  return StepRunner(progress_, StepRunner::kIgnoreStopFlag).RunAll(writer, kWriteCalls);
}

// Three files cannot commit as one. Labels name chats, so the chats go first; should a later commit
// fail, another run adds only what is missing.
int MergeControlToIOS::CommitStores() {
  StorePair* const stores[] = {&chat_store_, &label_store_, &call_store_};
  for (StorePair* store : stores) RETURN_IF_ERROR(store->Commit());
  for (StorePair* store : stores) RETURN_IF_ERROR(store->Checkpoint());
  return kOk;
}

void MergeControlToIOS::GenerateIOSMediaJson() {
  const LogScope scope;
  IosMediaList list(edition_.domain);
  for (const CallBackInfo& file : media_files_) {
    list.Add({.ios_device_path = file.device_path, .local_path = file.local_path});
  }
  KeepTextToMemory(std::move(list).Finish(), result_, result_len_);
}

}  // namespace quendal
