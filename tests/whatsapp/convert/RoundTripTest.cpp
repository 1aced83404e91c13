// Someone moves from Android to an iPhone, and back again.

#include <gmock/gmock.h>

#include "common/StringUtil.h"
#include "interface/OlderCalls.h"
#include "samples/whatsapp/AndroidAppData.h"
#include "samples/whatsapp/Generator.h"
#include "tests/support/Database.h"
#include "tests/support/Files.h"
#include "tests/support/Jobs.h"
#include "tests/support/Transcript.h"
#include "tests/whatsapp/convert/ThereAndBack.h"
#include "whatsapp/older/to_android/WhatsAppiOSToAndroid.h"
#include "whatsapp/older/to_ios/WhatsAppAndroidToIOS.h"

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

using RoundTripFromAndroid = ThereAndBack;

constexpr char kAda[] = "15550100001@s.whatsapp.net";
constexpr char kBen[] = "15550100002@s.whatsapp.net";
constexpr char kCleo[] = "100000000000003@lid";

// Each event of the group: who acted and whom it concerns.
constexpr char kAndroidEvents[] = R"(
    SELECT m.key_id, s.action_type, a.raw_string, group_concat(t.raw_string) FROM message m
    JOIN message_system s ON s.message_row_id = m._id LEFT JOIN jid a ON a._id = m.sender_jid_row_id
    LEFT JOIN message_system_chat_participant p ON p.message_row_id = m._id
    LEFT JOIN jid t ON t._id = p.user_jid_row_id GROUP BY m._id ORDER BY 1)";
constexpr char kIosEvents[] = R"(
    SELECT m.ZSTANZAID, m.ZGROUPEVENTTYPE, g.ZMEMBERJID, m.ZTEXT FROM ZWAMESSAGE m
    LEFT JOIN ZWAGROUPMEMBER g ON g.Z_PK = m.ZGROUPMEMBER WHERE m.ZMESSAGETYPE = 6 ORDER BY 1)";

// A document's MIME type and hash.
constexpr char kAndroidDocuments[] = R"(
    SELECT key_id, mime_type, file_hash FROM message JOIN message_media ON message_row_id = _id
    WHERE message_type = 9)";
constexpr char kIosDocuments[] = R"(
    SELECT ZSTANZAID, ZVCARDSTRING, ZVCARDNAME FROM ZWAMESSAGE m
    JOIN ZWAMEDIAITEM i ON i.Z_PK = m.ZMEDIAITEM WHERE m.ZMESSAGETYPE = 8)";

TEST_P(RoundTripFromAndroid, KeepsWhoChangedAnAdminAndWhomAndADocumentsTypeAndHash) {
  // Ada makes Ben an admin, Ben dismisses Cleo, whom the phone knows by a linked id, and Ada sends
  // a document.
  const History history = {
      .chats = {{"100@g.us", "Club", {kAda, kBen, kCleo}}},
      .messages =
          {{.key_id = "made", .sender = kAda, .kind = Kind::kMemberAdded, .added_member = kBen},
           {.key_id = "dismissed",
            .sender = kBen,
            .kind = Kind::kMemberAdded,
            .added_member = kCleo},
           {.key_id = "bill", .text = "The bill", .sender = kAda, .kind = Kind::kDocument}},
      .is_business = GetParam()};
  const std::string phone = WriteAndroidAppData(history, folder_ / "phone");
  RunSql(phone, R"(
      UPDATE message_system SET action_type = 15 WHERE message_row_id = 2;
      UPDATE message_system SET action_type = 16 WHERE message_row_id = 3)");
  const Lines events = {Concat("dismissed|16|", kBen, "|", kCleo),
                        Concat("made|15|", kAda, "|", kBen)};
  const Lines documents = {"bill|application/pdf|bill"};
  ASSERT_EQ(Select(phone, kAndroidEvents), events);
  ASSERT_EQ(Select(phone, kAndroidDocuments), documents);

  // The iPhone names the member in the event and the one who acted in its text.
  const auto [ios, chat_store] = ToIos(folder_ / "phone", "ios");
  EXPECT_EQ(Select(chat_store, kIosEvents), Lines({Concat("dismissed|11|", kCleo, "|", kBen),
                                                   Concat("made|10|", kBen, "|", kAda)}));
  EXPECT_EQ(Select(chat_store, kIosDocuments), documents);

  const std::string back = ToAndroid(ios, "back");
  EXPECT_EQ(Select(back, kAndroidEvents), events);
  EXPECT_EQ(Select(back, kAndroidDocuments), documents);
}

INSTANTIATE_TEST_SUITE_P(BothEditions, RoundTripFromAndroid, testing::Bool(), EditionName);

// The link "L" of a history: its text, and its page's summary, title and address, in the older
// Android layout and in the current one. The iOS store between keeps the summary in the message's
// data item 0, where its readers look for it.
constexpr char kOlderLayoutLink[] =
    "SELECT data, media_name, media_caption, media_url FROM messages WHERE key_id = 'L'";
constexpr char kCurrentLayoutLink[] =
    "SELECT text_data, description, page_title, url FROM message "
    "JOIN message_text ON message_row_id = _id WHERE key_id = 'L'";

enum class Converter { kCurrent, kOlder };

struct LinkTrip {
  const char* name;
  Converter there;
  Converter back;

  friend void PrintTo(const LinkTrip& trip, std::ostream* out) { *out << trip.name; }
};

class LinkThereAndBack : public testing::TestWithParam<LinkTrip> {
 protected:
  void ToIos() const {
    Job job = GetParam().there == Converter::kCurrent
                  ? Job{.function = RestoreWhatsApp, .type = QN_ANDROID_TO_IOS}
                  : Job{.function = CallOlderAndroidToIos<WhatsAppAndroidToIOSEx>};
    job.in_folder = folder_ / "phone";
    job.out_folder = folder_.Folder("ios");
    EXPECT_EQ(RunJob(job).code, QN_OK);
  }

  // Returns the link as the layout of the converter back writes it.
  Lines LinkBack() const {
    const std::string database_folder = JoinPath(folder_ / "back", kWhatsAppDatabaseFolder);
    EXPECT_TRUE(Mkdir(database_folder));
    const bool is_older = GetParam().back == Converter::kOlder;
    Job job = is_older
                  ? Job{.function = CallOlderIosToAndroid<WhatsAppiOSToAndroid>}
                  : Job{.function = RestoreWhatsApp, .type = QN_IOS_TO_ANDROID, .adb_folder = ""};
    job.resource_folder = samples::ResourceFolder();
    job.in_folder = folder_ / "ios";
    job.out_folder = database_folder;
    EXPECT_EQ(RunJob(job).code, QN_OK);
    return Select(JoinPath(database_folder, "msgstore.db"),
                  is_older ? kOlderLayoutLink : kCurrentLayoutLink);
  }

  const TempFolder folder_;
};

TEST_P(LinkThereAndBack, KeepsThePagesSummaryTitleAndAddress) {
  const History history = {
      .chats = {{kAda}}, .messages = {{.key_id = "L", .text = "Lunch? https://example.org/menu"}}};
  const std::string phone = WriteAndroidAppData(history, folder_ / "phone", AndroidLayout::kOlder);
  RunSql(phone, R"(
      UPDATE messages SET media_url = 'https://example.org/menu', media_name = 'What we cook',
          media_caption = 'Menu of the week' WHERE key_id = 'L')");
  const Lines link = Select(phone, kOlderLayoutLink);
  ASSERT_THAT(link, testing::SizeIs(1));

  ToIos();
  EXPECT_EQ(LinkBack(), link);
}

// Neither converter to iOS carries a link of the current layout or reads the older converter's
// Android layout, so only a link of the older layout goes there and back.
INSTANTIATE_TEST_SUITE_P(
    EachConverter, LinkThereAndBack,
    testing::Values(LinkTrip{"ByTheJobs", Converter::kCurrent, Converter::kCurrent},
                    LinkTrip{"ByTheOlderConverters", Converter::kOlder, Converter::kOlder},
                    LinkTrip{"ThereByTheOlderConverter", Converter::kOlder, Converter::kCurrent},
                    LinkTrip{"BackByTheOlderConverter", Converter::kCurrent, Converter::kOlder}),
    [](const testing::TestParamInfo<LinkTrip>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quendal::test
