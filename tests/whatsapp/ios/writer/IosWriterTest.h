// A conversion from Android to iOS, for looking at what the writer makes of single messages.

#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/StringUtil.h"
#include "samples/whatsapp/AndroidAppData.h"
#include "tests/support/Database.h"
#include "tests/support/Files.h"
#include "tests/support/Jobs.h"
#include "tests/support/StoreChecks.h"
#include "whatsapp/model/Edition.h"

namespace quendal::test {

using samples::whatsapp::AndroidLayout;
using samples::whatsapp::Kind;
using testing::ElementsAre;

class IosWriter : public testing::Test {
 protected:
  static constexpr char kAda[] = "1@s.whatsapp.net";
  static constexpr char kBo[] = "2@s.whatsapp.net";
  static constexpr char kFormerMember[] = "3@s.whatsapp.net";

  // Positions in the history's chats.
  enum ChatPosition : size_t { kWithAda, kHikers, kChoir, kList };

  // Puts `history_` on disk, where EditSource can add what a History cannot say.
  void WriteSource(AndroidLayout layout = AndroidLayout::kCurrent) {
    source_ = WriteAndroidAppData(history_, in_, layout);
  }

  void EditSource(const std::string& sql) { RunSql(source_, sql); }

  // The row id of a contact id in the source, as SQL.
  static std::string JidRow(std::string_view jid) {
    return Concat("(SELECT _id FROM jid WHERE raw_string = '", jid, "')");
  }

  // The row id of a message in the source's current layout, as SQL.
  static std::string MessageRow(std::string_view key_id) {
    return Concat("(SELECT _id FROM message WHERE key_id = '", key_id, "')");
  }

  void Convert() {
    if (source_.empty()) WriteSource();
    run_ = RunJob({.function = history_.is_business ? RestoreWhatsAppBusiness : RestoreWhatsApp,
                   .type = QN_ANDROID_TO_IOS,
                   .in_folder = in_,
                   .out_folder = out_});
    ASSERT_EQ(run_.code, 0);
    ASSERT_TRUE(IsSoundChatStore(chat_db()));
  }

  std::string Output(std::string_view name) const { return Concat(out_, "/", name); }
  std::string chat_db() const { return Output(EditionOf(history_.is_business).chat_db); }

  // Columns of each message `m`, its media item `i` and its member `g`, by key id.
  Lines Messages(std::string_view columns) const {
    return Select(chat_db(), Concat("SELECT ", columns,
                                    " FROM ZWAMESSAGE m"
                                    " LEFT JOIN ZWAMEDIAITEM i ON i.Z_PK = m.ZMEDIAITEM"
                                    " LEFT JOIN ZWAGROUPMEMBER g ON g.Z_PK = m.ZGROUPMEMBER"
                                    " ORDER BY ZSTANZAID, m.Z_PK"));
  }

  samples::whatsapp::History history_ = {
      .chats = {{kAda},
                {"10@g.us", "Hikers", {kAda, kBo}},
                {"11@g.us", "Choir", {kAda}},
                {"0@broadcast", "News", {kAda}}},
      .messages = {{.key_id = "A", .text = "Hello"}},
  };
  TempFolder folder_;
  const std::string in_ = folder_.Folder("in");
  const std::string out_ = folder_.Folder("out");
  std::string source_;
  JobRun run_;
};

}  // namespace quendal::test
