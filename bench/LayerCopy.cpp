#include "bench/LayerCopy.h"

#include <stdexcept>

#include "bench/RowCopy.h"
#include "common/FileUtil.h"
#include "common/StringUtil.h"
#include "sqlite/Sqlite3Wrapper.h"

namespace quendal::bench {
namespace {

struct Field {
  Column column;
  const char* type;
  const char* invented;  // SQL for the cell of row `i`.
};

constexpr Field kFields[] = {
    {"Z_PK", "INTEGER PRIMARY KEY", "i"},
    {"Z_ENT", "INTEGER", "9"},
    {"Z_OPT", "INTEGER", "1 + i % 3"},
    {"ZCHILDMESSAGESDELIVEREDCOUNT", "INTEGER", "0"},
    {"ZCHILDMESSAGESPLAYEDCOUNT", "INTEGER", "0"},
    {"ZCHILDMESSAGESREADCOUNT", "INTEGER", "0"},
    {"ZDATAITEMVERSION", "INTEGER", "3"},
    {"ZDOCID", "INTEGER", "i"},
    {"ZENCRETRYCOUNT", "INTEGER", "0"},
    {"ZFILTEREDRECIPIENTCOUNT", "INTEGER", "0"},
    {"ZFLAGS", "INTEGER", "16777216"},
    {"ZGROUPEVENTTYPE", "INTEGER", "0"},
    {"ZISFROMME", "INTEGER", "i % 2"},
    {"ZMESSAGEERRORSTATUS", "INTEGER", "0"},
    {"ZMESSAGESTATUS", "INTEGER", "8"},
    {"ZMESSAGETYPE", "INTEGER", "i % 7 = 0"},
    {"ZSORT", "INTEGER", "i"},
    {"ZSPOTLIGHTSTATUS", "INTEGER", "-32768"},
    {"ZSTARRED", "INTEGER", "0"},
    {"ZCHATSESSION", "INTEGER", "1 + i % 2000"},
    {"ZGROUPMEMBER", "INTEGER", "iif(i % 4 = 0, i % 5000, NULL)"},
    {"ZLASTSESSION", "INTEGER", "NULL"},
    {"ZMEDIAITEM", "INTEGER", "iif(i % 7 = 0, i / 7, NULL)"},
    {"ZMESSAGEINFO", "INTEGER", "NULL"},
    {"ZPARENTMESSAGE", "INTEGER", "NULL"},
    {"ZMESSAGEDATE", "TIMESTAMP", "600000000.5 + i"},
    {"ZSENTDATE", "TIMESTAMP", "600000000.25 + i"},
    {"ZFROMJID", "VARCHAR", "iif(i % 2, NULL, printf('1555%07d@s.whatsapp.net', i % 2000))"},
    {"ZMEDIASECTIONID", "VARCHAR", "iif(i % 7 = 0, '2020-01', NULL)"},
    {"ZPHASH", "VARCHAR", "NULL"},
    {"ZPUSHNAME", "VARCHAR", "iif(i % 2, NULL, 'Friend ' || (i % 2000))"},
    {"ZSTANZAID", "VARCHAR", "printf('3A%018X', i * 2654435761)"},
    {"ZTEXT", "VARCHAR", "printf('Message %d, about as long as most%.*c', i, i % 40, '.')"},
    {"ZTOJID", "VARCHAR", "iif(i % 2, printf('1555%07d@s.whatsapp.net', i % 2000), NULL)"},
};
static_assert(std::size(kFields) == 34);

std::string DatabaseIn(std::string_view folder) { return JoinPath(folder, "rows.db"); }

int CreateTable(SQLite3Wrapper& db, const std::string& folder) {
  std::vector<std::string> columns;
  for (const Field& field : kFields)
    columns.push_back(Concat(field.column.name(), " ", field.type));
  Mkdir(folder);
  RETURN_IF_ERROR(db.OpenTarget(DatabaseIn(folder)));
  RETURN_IF_ERROR(db.Execute(kFastTarget));
  return db.Execute("CREATE TABLE message (" + StrUtil::Join(columns, ", ") + ")");
}

void Prepare(const std::string& folder, int rows) {
  std::vector<std::string> cells;
  for (const Field& field : kFields) cells.push_back(field.invented);
  const std::string fill =
      "WITH RECURSIVE numbers(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM numbers WHERE i < ?) "
      "INSERT INTO message SELECT " +
      StrUtil::Join(cells, ", ") + " FROM numbers";
  SQLite3Wrapper db;
  if (CreateTable(db, folder + "/in") != kOk || db.Execute(fill, {rows}) != kOk) {
    throw std::runtime_error(db.ErrorMessage());
  }
}

int CopyByName(QnRestoreParams* params) {
  SQLite3Wrapper source;
  SQLite3Wrapper target;
  RETURN_IF_ERROR(source.OpenSource(DatabaseIn(params->in_folder)));
  RETURN_IF_ERROR(CreateTable(target, params->out_folder));

  TableWriter messages(target, "message");
  const auto copy_row = [&](const ResultRow& read) {
    return messages.Insert([&](Row& row) {
      for (const Field& field : kFields) row.Set(field.column, read[field.column]);
    });
  };
  RETURN_IF_ERROR(
      target.InTransaction([&] { return source.ForEachRow("SELECT * FROM message", copy_row); }));
  return target.Checkpoint();
}

samples::Job CopyJob(const std::string& folder) {
  return {.function = CopyByName, .in_folder = folder + "/in", .out_folder = folder + "/out"};
}

}  // namespace

samples::Scenario LayerCopyScenario() {
  return {
      .name = "sqlite-layer",
      .prepare = Prepare,
      .job = CopyJob,
      .sources = {"in"},
      .databases = {DatabaseIn("out")},
      .watches_stop_flag = false,
      .budget = {.row_copies = 3},
  };
}

}  // namespace quendal::bench
