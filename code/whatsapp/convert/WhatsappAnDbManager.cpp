#include "whatsapp/convert/WhatsappAnDbManager.h"

#include "job/StepRunner.h"

namespace quendal {
namespace {

using Reader = WhatsappAnParserAlgorithm;
using Writer = WhatsappAnConvertAlgorithm;

constexpr int kPercentChatsRead = 30;
constexpr Step<Reader> kReadAfterChats[] = {
    {&Reader::GetGroup, "Parser Group User failed.", /*percent=*/34},
    {&Reader::GetBusinessLabelsInfo, "Parser Labels failed.", /*percent=*/35},
};

constexpr Step<Writer> kWritePage[] = {
    {&Writer::ConvertMsg, "Convert Msg failed."},
    {&Writer::ConvertMsgEx, "Convert MsgEx failed."},
    {&Writer::ConvertMediaItem, "Convert media failed."},
    {&Writer::ConvertMessageEvent, "Convert message_event failed."},
    {&Writer::ConvertMessageText, "Convert message text failed."},
    {&Writer::ConvertMessageLocation, "Convert message location failed."},
    {&Writer::ConvertMessageVcard, "Convert message vacrd failed."},
    {&Writer::ConvertMessageSystem, "Convert message system failed."},
    {&Writer::ConvertMessageSystemChatParticipant,
     "Convert message system chat participant failed."},
    {&Writer::ConvertMessageCallLog, "Convert message call log failed."},
};

constexpr Step<Writer> kWriteAfterPages[] = {
    {&Writer::ConvertMessageQuoted, "Batch convert quote messages failed."},
    {&Writer::ConvertGroup, "Convert Group failed.", /*percent=*/96},
    {&Writer::ConvertChat, "Convert Chat failed.", /*percent=*/97},
    {&Writer::ConvertLabels, kOptionalStep, /*percent=*/98},
    {&Writer::DeleteInvalidChatRecord, kOptionalStep, /*percent=*/99},
    {&Writer::GenerateAnMediaJson, kOptionalStep},
};

}  // namespace

WhatsappAnDbManager::WhatsappAnDbManager(RestoreProgressManager& progress,
                                         MiddleData::DataManager* data_manager,
                                         const std::string& an_media_path, bool parse_mode)
    : progress_manager_(progress) {
  if (parse_mode) {
    parser_algorithm_.emplace(*data_manager);
  } else {
    convert_algorithm_.emplace(*data_manager, progress, an_media_path);
  }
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

int WhatsappAnDbManager::ConvertProtected() {
  Writer& writer = convert_algorithm_.value();
  RETURN_IF_ERROR(StepRunner(progress_manager_).RunAll(writer, kWritePage));
  writer.EndPage();
  return kOk;
}

int WhatsappAnDbManager::Convert() {
  return StepRunner(progress_manager_).RunAll(convert_algorithm_.value(), kWriteAfterPages);
}

}  // namespace quendal
