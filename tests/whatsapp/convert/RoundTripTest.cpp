// Someone moves from Android to an iPhone, and back again.

#include <gmock/gmock.h>

#include "samples/whatsapp/AndroidAppData.h"
#include "samples/whatsapp/Generator.h"
#include "tests/support/Database.h"
#include "tests/support/Files.h"
#include "tests/support/Jobs.h"
#include "tests/support/Transcript.h"

namespace quendal::test {
namespace {

using namespace samples::whatsapp;

// Beside the messages: what hangs on them, in terms that do not depend on row ids.
constexpr const char* kAspects[] = {
    "SELECT m.key_id, q.key_id, q.text_data FROM message_quoted q "
    "JOIN message m ON m._id = q.message_row_id ORDER BY 1",

    "SELECT m.key_id, m.message_type, i.file_size FROM message_media i "
    "JOIN message m ON m._id = i.message_row_id ORDER BY 1",

    "SELECT m.key_id, l.latitude, l.longitude FROM message_location l "
    "JOIN message m ON m._id = l.message_row_id ORDER BY 1",

    "SELECT m.key_id, c.duration, c.video_call, c.call_result FROM message_call_log l "
    "JOIN call_log c ON c._id = l.call_log_row_id JOIN message m ON m._id = l.message_row_id "
    "ORDER BY 1",

    "SELECT raw_string, subject FROM chat JOIN jid j ON j._id = jid_row_id "
    "WHERE server = 'g.us' ORDER BY 1",

    "SELECT g.raw_string, u.raw_string FROM group_participant_user "
    "JOIN jid g ON g._id = group_jid_row_id JOIN jid u ON u._id = user_jid_row_id "
    "WHERE u.server = 's.whatsapp.net' ORDER BY 1, 2",

    "SELECT label_name, raw_string FROM labeled_jid JOIN labels l ON l._id = label_id "
    "JOIN jid j ON j._id = jid_row_id ORDER BY 1, 2",
};

TEST(RoundTrip, FromAndroidToIosAndBackKeepsTheConversations) {
  const TempFolder folder;
  const History history = Generate({.messages = 600, .is_business = true});
  const std::string original = WriteAndroidAppData(history, folder / "android");

  // The databases are written under their file ids, so the output is a flat backup.
  ASSERT_EQ(RunJob({.function = RestoreWhatsAppBusiness,
                    .type = QN_ANDROID_TO_IOS,
                    .in_folder = folder / "android",
                    .out_folder = folder.Folder("ios")})
                .code,
            0);
  ASSERT_EQ(RunJob({.function = RestoreWhatsAppBusiness,
                    .type = QN_IOS_TO_ANDROID,
                    .resource_folder = samples::ResourceFolder(),
                    .in_folder = folder / "ios",
                    .out_folder = folder.Folder("back"),
                    .adb_folder = ""})
                .code,
            0);

  const std::string returned = folder / "back/msgstore.db";
  // The notice of a new member needs a ZTOJID to go to Android, and gets none on the way to iOS.
  EXPECT_TRUE(SameMessages(ReadAndroidTranscript(returned),
                           TranscriptOf(history, /*left_out=*/{Kind::kMemberAdded})));
  for (const char* aspect : kAspects) {
    const Lines expected = Select(original, aspect);
    EXPECT_THAT(expected, testing::Not(testing::IsEmpty())) << aspect;
    EXPECT_EQ(Select(returned, aspect), expected) << aspect;
  }
}

}  // namespace
}  // namespace quendal::test
