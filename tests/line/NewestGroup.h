#pragma once

#include <string>

#include "samples/line/IosAppBackup.h"
#include "tests/support/Database.h"

namespace quendal::test {

// Moves the newest `count` messages of an app's stores into a group that only they belong to.
inline void GiveTheNewestAGroup(const samples::line::IosStores& stores, size_t count) {
  RunSql(stores.messages,
         "INSERT INTO ZCHAT (ZMID, ZTYPE, ZALERT) VALUES ('cnewest', 2, 1);"
         "UPDATE ZMESSAGE SET ZCHAT = last_insert_rowid() "
         "WHERE Z_PK > (SELECT max(Z_PK) FROM ZMESSAGE) - " +
             std::to_string(count));
  RunSql(stores.groups, "INSERT INTO ZUNIFIEDGROUP (ZID, ZNAME) VALUES ('cnewest', 'Newest 🌅')");
}

}  // namespace quendal::test
