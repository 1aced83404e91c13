// The usual merge: the new iPhone holds part of what the old phone carries, and the old phone's
// history has been to Android and back on the way.

#include "common/Unicode.h"
#include "tests/support/Transcript.h"
#include "tests/whatsapp/merge/ios/MergeFixture.h"
#include "whatsapp/android/AppDataFolder.h"

namespace quendal::test {
namespace {

using testing::IsEmpty;

class IosMergeRoundTrip : public IosMergeTest {
 protected:
  static constexpr int64_t kTime = 1'650'000'000;

  // As an iPhone writes its rows: what it receives carries group event 2, a group's events have no
  // text, a link is type 7 with its media and data items, a timer change is type 28 with its
  // duration in its media item's metadata, a picture's or video's caption is its media item's
  // title, a document's item holds its MIME type and hash, a medium's its key and the key's time,
  // a reply's its quote, and its file is in the backup. Times have fractions of a second, and a
  // reply written offline has a time before the messages that it follows. A group's events name
  // their member, one of them by linked id, a contact changes the timer in a chat and in the group,
  // a member asks a poll (a kind that a conversion does not carry), and the chats have encryption
  // notices. Every row holds the app's own counts and states.
  static History RealPhone(bool is_business) {
    using Message = samples::whatsapp::Message;
    std::vector<Message> messages = {
        {.chat = 1, .key_id = "A1", .text = "Hello", .time = kTime},
        {.chat = 1, .key_id = "A2", .text = "Hi Ada", .time = kTime + 60, .from_me = true},
        {.chat = 1, .key_id = "A3", .text = "https://example.org/menu", .time = kTime + 61},
        {.chat = 1,
         .key_id = "A4",
         .text = "BEGIN:VCARD\nVERSION:3.0\nFN:Dee\nTEL:+15550000004\nEND:VCARD",
         .time = kTime + 62,
         .kind = Kind::kContactCard},
        {.chat = 1, .key_id = "A5", .text = "Haha\xED\xA0\xBD", .time = kTime + 63},
        {.chat = 1, .key_id = "A6", .text = "caf\xE9", .time = kTime + 64, .from_me = true},
        {.chat = 1, .key_id = "A7", .text = "Menu", .time = kTime + 65, .kind = Kind::kImage},
        {.chat = 1,
         .key_id = "A9",
         .text = "Our trip",
         .time = kTime + 66,
         .from_me = true,
         .kind = Kind::kVideo},
        {.chat = 1,
         .key_id = "A11",
         .text = "Minutes",
         .time = kTime + 67,
         .kind = Kind::kDocument},
        {.chat = 1, .key_id = "A12", .text = "Lunch?", .time = kTime + 30, .reply_to = 1},
        {.chat = 3,
         .key_id = "G1",
         .text = "Family",
         .time = kTime,
         .sender = kAda,
         .kind = Kind::kGroupRenamed},
        {.chat = 3,
         .key_id = "G2",
         .time = kTime + 1,
         .sender = kAda,
         .kind = Kind::kMemberAdded,
         .added_member = kCy},
        {.chat = 3, .key_id = "G3", .text = "Dinner?", .time = kTime + 2, .sender = kBo},
        {.chat = 3, .key_id = "G4", .text = "Yes", .time = kTime + 3, .from_me = true},
        {.chat = 3, .key_id = "G5", .time = kTime + 4, .sender = kBo},
        {.chat = 3,
         .key_id = "G6",
         .text = "Family dinners",
         .time = kTime + 5,
         .sender = kCy,
         .kind = Kind::kGroupRenamed},
        {.chat = 3,
         .key_id = "G7",
         .text = "Photo",
         .time = kTime + 6,
         .sender = kCy,
         .kind = Kind::kImage},
        {.chat = 3, .key_id = "G12", .text = "Where to?", .time = kTime + 7, .sender = kBo},
        {.chat = 3, .key_id = "G13", .time = kTime + 8, .sender = kCy, .kind = Kind::kLocation},
    };
    return {.chats = {{kAda, "Ada"}, {kBo, "Bo"}, {kCy, "Cy"}, {kFamily, "Family", {kAda, kBo}}},
            .messages = messages,
            .is_business = is_business};
  }

  static void MakeReal(const std::string& phone) {
    RunSql(phone, R"(
        UPDATE ZWAMESSAGE SET ZGROUPEVENTTYPE = 12, ZTEXT = NULL WHERE ZSTANZAID = 'G1';
        UPDATE ZWAMESSAGE SET ZTEXT = NULL WHERE ZSTANZAID = 'G2';
        UPDATE ZWAMESSAGE SET ZMESSAGETYPE = 28, ZGROUPEVENTTYPE = 33, ZTEXT = NULL
            WHERE ZSTANZAID = 'G5';
        UPDATE ZWAMESSAGE SET ZMESSAGETYPE = 7, ZMEDIAITEM = Z_PK WHERE ZSTANZAID = 'A3';
        INSERT INTO ZWAMEDIAITEM (Z_PK, Z_ENT, Z_OPT, ZMESSAGE, ZMEDIAURL, ZTITLE, ZFILESIZE)
            SELECT Z_PK, 8, 1, Z_PK, ZTEXT, 'Menu of the week', 0 FROM ZWAMESSAGE
            WHERE ZSTANZAID = 'A3';
        INSERT INTO ZWAMESSAGEDATAITEM (Z_ENT, Z_OPT, ZINDEX, ZMESSAGE, ZCONTENT1, ZTITLE, ZSUMMARY)
            SELECT 10, 1, 0, Z_PK, ZTEXT, 'Menu of the week', 'What we cook' FROM ZWAMESSAGE
            WHERE ZSTANZAID = 'A3';
        UPDATE Z_PRIMARYKEY SET Z_MAX = (SELECT max(Z_PK) FROM ZWAMESSAGEDATAITEM)
            WHERE Z_NAME = 'WAMessageDataItem';
        UPDATE ZWAMESSAGE SET ZMESSAGETYPE = 46, ZTEXT = NULL, ZMEDIAITEM = Z_PK
            WHERE ZSTANZAID = 'G12';
        INSERT INTO ZWAMEDIAITEM (Z_PK, Z_ENT, Z_OPT, ZMESSAGE, ZTITLE, ZFILESIZE, ZMETADATA)
            SELECT Z_PK, 8, 1, Z_PK, 'Where to?', 0, x'0A0450617273' FROM ZWAMESSAGE
            WHERE ZSTANZAID = 'G12';
        UPDATE ZWAMEDIAITEM SET ZMEDIAURLDATE = 700000000.25 WHERE ZMEDIAKEY IS NOT NULL;
        UPDATE ZWAMESSAGE SET ZMESSAGEDATE = ZMESSAGEDATE + 0.375, ZSENTDATE = ZSENTDATE + 0.25
            WHERE ZSTANZAID IN ('A1', 'A7', 'G3');

        -- After the last message of each chat: a member who left, one removed, one made admin, and
        -- the notices.
        INSERT INTO ZWAMESSAGE (Z_ENT, Z_OPT, ZCHATSESSION, ZSORT, ZSTANZAID, ZMESSAGETYPE,
            ZGROUPEVENTTYPE, ZMESSAGESTATUS, ZMESSAGEDATE, ZISFROMME, ZGROUPMEMBER)
        SELECT m.Z_ENT, m.Z_OPT, m.ZCHATSESSION, m.ZSORT + e.column2, e.column3, e.column4,
            e.column5, m.ZMESSAGESTATUS, m.ZMESSAGEDATE + e.column2, 0,
            (SELECT g.Z_PK FROM ZWAGROUPMEMBER g
             WHERE g.ZCHATSESSION = m.ZCHATSESSION AND g.ZMEMBERJID = e.column6)
        FROM ZWAMESSAGE m JOIN (VALUES ('G7', 1, 'G8', 6, 3, '15550000002@s.whatsapp.net'),
                                       ('G7', 2, 'G9', 6, 7, '15550000003@s.whatsapp.net'),
                                       ('G7', 3, 'G10', 6, 10, '15550000002@s.whatsapp.net'),
                                       ('G7', 4, 'G11', 10, 2, NULL),
                                       ('A9', 1, 'A8', 10, 2, NULL),
                                       ('A9', 2, 'A10', 28, 33, NULL)) e
            ON m.ZSTANZAID = e.column1;
        UPDATE ZWAMESSAGE SET ZFROMJID = '15550000002@s.whatsapp.net' WHERE ZSTANZAID = 'A10';
        -- The reply written offline came last.
        UPDATE ZWAMESSAGE SET ZSORT = 1 + (SELECT max(o.ZSORT) FROM ZWAMESSAGE o
            WHERE o.ZCHATSESSION = ZWAMESSAGE.ZCHATSESSION) WHERE ZSTANZAID = 'A12';
        UPDATE ZWAGROUPMEMBER SET ZMEMBERJID = '100000000000003@lid'
            WHERE ZMEMBERJID = '15550000003@s.whatsapp.net';

        -- A timer change keeps its duration, a week, in the metadata of its media item.
        INSERT INTO ZWAMEDIAITEM (Z_ENT, Z_OPT, ZMESSAGE, ZFILESIZE, ZMETADATA)
            SELECT 8, 1, Z_PK, 0, x'A00280F524' FROM ZWAMESSAGE WHERE ZMESSAGETYPE = 28;
        UPDATE ZWAMESSAGE SET ZMEDIAITEM =
            (SELECT i.Z_PK FROM ZWAMEDIAITEM i WHERE i.ZMESSAGE = ZWAMESSAGE.Z_PK)
            WHERE ZMESSAGETYPE = 28;
        UPDATE Z_PRIMARYKEY SET Z_MAX = (SELECT max(Z_PK) FROM ZWAMEDIAITEM)
            WHERE Z_NAME = 'WAMediaItem';
        UPDATE Z_PRIMARYKEY SET Z_MAX = (SELECT max(Z_PK) FROM ZWAMESSAGE) WHERE Z_NAME = 'WAMessage';

        -- The app's own: the search index's state and document, the version of the data items, the
        -- receipts of the owner's messages in a group, its members' push names and the group's
        -- participant hash, a message sent again and one that failed; a medium's aspect ratio,
        -- cloud state and thumbnail, a place's accuracy, a picture's collection.
        UPDATE ZWAMESSAGE SET ZSPOTLIGHTSTATUS = 2, ZDOCID = 4000 + Z_PK, ZDATAITEMVERSION = 5,
            ZCHILDMESSAGESDELIVEREDCOUNT = 0, ZCHILDMESSAGESPLAYEDCOUNT = 0,
            ZCHILDMESSAGESREADCOUNT = 0, ZENCRETRYCOUNT = 0, ZFILTEREDRECIPIENTCOUNT = 0,
            ZMESSAGEERRORSTATUS = 0;
        UPDATE ZWAMESSAGE SET ZCHILDMESSAGESDELIVEREDCOUNT = 2, ZCHILDMESSAGESREADCOUNT = 1,
            ZCHILDMESSAGESPLAYEDCOUNT = 1, ZFILTEREDRECIPIENTCOUNT = 1, ZPHASH = '2:Qm9vZGxl'
            WHERE ZSTANZAID = 'G4';
        UPDATE ZWAMESSAGE SET ZPUSHNAME = 'Bo', ZPHASH = '2:Qm9vZGxl' WHERE ZSTANZAID IN ('G3', 'G5');
        UPDATE ZWAMESSAGE SET ZENCRETRYCOUNT = 1 WHERE ZSTANZAID = 'A1';
        UPDATE ZWAMESSAGE SET ZMESSAGEERRORSTATUS = 3 WHERE ZSTANZAID IN ('A6', 'A9');
        UPDATE ZWAMEDIAITEM SET ZCLOUDSTATUS = 1, ZASPECTRATIO = 0.75,
            ZTHUMBNAILLOCALPATH = replace(ZMEDIALOCALPATH, 'Media/', 'Media/Thumbs/')
            WHERE ZMEDIALOCALPATH IS NOT NULL;
        UPDATE ZWAMEDIAITEM SET ZCOLLECTIONNAME = 'Favourites' WHERE ZMESSAGE IN
            (SELECT Z_PK FROM ZWAMESSAGE WHERE ZSTANZAID = 'A7');
        UPDATE ZWAMEDIAITEM SET ZHACCURACY = 65, ZCLOUDSTATUS = 0, ZASPECTRATIO = 0 WHERE ZMESSAGE IN
            (SELECT Z_PK FROM ZWAMESSAGE WHERE ZSTANZAID = 'G13'))");
  }

  // Has the library take the phone's history to Android and back into the output folder.
  void ConvertThereAndBack(bool is_business) {
    const auto function = is_business ? RestoreWhatsAppBusiness : RestoreWhatsApp;
    // The Android database, where the app keeps it.
    const std::string android = folder_ / "android";
    const std::string database_folder = JoinPath(android, kWhatsAppDatabaseFolder);
    ASSERT_TRUE(Mkdir(database_folder));
    ASSERT_EQ(RunJob({.function = function,
                      .type = QN_IOS_TO_ANDROID,
                      .resource_folder = samples::ResourceFolder(),
                      .in_folder = backup_,
                      .out_folder = database_folder,
                      .adb_folder = ""})
                  .code,
              QN_OK);
    ASSERT_EQ(RunJob({.function = function,
                      .type = QN_ANDROID_TO_IOS,
                      .in_folder = android,
                      .out_folder = folder_.Folder("out")})
                  .code,
              QN_OK);
    transfer_ = InOutput(EditionOf(is_business).chat_db);
  }

  // Each message by chat and key id, with what its owner reads of it.
  static Lines Messages(const std::string& db) {
    return Select(db, R"(
        SELECT c.ZCONTACTJID, m.ZSTANZAID, m.ZMESSAGEDATE, m.ZISFROMME, g.ZMEMBERJID,
            iif(m.ZMESSAGETYPE IN (0, 7), m.ZTEXT, '')
        FROM ZWAMESSAGE m JOIN ZWACHATSESSION c ON c.Z_PK = m.ZCHATSESSION
        LEFT JOIN ZWAGROUPMEMBER g ON g.Z_PK = m.ZGROUPMEMBER
        WHERE m.ZMESSAGETYPE NOT IN (6, 10, 28) ORDER BY 1, 2)");
  }

  // Each message by chat and key id, with what the phone holds and a round trip loses: the
  // direction, the member that an event names or that sent it, an event's form and a timer
  // change's metadata, a picture's or video's caption and file.
  static Lines Originals(const std::string& db) {
    return Select(db, R"(
        SELECT c.ZCONTACTJID, m.ZSTANZAID, m.ZISFROMME, g.ZMEMBERJID,
            iif(m.ZMESSAGETYPE IN (6, 10, 28),
                m.ZMESSAGETYPE || '/' || m.ZGROUPEVENTTYPE || ' ' || hex(i.ZMETADATA), ''),
            iif(m.ZMESSAGETYPE IN (1, 2), i.ZTITLE || ' ' || i.ZMEDIALOCALPATH, '')
        FROM ZWAMESSAGE m JOIN ZWACHATSESSION c ON c.Z_PK = m.ZCHATSESSION
        LEFT JOIN ZWAGROUPMEMBER g ON g.Z_PK = m.ZGROUPMEMBER
        LEFT JOIN ZWAMEDIAITEM i ON i.ZMESSAGE = m.Z_PK ORDER BY 1, 2)");
  }

  // What the merge must leave of a held message: its key, chat, place and links. A message that
  // comes back without a media item gains the phone's.
  static Lines Held(const std::string& db, const std::string& last = "Z_PK") {
    return Select(db, R"(
        SELECT Z_PK, ZCHATSESSION, ZSORT, ZSTANZAID, ZPARENTMESSAGE,
            iif(ZMESSAGETYPE = 28, NULL, ZMEDIAITEM) FROM ZWAMESSAGE WHERE Z_PK <= )" +
                          last + " ORDER BY Z_PK");
  }

  // Every value of each message and of its items, by chat and key id, but the status of a sent one,
  // which the held row keeps where it comes later, and the keys, which a merge renumbers. A number
  // that is NULL reads as 0. A held message keeps a media item that the phone's lacks, so the items
  // are those of the phone's `with_items`.
  static Lines Rows(const std::string& db, const std::string& with_items) {
    Lines rows = Select(db, R"(
        SELECT c.ZCONTACTJID, m.ZSTANZAID, m.ZMESSAGETYPE, m.ZGROUPEVENTTYPE, m.ZISFROMME,
            m.ZMESSAGEDATE, ifnull(m.ZSENTDATE, 0), ifnull(m.ZFLAGS, 0), m.ZTEXT, m.ZFROMJID,
            m.ZTOJID, m.ZMEDIASECTIONID, ifnull(m.ZSTARRED, 0), g.ZMEMBERJID,
            m.ZCHILDMESSAGESDELIVEREDCOUNT, m.ZCHILDMESSAGESPLAYEDCOUNT, m.ZCHILDMESSAGESREADCOUNT,
            m.ZDATAITEMVERSION, m.ZDOCID, m.ZENCRETRYCOUNT, m.ZFILTEREDRECIPIENTCOUNT,
            m.ZMESSAGEERRORSTATUS, m.ZSPOTLIGHTSTATUS, m.ZPHASH, m.ZPUSHNAME,
            iif(m.ZISFROMME = 1, NULL, m.ZMESSAGESTATUS),
            (SELECT group_concat(d.ZINDEX || ' ' || d.ZCONTENT1 || ' ' || d.ZTITLE || ' ' ||
                d.ZSUMMARY, '/') FROM ZWAMESSAGEDATAITEM d WHERE d.ZMESSAGE = m.Z_PK)
        FROM ZWAMESSAGE m JOIN ZWACHATSESSION c ON c.Z_PK = m.ZCHATSESSION
        LEFT JOIN ZWAGROUPMEMBER g ON g.Z_PK = m.ZGROUPMEMBER ORDER BY 1, 2)");
    const Lines items = Select(db, R"(
        SELECT m.ZSTANZAID, ifnull(i.ZFILESIZE, 0), ifnull(i.ZMEDIAORIGIN, 0),
            ifnull(i.ZMOVIEDURATION, 0), ifnull(i.ZLATITUDE, 0.0), ifnull(i.ZLONGITUDE, 0.0),
            i.ZMEDIALOCALPATH, i.ZMEDIAURL, i.ZMEDIAURLDATE, i.ZVCARDNAME, i.ZVCARDSTRING,
            i.ZAUTHORNAME, i.ZTITLE, hex(i.ZMEDIAKEY), hex(i.ZMETADATA), i.ZCLOUDSTATUS,
            i.ZASPECTRATIO, i.ZHACCURACY, i.ZCOLLECTIONNAME, i.ZTHUMBNAILLOCALPATH
        FROM ZWAMESSAGE m JOIN ZWAMEDIAITEM i ON i.Z_PK = m.ZMEDIAITEM
        WHERE m.ZSTANZAID IN ()" + with_items +
                                       ") ORDER BY 1");
    rows.insert(rows.end(), items.begin(), items.end());
    return rows;
  }

  // Each chat with its last message and date, and the messages marked as last.
  static Lines Ends(const std::string& db) {
    return Select(db, R"(
        SELECT c.ZCONTACTJID, m.ZSTANZAID, c.ZLASTMESSAGEDATE = m.ZMESSAGEDATE,
            (SELECT group_concat(l.ZSTANZAID) FROM ZWAMESSAGE l WHERE l.ZLASTSESSION = c.Z_PK)
        FROM ZWACHATSESSION c JOIN ZWAMESSAGE m ON m.Z_PK = c.ZLASTMESSAGE ORDER BY 1)");
  }

  // The same, as the newest message of each chat makes them.
  static Lines Newest(const std::string& db) {
    return Select(db, R"(
        SELECT c.ZCONTACTJID, m.ZSTANZAID, 1, m.ZSTANZAID
        FROM ZWACHATSESSION c JOIN ZWAMESSAGE m ON m.Z_PK = (
            SELECT n.Z_PK FROM ZWAMESSAGE n WHERE n.ZCHATSESSION = c.Z_PK
            ORDER BY n.ZMESSAGEDATE DESC, n.ZSORT DESC LIMIT 1) ORDER BY 1)");
  }
};

TEST_F(IosMergeRoundTrip, FindsEveryMessageOfThePhoneOnceInWhatComesBack) {
  for (const bool is_business : {false, true}) {
    SCOPED_TRACE(is_business ? "business" : "");
    for (const std::string& folder : {backup_, out_, folder_ / "android"}) Remove(folder);
    is_business_ = is_business;
    phone_ = WriteIosBackup(RealPhone(is_business), backup_);
    MakeReal(phone_);
    ConvertThereAndBack(is_business);
    // The old phone had deleted one, which the new phone still holds: the merge copies it. Its
    // clock was ahead when the reply came, which made that reply the chat's newest.
    RunSql(transfer_, R"(
        DELETE FROM ZWAMEDIAITEM WHERE ZMESSAGE = (SELECT Z_PK FROM ZWAMESSAGE WHERE ZSTANZAID = 'A6');
        DELETE FROM ZWAMESSAGE WHERE ZSTANZAID = 'A6';
        UPDATE ZWAMESSAGE SET ZMESSAGEDATE = ZMESSAGEDATE + 3600 WHERE ZSTANZAID = 'A12')");
    ASSERT_THAT(Newest(transfer_), testing::Contains(std::string(kBo) + "|A12|1|A12"));
    const Lines converted = Held(transfer_);
    const std::string last_held = Select(transfer_, "SELECT max(Z_PK) FROM ZWAMESSAGE").at(0);

    const JobRun run = Merge();

    EXPECT_THAT(Select(transfer_, R"(
                    SELECT ZSTANZAID, count(*) FROM ZWAMESSAGE GROUP BY ZCHATSESSION, ZSTANZAID
                    HAVING count(*) > 1)"),
                IsEmpty());
    EXPECT_EQ(Held(transfer_, last_held), converted);
    Lines expected = Messages(phone_);
    for (std::string& line : expected) line = ValidUtf8(line);
    EXPECT_EQ(Messages(transfer_), expected);
    EXPECT_EQ(Select(transfer_, "SELECT count(*) FROM ZWAMESSAGE"),
              Select(phone_, "SELECT count(*) FROM ZWAMESSAGE"));
    EXPECT_EQ(Originals(transfer_), Originals(phone_));
    const std::string with_items = Select(phone_,
                                          "SELECT group_concat(quote(ZSTANZAID)) FROM ZWAMESSAGE "
                                          "WHERE ZMEDIAITEM IS NOT NULL")
                                       .at(0);
    Lines rows = Rows(phone_, with_items);
    for (std::string& line : rows) line = ValidUtf8(line);
    EXPECT_EQ(Rows(transfer_, with_items), rows);
    EXPECT_EQ(Ends(transfer_), Newest(transfer_));

    // The old phone's files stayed behind, so the phone's own are the ones to place.
    Lines listed;
    for (const Json::Value& item : run.json) {
      if (item["ios_type"] == 0) listed.push_back(item["ios_device_path"].asString());
    }
    const Lines files = Select(phone_,
                               "SELECT ZMEDIALOCALPATH FROM ZWAMEDIAITEM WHERE ZMESSAGE IN "
                               "(SELECT Z_PK FROM ZWAMESSAGE WHERE ZMESSAGETYPE IN (1, 2, 8))");
    EXPECT_EQ(files.size(), 4);
    EXPECT_THAT(listed, testing::UnorderedElementsAreArray(files));
  }
}

}  // namespace
}  // namespace quendal::test
