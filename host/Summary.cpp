#include "host/Summary.h"

#include <json/json.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/FileUtil.h"
#include "common/JsonUtil.h"
#include "common/RestoreCommon.h"
#include "common/StringUtil.h"
#include "line/model/LinePaths.h"
#include "sqlite/Sqlite3Wrapper.h"

namespace quendal::host {
namespace {

// A count of rows of a finished database.
struct Tally {
  const char* noun;
  const char* sql;
};

constexpr Tally kIosChats[] = {{"chats", "SELECT count(*) FROM ZWACHATSESSION"},
                               {"messages", "SELECT count(*) FROM ZWAMESSAGE"}};
constexpr Tally kIosCalls[] = {{"calls", "SELECT count(*) FROM ZWACDCALLEVENT"}};
// The row that the app keeps first in its message table belongs to no chat.
constexpr Tally kAndroidChats[] = {
    {"chats", "SELECT count(*) FROM chat"},
    {"messages", "SELECT count(*) FROM message WHERE chat_row_id IS NOT -1"},
    {"calls", "SELECT count(*) FROM call_log"}};
constexpr Tally kOlderAndroidChats[] = {
    {"chats", "SELECT count(*) FROM chat_list"},
    {"messages", "SELECT count(*) FROM messages WHERE key_remote_jid IS NOT '-1'"}};
constexpr Tally kLineIosChats[] = {{"chats", "SELECT count(*) FROM ZCHAT"},
                                   {"messages", "SELECT count(*) FROM ZMESSAGE"}};
constexpr Tally kLineAndroidChats[] = {{"chats", "SELECT count(*) FROM chat"},
                                       {"messages", "SELECT count(*) FROM chat_history"}};

// A database that a job leaves in --out, under the name of each edition.
struct Store {
  std::string_view job;
  const char* personal;
  const char* business;
  std::span<const Tally> tallies;
};

constexpr Store kStores[] = {
    {"android-to-ios", ios_whatsapp_filename, ios_whatsapp_business_filename, kIosChats},
    {"android-to-ios", ios_whatsapp_call_log_db, ios_whatsapp_business_call_log_db, kIosCalls},
    {"older-android-to-ios", ios_whatsapp_filename, ios_whatsapp_business_filename, kIosChats},
    {"merge-into-ios", ios_whatsapp_filename, ios_whatsapp_business_filename, kIosChats},
    {"merge-into-ios", ios_whatsapp_call_log_db, ios_whatsapp_business_call_log_db, kIosCalls},
    {"ios-to-android", android_whatsapp_filename, android_whatsapp_filename, kAndroidChats},
    {"merge-into-android", android_whatsapp_filename, android_whatsapp_filename, kAndroidChats},
    {"older-ios-to-android", android_whatsapp_filename, android_whatsapp_filename,
     kOlderAndroidChats},
    {"line-android-to-ios", "Line.sqlite", "Line.sqlite", kLineIosChats},
    {"line-ios-to-android", "naver_line", "naver_line", kLineAndroidChats},
};

// A result that lists files, and the text that each file's entry holds once. The lists are written
// with their keys in order and " : " between key and value, and a result may list a million files:
// a parser would take long.
struct Listing {
  std::string_view job;
  std::string_view per_file;
};

constexpr Listing kListings[] = {
    {"android-to-ios", "\"ios_type\" : 0"},
    {"older-android-to-ios", "\"ios_type\" : 0"},
    {"merge-into-ios", "\"ios_type\" : 0"},
    {"ios-to-android", "\"destination_path\""},
    {"older-ios-to-android", "\"destination_path\""},
    {"merge-into-android", "\"destination_path\""},
    {"ios-to-ios", "\"type\" : 1"},
    {"line-ios-to-ios", "\"type\" : 1"},
    {"restore-sms", "\"type\" : 1"},
};

// A LINE conversion leaves no result text, but a map in --out. A file of it has a path filled in
// where a folder has none: for line-android-to-ios on the phone or in --out, for
// line-ios-to-android in the backup (a file that the backup lacks has none there).
constexpr std::string_view kAndroidPath = "\"android_path\" : \"";
constexpr std::string_view kLocalPath = "\"local_path\" : \"";
constexpr std::string_view kFromPhoneOrOut[] = {kAndroidPath, kLocalPath};
constexpr std::string_view kFromBackup[] = {kLocalPath};

struct MapListing {
  std::string_view job;
  std::span<const std::string_view> filled_paths;
};

constexpr MapListing kMapListings[] = {
    {"line-android-to-ios", kFromPhoneOrOut},
    {"line-ios-to-android", kFromBackup},
};

std::string Counted(int64_t count, std::string_view noun) {
  return Concat(std::to_string(count), " ", count == 1 ? noun.substr(0, noun.size() - 1) : noun);
}

// "a", "a and b", "a, b and c".
std::string Listed(const std::vector<std::string>& items) {
  std::string text;
  for (size_t at = 0; at < items.size(); ++at) {
    if (at > 0) text += at + 1 == items.size() ? " and " : ", ";
    text += items[at];
  }
  return text;
}

size_t Occurrences(std::string_view text, std::string_view part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != text.npos; at = text.find(part, at + part.size())) {
    ++count;
  }
  return count;
}

// What the finished databases of `job` hold. A database that a job writes only when it has rows
// for it, such as the call history, is not there without them.
std::vector<std::string> CountRows(std::string_view job, const Arguments& arguments) {
  std::vector<std::string> counts;
  for (const Store& store : kStores) {
    if (store.job != job || !arguments.out) continue;
    const std::string path =
        JoinPath(*arguments.out, arguments.business ? store.business : store.personal);
    if (!IsRegularFile(path)) continue;
    SQLite3Wrapper db;
    if (db.OpenSource(path, "Result") != kOk) continue;
    for (const Tally& tally : store.tallies) {
      int64_t rows = 0;
      if (db.QueryInt(tally.sql, {}, rows) == kOk) counts.push_back(Counted(rows, tally.noun));
    }
  }
  return counts;
}

// How many of the values that follow `key` in `text` are not empty.
size_t FilledValues(std::string_view text, std::string_view key) {
  size_t count = 0;
  for (size_t at = text.find(key); at != text.npos; at = text.find(key, at + key.size())) {
    if (at + key.size() < text.size() && text[at + key.size()] != '"') ++count;
  }
  return count;
}

std::optional<std::string> CountMappedFiles(std::string_view job, const Arguments& arguments) {
  for (const MapListing& listing : kMapListings) {
    if (listing.job != job || !arguments.out) continue;
    std::string map;
    if (!ReadSmallFile(JoinPath(*arguments.out, kAttachmentJsonFileName),
                       std::numeric_limits<size_t>::max(), map)) {
      return std::nullopt;
    }
    size_t files = 0;
    for (const std::string_view key : listing.filled_paths) files += FilledValues(map, key);
    return Counted(static_cast<int64_t>(files), "files");
  }
  return std::nullopt;
}

std::optional<std::string> CountFiles(std::string_view job, std::string_view result) {
  for (const Listing& listing : kListings) {
    if (listing.job == job) return Counted(Occurrences(result, listing.per_file), "files");
  }
  if (job != "android-to-android") return std::nullopt;
  Json::Value lists;
  std::string error;
  if (!JsonUtil::ParseJsonString(result, lists, error)) return std::nullopt;
  using JsonUtil::Elements, JsonUtil::Member;
  return Concat(Counted(Elements(Member(lists, "database")).size(), "databases"), " and ",
                Counted(Elements(Member(lists, "media")).size(), "media files"));
}

}  // namespace

std::string DescribeResult(std::string_view job, const Arguments& arguments,
                           std::string_view result) {
  const std::vector<std::string> rows = CountRows(job, arguments);
  const std::optional<std::string> files =
      result.empty() ? CountMappedFiles(job, arguments) : CountFiles(job, result);
  if (rows.empty() && !files) return "";
  std::string text = "The result";
  if (!rows.empty()) text += Concat(" holds ", Listed(rows));
  if (files) text += Concat(rows.empty() ? "" : ", and", " lists ", *files, " to place");
  return text + ".";
}

std::string DescribeRecords(size_t files, size_t folders) {
  return Concat("The records name ", Counted(files, "files"), " and ", Counted(folders, "folders"),
                ".");
}

}  // namespace quendal::host
