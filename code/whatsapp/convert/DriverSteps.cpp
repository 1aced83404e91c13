#include "whatsapp/convert/DriverSteps.h"

#include "common/JsonUtil.h"
#include "sqlite/DatabaseFile.h"

namespace quendal {

int _GetNeedDealMessageCount(MiddleData::DataManager& model, LocatedText count_sql) {
  int64_t count = 0;
  RETURN_IF_ERROR(model.src_db_.QueryInt(count_sql, {}, count));
  model.total_msg_count_ = static_cast<uint32_t>(count);
  return kOk;
}

int ConvertPages(const MiddleData::DataManager& model, StepRunner& steps,
                 const std::function<int()>& read_page, const std::function<int()>& write_page) {
  while (model.offset_ < model.total_msg_count_) {
    RETURN_IF_ERROR(steps.Run(read_page, "Convert failed.", kNoReport, kPageReading));
    RETURN_IF_ERROR(steps.Run(write_page, "Convert failed.", kNoReport, kPageWriting));
  }
  return kOk;
}

int FinishConversion(MiddleData::DataManager& model, std::span<const std::string> stores,
                     const RestoreProgressManager& progress, char*& result, int& result_len) {
  RETURN_IF_ERROR(model.dst_db_.Checkpoint());
  model.dst_db_.CloseDB();
  for (const std::string& store : stores) RETURN_IF_ERROR(FinishDatabase(store));
  KeepTextToMemory(model.result_, result, result_len);
  progress.ReportPercent(kPercentDone);
  return kOk;
}

}  // namespace quendal
