#pragma once

#include <string>
#include <string_view>

#include "job/RestoreProgressManager.h"
#include "whatsapp/merge/ios/WhatsappStandardData.h"
#include "whatsapp/model/Edition.h"

namespace quendal {

class MergeDataManger;
class ParseMergeData;

// Adds the history that an iPhone's backup already holds to the stores that a conversion left in
// the output folder. Serves one merge, which cannot be stopped.
class MergeControlToIOS : public WhatsappStandardIOS::IosData {
 public:
  // Labels are merged unless `is_personal`.
  MergeControlToIOS(std::string_view backup_folder, std::string_view out_folder, char*& result,
                    int& result_len, bool is_personal, const RestoreProgressManager& progress)
      : edition_(EditionOf(/*is_business=*/!is_personal)),
        result_(result),
        result_len_(result_len),
        out_folder_(out_folder),
        progress_(progress) {
    backup_folder_ = backup_folder;
  }

  // All or nothing: no store is committed before every step has succeeded.
  [[nodiscard]] int MergeIosDatabase();

  // Each opens one store on both sides and reads its keys. They write nothing.
  [[nodiscard]] int InitWork(std::string_view backup_folder, std::string_view out_folder);
  [[nodiscard]] int InitLabelsWork(std::string_view backup_folder, std::string_view out_folder);
  [[nodiscard]] int InitCallHistoryWork(std::string_view backup_folder,
                                        std::string_view out_folder);

  // Each reads the counters of the entities that the merge adds to in one store.
  [[nodiscard]] int GetPrimaryKeyValue() { return GetPrimaryKeysOf(chat_store_); }
  [[nodiscard]] int GetLabelsPrimaryKeyValue() { return GetPrimaryKeysOf(label_store_); }
  [[nodiscard]] int GetCallHistoryPrimaryKeyValue() { return GetPrimaryKeysOf(call_store_); }

  // Indexes the members that the transfer has by now; of two with one jid, the first.
  [[nodiscard]] int SearchGroupMemberAfterMerge(WhatsappStandardIOS::MemberIndex& members);

  // Leaves the media list as the job's result.
  void GenerateIOSMediaJson();

 private:
  using StorePair = WhatsappStandardIOS::StorePair;

  int RunSteps();
  int MergeEachChat(ParseMergeData& reader, MergeDataManger& writer);
  int MergeLabelStore(MergeDataManger& writer);
  int MergeCallStore(MergeDataManger& writer);
  int CommitStores();

  // SetUp.cpp
  bool IsOnBothSides(std::string_view file_id) const;
  int OpenManifest();

  // Counters.cpp
  int GetPrimaryKeysOf(StorePair& store);

  const Edition& edition_;
  char*& result_;
  int& result_len_;
  std::string out_folder_;
  const RestoreProgressManager& progress_;
};

}  // namespace quendal
