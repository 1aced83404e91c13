#include "whatsapp/convert/ChatStoreCleanup.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "common/StringUtil.h"

namespace quendal {
namespace {

// The store has no index and must not get one, so its messages are walked once for all that
// follows.
constexpr char kWalkMessages[] =
    "SELECT Z_PK, ZCHATSESSION, ZMESSAGEDATE, "
    "ZMESSAGETYPE = 0 AND (ZTEXT IS NULL OR ZTEXT = '') AS is_empty FROM ZWAMESSAGE";
constexpr char kCreateEmptyMessages[] =
    "CREATE TEMP TABLE empty_messages (key INTEGER PRIMARY KEY)";

struct Deletion {
  const char* table;
  const char* message_column;
};

constexpr Deletion kDeletions[] = {
    {"ZWAMESSAGEINFO", "ZMESSAGE"},
    {"ZWAMESSAGEDATAITEM", "ZMESSAGE"},
    {"ZWAMEDIAITEM", "ZMESSAGE"},
    {"ZWAMESSAGE", "Z_PK"},
};

struct ChatEnd {
  int64_t last_key = 0;
  std::optional<double> latest_date;
};

struct Survey {
  std::vector<int64_t> empty_messages;
  std::unordered_map<int64_t, ChatEnd> chat_ends;  // By the chat's key; of the messages that stay.
};

int SurveyMessages(SQLite3Wrapper& db, Survey& survey) {
  return db.ForEachRow(kWalkMessages, [&](const ResultRow& row) {
    const int64_t key = row["Z_PK"].Int();
    if (row["is_empty"].Int() != 0) return survey.empty_messages.push_back(key);

    ChatEnd& end = survey.chat_ends[row["ZCHATSESSION"].Int()];
    end.last_key = std::max(end.last_key, key);
    if (const Value date = row["ZMESSAGEDATE"]; !date.IsNull()) {
      end.latest_date = std::max(end.latest_date, std::optional(date.AsReal()));
    }
  });
}

// Runs a statement whose failure is logged as that of `what`.
int Change(SQLite3Wrapper& db, std::string_view what, LocatedText sql,
           SqlArguments arguments = {}) {
  if (db.Execute(sql, arguments) == kOk) return kOk;
  return Fail(kErrorExecute, {"Sqlite error message:{%s} !!! %s failed: {%s}", sql.where},
              db.ErrorMessage(), what, sql.text);
}

int DeleteMessages(SQLite3Wrapper& db, const std::vector<int64_t>& keys) {
  if (keys.empty()) return kOk;
  RETURN_IF_ERROR(db.Execute(kCreateEmptyMessages));
  RETURN_IF_ERROR(
      db.InsertAll("empty_messages", keys, [](int64_t key, Row& row) { row.Set("key", key); }));
  for (const auto& [table, column] : kDeletions) {
    RETURN_IF_ERROR(Change(db, Concat("Cleanup ", table),
                           Concat("DELETE FROM ", table, " WHERE ", column, " IN empty_messages")));
  }
  return kOk;
}

int MarkChatEnds(SQLite3Wrapper& db, const std::unordered_map<int64_t, ChatEnd>& ends) {
  RETURN_IF_ERROR(Change(db, "Update ZLASTMESSAGE", "UPDATE ZWACHATSESSION SET ZLASTMESSAGE = 0"));
  for (const auto& [chat, end] : ends) {
    RETURN_IF_ERROR(Change(db, "Update ZLASTMESSAGE",
                           "UPDATE ZWACHATSESSION SET ZLASTMESSAGE = ? WHERE Z_PK = ?",
                           {end.last_key, chat}));
    RETURN_IF_ERROR(Change(db, "Update ZLASTMESSAGEDATE",
                           "UPDATE ZWACHATSESSION SET ZLASTMESSAGEDATE = "
                           "coalesce(?, ZLASTMESSAGEDATE) WHERE Z_PK = ?",
                           {end.latest_date, chat}));
    RETURN_IF_ERROR(Change(db, "Update ZLASTSESSION",
                           "UPDATE ZWAMESSAGE SET ZLASTSESSION = ? WHERE Z_PK = ?",
                           {chat, end.last_key}));
  }
  return kOk;
}

}  // namespace

int CleanUpChatStore(SQLite3Wrapper& db, LeftOut& left_out) {
  const int code = db.InTransaction([&] {
    Survey survey;
    RETURN_IF_ERROR(SurveyMessages(db, survey));
    left_out.Add("messages that are empty or of an unknown type",
                 std::ssize(survey.empty_messages));
    RETURN_IF_ERROR(DeleteMessages(db, survey.empty_messages));
    return MarkChatEnds(db, survey.chat_ends);
  });
  return code == kOk ? kOk : kErrorExecute;
}

}  // namespace quendal
