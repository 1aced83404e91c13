#include "tests/support/Database.h"

#include <algorithm>
#include <stdexcept>

#include "common/StringUtil.h"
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

// Unicode's table of well-formed byte sequences, written apart from the library's own decoder.
bool IsWellFormedUtf8(std::string_view text) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  for (size_t i = 0; i < text.size();) {
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    size_t length = 0;
    unsigned char low = 0x80;  // The range of the second byte.
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (i + length > text.size() || byte(i + 1) < low || byte(i + 1) > high) return false;
    for (size_t k = 2; k < length; ++k) {
      if ((byte(i + k) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

}  // namespace

Lines InvalidTexts(const std::string& database) {
  Lines invalid;
  for (const std::string& table :
       Select(database, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
    for (const std::string& column :
         Select(database, "SELECT name FROM pragma_table_info('" + table + "')")) {
      for (const std::string& text :
           Select(database, Concat("SELECT \"", column, "\" FROM \"", table, "\" WHERE typeof(\"",
                                   column, "\") = 'text'"))) {
        if (!IsWellFormedUtf8(text)) invalid.push_back(Concat(table, ".", column, "|", text));
      }
    }
  }
  return invalid;
}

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

std::string RefusingTrigger(const std::string& write) {
  return "CREATE TRIGGER refuse BEFORE " + write + " BEGIN SELECT RAISE(ABORT, 'no'); END";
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
