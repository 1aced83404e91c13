#include "sms/MessageRecover.h"

#include <functional>
#include <optional>
#include <utility>

#include "common/JsonUtil.h"
#include "sms/SmsGuid.h"
#include "sms/SmsJson.h"

namespace quendal {
namespace {

constexpr size_t kMajorVersionDigits = 2;
constexpr char kReadMessageTable[] =
    "SELECT sql FROM sqlite_master WHERE type = 'table' AND tbl_name= 'message'";

int MajorVersion(std::string_view version) {
  if (version.size() < kMajorVersionDigits) return kDefaultIosVersion;
  return ParseLeadingInteger<int>(version.substr(0, kMajorVersionDigits))
      .value_or(kDefaultIosVersion);
}

// One pass over the conversations of a JSON text.
class Walk {
 public:
  // Gives nothing for a message that is to be left out.
  using Reader = std::function<std::optional<SmsMessage>(const Json::Value&)>;

  Walk(SQLite3Wrapper& db, SmsForm form, int ios_version, Reader read, LeftOut& left_out)
      : db_(db), writer_(db, form, ios_version), read_(std::move(read)), left_out_(left_out) {}

  int Run(std::string_view json, const RestoreProgressManager& progress) {
    RETURN_IF_ERROR(ProbeMessageTable());
    Json::Value document;
    RETURN_IF_ERROR(ParseSmsJson(json, document));
    if (!document.isObject()) return Fail(kErrorParseJson, "The SMS text is not a JSON object");

    const Json::Value& conversations = SmsConversationsOf(document);
    int64_t total = 0;
    for (const Json::Value& conversation : conversations) {
      total += SmsMessagesOf(conversation).size();
    }
    int64_t done = 0;
    progress.Report(kReportFirst, total, done);
    RETURN_IF_ERROR(writer_.Transact([&] {
      for (const Json::Value& conversation : conversations) {
        RETURN_IF_ERROR(WriteConversation(conversation));
        done += SmsMessagesOf(conversation).size();
        progress.Report(kReportProgress, total, done);
      }
      return kOk;
    }));
    RETURN_IF_ERROR(db_.Checkpoint());
    db_.CloseDB();
    LogAt(kLogInfo, "%d of %d messages added", writer_.added_messages(), total);
    left_out_.Add("messages that the database has already or refuses", writer_.refused_messages());
    left_out_.Add("attachments that the database refuses", writer_.refused_attachments());
    progress.Report(kReportLast, total, done);
    return kOk;
  }

 private:
  int ProbeMessageTable() {
    std::optional<std::string> creation;
    RETURN_IF_ERROR(db_.FirstRow(kReadMessageTable, {},
                                 [&](const ResultRow& row) { creation = row.at(0).Text(); }));
    if (!creation) return Fail(kErrorQuery, "Database {%s} has no message table", db_.path);
    has_destination_ = Contains(*creation, "destination_caller_id");
    return kOk;
  }

  int WriteConversation(const Json::Value& conversation) {
    SmsChat chat = ReadSmsChat(conversation);
    for (const Json::Value& element : SmsMessagesOf(conversation)) {
      if (!element.isObject()) {
        left_out_.Add("messages that are no JSON objects");
        continue;
      }
      std::optional<SmsMessage> message = read_(element);
      if (!message) continue;
      if (!has_destination_) message->belong_number.clear();
      const int code = WriteMessage(chat, *message);
      if (code == kErrorNoSmsChat) {
        left_out_.Add("messages whose chat the database refuses");
      } else if (code != kOk) {
        return code;
      }
    }
    return kOk;
  }

  // A conversation gets its chat with the first message that is not left out.
  int WriteMessage(SmsChat& chat, const SmsMessage& message) {
    if (chat.chat_id == 0) RETURN_IF_ERROR(writer_.OpenChat(chat));
    RETURN_IF_ERROR(writer_.AddMessage(chat, message));
    return message.deleted ? writer_.ListAsDeleted(chat, message) : kOk;
  }

  SQLite3Wrapper& db_;
  SmsWriter writer_;
  Reader read_;
  LeftOut& left_out_;
  bool has_destination_ = false;
};

int AddLoneMessage(SmsWriter&& writer, SmsChat chat, const SmsMessage& message, bool new_chat,
                   int& chat_id, int& handle_id) {
  chat.chat_id = chat_id;
  chat.handle_id = handle_id;
  RETURN_IF_ERROR(writer.Transact([&] {
    if (new_chat) RETURN_IF_ERROR(writer.OpenChat(chat));
    return writer.AddMessage(chat, message);
  }));
  chat_id = static_cast<int>(chat.chat_id);
  handle_id = static_cast<int>(chat.handle_id);
  return kOk;
}

}  // namespace

int addsms_sqlite_extendEx(SQLite3Wrapper& db, std::string_view json, std::string_view ios_version,
                           std::vector<std::string>& media_paths,
                           const RestoreProgressManager& progress, bool has_manifest,
                           LeftOut& left_out) {
  const bool keeps_deleted = db.CheckTableExistFromDb(kDeletedSmsTable);
  const auto read = [&](const Json::Value& message) -> std::optional<SmsMessage> {
    if (!keeps_deleted && IsDeletedSms(message)) {
      left_out.Add("deleted messages, of which the database keeps no list");
    } else if (!has_manifest && HasSmsMedia(message)) {
      left_out.Add("messages with media, for want of a Manifest.db");
    } else {
      return ReadSms(message, media_paths);
    }
    return std::nullopt;
  };
  return Walk(db, SmsForm::kCurrent, MajorVersion(ios_version), read, left_out).Run(json, progress);
}

int addsms_sqlite_extend(SQLite3Wrapper& db, std::string_view json,
                         std::vector<std::string>& media_paths,
                         const RestoreProgressManager& progress) {
  const auto read = [&](const Json::Value& message) {
    return ReadEarlierSms(message, media_paths);
  };
  LeftOut left_out;
  RETURN_IF_ERROR(
      Walk(db, SmsForm::kEarlier, kDefaultIosVersion, read, left_out).Run(json, progress));
  left_out.LogSummary();
  return kOk;
}

int addsms_sqliteEx(SQLite3Wrapper& db, std::string text, std::string& guid,
                    std::string chat_identifier, std::string room_name, int64_t date,
                    int is_from_me, std::string belong_number,
                    const std::vector<RestoreAttachmentInfo>& attachments, bool new_chat,
                    int& chat_id, int& handle_id, int error, int has_dd_results,
                    std::string service, bool deleted, int ios_version) {
  if (!db.IsOpen()) return kErrorNoSmsChat;
  guid = GuidOrNew(guid);
  const SmsMessage message{.guid = guid,
                           .text = std::move(text),
                           .service = std::move(service),
                           .belong_number = std::move(belong_number),
                           .date = date,
                           .is_from_me = is_from_me,
                           .error = error,
                           .has_dd_results = has_dd_results,
                           .deleted = deleted,
                           .attachments = attachments};
  SmsChat chat{.identifier = std::move(chat_identifier), .room_name = std::move(room_name)};
  return AddLoneMessage(SmsWriter(db, SmsForm::kCurrent, ios_version), std::move(chat), message,
                        new_chat, chat_id, handle_id);
}

int addsms_sqlite(SQLite3Wrapper& db, std::string text, std::string chat_identifier, int64_t date,
                  int is_from_me, std::string belong_number, int type,
                  const RestoreAttachmentInfo& attachment, bool new_chat, int& chat_id,
                  int& handle_id) {
  if (!db.IsOpen()) return kErrorNoSmsChat;
  SmsMessage message{.guid = GuidOrNew(""),
                     .text = std::move(text),
                     .belong_number = std::move(belong_number),
                     .date = date,
                     .is_from_me = is_from_me};
  if (type != 0) message.attachments.push_back(attachment);
  return AddLoneMessage(SmsWriter(db, SmsForm::kEarlier),
                        {.identifier = std::move(chat_identifier)}, message, new_chat, chat_id,
                        handle_id);
}

}  // namespace quendal
