// The counters in Z_PRIMARYKEY, which must cover the keys that the merge hands out.

#include "whatsapp/merge/ios/MergeControlToIOS.h"
#include "whatsapp/merge/ios/MergeDataManger.h"

namespace quendal {

int MergeControlToIOS::GetPrimaryKeysOf(StorePair& store) {
  PrimaryKeys counters;
  if (const int code = ReadPrimaryKeys(store.transfer, counters); code != kOk) {
    return Fail(code, "Sqlite error message:{%s} !!! Search Primary Key Before Merge Failed!!!",
                store.transfer.ErrorMessage());
  }
  for (const StorePair::Table& table : store.tables()) {
    const auto found = counters.find(table.entity.name);
    if (found != counters.end()) InsertWAPrimaryKey({found->first, found->second});
  }
  return kOk;
}

int MergeDataManger::UpdatePrimaryKeysOf(StorePair& store) {
  // Not every key that was handed out has become a row.
  RETURN_IF_ERROR(store.ReadLastKeys());
  PrimaryKeys counters;
  for (const StorePair::Table& table : store.tables()) {
    if (const auto* primary_key = data_.FindPrimaryKeyPtr(table.entity.name)) {
      counters.emplace(primary_key->name, primary_key->counter);
    }
    if (!RaisePrimaryKey(counters, table.entity.name, store.LastKey(table.entity))) {
      LogAt(kLogInfo, "PrimaryKey Z_NAME is not exist:[%s]", table.entity.name);
    }
  }
  return UpdatePrimaryKeys(store.transfer, counters, kErrorQuery);
}

}  // namespace quendal
