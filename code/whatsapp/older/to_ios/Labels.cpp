#include "whatsapp/older/to_ios/Labels.h"

#include <map>
#include <unordered_set>

#include "common/FileUtil.h"
#include "whatsapp/android/reader/SideTables.h"
#include "whatsapp/ios/LabelRows.h"
#include "whatsapp/older/model/OlderNames.h"
#include "whatsapp/older/to_ios/AnSource.h"
#include "whatsapp/older/to_ios/IosStore.h"
#include "whatsapp/older/to_ios/ModelUpkeep.h"

namespace quendal {
namespace {

// An earlier model than LabelStoreSchema's: a proxy has no ZCONTACTJID.
constexpr std::string_view kLabelTables[] = {
    "CREATE TABLE Z_1PROXIES ( Z_1LABELS INTEGER, Z_2PROXIES INTEGER, PRIMARY KEY (Z_1LABELS, "
    "Z_2PROXIES) )",
    kCreateMetadataTable,
    kCreateModelCacheTable,
    "CREATE TABLE ZWASMBLABEL ( Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, ZCOLORID "
    "INTEGER, ZISACTIVE INTEGER, ZISIMMUTABLE INTEGER, ZLABELID INTEGER, ZORDERINDEX INTEGER, "
    "ZPREDEFINEDID INTEGER, ZTYPE INTEGER, ZALERTTONEID VARCHAR, ZNAME VARCHAR, ZRINGTONEID "
    "VARCHAR, ZCHATTHEMEDATA BLOB, ZCHATWALLPAPERDATA BLOB )",
    "CREATE TABLE ZWASMBLABELEDENTITYPROXY ( Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT "
    "INTEGER, ZENTITYTYPE INTEGER, ZPROXYID INTEGER, ZDATE TIMESTAMP, ZENTITYKEY VARCHAR )",
    kCreatePrimaryKeyTable,
};

int GetLabelsInfo(SQLite3Wrapper& db, DbOneTableData& labels) {
  return LogCode(QueryDatabase(db, "select * from labels", labels));
}

int GetLabelProxyInfo(SQLite3Wrapper& db, AnLabelLinks& links) {
  return db.ForEachRow("select label_id,jid from labeled_jids", [&](const ResultRow& row) {
    links.push_back({row["label_id"].Int(), row["jid"].Text()});
  });
}

class OlderLabelStore {
 public:
  int Write(const std::string& path, const DbOneTableData& labels, const AnLabelLinks& links) {
    RETURN_IF_ERROR(OpenDatabase(path, db_));
    RETURN_IF_ERROR(InitIosLableDatabase());
    RETURN_IF_ERROR(InitIOSLabelDatabasePrimaryKey());
    RETURN_IF_ERROR(UpdateLabelTable(labels));
    NumberProxies(links);
    RETURN_IF_ERROR(UpdateLabelProxiesTable());
    RETURN_IF_ERROR(UpdateLabelProxiesIndexTable());
    return db_.Checkpoint();
  }

 private:
  struct Link {
    int64_t label_key;
    int64_t proxy_key;
  };

  int InitIosLableDatabase() {
    return LogCode(CreateTables(db_, kLabelTables, gWhatsAppData.label_table_sql));
  }

  int InitIOSLabelDatabasePrimaryKey() {
    return WritePrimaryKeys(db_, InitialPrimaryKeys(kLabelStoreEntities));
  }

  int UpdateLabelTable(const DbOneTableData& labels) {
    return AppendObjects(db_, kEntityLabel, labels.rows, [&](const DbOneLineData& label, Row& row) {
      if (!label.HasAll({"_id", "label_name", "predefined_id", "color_id"})) return;
      label_keys_.insert(label["_id"].int_value);
      SetLabelColumns(row, {.key = label["_id"].int_value,
                            .name = label["label_name"].text,
                            .color_id = label["color_id"].int_value,
                            .predefined_id = label["predefined_id"].int_value,
                            .order = label["sort_id"].int_value});
    });
  }

  void NumberProxies(const AnLabelLinks& links) {
    for (const auto& [label_id, chat_jid] : links) {
      const int64_t session_key = SessionKeyOf(chat_jid);
      if (session_key == 0 || !label_keys_.contains(label_id)) continue;
      const auto proxy = proxy_keys_.try_emplace(session_key, std::ssize(proxy_keys_) + 1).first;
      links_.push_back({label_id, proxy->second});
    }
  }

  int UpdateLabelProxiesTable() {
    return AppendObjects(db_, kEntityLabelProxy, proxy_keys_, [](const auto& proxy, Row& row) {
      const auto& [session_key, key] = proxy;
      SetProxyColumns(row, key, session_key);
    });
  }

  int UpdateLabelProxiesIndexTable() {
    const auto fill = [](const Link& link, Row& row) {
      row.Set("Z_1LABELS", link.label_key);
      row.Set("Z_2PROXIES", link.proxy_key);
    };
    RETURN_IF_ERROR(
        LogCode(db_.InsertAll("Z_1PROXIES", links_, fill, {.on_conflict = OnConflict::kIgnore})));
    // There are never fewer links than proxies.
    return LogCode(UpdateIOSDatabasePrimaryKey(db_, kEntityLabelProxy.name, std::ssize(links_)));
  }

  SQLite3Wrapper db_;
  std::unordered_set<int64_t> label_keys_;
  std::map<int64_t, int64_t> proxy_keys_;  // By session key.
  std::vector<Link> links_;
};

}  // namespace

int GetAnLabelData(DbOneTableData& labels, AnLabelLinks& links) {
  LogAt(kLogInfo, "Enter...");
  SQLite3Wrapper db;
  RETURN_IF_ERROR(LogCode(OpenAnDatabase(db)));
  RETURN_IF_ERROR(AllowMissingTable(GetLabelsInfo(db, labels)));
  return AllowMissingTable(GetLabelProxyInfo(db, links));
}

int GenerateIOSLabelDatabase(const DbOneTableData& labels, const AnLabelLinks& links) {
  LogAt(kLogInfo, "Enter...");
  // Also without labels: those of an earlier run would name the chats of another store.
  const std::string path = JoinPath(gWhatsAppData.output_folder, kBusinessIOSFileNameLabels);
  RETURN_IF_ERROR(RemoveOldStore(path));
  return labels.rows.empty() ? kOk : LogCode(OlderLabelStore().Write(path, labels, links));
}

}  // namespace quendal
