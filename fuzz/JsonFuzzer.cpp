// The JSON texts that the host hands in: the SMS conversations, and the selections of the two
// transfers between iOS backups.

#include "common/JsonUtil.h"
#include "fuzz/FuzzInput.h"
#include "job/RestoreProgressManager.h"
#include "line/jobs/LineIOS2IOSRecover.h"
#include "sms/SmsJson.h"
#include "whatsapp/transfer/WhatsAppIOS2IOSRecover.h"

using namespace quendal;

namespace {

void ReadConversations(std::string_view text) {
  Json::Value document;
  if (ParseSmsJson(text, document) != kOk) return;
  for (const Json::Value& conversation : SmsConversationsOf(document)) {
    std::ignore = GetSMSChatName(conversation);
    std::ignore = ReadSmsChat(conversation);
    for (const Json::Value& message : SmsMessagesOf(conversation)) {
      std::vector<std::string> media_paths;
      std::ignore = IsDeletedSms(message);
      std::ignore = HasSmsMedia(message);
      std::ignore = ReadSms(message, media_paths);
      std::ignore = ReadEarlierSms(message, media_paths);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ReadConversations(fuzz::TextOf(data, size));

  Json::Value document;
  if (StringToJson(fuzz::TextOf(data, size), document) != kOk) return 0;
  std::vector<std::string> files;
  const RestoreProgressManager progress;
  std::ignore =
      RestoreChatSession(JsonUtil::Member(document, "whatsapp_chatsessions"), files, progress);
  for (const Json::Value& account :
       JsonUtil::Elements(JsonUtil::Member(document, "line_accounts"))) {
    std::ignore =
        RestoreLineChat(nullptr, nullptr, JsonUtil::Member(account, "line_chat_sessions"), files);
  }
  return 0;
}
