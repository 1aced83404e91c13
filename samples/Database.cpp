#include "samples/Database.h"

#include <filesystem>
#include <stdexcept>

namespace quendal::samples {

void WriteDatabase(const std::string& path, std::span<const std::string_view> schema,
                   const std::function<int(SQLite3Wrapper&)>& fill) {
  std::filesystem::create_directories(std::filesystem::absolute(path).parent_path());
  SQLite3Wrapper db;
  const auto require = [&](int code) {
    if (code != kOk) throw std::runtime_error("Cannot write " + path + ": " + db.ErrorMessage());
  };
  require(db.OpenTarget(path));
  require(db.Execute("PRAGMA synchronous=OFF"));
  require(db.ExecuteAll(schema));
  // Without a journal every page is written once.
  require(db.Execute("PRAGMA journal_mode=OFF; BEGIN"));
  require(fill(db));
  require(db.Execute("COMMIT; PRAGMA journal_mode=WAL"));
}

std::vector<std::string_view> TablesOf(std::span<const std::string_view> schema) {
  std::vector<std::string_view> tables;
  for (const std::string_view sql : schema) {
    if (sql.starts_with("CREATE TABLE")) tables.push_back(sql);
  }
  return tables;
}

}  // namespace quendal::samples
