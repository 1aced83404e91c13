#include "samples/whatsapp/IosAppBackup.h"

#include <set>

#include "common/RestoreCommon.h"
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
    WriteDatabase(backup.List(domain, "Labels.sqlite"), LabelStoreSchema(),
                  [&](SQLite3Wrapper& db) { return WriteLabels(db, history); });
  }

  const auto add_media = [&](const std::string& path, std::string_view bytes) {
    backup.AddFile(domain, "Message/" + path, bytes);
  };
  const std::string chat_store = backup.List(domain, "ChatStorage.sqlite");
  backup.InBulk([&] {
    WriteDatabase(chat_store, ChatStoreSchema(),
                  [&](SQLite3Wrapper& db) { return FillChatStore(db, history, add_media); });
  });
  return chat_store;
}

std::string WriteIosBackup(const History& history, const std::string& folder,
                           IosBackup::Layout layout) {
  IosBackup backup(folder, layout);
  return WriteIosBackup(history, backup);
}

}  // namespace quendal::samples::whatsapp
