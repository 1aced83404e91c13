// The iOS reader: chats.

#include "common/StringUtil.h"
#include "job/ProgressControl.h"
#include "whatsapp/ios/reader/WhatsappIosParserAlgorithm.h"

namespace quendal {
namespace {

constexpr std::string_view kChatQuery =
    "SELECT Z_PK, ZARCHIVED, ZHIDDEN, ZSESSIONTYPE, ZGROUPINFO, ZCONTACTJID, ZCONTACTIDENTIFIER, "
    "ZPARTNERNAME, ZUNREADCOUNT FROM ZWACHATSESSION";

constexpr int64_t kSessionCommunity = 4;

bool IsStatusChat(std::string_view jid) {
  return Contains(jid, "@status") || Contains(jid, "status@");
}

WhatsappChat ChatOf(const ResultRow& row) {
  const std::string_view jid = row["ZCONTACTJID"].TextView();
  return {
      .is_group = row["ZGROUPINFO"].Int() > 0 || IsGroupJid(jid),
      .is_broadcast = Contains(jid, kJidServerBroadcast),
      .chat_id = row["Z_PK"].Int(),
      .archived = static_cast<int32_t>(row["ZARCHIVED"].Int()),
      .hidden = static_cast<int32_t>(row["ZHIDDEN"].Int()),
      .session_type = static_cast<SessionType>(row["ZSESSIONTYPE"].Int()),
      .unread_count = row["ZUNREADCOUNT"].Int(),
      .jid = std::string(jid),
      .name = row["ZPARTNERNAME"].Text(),
      .contact_identifier = row["ZCONTACTIDENTIFIER"].Text(),
  };
}

}  // namespace

WhatsappIosParserAlgorithm::WhatsappIosParserAlgorithm(MiddleData::DataManager& data_manager)
    : data_manager_(data_manager),
      media_item_(data_manager.src_db_, "SELECT * FROM ZWAMEDIAITEM WHERE Z_PK = ?"),
      section_id_(data_manager.src_db_, "SELECT ZMEDIASECTIONID FROM ZWAMESSAGE WHERE Z_PK = ?",
                  PreparedQuery::kOptionalColumns) {}

int WhatsappIosParserAlgorithm::GetChat() {
  return data_manager_.src_db_.ForEachRow(kChatQuery, [&](const ResultRow& row) {
    RETURN_IF_ERROR(CheckStop());
    AddChat(row);
    return kOk;
  });
}

void WhatsappIosParserAlgorithm::AddChat(const ResultRow& row) {
  WhatsappChat chat = ChatOf(row);
  // The link between two ids of a contact holds even where the chat is left out.
  if (!chat.contact_identifier.empty() && chat.contact_identifier != chat.jid) {
    data_manager_.contact_identifier_to_chat_jid_[chat.contact_identifier] = chat.jid;
  }
  if (chat.jid.empty()) {
    Log(kLogWarning, "chat cant't find jid:{chat_name:%s},{id:%ld}", chat.name, chat.chat_id);
    return;
  }
  if (IsStatusChat(chat.jid) || chat.session_type == kSessionCommunity) return;

  _GetAndroidJid(chat.jid);
  chat_jids_.emplace(chat.chat_id, chat.jid);
  data_manager_.InsertChatList(std::move(chat));
}

void WhatsappIosParserAlgorithm::_GetAndroidJid(std::string_view jid) {
  const std::string_view server = ServerOf(jid);
  if (server.empty() || data_manager_.users_.contains(jid)) return;
  data_manager_.RegisterUser(jid, UserPartOf(jid), JidTypeOfServer(server));
}

}  // namespace quendal
