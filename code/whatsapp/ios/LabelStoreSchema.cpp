#include "whatsapp/ios/LabelStoreSchema.h"

#include "common/StringUtil.h"

namespace quendal {
namespace {

constexpr std::string_view labels_db_create_sql_[] = {
    "PRAGMA synchronous=OFF;",
    "CREATE TABLE Z_1PROXIES (Z_1LABELS  INTEGER, Z_2PROXIES INTEGER, PRIMARY KEY(Z_1LABELS, "
    "Z_2PROXIES))",
    kCreateMetadataTable,
    kCreateModelCacheTable,
    "CREATE TABLE Z_PRIMARYKEY (Z_ENT   INTEGER PRIMARY KEY,Z_NAME VARCHAR, Z_SUPER INTEGER,Z_MAX "
    "INTEGER)",
    "CREATE TABLE ZWASMBLABEL (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, ZCOLORID "
    "INTEGER, ZISACTIVE INTEGER, ZISIMMUTABLE INTEGER, ZLABELID INTEGER, ZORDERINDEX INTEGER, "
    "ZPREDEFINEDID INTEGER, ZTYPE INTEGER, ZALERTTONEID VARCHAR, ZNAME VARCHAR, ZRINGTONEID "
    "VARCHAR, ZCHATTHEMEDATA BLOB, ZCHATWALLPAPERDATA BLOB)",
    "CREATE TABLE ZWASMBLABELEDENTITYPROXY (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT "
    "INTEGER, ZENTITYTYPE INTEGER, ZPROXYID INTEGER, ZDATE TIMESTAMP, ZCONTACTJID "
    "VARCHAR,ZENTITYKEY VARCHAR)",
    "PRAGMA journal_mode=WAL;",
};

}  // namespace

std::span<const std::string_view> LabelStoreSchema() { return labels_db_create_sql_; }

std::optional<int64_t> KeyInUri(std::string_view uri) {
  constexpr std::string_view kBeforeKey = "/p";
  const size_t position = uri.rfind(kBeforeKey);
  if (position == uri.npos) return std::nullopt;
  return LeadingInteger(uri.substr(position + kBeforeKey.size()));
}

}  // namespace quendal
