#include "samples/line/IosAppBackup.h"

#include <ranges>
#include <stdexcept>

#include "common/JsonUtil.h"
#include "common/StringUtil.h"
#include "line/ios/LineStoreSchema.h"
#include "plist/Plist.h"
#include "samples/Database.h"
#include "samples/line/IosMessages.h"

namespace quendal::samples::line {
namespace {

// The app's names and numbers are spelt out again here, so that a wrong one in the library shows.
constexpr char kAppDomain[] = "AppDomain-jp.naver.line";
constexpr char kGroupDomain[] = "AppDomainGroup-group.com.linecorp.line";
enum ChatType { kSingleChat = 0, kRoomChat = 1, kGroupChat = 2 };

constexpr double kContactDate = 611'692'800.5;

struct BackupFile {
  std::string domain;
  std::string path;  // Empty when there is no such file.
};

std::string InAccountFolder(const auto&... names) {
  return Concat("Library/Application Support/PrivateStore/P_", kAccountMid, "/", names...);
}

BackupFile AttachmentOf(const Message& message, const Chat& chat) {
  const auto named = [&](const auto&... name) {
    return BackupFile{kAppDomain, InAccountFolder("Message Attachments/", chat.id, "/", name...)};
  };
  switch (message.kind) {
    case Kind::kImage:
      return named(message.has_sent_status ? "S_" : "", message.server_id, ".jpg");
    case Kind::kVideo:
      return {"CameraRollDomain", CameraRollPath(message)};
    case Kind::kVoice:
      return named(message.server_id, ".mp4");
    case Kind::kFile:
      return named(message.server_id, "_", message.text);
    default:
      return {};
  }
}

BackupFile ThumbnailOf(const Message& message, const Chat& chat) {
  if (message.kind != Kind::kImage && message.kind != Kind::kVideo) return {};
  return {kGroupDomain,
          InAccountFolder("Message Thumbnails/", chat.id, "/", message.server_id, ".thumb")};
}

void AddMedia(IosBackup& backup, const History& history, MediaFiles media) {
  for (size_t position = 0; position < history.size(); ++position) {
    const Message message = history[position];
    const Chat& chat = history.chats[message.chat];
    for (const auto& [domain, path] : {AttachmentOf(message, chat), ThumbnailOf(message, chat)}) {
      if (path.empty()) continue;
      media == MediaFiles::kWritten ? backup.AddFile(domain, path, /*content=*/path)
                                    : backup.List(domain, path);
    }
  }
}

void FillUser(const Person& person, Row& row) {
  row.Set("ZMID", person.mid);
  row.Set("ZNAME", person.name);
  row.Set("ZISFRIEND", true);
  row.Set("ZSTATUSUPDATEDAT", kContactDate);
}

void FillChat(const Chat& chat, Row& row) {
  const ChatType type_of_several = chat.type == Chat::kGroup ? kGroupChat : kRoomChat;
  row.Set("ZMID", chat.id);
  row.Set("ZTYPE", chat.type == Chat::kSingle ? kSingleChat : type_of_several);
  row.Set("ZALERT", true);
}

void FillGroup(const Chat& chat, Row& row) {
  if (chat.type != Chat::kGroup) return;
  row.Set("ZID", chat.id);
  row.Set("ZNAME", chat.name);
  row.Set("ZCREATORCHATUSER", chat.members.front() + 1);
  row.Set("ZCREATEDTIME", kContactDate);
  row.Set("ZISACCEPTED", true);
}

// The key of a person's or a chat's row is its position plus one.
int FillMessageStore(SQLite3Wrapper& db, const History& history) {
  StringMap<size_t> user_keys;
  for (const Person& person : history.people) user_keys.emplace(person.mid, user_keys.size() + 1);

  RETURN_IF_ERROR(db.InsertAll("ZUSER", history.people, FillUser));
  RETURN_IF_ERROR(db.InsertAll("ZCHAT", history.chats, FillChat));
  return db.InsertAll("ZMESSAGE", std::views::iota(size_t{0}, history.size()),
                      [&](size_t position, Row& row) {
                        const Message message = history[position];
                        row.Set("ZCHAT", message.chat + 1);
                        if (!message.sender.empty()) row.Set("ZSENDER", user_keys[message.sender]);
                        FillIosMessage(message, row);
                      });
}

int FillGroupStore(SQLite3Wrapper& db, const History& history) {
  RETURN_IF_ERROR(
      db.InsertAll("ZUNIFIEDGROUPUSER", history.people,
                   [](const Person& person, Row& row) { row.Set("ZMID", person.mid); }));
  return db.InsertAll("ZUNIFIEDGROUP", history.chats, FillGroup);
}

}  // namespace

IosStores WriteIosApp(IosBackup& backup, const History& history, MediaFiles media) {
  Bytes preferences;
  Plist::writePlistBinary(preferences, PlistDictionary{{"mid", std::string(kAccountMid)}});
  backup.AddFile(kGroupDomain, "Library/Preferences/group.com.linecorp.line.plist",
                 AsChars(preferences));
  backup.InBulk([&] { AddMedia(backup, history, media); });

  const IosStores stores = {
      .messages = backup.List(kGroupDomain, InAccountFolder("Messages/Line.sqlite")),
      .groups = backup.List(kGroupDomain, InAccountFolder("Messages/UnifiedGroup.sqlite")),
  };
  WriteDatabase(stores.messages, TablesOf(quendal::line::MessageStoreSchema()),
                [&](SQLite3Wrapper& db) { return FillMessageStore(db, history); });
  WriteDatabase(stores.groups, TablesOf(quendal::line::GroupStoreSchema()),
                [&](SQLite3Wrapper& db) { return FillGroupStore(db, history); });
  return stores;
}

void LeaveNewestInWal(IosBackup& backup, const IosStores& stores, size_t count) {
  if (count == 0) return;
  SQLite3Wrapper db;
  int64_t first = 0;
  std::string chats;
  std::string groups;
  const int code = [&] {
    RETURN_IF_ERROR(db.OpenSource(stores.messages));
    RETURN_IF_ERROR(
        db.QueryInt("SELECT min(Z_PK) FROM (SELECT Z_PK FROM ZMESSAGE ORDER BY Z_PK DESC LIMIT ?)",
                    {static_cast<int64_t>(count)}, first));
    chats =
        Concat("Z_PK NOT IN (SELECT ZCHAT FROM ZMESSAGE WHERE Z_PK < ", std::to_string(first), ")");
    return db.ForEachRow("SELECT ifnull(group_concat(quote(ZMID)), '') FROM ZCHAT WHERE " + chats,
                         [&](const ResultRow& row) { groups = row.at(0).Text(); });
  }();
  if (code != kOk) throw std::runtime_error("Cannot read " + stores.messages);
  db.CloseDB();

  const TableRows newest[] = {{"ZMESSAGE", "Z_PK >= " + std::to_string(first)}, {"ZCHAT", chats}};
  backup.LeaveInWal(kGroupDomain, InAccountFolder("Messages/Line.sqlite"), newest);
  const TableRows their_groups[] = {{"ZUNIFIEDGROUP", Concat("ZID IN (", groups, ")")}};
  backup.LeaveInWal(kGroupDomain, InAccountFolder("Messages/UnifiedGroup.sqlite"), their_groups);
}

std::string SelectEverything(IosBackup& backup, const History& history) {
  const auto local_path = [&](const BackupFile& file) {
    return file.path.empty() ? "" : backup.PathOf(BackupFileId(file.domain, file.path));
  };
  Json::Value selection;
  Json::Value& account = selection["line_accounts"][0];
  account["account_id"] = Concat("P_", kAccountMid);
  for (size_t position = 0; position < history.size(); ++position) {
    const Message message = history[position];
    const Chat& chat = history.chats[message.chat];
    Json::Value& messages =
        account["line_chat_sessions"][static_cast<int>(message.chat)]["messages"];
    Json::Value& entry = messages.append({});
    entry["backup_media"] = local_path(AttachmentOf(message, chat));
    entry["backup_thumb"] = local_path(ThumbnailOf(message, chat));
  }
  return JsonUtil::JsonToString(selection, JsonStyle::kTabs);
}

}  // namespace quendal::samples::line
