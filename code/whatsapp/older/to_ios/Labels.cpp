#include "whatsapp/older/to_ios/Labels.h"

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

bool IsWholeLabel(const DbOneLineData& label) {
  return label.HasAll({"_id", "label_name", "predefined_id", "color_id"});
}

// The links of which both ends are written.
LabelSessionLinks LinksToSessions(const DbOneTableData& labels, const AnLabelLinks& links) {
  std::unordered_set<int64_t> label_keys;
  for (const DbOneLineData& label : labels.rows) {
    if (IsWholeLabel(label)) label_keys.insert(label["_id"].int_value);
  }
  LabelSessionLinks kept;
  for (const auto& [label_id, chat_jid] : links) {
    const int64_t session_key = SessionKeyOf(chat_jid);
    if (session_key != 0 && label_keys.contains(label_id)) kept.push_back({label_id, session_key});
  }
  gWhatsAppData.left_out.Add("incomplete labels", std::ssize(labels.rows) - std::ssize(label_keys));
  gWhatsAppData.left_out.Add("label links without a label or a chat",
                             std::ssize(links) - std::ssize(kept));
  return kept;
}

int WriteLabelStore(const std::string& path, const DbOneTableData& labels,
                    const LabelSessionLinks& links) {
  LabelProxyKeys proxies;
  for (const auto& link : links) proxies.try_emplace(link.session_key, std::ssize(proxies) + 1);

  SQLite3Wrapper db;
  RETURN_IF_ERROR(OpenDatabase(path, db));
  RETURN_IF_ERROR(InitIosLableDatabase(db));
  RETURN_IF_ERROR(InitIOSLabelDatabasePrimaryKey(db));
  RETURN_IF_ERROR(UpdateLabelTable(db, labels));
  RETURN_IF_ERROR(UpdateLabelProxiesTable(db, proxies));
  RETURN_IF_ERROR(UpdateLabelProxiesIndexTable(db, proxies, links));
  return db.Checkpoint();
}

}  // namespace

int GetLabelsInfo(SQLite3Wrapper& db, DbOneTableData& labels) {
  return LogCode(QueryDatabase(db, "select * from labels", labels));
}

int GetLabelProxyInfo(SQLite3Wrapper& db, AnLabelLinks& links) {
  return db.ForEachRow("select label_id,jid from labeled_jids", [&](const ResultRow& row) {
    links.push_back({row["label_id"].Int(), row["jid"].Text()});
  });
}

int GetAnLabelData(DbOneTableData& labels, AnLabelLinks& links) {
  LogAt(kLogInfo, "Enter...");
  SQLite3Wrapper db;
  RETURN_IF_ERROR(LogCode(OpenAnDatabase(db)));
  RETURN_IF_ERROR(AllowMissingTable(GetLabelsInfo(db, labels)));
  return AllowMissingTable(GetLabelProxyInfo(db, links));
}

int GenerateIOSLabelDatabase(const DbOneTableData& labels, const AnLabelLinks& links) {
  LogAt(kLogInfo, "Enter...");
  // Without labels, FinishStores removes those of an earlier run, which name the chats of another
  // store.
  const std::string path =
      UnfinishedPath(JoinPath(gWhatsAppData.output_folder, kBusinessIOSFileNameLabels));
  RETURN_IF_ERROR(RemoveOldStore(path));
  if (labels.rows.empty()) return kOk;
  return LogUnlessStopped(WriteLabelStore(path, labels, LinksToSessions(labels, links)));
}

int InitIosLableDatabase(SQLite3Wrapper& db) {
  return LogCode(CreateTables(db, kLabelTables, gWhatsAppData.label_table_sql));
}

int InitIOSLabelDatabasePrimaryKey(SQLite3Wrapper& db) {
  return WritePrimaryKeys(db, InitialPrimaryKeys(kLabelStoreEntities));
}

int UpdateLabelTable(SQLite3Wrapper& db, const DbOneTableData& labels) {
  return AppendObjects(db, kEntityLabel, labels.rows, [](const DbOneLineData& label, Row& row) {
    if (!IsWholeLabel(label)) return;
    SetLabelColumns(row, {.key = label["_id"].int_value,
                          .name = label["label_name"].text,
                          .color_id = label["color_id"].int_value,
                          .predefined_id = label["predefined_id"].int_value,
                          .order = label["sort_id"].int_value});
  });
}

int UpdateLabelProxiesTable(SQLite3Wrapper& db, const LabelProxyKeys& proxies) {
  return AppendObjects(db, kEntityLabelProxy, proxies, [](const auto& proxy, Row& row) {
    const auto& [session_key, key] = proxy;
    SetProxyColumns(row, key, session_key);
  });
}

int UpdateLabelProxiesIndexTable(SQLite3Wrapper& db, const LabelProxyKeys& proxies,
                                 const LabelSessionLinks& links) {
  const auto fill = [&](const LabelSessionLink& link, Row& row) {
    row.Set("Z_1LABELS", link.label_key);
    row.Set("Z_2PROXIES", proxies.at(link.session_key));
  };
  RETURN_IF_ERROR(
      LogCode(db.InsertAll("Z_1PROXIES", links, fill, {.on_conflict = OnConflict::kIgnore})));
  // There are never fewer links than proxies.
  return LogCode(UpdateIOSDatabasePrimaryKey(db, kEntityLabelProxy.name, std::ssize(links)));
}

}  // namespace quendal
