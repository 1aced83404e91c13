// The operations that no merge reaches.

#include "common/JsonUtil.h"
#include "tests/whatsapp/merge/android/MergeFixture.h"
#include "whatsapp/merge/android/MergeControlToAndroid.h"
#include "whatsapp/merge/android/MergeDataMangerToAndroid.h"
#include "whatsapp/merge/android/ParseMergeDataToAndroid.h"

namespace quendal::test {
namespace {

using namespace std::string_view_literals;
using testing::ElementsAre;

TEST_F(AndroidMergeTest, ListsTheFileOfAMediaRecordAndWritesATimer) {
  Write();
  QnRestoreParams record = {};
  const RestoreProgressManager progress;
  MergeControlToAndroid merge("", "", record.result_data, record.result_len, "", "", true,
                              progress);
  ASSERT_EQ(merge.InitWork(folder_ / "phone", folder_ / "out", "1"), kOk);

  ParseMergeDataToAndroid reader(merge);
  reader.ParseMessagesMedia(AsBytes("\x77\2\0..Media/WhatsApp Audio/a\x77\2\0.."sv));
  reader.ParseMessagesMedia(AsBytes("Media/WhatsApp Audio/unended"sv));
  merge.GenerateIOSMediaJson();
  Json::Value result;
  EXPECT_EQ(StringToJson(std::string_view(record.result_data, record.result_len), result), kOk);
  FreeRestoreData(&record);
  ASSERT_EQ(result["media_restore"].size(), 1u);
  EXPECT_EQ(result["media_restore"][0]["destination_path"], "Media/WhatsApp Audio/a");
  EXPECT_THAT(reader.PackFloatToBytes(1.5F, /*big_endian=*/true), ElementsAre(0x3F, 0xC0, 0, 0));

  MergeDataMangerToAndroid writer(merge);
  EXPECT_EQ(writer.ConvertLimit(1, " 86400 s"), kOk);
  EXPECT_EQ(writer.ConvertLimit(2, "3000000000"), kOk);
  EXPECT_THAT(Merged("SELECT * FROM message_ephemeral_setting"),
              ElementsAre("1|86400|0|NULL", "2|0|0|NULL"));
}

}  // namespace
}  // namespace quendal::test
