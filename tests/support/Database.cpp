#include "tests/support/Database.h"

#include <algorithm>
#include <stdexcept>

#include "sqlite/Sqlite3Wrapper.h"

namespace quendal::test {
namespace {

void Require(int code, const SQLite3Wrapper& db, const std::string& sql) {
  if (code != kOk) throw std::runtime_error(db.path + ": " + db.ErrorMessage() + ": " + sql);
}

std::string Describe(Value cell) {
  if (cell.IsNull()) return "NULL";
  if (!cell.IsBlob()) return cell.AsText();
  std::string text = "x'";
  for (const unsigned char byte : cell.BlobView()) text += FormatLogText("%02x", byte);
  return text + "'";
}

}  // namespace

void RunSql(const std::string& database, const std::string& sql) {
  SQLite3Wrapper db;
  Require(db.OpenTarget(database), db, sql);
  Require(db.Execute("PRAGMA synchronous = OFF;" + sql), db, sql);
}

Lines Select(const std::string& database, const std::string& sql) {
  SQLite3Wrapper db;
  Require(db.OpenSource(database), db, sql);
  Lines lines;
  const auto add_line = [&](const ResultRow& row) {
    std::string& line = lines.emplace_back(Describe(row.at(0)));
    for (int i = 1; i < std::ssize(row.names()); ++i) line.append("|").append(Describe(row.at(i)));
  };
  Require(db.ForEachRow(sql, add_line), db, sql);
  return lines;
}

Lines EveryRow(const std::string& database) {
  Lines every_row;
  for (const std::string& table :
       Select(database, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
    Lines rows = Select(database, "SELECT * FROM \"" + table + "\"");
    std::ranges::sort(rows);
    for (const std::string& row : rows) every_row.push_back(table + "|" + row);
  }
  return every_row;
}

int64_t SelectInt(const std::string& database, const std::string& sql) {
  return std::stoll(Select(database, sql).at(0));
}

Lines Contents(const std::string& database) {
  Lines lines = Select(database, "SELECT type, name, sql FROM sqlite_master ORDER BY name");
  for (const std::string& table :
       Select(database, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
    for (const std::string& row : Select(database, "SELECT * FROM \"" + table + "\"")) {
      lines.push_back(table + ": " + row);
    }
  }
  return lines;
}

}  // namespace quendal::test
