#include "whatsapp/convert/WhatsappAnDbManager.h"

#include "job/StepRunner.h"

namespace quendal {
namespace {

using Reader = WhatsappAnParserAlgorithm;

constexpr int kPercentChatsRead = 30;
constexpr Step<Reader> kReadAfterChats[] = {
    {&Reader::GetGroup, "Parser Group User failed.", /*percent=*/34},
    {&Reader::GetBusinessLabelsInfo, "Parser Labels failed.", /*percent=*/35},
};

}  // namespace

WhatsappAnDbManager::WhatsappAnDbManager(RestoreProgressManager& progress,
                                         MiddleData::DataManager* data_manager,
                                         const std::string& /*an_media_path*/, bool parse_mode)
    : progress_manager_(progress) {
  if (parse_mode) parser_algorithm_.emplace(*data_manager);
}

int WhatsappAnDbManager::Parser() {
  Reader& reader = parser_algorithm_.value();
  StepRunner steps(progress_manager_);
  RETURN_IF_ERROR(steps.Run([&] { return reader.GetChat(/*legacy=*/!is_new_schema_); },
                            "Parser Chat failed.", kPercentChatsRead));
  return steps.RunAll(reader, kReadAfterChats);
}

int WhatsappAnDbManager::ParserProtected() {
  Reader& reader = parser_algorithm_.value();
  const auto read_page = [&] {
    return is_new_schema_ ? reader.GetMsgFromMessage() : reader.GetMsgFromMessages();
  };
  return StepRunner(progress_manager_).Run(read_page, "Parser message failed.");
}

}  // namespace quendal
