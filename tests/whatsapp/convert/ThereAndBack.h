// A history taken to the other platform and back by the library's own jobs, in either edition
// (true for WhatsApp Business).

#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "common/FileUtil.h"
#include "samples/whatsapp/AndroidAppData.h"
#include "samples/whatsapp/IosAppBackup.h"
#include "tests/support/Database.h"
#include "tests/support/Files.h"
#include "tests/support/Jobs.h"
#include "whatsapp/android/AppDataFolder.h"
#include "whatsapp/model/Edition.h"

namespace quendal::test {

class ThereAndBack : public testing::TestWithParam<bool> {
 protected:
  // Writes into the folder where the app keeps its database, and returns the database.
  std::string ToAndroid(const std::string& backup, const std::string& name) {
    const std::string android = folder_ / name;
    const std::string database_folder = JoinPath(android, kWhatsAppDatabaseFolder);
    EXPECT_TRUE(Mkdir(database_folder));
    EXPECT_EQ(RunJob({.function = function_,
                      .type = QN_IOS_TO_ANDROID,
                      .resource_folder = samples::ResourceFolder(),
                      .in_folder = backup,
                      .out_folder = database_folder,
                      .adb_folder = ""})
                  .code,
              QN_OK);
    return JoinPath(database_folder, "msgstore.db");
  }

  // Returns the output folder, a flat backup, and its chat store.
  std::pair<std::string, std::string> ToIos(const std::string& android, const std::string& name) {
    const std::string out = folder_.Folder(name);
    EXPECT_EQ(RunJob({.function = function_,
                      .type = QN_ANDROID_TO_IOS,
                      .in_folder = android,
                      .out_folder = out})
                  .code,
              QN_OK);
    return {out, JoinPath(out, EditionOf(GetParam()).chat_db)};
  }

  const TempFolder folder_;
  const decltype(&RestoreWhatsApp) function_ =
      GetParam() ? RestoreWhatsAppBusiness : RestoreWhatsApp;
};

inline std::string EditionName(const testing::TestParamInfo<bool>& info) {
  return info.param ? "Business" : "Personal";
}

}  // namespace quendal::test
