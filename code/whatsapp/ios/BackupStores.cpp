#include "whatsapp/ios/BackupStores.h"

#include <vector>

#include "backup/BackupDatabase.h"
#include "common/Log.h"
#include "common/RestoreCommon.h"

namespace quendal {

int CheckStoreLogs(std::string_view folder, const Edition& edition) {
  std::vector<DeviceFile> stores = {{edition.domain, kIosChatStorePath},
                                    {edition.domain, kIosCallHistoryStorePath}};
  if (edition.is_business) stores.push_back({edition.domain, kIosLabelStorePath});
  return CheckListedLogs(folder, stores);
}

void LogNoLabelStore(std::string_view folder) {
  Log(kLogWarning, "Not carried over: chat labels, as the backup {%s} has no label store (%s)",
      folder, kIosLabelStorePath);
}

}  // namespace quendal
