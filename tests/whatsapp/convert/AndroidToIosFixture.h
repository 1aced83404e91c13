#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "common/ReturnCodes.h"
#include "samples/whatsapp/AndroidAppData.h"
#include "tests/support/Database.h"
#include "tests/support/Files.h"
#include "tests/support/Jobs.h"
#include "whatsapp/model/Edition.h"

namespace quendal::test {

// An Android history on disk, which a test may change with SQL before it has it converted.
class AndroidToIosFixture : public testing::Test {
 protected:
  using Layout = samples::whatsapp::AndroidLayout;

  void Given(const samples::whatsapp::History& history, Layout layout = Layout::kCurrent,
             const std::string& changes = "") {
    is_business_ = history.is_business;
    source_ = WriteAndroidAppData(history, in_, layout);
    RunSql(source_, changes);
  }

  Job job() const {
    return {.function = is_business_ ? RestoreWhatsAppBusiness : RestoreWhatsApp,
            .type = QN_ANDROID_TO_IOS,
            .in_folder = in_,
            .out_folder = out_};
  }
  JobRun Convert() const { return RunJob(job()); }

  std::string store() const { return out_ + "/" + EditionOf(is_business_).chat_db; }
  Lines Stored(const std::string& sql) const { return Select(store(), sql); }

  // These columns of each message and its media item, in the order of the keys.
  Lines Messages(const std::string& columns) const {
    return Stored("SELECT " + columns +
                  " FROM ZWAMESSAGE m LEFT JOIN ZWAMEDIAITEM i ON i.Z_PK = m.ZMEDIAITEM "
                  "ORDER BY m.Z_PK");
  }

  TempFolder folder_;
  std::string in_ = folder_.Folder("in");
  std::string out_ = folder_.Folder("out");
  std::string source_;
  bool is_business_ = false;
};

}  // namespace quendal::test
