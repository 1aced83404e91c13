#include "whatsapp/older/to_android/Labels.h"

#include <map>
#include <optional>
#include <vector>

#include "backup/BackupDatabase.h"
#include "common/RestoreCommon.h"
#include "common/StringUtil.h"
#include "whatsapp/ios/BackupStores.h"
#include "whatsapp/ios/LabelStoreSchema.h"

namespace quendal::older_to_android {
namespace {

struct Label {
  int64_t ios_key;
  std::string name;
  int64_t predefined_id;
  int64_t color_id;
};

struct Link {
  int64_t label_key;
  std::string chat_jid;
};

// The Android `_id` of each label, by its iOS key.
using LabelIds = std::map<int64_t, int64_t>;

int GetLabelInfo(SQLite3Wrapper& store, std::vector<Label>& labels) {
  return store.ForEachRow(
      "SELECT Z_PK, ZNAME, ZPREDEFINEDID, ZCOLORID FROM ZWASMBLABEL ORDER BY Z_PK",
      [&](const ResultRow& row) {
        labels.push_back({row["Z_PK"].AsInt(), row["ZNAME"].AsText(), row["ZPREDEFINEDID"].AsInt(),
                          row["ZCOLORID"].AsInt()});
      });
}

// Android has one label of a name, which stands for all that have it.
int UpadteLabelInfo(SQLite3Wrapper& android, const std::vector<Label>& labels, LabelIds& ids) {
  TableWriter table(android, "labels", {.empty_text_as_null = false});
  StringMap<int64_t> ids_by_name;
  for (const Label& label : labels) {
    if (!ids_by_name.contains(label.name)) {
      RETURN_IF_ERROR(table.Insert([&](Row& row) {
        row.Set("label_name", label.name);
        row.Set("predefined_id", NullIfZero(label.predefined_id));
        row.Set("color_id", label.color_id);
      }));
      ids_by_name[label.name] = table.row_id();
    }
    ids[label.ios_key] = ids_by_name[label.name];
  }
  return kOk;
}

int ReadProxies(SQLite3Wrapper& ios, SQLite3Wrapper& store, std::map<int64_t, std::string>& jids) {
  PreparedQuery session(ios, "select ZCONTACTJID from ZWACHATSESSION where Z_PK = ?");
  return store.ForEachRow(kLabelProxyQuery, [&](const ResultRow& proxy) {
    return session.FirstRow(
        {KeyInUri(proxy["ZENTITYKEY"].TextView()).value_or(0)},
        [&](const ResultRow& chat) { jids[proxy["Z_PK"].AsInt()] = chat.at(0).AsText(); });
  });
}

int GetLabelProxyInfo(SQLite3Wrapper& ios, SQLite3Wrapper& store, std::vector<Link>& links) {
  std::optional<std::string> join_table;
  RETURN_IF_ERROR(store.FirstRow(kLabelJoinTableQuery, {},
                                 [&](const ResultRow& row) { join_table = row.at(0).AsText(); }));
  if (!join_table) {
    Log(kLogWarning, "PROXIES table cant't find: %d", __LINE__);
    return kErrorPrepare;
  }

  std::map<int64_t, std::string> jids_by_proxy;
  RETURN_IF_ERROR(ReadProxies(ios, store, jids_by_proxy));
  const auto add = [&](const ResultRow& row) {
    const auto jid = jids_by_proxy.find(row.at(1).AsInt());
    if (jid != jids_by_proxy.end()) links.push_back({row.at(0).AsInt(), jid->second});
  };
  return store.ForEachRow("select * from " + QuoteIdentifier(*join_table), add);
}

int UpdateLabelProxyInfo(SQLite3Wrapper& android, const std::vector<Link>& links,
                         const LabelIds& ids) {
  const auto fill = [&](const Link& link, Row& row) {
    if (!ids.contains(link.label_key)) return;
    row.Set("label_id", ids.at(link.label_key));
    row.Set("jid", link.chat_jid);
  };
  return android.InsertAll("labeled_jids", links, fill,
                           {.on_conflict = OnConflict::kIgnore, .empty_text_as_null = false});
}

int CarryLabels(SQLite3Wrapper& ios, SQLite3Wrapper& store, SQLite3Wrapper& android) {
  std::vector<Label> labels;
  LabelIds ids;
  std::vector<Link> links;
  RETURN_IF_ERROR(GetLabelInfo(store, labels));
  RETURN_IF_ERROR(UpadteLabelInfo(android, labels, ids));
  RETURN_IF_ERROR(GetLabelProxyInfo(ios, store, links));
  return UpdateLabelProxyInfo(android, links, ids);
}

}  // namespace

int ConvertLabels(SQLite3Wrapper& ios, SQLite3Wrapper& android, std::string_view backup_folder) {
  Log(kLogInfo, "Enter %s", __func__);
  const auto found = LocateBackup(backup_folder, ios_whatsapp_business_label_db);
  if (!found) {
    Log(kLogWarning, "Fail convert label, at line %d, ios label db can't find\n", __LINE__);
    LogNoLabelStore(backup_folder);
    return kOk;
  }

  SQLite3Wrapper store;
  int code = OpenBackupDatabase(store, found->database, found->folder,
                                {kWhatsAppBusinessDomain, kIosLabelStorePath}, "ios label");
  if (code == kOk) code = CarryLabels(ios, store, android);
  if (code != kOk) {
    Log(kLogWarning, "Fail convert label, at line %d, ios whatsapp db %s, ios label db %s\n",
        __LINE__, ios.ErrorMessage(), store.ErrorMessage());
  }
  return Tolerate(code);
}

}  // namespace quendal::older_to_android
