#include "whatsapp/android/ConversionMark.h"

namespace quendal {
namespace {

constexpr char kMarkKey[] = "conversion_finished";
constexpr char kMarkValue[] = "1";

}  // namespace

int MarkFinishedConversion(SQLite3Wrapper& db) {
  return db.Execute("INSERT OR REPLACE INTO props(key, value) VALUES(?, ?)",
                    {kMarkKey, kMarkValue});
}

int HasFinishedConversionMark(SQLite3Wrapper& db, bool& has_mark) {
  has_mark = false;
  PreparedQuery query(db, "SELECT 1 FROM props WHERE key = ?", PreparedQuery::kOptional);
  return query.FirstRow({kMarkKey}, [&](const ResultRow&) { has_mark = true; });
}

}  // namespace quendal
