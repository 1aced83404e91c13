#pragma once

#include <gmock/gmock.h>

#include "common/Protobuf.h"
#include "interface/OlderCalls.h"
#include "samples/whatsapp/IosAppBackup.h"
#include "tests/support/Database.h"
#include "tests/support/Files.h"
#include "tests/support/Jobs.h"
#include "whatsapp/older/to_android/WhatsAppiOSToAndroid.h"

namespace quendal::test {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// A backup with three chats and no messages, to which a test adds its own rows.
class OlderToAndroid : public testing::Test {
 protected:
  using History = samples::whatsapp::History;
  using Layout = samples::IosBackup::Layout;

  // Sessions 1 to 3. The group's members have the keys 1 and 2, and the owner 3; the list's 4 to 6.
  static constexpr char kAnn[] = "1@s.whatsapp.net";
  static constexpr char kBen[] = "22@s.whatsapp.net";
  static constexpr char kGroup[] = "1-1500000000@g.us";

  OlderToAndroid() {
    Prepare({.chats = {{kAnn, "Ann"}, {kGroup, "Choir", {kAnn, kBen}}, {"7@broadcast", "List"}}});
    Source(R"(INSERT INTO ZWAGROUPMEMBER(Z_PK, ZCHATSESSION, ZMEMBERJID)
              VALUES (4, 3, 'a@x'), (5, 3, 'bb@x'), (6, 3, 'ccc@x'))");
  }

  // Starts afresh with another history.
  void Prepare(const History& history, Layout layout = Layout::kTwoLevel) {
    Remove(in_);
    ClearTarget();
    source_ = WriteIosBackup(history, in_, layout);
    if (history.is_business) job_.function = CallOlderIosToAndroid<WhatsAppBusinessiOSToAndroid>;
  }

  void ClearTarget() {
    Remove(out_);
    Mkdir(out_);
  }

  void Source(const std::string& sql) { RunSql(source_, sql); }

  // `rows` begin with session, key id, type and group event, and go on with `columns`.
  void AddMessages(const std::string& columns, const std::string& rows) {
    Source("INSERT INTO ZWAMESSAGE(ZCHATSESSION, ZSTANZAID, ZMESSAGETYPE, ZGROUPEVENTTYPE, " +
           columns + ") VALUES " + rows);
  }

  // Adds an item to the message with that key id, and a date unless it has one.
  void AddItem(const std::string& key_id, const std::string& columns, const std::string& values) {
    Source("INSERT INTO ZWAMEDIAITEM(" + columns + ") VALUES (" + values + ");" +
           "UPDATE ZWAMESSAGE SET ZMEDIAITEM = last_insert_rowid(), " +
           "ZMESSAGEDATE = ifnull(ZMESSAGEDATE, 1000000) WHERE ZSTANZAID = '" + key_id + "'");
  }

  void AddMetadata(const std::string& key_id, const protobuf::Writer& blob) {
    AddItem(key_id, "ZMETADATA", Sql(blob));
  }

  static std::string Sql(const protobuf::Writer& blob) {
    return "x'" + Blob2HexStr(blob.bytes()) + "'";
  }

  JobRun Convert() {
    JobRun run = RunJob(job_);
    EXPECT_EQ(run.code, 0);
    return run;
  }

  Lines Rows(const std::string& sql) const { return Select(target_, sql); }

  Lines Messages(const std::string& columns) const {
    return Rows("SELECT " + columns + " FROM messages WHERE _id > 1 ORDER BY _id");
  }

  // The bytes of a column of the message with that key id.
  Bytes BlobOf(const std::string& key_id, const std::string& column) const {
    const Lines hex =
        Rows("SELECT hex(" + column + ") FROM messages WHERE key_id = '" + key_id + "'");
    return HexToBytes(hex.at(0)).value();
  }

  TempFolder folder_;
  const std::string in_ = folder_ / "in";
  const std::string out_ = folder_ / "out";
  const std::string target_ = folder_ / "out/msgstore.db";
  std::string source_;
  Job job_{.function = CallOlderIosToAndroid<WhatsAppiOSToAndroid>,
           .resource_folder = samples::ResourceFolder(),
           .in_folder = in_,
           .out_folder = out_};
};

}  // namespace quendal::test
