#pragma once

#include <string>
#include <string_view>

#include "job/RestoreProgressManager.h"
#include "whatsapp/merge/android/WhatsappStandardData.h"

namespace quendal {

// Adds the history that an Android phone already holds to the msgstore.db that a conversion left in
// the output folder. Serves one merge, which cannot be stopped.
class MergeControlToAndroid : public WhatsappStandardAndroid::AndroidData {
 public:
  // Labels are merged unless `is_personal`. Nothing is read from the resource folder.
  MergeControlToAndroid(std::string_view backup_folder, std::string_view out_folder, char*& result,
                        int& result_len, std::string_view /*resource_folder*/,
                        std::string_view account, bool is_personal,
                        const RestoreProgressManager& progress)
      : is_personal_(is_personal),
        result_(result),
        result_len_(result_len),
        backup_folder_(backup_folder),
        out_folder_(out_folder),
        account_(account),
        progress_(progress) {}

  // All or nothing: a step that fails takes back what the steps before it wrote.
  [[nodiscard]] int MergeAndroidDatabase();

  // Opens both databases and reads the counters and the linked ids. Writes nothing.
  [[nodiscard]] int InitWork(std::string_view backup_folder, std::string_view out_folder,
                             std::string_view account);

  // Leaves the media list as the job's result.
  void GenerateIOSMediaJson();

 private:
  int RunSteps();

  // SetUp.cpp
  int OpenDatabases(std::string_view backup_folder, std::string_view out_folder);
  int RefuseAnotherAccount(std::string_view backup_folder, std::string_view account);
  int RefuseOlderLayout();
  int RefuseOtherConversion();
  int RequireFinishedConversion();
  int ReadContactIdentifiers();
  int ReadCounters();
  int RaiseMessageCounterOverSideRows();
  int ReadJidMap();
  int ReadLinkedIds();

  bool is_personal_;
  char*& result_;
  int& result_len_;
  std::string backup_folder_;
  std::string out_folder_;
  std::string account_;
  const RestoreProgressManager& progress_;
};

}  // namespace quendal
