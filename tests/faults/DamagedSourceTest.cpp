// Every job on sources that are damaged in the ways that real files are: flipped bytes, a cut-off
// file, a missing table, and cells of the wrong type, NULL, huge or not UTF-8. A job may succeed
// or fail, but it ends with a code and leaves its sources as they are.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "sqlite/TableWriter.h"
#include "tests/faults/Naming.h"
#include "tests/faults/PreparedScenario.h"
#include "tests/support/Database.h"
#include "tests/support/Files.h"

namespace quendal::test {
namespace {

namespace fs = std::filesystem;

constexpr int kMessages = 20;

// One way to damage a database, applied to the fresh copy of a source.
struct Damage {
  std::string description;
  std::function<void(const std::string& database)> apply;
};

void FlipBytes(const std::string& database, std::streamoff at) {
  constexpr int kLength = 16;
  std::fstream file(database, std::ios::in | std::ios::out | std::ios::binary);
  char bytes[kLength] = {};
  file.seekg(at);
  file.read(bytes, kLength);
  for (char& byte : bytes) byte = static_cast<char>(~byte);
  file.clear();
  file.seekp(at);
  file.write(bytes, file.gcount() > 0 ? file.gcount() : kLength);
}

// One statement that gives the rows of a column, in turn, each kind of bad cell: NULL, the wrong
// type, huge, not UTF-8, the least integer, and a path that leads out of its folder.
std::string SpoilColumn(const std::string& table, const std::string& column,
                        const std::string& escape) {
  const std::string c = QuoteIdentifier(column);
  const std::string wrong_type = "CASE typeof(" + c +
                                 ") WHEN 'integer' THEN 'x7' WHEN 'real' THEN 'x7' "
                                 "WHEN 'text' THEN x'00ff10' ELSE 42 END";
  const std::string huge = "CASE typeof(" + c +
                           ") WHEN 'integer' THEN 9223372036854775807 WHEN 'real' THEN 1e308 "
                           "WHEN 'blob' THEN zeroblob(1000000) ELSE printf('%.*c', 1000000, 'x') "
                           "END";
  return "UPDATE OR IGNORE " + QuoteIdentifier(table) + " SET " + c +
         " = CASE rowid % 6 WHEN 0 THEN NULL WHEN 1 THEN " + wrong_type + " WHEN 2 THEN " + huge +
         " WHEN 3 THEN CAST(x'41c328ff80e282' AS TEXT) WHEN 4 THEN -9223372036854775808 ELSE '" +
         escape + "' END";
}

// A property list or a JSON text, which the jobs parse. Other files they only copy.
bool IsParsed(const std::string& path) {
  const std::string start = ReadFile(path).substr(0, 8);
  return start.starts_with("bplist") || start.starts_with("<?xml") || start.starts_with("{") ||
         start.starts_with("[");
}

// What can happen to any file: flipped bytes, and a cut.
std::vector<Damage> BytesDamagesOf(const std::string& file) {
  std::vector<Damage> damages;
  const auto size = static_cast<std::streamoff>(fs::file_size(file));
  for (const std::streamoff at : {std::streamoff(16), std::streamoff(100), size / 2, size - 20}) {
    if (at < 0 || at >= size) continue;
    damages.push_back({"bytes flipped at " + std::to_string(at),
                       [at](const std::string& file) { FlipBytes(file, at); }});
  }
  for (const std::streamoff length : {std::streamoff(0), std::streamoff(100), size / 2}) {
    if (length >= size) continue;
    damages.push_back({"cut to " + std::to_string(length) + " bytes",
                       [length](const std::string& file) { fs::resize_file(file, length); }});
  }
  return damages;
}

std::vector<Damage> DamagesOf(const std::string& database, const std::string& escape) {
  std::vector<Damage> damages = BytesDamagesOf(database);
  for (const std::string& table :
       Select(database, "SELECT name FROM sqlite_master WHERE type = 'table'")) {
    if (table.starts_with("sqlite_")) continue;
    damages.push_back({"no table " + table, [table](const std::string& file) {
                         RunSql(file, "DROP TABLE " + QuoteIdentifier(table));
                       }});
    // Columns of a table without rows have nothing to spoil.
    if (SelectInt(database, "SELECT COUNT(*) FROM " + QuoteIdentifier(table)) == 0) continue;
    for (const std::string& column :
         Select(database, "SELECT name FROM pragma_table_info(" + QuoteIdentifier(table) + ")")) {
      damages.push_back({"bad cells in " + table + "." + column, [=](const std::string& file) {
                           RunSql(file, SpoilColumn(table, column, escape));
                         }});
    }
  }
  return damages;
}

class DamagedSourceTest : public testing::TestWithParam<std::string> {};

TEST_P(DamagedSourceTest, EndsWithACodeAndLeavesTheSourceAsItIs) {
  const PreparedScenario prepared(ScenarioNamed(GetParam()), kMessages);
  const std::vector<std::string> files = prepared.SourceFiles();
  const Outcome whole = prepared.RunAfresh();
  ASSERT_EQ(whole.code, 0);

  for (const std::string& file : files) {
    const std::string path = prepared.folder() + "/" + file;
    prepared.Reset();
    std::vector<Damage> damages;
    if (IsDatabase(path)) {
      damages = DamagesOf(path, prepared.EscapeBeside());
    } else if (IsParsed(path)) {
      damages = BytesDamagesOf(path);
    }
    for (const Damage& damage : damages) {
      SCOPED_TRACE(file + ": " + damage.description);
      prepared.Reset();
      try {
        damage.apply(path);
      } catch (const std::runtime_error&) {
        continue;  // A trigger that calls what only the phone defines, say.
      }
      const auto sources = prepared.Sources();
      const CapturedLog log;
      const Outcome outcome = prepared.Run();
      if (outcome.code != 0) {
        EXPECT_FALSE(outcome.result) << outcome.code;
        EXPECT_THAT(log.text(), testing::HasSubstr(kErrorLogLine)) << "the log does not say why";
      }
      EXPECT_EQ(prepared.Sources(), sources);
      EXPECT_THAT(prepared.Strays(), testing::IsEmpty()) << "a path led out of its folder";
      if (HasFailure()) return;
    }
  }
  EXPECT_EQ(prepared.RunAfresh(), whole) << "a damaged source left something behind in the process";
}

INSTANTIATE_TEST_SUITE_P(EveryJob, DamagedSourceTest, testing::ValuesIn(ScenarioNames()),
                         TestNameOf);

}  // namespace
}  // namespace quendal::test
