#include "samples/whatsapp/IosAppBackup.h"

#include <algorithm>
#include <set>

#include "common/RestoreCommon.h"
#include "common/StringUtil.h"
#include "samples/Database.h"
#include "samples/whatsapp/IosChatStore.h"
#include "whatsapp/ios/ChatStoreSchema.h"
#include "whatsapp/ios/LabelStoreSchema.h"
#include "whatsapp/model/Edition.h"

namespace quendal::samples::whatsapp {
namespace {

int WriteLabels(SQLite3Wrapper& db, const History& history) {
  constexpr int kCustomLabel = 4;
  constexpr int kProxyOfChat = 1;

  std::set<size_t> labeled_chats;
  for (size_t i = 0; i < history.labels.size(); ++i) {
    const Label& label = history.labels[i];
    RETURN_IF_ERROR(db.Insert(kEntityLabel.table, [&](Row& row) {
      SetObjectColumns(row, kEntityLabel, RowIdAt(i));
      row.Set("ZCOLORID", label.color);
      row.Set("ZISACTIVE", 1);
      row.Set("ZISIMMUTABLE", 0);
      row.Set("ZLABELID", RowIdAt(i));
      row.Set("ZORDERINDEX", i);
      row.Set("ZPREDEFINEDID", 0);
      row.Set("ZTYPE", kCustomLabel);
      row.Set("ZNAME", label.name);
    }));
    RETURN_IF_ERROR(db.InsertAll("Z_1PROXIES", label.chats, [&](size_t chat, Row& row) {
      row.Set("Z_1LABELS", RowIdAt(i));
      row.Set("Z_2PROXIES", RowIdAt(chat));
      labeled_chats.insert(chat);
    }));
  }
  RETURN_IF_ERROR(db.InsertAll(kEntityLabelProxy.table, labeled_chats, [&](size_t chat, Row& row) {
    SetObjectColumns(row, kEntityLabelProxy, RowIdAt(chat));
    row.Set("ZENTITYTYPE", kProxyOfChat);
    row.Set("ZPROXYID", RowIdAt(chat));
    row.Set("ZDATE", 0.0);
    row.Set("ZCONTACTJID", history.chats.at(chat).jid);
    row.Set("ZENTITYKEY", ChatEntityKey(RowIdAt(chat)));
  }));
  return FinishStore(db, kLabelStoreEntities);
}

std::string Preferences() {
  return std::string(R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)") +
         "<key>LastOwnJabberID</key><string>" + kOwnerJid + "</string></dict></plist>";
}

}  // namespace

std::string WriteIosBackup(const History& history, IosBackup& backup) {
  const std::string domain = EditionOf(history.is_business).domain;
  const std::string group = history.is_business ? kWhatsAppBusinessGroup : kWhatsAppGroup;

  backup.AddFile(domain, "Library/Preferences/" + group + ".plist", Preferences());
  if (history.is_business) {
    WriteDatabase(backup.List(domain, kIosLabelStorePath), LabelStoreSchema(),
                  [&](SQLite3Wrapper& db) { return WriteLabels(db, history); });
  }

  const auto add_media = [&](const std::string& path, std::string_view bytes) {
    backup.AddFile(domain, "Message/" + path, bytes);
  };
  const std::string chat_store = backup.List(domain, kIosChatStorePath);
  backup.InBulk([&] {
    WriteDatabase(chat_store, ChatStoreSchema(),
                  [&](SQLite3Wrapper& db) { return FillChatStore(db, history, add_media); });
  });
  return chat_store;
}

std::vector<TableRows> NewestMessages(const History& history, size_t count) {
  const size_t first = history.messages.size() - std::min(count, history.messages.size());
  std::vector<bool> older(history.chats.size(), false);
  for (size_t i = 0; i < first; ++i) older.at(history.messages[i].chat) = true;
  std::string chats;
  for (size_t chat = 0; chat < older.size(); ++chat) {
    if (!older[chat]) chats += Concat(chats.empty() ? "" : ", ", std::to_string(RowIdAt(chat)));
  }
  const std::string after = " > " + std::to_string(RowIdAt(first) - 1);
  return {{std::string(kEntityMessage.table), Concat("Z_PK", after)},
          {std::string(kEntityMediaItem.table), Concat("ZMESSAGE", after)},
          {std::string(kEntityChatSession.table), Concat("Z_PK IN (", chats, ")")}};
}

std::vector<TableRows> NewestLabel(const History& history) {
  if (history.labels.empty()) return {};
  const std::string label = std::to_string(RowIdAt(history.labels.size() - 1));
  return {{std::string(kEntityLabel.table), Concat("Z_PK = ", label)},
          {"Z_1PROXIES", Concat("Z_1LABELS = ", label)}};
}

History WithNewestChat(History history, size_t count) {
  history.chats.push_back({"4917600000077@s.whatsapp.net"});
  const size_t chat = history.chats.size() - 1;
  const size_t first = history.messages.size() - std::min(count, history.messages.size());
  const Messages all = history.messages;
  history.messages = Messages(all.size(), [=](size_t i) {
    Message message = all[i];
    if (i < first) return message;
    return Message{.chat = chat,
                   .key_id = message.key_id,
                   .text = "Newest " + std::to_string(i),
                   .time = message.time,
                   .from_me = message.from_me};
  });
  return history;
}

std::string WriteIosBackupWithWal(const History& history, const std::string& folder, size_t count,
                                  IosBackup::Layout layout) {
  IosBackup backup(folder, layout);
  std::string chat_store = WriteIosBackup(history, backup);
  const std::string domain = EditionOf(history.is_business).domain;
  backup.LeaveInWal(domain, kIosChatStorePath, NewestMessages(history, count));
  if (history.is_business) backup.LeaveInWal(domain, kIosLabelStorePath, NewestLabel(history));
  return chat_store;
}

std::string WriteIosBackup(const History& history, const std::string& folder,
                           IosBackup::Layout layout) {
  IosBackup backup(folder, layout);
  return WriteIosBackup(history, backup);
}

}  // namespace quendal::samples::whatsapp
