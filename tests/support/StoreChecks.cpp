#include "tests/support/StoreChecks.h"

#include "coredata/PrimaryKeys.h"
#include "whatsapp/ios/ChatStoreSchema.h"

namespace quendal::test {
namespace {

struct Reference {
  std::string table;
  std::string column;
  std::string target;
  std::string agreement = "1";  // Of the row `a` and the row `b` that it names.
  std::string none = "NULL";    // What stands for no row.
};

const Reference kReferences[] = {
    {"ZWACHATPROPERTIES", "ZCHATSESSION", "ZWACHATSESSION"},
    {"ZWACHATSESSION", "ZGROUPINFO", "ZWAGROUPINFO", "b.ZCHATSESSION = a.Z_PK"},
    {"ZWACHATSESSION", "ZLASTMESSAGE", "ZWAMESSAGE", "b.ZCHATSESSION = a.Z_PK", "0"},
    {"ZWACHATSESSION", "ZPROPERTIES", "ZWACHATPROPERTIES"},
    {"ZWAGROUPINFO", "ZCHATSESSION", "ZWACHATSESSION"},
    {"ZWAGROUPINFO", "ZLASTMESSAGEOWNER", "ZWAGROUPMEMBER"},
    {"ZWAGROUPMEMBER", "ZCHATSESSION", "ZWACHATSESSION"},
    {"ZWAMEDIAITEM", "ZMESSAGE", "ZWAMESSAGE", "b.ZMEDIAITEM = a.Z_PK"},
    {"ZWAMESSAGE", "ZCHATSESSION", "ZWACHATSESSION"},
    {"ZWAMESSAGE", "ZGROUPMEMBER", "ZWAGROUPMEMBER", "b.ZCHATSESSION = a.ZCHATSESSION"},
    {"ZWAMESSAGE", "ZLASTSESSION", "ZWACHATSESSION", "b.ZLASTMESSAGE = a.Z_PK"},
    {"ZWAMESSAGE", "ZMEDIAITEM", "ZWAMEDIAITEM", "b.ZMESSAGE = a.Z_PK"},
    {"ZWAMESSAGE", "ZMESSAGEINFO", "ZWAMESSAGEINFO"},
    {"ZWAMESSAGE", "ZPARENTMESSAGE", "ZWAMESSAGE"},
    {"ZWAMESSAGEDATAITEM", "ZMESSAGE", "ZWAMESSAGE"},
    {"ZWAMESSAGEINFO", "ZMESSAGE", "ZWAMESSAGE"},
    {"ZWAVCARDMENTION", "ZMEDIAITEM", "ZWAMEDIAITEM"},
};

// Collects what is wrong with a store.
class Inspection {
 public:
  explicit Inspection(const std::string& store) {
    if (db_.OpenSource(store) != kOk || ReadPrimaryKeys(db_, keys_) != kOk || keys_.empty()) {
      faults_ << "\n  no key counters can be read from " << store;
    }
  }

  // An entity's table is its name behind a "Z", in any letter case; some stores give the table's
  // own name instead.
  void CheckCounters() {
    for (const auto& [name, key] : keys_) {
      const std::string table = name.starts_with('Z') ? name : "Z" + name;
      const std::string keys = "SELECT Z_PK FROM " + QuoteIdentifier(table);
      if (db_.GetDBStmt(keys).stmt == nullptr) continue;
      ExpectNone(keys + " WHERE Z_PK > " + std::to_string(key.z_max), table + " is above Z_MAX");
    }
  }

  void CheckHasCounter(const Entity& entity) {
    if (keys_.contains(entity.name)) return;
    const std::string table(entity.table);
    ExpectNone("SELECT Z_PK FROM " + table, table + " has no counter");
  }

  void Check(const Reference& reference) {
    const std::string column = "a." + reference.column;
    ExpectNone("SELECT a.Z_PK FROM " + reference.table + " a LEFT JOIN " + reference.target +
                   " b ON b.Z_PK = " + column + " AND " + reference.agreement +
                   " WHERE b.Z_PK IS NULL AND nullif(" + column + ", " + reference.none +
                   ") IS NOT NULL",
               reference.table + "." + reference.column + " names no fitting row");
  }

  testing::AssertionResult Result() const {
    const std::string faults = faults_.GetString();
    return faults.empty() ? testing::AssertionSuccess() : testing::AssertionFailure() << faults;
  }

 private:
  void ExpectNone(const std::string& keys_query, const std::string& fault) {
    const auto note = [&](const ResultRow& row) {
      if (row.at(0).Int() == 0) return;
      faults_ << "\n  " << fault << ": " << row.at(0).Int() << " rows, the first with Z_PK "
              << row.at(1).Int();
    };
    if (db_.ForEachRow("SELECT count(*), min(Z_PK) FROM (" + keys_query + ")", note) != kOk) {
      faults_ << "\n  " << db_.ErrorMessage();
    }
  }

  SQLite3Wrapper db_;
  PrimaryKeys keys_;
  testing::Message faults_;
};

}  // namespace

testing::AssertionResult CountersCoverKeys(const std::string& store) {
  Inspection inspection(store);
  inspection.CheckCounters();
  return inspection.Result();
}

testing::AssertionResult IsSoundChatStore(const std::string& store) {
  Inspection inspection(store);
  inspection.CheckCounters();
  for (const Entity& entity : kChatStoreEntities) inspection.CheckHasCounter(entity);
  for (const Reference& reference : kReferences) inspection.Check(reference);
  return inspection.Result();
}

}  // namespace quendal::test
