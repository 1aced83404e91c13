#include "whatsapp/convert/WhatsappIosDbManager.h"

#include "job/StepRunner.h"

namespace quendal {
namespace {

using Reader = WhatsappIosParserAlgorithm;
using Writer = WhatsappIosConvertAlgorithm;

constexpr Step<Reader> kReadBeforePages[] = {
    {&Reader::GetChat, "Parser Chat failed.", /*percent=*/10},
    {&Reader::GetGroup, "Parser Group User failed.", /*percent=*/13},
    {&Reader::GetMsgSummary, kOptionalStep, /*percent=*/14},
    {&Reader::GetIosBusinessLable, kOptionalStep, /*percent=*/15},
};

constexpr Step<Reader> kReadPage[] = {{&Reader::GetMsg, "Parser Msg failed."}};
constexpr int kPercentPageRead = 35;

constexpr Step<Writer> kBeforeMessages[] = {
    {&Writer::ConvertGroupMember, "Convert Group User failed.", kNoReport, "ConvertGroupMember"},
};

struct PageStep {
  int (Writer::*run)(bool own_transaction);
  const char* failure;
  const char* timed_as;
};

constexpr PageStep kPage[] = {
    {&Writer::ConvertMsg, "Convert Msg failed.", "ConvertMsg"},
    {&Writer::ConvertMessageDataItem, "Convert MessageData failed.", "ConvertMessageDataItem"},
    {&Writer::ConvertMediaItem, "Convert Meida failed.", "ConvertMediaItem"},
};

constexpr Step<Writer> kFinish[] = {
    {&Writer::LinkBroadcastCopies, "Link broadcast copies failed.", kNoReport,
     "LinkBroadcastCopies"},
    {&Writer::ConvertChat, "Convert Chat failed.", 75, "ConvertChat"},
    {&Writer::ConvertGroup, "Convert Group failed.", 80, "ConvertGroup"},
    {&Writer::ConvertMetadata, "Convert Metadata failed.", 85, "ConvertMetadata"},
    {&Writer::ConvertCallLogInfo, "Convert call logs failed.", 88, "ConvertCallLogInfo"},
    {&Writer::ConvertLabelsInfo, "Convert labels failed.", 90, "ConvertLabelsInfo"},
    {&Writer::GenerateIOSMediaJson, "Generate media list failed.", 92, "GenerateIOSMediaJson"},
    {&Writer::ConvertPrimaryKey, "Convert PrimaryKey failed.", 95, "ConvertPrimaryKey"},
};

}  // namespace

WhatsappIosDbManager::WhatsappIosDbManager(const RestoreProgressManager& progress,
                                           MiddleData::DataManager* data_manager, bool parse_mode)
    : progress_manager_(progress), data_manager_(data_manager) {
  if (data_manager == nullptr) return;
  if (parse_mode) {
    parser_algorithm_.emplace(*data_manager);
  } else {
    convert_algorithm_.emplace(*data_manager);
  }
}

int WhatsappIosDbManager::Parser() {
  return StepRunner(progress_manager_).RunAll(parser_algorithm_.value(), kReadBeforePages);
}

int WhatsappIosDbManager::ParserProtected() {
  RETURN_IF_ERROR(ParserProtectedWithoutProgress());
  progress_manager_.ReportPercent(kPercentPageRead);
  return kOk;
}

int WhatsappIosDbManager::ParserProtectedWithoutProgress() {
  return StepRunner(progress_manager_).RunAll(parser_algorithm_.value(), kReadPage);
}

int WhatsappIosDbManager::ConvertProtected() {
  if (data_manager_ == nullptr) {
    LogAt(kLogError, "data_manager_ is null");
    return kErrorArgument;
  }
  Writer& writer = convert_algorithm_.value();
  StepRunner runner(progress_manager_);
  RETURN_IF_ERROR(runner.RunAll(writer, kBeforeMessages));

  Transaction page(data_manager_->dst_db_, "outer transaction");
  if (one_transaction_per_page_) RETURN_IF_ERROR(page.Begin());
  for (const PageStep& step : kPage) {
    const auto run = [&] { return (writer.*step.run)(!one_transaction_per_page_); };
    RETURN_IF_ERROR(runner.Run(run, step.failure, kNoReport, step.timed_as));
  }
  RETURN_IF_ERROR(page.Commit());
  runner.LogTimeSummary();
  return kOk;
}

int WhatsappIosDbManager::Convert() {
  StepRunner runner(progress_manager_);
  RETURN_IF_ERROR(runner.RunAll(convert_algorithm_.value(), kFinish));
  runner.LogTimeSummary();
  return kOk;
}

}  // namespace quendal
