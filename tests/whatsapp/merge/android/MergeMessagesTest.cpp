// Which messages and calls the merge copies, and with what.

#include <filesystem>

#include "tests/whatsapp/merge/android/MergeFixture.h"

namespace quendal::test {
namespace {

using testing::ElementsAre;

// Runs the merge of a phone's store into a converted history and checks the outcome through SQL. A
// test lets Write() lay down the two stores, shapes them with RunSql on transfer_ (the converted
// side) and phone_, runs the job, and reads rows back through Merged(). Rows must be added after
// Write() and before the job. With the default stores, phone chats 3 and 4 are the ones held as
// chats 1 and 2. This prefix leaves the other columns of `message` at their defaults until a test
// updates them.
const std::string kAddMessages =
    "INSERT INTO message (_id, chat_row_id, from_me, key_id, message_type, text_data, timestamp) ";

// As the app writes a message that the owner sent to a group: its receipts' times, a hash of the
// members it went to, a reaction among its add-ons, and no side table to look in.
TEST_F(AndroidMergeTest, CopiesAMessageWholeUnderNewIdsAndMakesItTheLastOfItsChat) {
  Write();
  RunSql(phone_, "INSERT INTO message VALUES (7, 2, 1, '', " + Id(kCy) +
                     ", 13, 1, 4, '2:q8ZtK1', 0, 5, 1500000000123, 1500000000318, 1500000000544, "
                     "0, '', 1, 0, 3, 2, 70)");
  // An ASSERT rather than an EXPECT, because the queries below say nothing useful about a job that
  // did not finish.
  ASSERT_EQ(RunJob(MergeJob()).code, QN_OK);

  // The held store has messages 1 and 2, so the phone's row 7 becomes row 3. Its empty text
  // arrives as NULL, while its empty key id stays an empty string; the other values must come
  // through unchanged.
  EXPECT_THAT(Merged("SELECT _id, chat_row_id, from_me, key_id, " + Jid("sender_jid_row_id") +
                     ", status, broadcast, recipient_count, participant_hash, origination_flags, "
                     "origin, message_type, text_data, starred, lookup_tables, "
                     "message_add_on_flags, view_mode FROM message WHERE _id > 2"),
              ElementsAre("3|3|1||15550000003@s.whatsapp.net|13|1|4|2:q8ZtK1|0|5|0|NULL|1|0|3|2"));
  EXPECT_THAT(Merged("SELECT timestamp, received_timestamp, receipt_server_timestamp FROM message "
                     "WHERE _id = 3"),
              ElementsAre("1500000000123|1500000000318|1500000000544"));
  // All three pointers of the chat must use the new id 3 and not the phone's 7, which would name
  // no message here. The chat's sort_timestamp follows the timestamp of that message.
  EXPECT_THAT(Merged("SELECT display_message_row_id, last_message_row_id, "
                     "last_read_receipt_sent_message_row_id, sort_timestamp FROM chat WHERE _id=3"),
              ElementsAre("3|3|3|1500000000123"));
}

// A store of an older version of the app lacks the newer columns of `message` and of its side
// tables. Its rows, copied or taken by a held twin, hold what the app would have had there, or
// what a conversion writes there without a value; the columns that it has keep the phone's values.
TEST_F(AndroidMergeTest, MergesAPhoneWhoseMessagesLackNewerColumns) {
  // The columns of the side tables that one case drops together, apart from those of `message`, so
  // that a wrong default shows up on its own side.
  const std::vector<std::string> side_columns = {
      "message_media.transferred", "message_media.media_upload_handle",
      "message_text.invite_link_group_type", "message_text.counter_abuse_token"};
  // What stands in for a missing column depends on the column. The two receipt times fall back to
  // the message's own timestamp, so 5850|-1 turns into 5000|5000. The participant hash,
  // origination flags, upload handle and abuse token become NULL, the add-on flags, view mode and
  // link group type become 0, and `transferred` becomes 1.
  const struct {
    // Empty in the first case, which shows what a phone with all the columns gives and so what the
    // other cases must still keep.
    std::vector<std::string> dropped;  // As "table.column".
    const char* values;  // Of the copy and of the twin, from received_timestamp to view_mode,
    const char* sides;   // and from transferred to counter_abuse_token.
  } cases[] = {
      {{}, "5850|-1|2:q8ZtK1|0|1|3", "0|image/jpeg|h1|Menu|2|t1"},
      {{"message.received_timestamp", "message.receipt_server_timestamp"},
       "5000|5000|2:q8ZtK1|0|1|3",
       "0|image/jpeg|h1|Menu|2|t1"},
      {{"message.participant_hash", "message.origination_flags", "message.view_mode"},
       "5850|-1|NULL|NULL|1|0",
       "0|image/jpeg|h1|Menu|2|t1"},
      {side_columns, "5850|-1|2:q8ZtK1|0|1|3", "1|image/jpeg|NULL|Menu|0|NULL"},
      {{"message.received_timestamp", "message.receipt_server_timestamp",
        "message.participant_hash", "message.origination_flags", "message.message_add_on_flags",
        "message.view_mode", "message_media.transferred", "message_media.media_upload_handle",
        "message_text.invite_link_group_type", "message_text.counter_abuse_token"},
       "5000|5000|NULL|NULL|0|0",
       "1|image/jpeg|NULL|Menu|0|NULL"},
  };
  // Reads the held twin (id 3) ahead of the copy, which gets a higher id. The filter on key ids
  // leaves out the messages that Write() put there.
  const std::string values =
      "SELECT received_timestamp, receipt_server_timestamp, participant_hash, origination_flags, "
      "message_add_on_flags, view_mode FROM message WHERE key_id IN ('NEW', 'HELD') ORDER BY _id";
  const std::string sides =
      "SELECT transferred, mime_type, media_upload_handle, page_title, invite_link_group_type, "
      "counter_abuse_token FROM message m JOIN message_media d ON d.message_row_id = m._id "
      "JOIN message_text t ON t.message_row_id = m._id WHERE key_id IN ('NEW', 'HELD') "
      "ORDER BY m._id";
  for (const auto& older : cases) {
    SCOPED_TRACE(testing::PrintToString(older.dropped));
    // Both folders go before each case, so that Write() builds the stores anew and neither a
    // dropped column nor a merged row of the case before carries over.
    std::filesystem::remove_all(folder_ / "out");
    std::filesystem::remove_all(folder_ / "phone");
    Write();
    // The held media row says `transferred` 1 and the phone's says 0. The first case expects 0 for
    // both messages, which shows that the twin really takes the phone's value and does not just
    // keep its own.
    RunSql(transfer_, kAddMessages + R"(VALUES (3, 1, 0, 'HELD', 1, 'Hi', 5000);
        INSERT INTO message_media (message_row_id, chat_row_id, transferred, mime_type)
        VALUES (3, 1, 1, 'image/jpeg'))");
    // HELD has a twin on the converted side and NEW has none, so one run covers both ways for a
    // row to get its values. The UPDATE has no WHERE and gives both messages the same ones.
    RunSql(phone_, kAddMessages + R"(VALUES (10, 3, 0, 'HELD', 1, 'Hi', 5000),
        (11, 3, 0, 'NEW', 1, 'Hello', 5000);
        UPDATE message SET received_timestamp = 5850, receipt_server_timestamp = -1,
            participant_hash = '2:q8ZtK1', origination_flags = 0, message_add_on_flags = 1,
            view_mode = 3, lookup_tables = 0;
        INSERT INTO message_media (message_row_id, chat_row_id, transferred, mime_type,
            media_upload_handle) VALUES (10, 3, 0, 'image/jpeg', 'h1'), (11, 3, 0, 'image/jpeg', 'h1');
        INSERT INTO message_text (message_row_id, page_title, invite_link_group_type,
            counter_abuse_token) VALUES (10, 'Menu', 2, 't1'), (11, 'Menu', 2, 't1'))");
    // The columns are dropped only after the rows are in, as the inserts above name them.
    for (const std::string& column : older.dropped) {
      // Each entry must hold a dot. For "message_media.transferred" it is at 13, which gives ALTER
      // TABLE message_media DROP COLUMN transferred.
      const size_t dot = column.find('.');
      RunSql(phone_,
             "ALTER TABLE " + column.substr(0, dot) + " DROP COLUMN " + column.substr(dot + 1));
    }

    Merge();

    // The same string is expected twice: a copied message and a held twin must end up with equal
    // values, whichever columns the phone lacks.
    EXPECT_THAT(Merged(values), ElementsAre(older.values, older.values));
    EXPECT_THAT(Merged(sides), ElementsAre(older.sides, older.sides));
  }
}

// The phone's rows 11 to 16 each differ from the held T1 in one respect: chat, direction, key id,
// type, text, or a time in the next second. Row 10 is 999 ms later but within the same second, so
// it is the twin. The key T1 occurs several times in the phone's chat, so the key alone cannot
// decide.
TEST_F(AndroidMergeTest, SkipsOnlyAMessageThatItsChatHeldInEveryRespect) {
  Write();
  // The held texts are '' and NULL where the phone has NULL and '', as the two must count as the
  // same text. These rows take ids up to 5, so the rows above 5 in the result are copies.
  RunSql(transfer_, kAddMessages + R"(VALUES (3, 1, 0, 'NO FILE', 1, '', 5000),
      (4, 1, 0, 'FILE', 1, NULL, 5000), (5, 1, 0, 'GONE', 15, NULL, 5000);
      INSERT INTO message_media (message_row_id, file_path) VALUES (3, NULL), (4, 'converted'))");
  // Setting `status` to the phone's _id marks each row, so that the result tells which phone rows
  // were copied although they get new ids. Rows 17 and 18 are alike in all that is compared, but
  // only one of them can use up the held NO FILE.
  RunSql(phone_, kAddMessages + R"(VALUES
      (10, 3, 0, 'T1', 0, 'Hello', 1600000000999),
      (11, 1, 0, 'T1', 0, 'Hello', 1600000000000), (12, 3, 1, 'T1', 0, 'Hello', 1600000000000),
      (13, 3, 0, 'T9', 0, 'Hello', 1600000000000), (14, 3, 0, 'T1', 15, 'Hello', 1600000000000),
      (15, 3, 0, 'T1', 0, 'Hullo', 1600000000000), (16, 3, 0, 'T1', 0, 'Hello', 1600000001000),
      (17, 3, 0, 'NO FILE', 1, NULL, 5000), (18, 3, 0, 'NO FILE', 1, NULL, 5000),
      (19, 3, 0, 'FILE', 1, '', 5000), (20, 3, 0, 'GONE', 15, NULL, 5000);
      UPDATE message SET status = _id, starred = _id IN (10, 20);
      INSERT INTO message_media (message_row_id, file_path) VALUES (17, 'a'), (19, 'b'), (20, 'c');
      INSERT INTO message_thumbnail VALUES (10, x'01'), (19, x'02'))");

  Merge();

  // Rows 10, 17, 19 and 20 are missing because they found twins. Row 18 is copied, since row 17
  // had already taken the only held message of that key.
  EXPECT_THAT(Merged("SELECT status FROM message WHERE _id > 5 ORDER BY 1"),
              ElementsAre("11", "12", "13", "14", "15", "16", "18"));
  // The phone's file wins, whether the held twin names none or one that the conversion placed.
  EXPECT_THAT(Merged("SELECT file_path FROM message_media"), ElementsAre("a", "b"));
  // A held twin takes the phone's side rows, its thumbnail among them.
  EXPECT_THAT(Merged("SELECT * FROM message_thumbnail"), ElementsAre("1|x'01'", "4|x'02'"));
  // The star of a message that is not copied goes to its twin.
  EXPECT_THAT(Merged("SELECT key_id FROM message WHERE starred = 1"), ElementsAre("T1", "GONE"));
}

// Of two twins the phone's row is the original, but for what the held one knows better: a sent
// message's status further on, a star, and a text that differs, which may be an edit. A chat ends
// in its newest message, whatever the merge wrote last, and also where its newest held one turns
// out older.
TEST_F(AndroidMergeTest, GivesAHeldTwinThePhonesValuesButWhatItKnowsBetter) {
  Write();
  // Held statuses are 13 for READ, 5 for RECEIVED and 4 for the rest; only STAR is starred. The
  // order of the updates matters, as the first one also touches RECEIVED. Both media rows name a
  // converted file and lack a MIME type.
  RunSql(transfer_, kAddMessages + R"(VALUES (3, 1, 1, 'READ', 0, 'a', 5000),
      (4, 1, 1, 'SENT', 0, 'b', 6000), (5, 1, 0, 'STAR', 0, 'c', 7000),
      (6, 1, 0, 'EDIT', 0, 'Hello', 8000), (7, 1, 0, 'EMPTY', 0, NULL, 9000),
      (8, 1, 0, 'PICTURE', 1, NULL, 10000), (9, 1, 0, 'DOCUMENT', 9, NULL, 11000),
      (10, 1, 0, 'RECEIVED', 0, 'd', 1000);
      UPDATE message SET status = iif(key_id = 'READ', 13, 4), starred = key_id = 'STAR';
      UPDATE message SET status = 5 WHERE key_id = 'RECEIVED';
      INSERT INTO message_media (message_row_id, file_path, mime_type)
      VALUES (8, 'converted', NULL), (9, 'converted', NULL))");
  // Phone statuses are 5 for READ, 0 for RECEIVED and 13 for the rest. T1 gets the time 3000, far
  // below the 1600000000000 that the held one has, so the chat loses what was its newest message.
  RunSql(phone_, kAddMessages + R"(VALUES (10, 3, 1, 'READ', 0, 'a', 5100),
      (11, 3, 1, 'SENT', 0, 'b', 6100), (12, 3, 0, 'STAR', 0, 'c', 7100),
      (13, 3, 0, 'EDIT', 0, 'Hullo', 8100), (14, 3, 0, 'EMPTY', 0, 'Hi', 9100),
      (15, 3, 0, 'PICTURE', 1, 'Sunset', 10100), (16, 3, 0, 'DOCUMENT', 9, NULL, 11100),
      (17, 3, 0, 'NEW', 0, 'Old news', 4000), (18, 3, 0, 'T1', 0, 'Hello', 3000),
      (19, 3, 0, 'RECEIVED', 0, 'd', 1100);
      UPDATE message SET status = iif(key_id = 'READ', 5, 13), starred = 0;
      UPDATE message SET status = 0 WHERE key_id = 'RECEIVED';
      INSERT INTO message_media (message_row_id, file_path, mime_type, width)
      VALUES (15, NULL, 'image/jpeg', 640), (16, 'mine.pdf', 'application/pdf', 0))");

  Merge();

  // READ keeps the held 13 over 5, and SENT takes the phone's 13 over 4. RECEIVED was not sent by
  // the owner, so the phone's 0 replaces the held 5 although it is lower. EDIT keeps its held
  // text, but EMPTY and PICTURE had none and take the phone's. PICTURE keeps the converted file
  // because the phone's row names no file, yet still gains its type and width.
  EXPECT_THAT(Merged("SELECT key_id, status, starred, text_data, m.timestamp, file_path, "
                     "mime_type, width FROM message m LEFT JOIN message_media "
                     "ON message_row_id = _id WHERE m.chat_row_id = 1 ORDER BY sort_id"),
              ElementsAre("READ|13|0|a|5100|NULL|NULL|NULL", "SENT|13|0|b|6100|NULL|NULL|NULL",
                          "STAR|13|1|c|7100|NULL|NULL|NULL", "EDIT|13|0|Hello|8100|NULL|NULL|NULL",
                          "EMPTY|13|0|Hi|9100|NULL|NULL|NULL",
                          "PICTURE|13|0|Sunset|10100|converted|image/jpeg|640",
                          "DOCUMENT|13|0|NULL|11100|mine.pdf|application/pdf|0",
                          "RECEIVED|0|0|d|1100|NULL|NULL|NULL", "T1|13|0|Hello|3000|NULL|NULL|NULL",
                          "NEW|13|0|Old news|4000|NULL|NULL|NULL"));
  // DOCUMENT has the latest time after the merge, 11100. T1 is down to 3000 and the newly copied
  // NEW has 4000, so neither may be the chat's last message.
  EXPECT_THAT(Merged("SELECT key_id FROM chat JOIN message ON message._id = last_message_row_id "
                     "WHERE chat._id = 1"),
              ElementsAre("DOCUMENT"));
}

// Twins whose rows surely change are written whole, many at once, where that leaves the held row as
// setting its columns would: a column that the merge does not know keeps its value, a trigger on
// inserts stays silent however it names the table, a table whose ids are not its row ids gets no
// row twice, and a held key id or place of another kind stays as it is.
TEST_F(AndroidMergeTest, WritesTwinsRowsWholeOnlyWhereNothingElseChanges) {
  // Each case changes the held table in one way, and `check` reads back what must still hold. The
  // count 42 is the two messages of the default history plus the forty added here. A table made by
  // CREATE TABLE AS has no primary key, so a whole-row write could add a second row of the same
  // _id instead of replacing the first. 4B370078 is K7, a zero byte and x, which shows that the
  // key is not cut at the zero.
  const struct {
    const char* transfer;  // Run on the converted store before the merge.
    const char* check;
    const char* kept;
  } cases[] = {
      {"", "SELECT count(*) FROM message WHERE typeof(key_id) = 'text'", "42"},
      {"ALTER TABLE message ADD COLUMN note TEXT; UPDATE message SET note = 'mine'",
       "SELECT count(*) FROM message WHERE note = 'mine'", "42"},
      {"CREATE TABLE inserted (id INTEGER); CREATE TRIGGER on_insert AFTER INSERT ON message "
       "BEGIN INSERT INTO inserted VALUES (new._id); END",
       "SELECT count(*) FROM inserted", "0"},
      {"CREATE TABLE inserted (id INTEGER); CREATE TRIGGER on_insert AFTER INSERT ON MESSAGE "
       "BEGIN INSERT INTO inserted VALUES (new._id); END",
       "SELECT count(*) FROM inserted", "0"},
      {"CREATE TABLE loose AS SELECT * FROM message; DROP TABLE message; "
       "ALTER TABLE loose RENAME TO message",
       "SELECT count(DISTINCT _id) FROM message", "42"},
      {"UPDATE message SET key_id = CAST(key_id AS BLOB) WHERE _id = 7",
       "SELECT typeof(key_id) FROM message WHERE _id = 7", "blob"},
      {"UPDATE message SET key_id = 'K7' || char(0) || 'x' WHERE _id = 7",
       "SELECT hex(key_id) FROM message WHERE _id = 7", "4B370078"},
      {"UPDATE message SET sort_id = 7.5 WHERE _id = 7",
       "SELECT sort_id FROM message WHERE _id = 7", "7.5"},
  };
  // Yields 3 to 42, forty numbers that start right above the two messages already held. The same
  // numbers make the key ids on both sides, so K3 to K42 each have one twin.
  const std::string forty =
      "WITH RECURSIVE n(i) AS (SELECT 3 UNION ALL SELECT i + 1 FROM n WHERE i < 42) ";
  for (const auto& held : cases) {
    SCOPED_TRACE(held.transfer);
    std::filesystem::remove_all(folder_ / "out");
    std::filesystem::remove_all(folder_ / "phone");
    Write();
    RunSql(transfer_, forty + kAddMessages + "SELECT i, 1, 0, 'K' || i, 0, 'Hi', i * 1000 FROM n");
    // Gives each row a whole sort_id to begin with; the last case then moves row 7 to 7.5, a place
    // that an integer could not keep.
    RunSql(transfer_, "UPDATE message SET sort_id = _id");
    // Runs once the rows are there, because some cases rewrite rows that must exist. It also means
    // that a trigger made here does not log the test's own inserts, and the expected 0 speaks for
    // the merge alone.
    if (*held.transfer != '\0') RunSql(transfer_, held.transfer);
    // The phone's ids and milliseconds differ from the held ones: K7 has 7000 there and 7123 here.
    // The 123 serves as a mark of the phone's value.
    RunSql(phone_,
           forty + kAddMessages + "SELECT i + 100, 3, 0, 'K' || i, 0, 'Hi', i * 1000 + 123 FROM n");

    Merge();

    // 42 rows means that nothing was added, and 40 marked times mean that each twin took the
    // phone's timestamp, row 7 with its altered key or place included. Without this, a merge that
    // skipped the odd rows would pass the check below.
    EXPECT_THAT(Merged("SELECT count(*), sum(timestamp % 1000 = 123) FROM message"),
                ElementsAre("42|40"));
    EXPECT_THAT(Merged(held.check), ElementsAre(held.kept));
  }
}

// A key that its chat holds once on each side names one message, whatever a conversion made of its
// text and milliseconds; a key held twice on either side needs the rest to agree too.
TEST_F(AndroidMergeTest, TakesAKeyHeldOnceOnEachSideForOneMessageWhateverElseDiffers) {
  Write();
  // ONCE occurs once per side, PHONE TWICE has one held row against two on the phone, and HELD
  // TWICE the reverse. Texts and times differ from the phone's throughout, so only the number of
  // rows per key can bring about a match.
  RunSql(transfer_, kAddMessages + R"(VALUES (3, 1, 0, 'ONCE', 0, 'Hello', 5000),
      (4, 1, 0, 'PHONE TWICE', 0, 'Hello', 5000),
      (5, 1, 0, 'HELD TWICE', 0, 'Hello', 5000), (6, 1, 0, 'HELD TWICE', 0, 'Hi', 6000))");
  RunSql(phone_, kAddMessages + R"(VALUES (10, 3, 0, 'ONCE', 0, 'Hullo', 9000),
      (11, 3, 0, 'PHONE TWICE', 0, 'Hullo', 9000), (12, 3, 0, 'PHONE TWICE', 0, 'Hey', 9500),
      (13, 3, 0, 'HELD TWICE', 0, 'Hullo', 9000))");

  Merge();

  // Held rows end at id 6. ONCE is missing above that, as it was matched by its key alone; the
  // other three phone rows found no held row that agreed with them and were copied.
  EXPECT_THAT(Merged("SELECT key_id, text_data FROM message WHERE _id > 6 ORDER BY _id"),
              ElementsAre("PHONE TWICE|Hullo", "PHONE TWICE|Hey", "HELD TWICE|Hullo"));
}

// The phone's file is where its row says; a converted one may never have been placed. The rest of
// the phone's media row comes along.
TEST_F(AndroidMergeTest, GivesAHeldTwinThePhonesFile) {
  Write();
  // The two ways in which a held message can lack its file: a media row without a path, and no
  // media row at all. The merge has to update the one and insert the other.
  RunSql(transfer_, kAddMessages + R"(VALUES (3, 1, 0, 'PICTURE', 1, NULL, 5000),
      (4, 1, 0, 'NO ROW', 1, NULL, 5000);
      INSERT INTO message_media (message_row_id, file_path) VALUES (3, NULL))");
  RunSql(phone_, kAddMessages + R"(VALUES (10, 3, 0, 'PICTURE', 1, NULL, 5000),
      (11, 3, 0, 'NO ROW', 1, NULL, 5000), (12, 3, 0, 'PICTURE', 1, NULL, 5000);
      INSERT INTO message_media (message_row_id, file_path, media_key)
      VALUES (10, 'a', x'0A'), (11, 'b', x'0B'), (12, NULL, NULL))");

  Merge();

  // The second PICTURE is copied because the first has used up the held one, and its media row
  // comes along without a path. hex() of its NULL key gives an empty string, hence the bar at the
  // end.
  EXPECT_THAT(Merged("SELECT key_id, file_path, hex(media_key) FROM message "
                     "LEFT JOIN message_media ON message_row_id = _id WHERE _id > 2 ORDER BY _id"),
              ElementsAre("PICTURE|a|0A", "NO ROW|b|0B", "PICTURE|NULL|"));
}

// The held row has no text, only a caption in its media row. The key occurs twice on the phone, so
// the text has to decide: the caption Sunset matches row 10, and Sunrise is copied. If the caption
// were ignored, neither row would agree with the held one by its text.
TEST_F(AndroidMergeTest, TakesAConvertedCaptionForTheTextOfItsMessage) {
  Write();
  RunSql(transfer_, kAddMessages + R"(VALUES (3, 1, 0, 'PICTURE', 1, NULL, 5000);
      INSERT INTO message_media (message_row_id, media_caption) VALUES (3, 'Sunset'))");
  RunSql(phone_, kAddMessages + R"(VALUES (10, 3, 0, 'PICTURE', 1, 'Sunset', 5000),
      (11, 3, 0, 'PICTURE', 1, 'Sunrise', 5000))");

  Merge();

  EXPECT_THAT(Merged("SELECT text_data FROM message WHERE _id > 3"), ElementsAre("Sunrise"));
}

TEST_F(AndroidMergeTest, TakesAHeldMessageForTheTwinOfOnePhoneMessageAtMost) {
  Write();
  // The held E is an event of action 12 by Bo. Sender and action are what set it apart from the
  // phone's four events, which share its chat, key id, type and second.
  RunSql(transfer_, kAddMessages + "VALUES (3, 2, 0, 'E', 7, NULL, 5000);" +
                        "UPDATE message SET sender_jid_row_id = " + Id(kBo) + " WHERE _id = 3;" +
                        "INSERT INTO message_system VALUES (3, 12)");
  // Row 10 has another action and row 11 another sender, so row 12 is the first that fits. Row 13
  // fits as well, but comes too late. Rows 14 and 15 make the same point with a plain text
  // message.
  RunSql(phone_, kAddMessages + R"(VALUES (10, 4, 0, 'E', 7, NULL, 5000),
      (11, 4, 0, 'E', 7, NULL, 5100), (12, 4, 0, 'E', 7, NULL, 5200), (13, 4, 0, 'E', 7, NULL, 5300),
      (14, 3, 0, 'T1', 0, 'Hello', 1600000000000), (15, 3, 0, 'T1', 0, 'Hello', 1600000000000);
      INSERT INTO message_system VALUES (10, 13), (11, 12), (12, 12), (13, 12);
      UPDATE message SET sender_jid_row_id = iif(_id = 11, )" +
                     Id(kAda) + ", " + Id(kBo) + ") WHERE _id BETWEEN 10 AND 13");

  Merge();

  // The held E stays in third place with action 12 and Bo. Behind it come copies of rows 10, 11
  // and 13, and then the second T1.
  EXPECT_THAT(Merged("SELECT key_id, action_type, " + Jid("sender_jid_row_id") +
                     " FROM message LEFT JOIN message_system ON message_row_id = _id ORDER BY _id"),
              ElementsAre("T1|NULL|NULL", "T2|NULL|" + std::string(kBo), "E|12|" + std::string(kBo),
                          "E|13|" + std::string(kBo), "E|12|" + std::string(kAda),
                          "E|12|" + std::string(kBo), "T1|NULL|NULL"));
}

// Whom a held event names. The phone's members replace the held one's only where the merge knows
// each of them: not where the phone names one by a contact id that it lacks, which may be the held
// one, nor in a form whose members it does not read.
TEST_F(AndroidMergeTest, GivesAHeldEventThePhonesMembersWhereItKnowsEachOfThem) {
  struct Event {
    const char* key_id;
    int action;
    std::vector<std::string> phone_members;  // By contact id. The held event names Bo.
  };
  // REPLACED names only Cy, whom the merge knows. UNKNOWN also names contact 99, which has no row
  // in `jid`. UNREAD has an action whose members the merge does not read, although Cy is known.
  const Event events[] = {
      {"REPLACED", 12, {Id(kCy)}},
      {"UNKNOWN", 12, {"99", Id(kCy)}},
      {"UNREAD", 11, {Id(kCy)}},
  };
  Write();
  int row_id = 10;
  for (const Event& event : events) {
    const std::string id = std::to_string(row_id++);
    // Builds the same event for either store; only the chat id and the members differ. The row id
    // may be the same on both sides because the merge matches by key id and content.
    const auto rows = [&](const std::string& chat, const std::vector<std::string>& members) {
      std::string sql = kAddMessages + "VALUES (" + id + ", " + chat + ", 0, '" + event.key_id +
                        "', 7, NULL, 5000); INSERT INTO message_system VALUES (" + id + ", " +
                        std::to_string(event.action) + ");";
      for (const std::string& member : members) {
        sql += "INSERT INTO message_system_chat_participant VALUES (" + id + ", " + member + ");";
      }
      return sql;
    };
    RunSql(transfer_, rows("2", {Id(kBo)}));
    RunSql(phone_, rows("4", event.phone_members));
  }

  Merge();

  // REPLACED loses Bo for Cy. UNKNOWN keeps Bo and gains Cy, since the unresolved member might be
  // Bo and dropping him could lose someone. UNREAD stays with Bo. The inner query sorts by rowid,
  // so that a member held before is listed ahead of an added one.
  EXPECT_THAT(
      Merged("SELECT key_id, group_concat(member) FROM (SELECT key_id, " + Jid("user_jid_row_id") +
             " AS member FROM message_system_chat_participant p JOIN message "
             "ON _id = message_row_id ORDER BY p.rowid) GROUP BY key_id ORDER BY key_id"),
      ElementsAre("REPLACED|" + std::string(kCy), "UNKNOWN|" + std::string(kBo) + "," + kCy,
                  "UNREAD|" + std::string(kBo)));
}

// A phone names a group member by linked id or by number, and links the two in `jid_map`. The
// converted history may name the member otherwise, and only one side may have the link.
TEST_F(AndroidMergeTest, TakesASenderForOnePersonByLinkedIdAndByNumber) {
  using samples::whatsapp::kFirstMessageTime;
  using samples::whatsapp::Message;
  const std::string ada = kAda;
  const std::string bo = kBo;
  const std::string ada_lid = "100000000000001@lid";
  const std::string bo_lid = "100000000000002@lid";
  // Both sides get the same three messages through this, so the only thing that differs is the
  // name under which each sender appears.
  const auto family = [](const std::string& as_ada, const std::string& as_bo) {
    return std::vector<Message>{
        {.key_id = "G1", .text = "Hi", .sender = as_ada},
        {.key_id = "G2", .text = "Hello", .time = kFirstMessageTime + 1, .sender = as_bo},
        {.key_id = "G3", .text = "Mine", .time = kFirstMessageTime + 2, .from_me = true}};
  };
  // G4 exists only on the phone and has to be copied, while G1 to G3 must find their twins.
  std::vector<Message> on_phone = family(ada, bo_lid);
  on_phone.push_back({.key_id = "G4", .text = "New", .time = kFirstMessageTime + 3, .sender = ada});
  Write({.chats = {{kFamily, "Family", {ada_lid, bo}}}, .messages = family(ada_lid, bo)},
        {.chats = {{kFamily, "Family", {ada, bo_lid}}}, .messages = on_phone});

  // The jid has to be inserted before the link, because the link looks up its row id in the same
  // store.
  const auto link = [&](const std::string& linked_id, const std::string& jid) {
    return "INSERT INTO jid (type, raw_string) VALUES (18, '" + linked_id +
           "'); INSERT INTO jid_map VALUES (" + Id(linked_id) + ", " + Id(jid) + ", 1);";
  };
  // An event has no text that could tell two of them apart. With key and time also equal, E1 can
  // be matched only by resolving its sender.
  const auto event = [&](int id, const std::string& key_id, const std::string& sender) {
    const std::string row_id = std::to_string(id);
    return "INSERT INTO message (_id, chat_row_id, from_me, key_id, message_type, timestamp, "
           "sort_id, sender_jid_row_id) VALUES (" +
           row_id + ", 1, 0, '" + key_id + "', 7, 5000, " + row_id + ", " + Id(sender) +
           "); INSERT INTO message_system VALUES (" + row_id + ", 12);";
  };
  // Each side links only the linked id that the other one uses.
  RunSql(transfer_,
         "CREATE TABLE IF NOT EXISTS jid_map (lid_row_id INTEGER, jid_row_id INTEGER, "
         "sort_id INTEGER);" +
             link(bo_lid, bo) + event(20, "E1", ada_lid) + event(21, "E2", bo));
  // Two events of one key, of two people.
  RunSql(phone_, link(ada_lid, ada) + event(20, "E1", bo_lid) + event(21, "E1", ada) +
                     event(22, "E2", bo_lid));

  Merge();

  // A held twin names its sender as the phone does.
  EXPECT_THAT(
      Merged("SELECT key_id, text_data, timestamp, " + Jid("sender_jid_row_id") +
             " FROM message WHERE chat_row_id = 1 ORDER BY sort_id"),
      ElementsAre("G1|Hi|1600000000000|" + ada, "G2|Hello|1600000001000|" + bo_lid,
                  "G3|Mine|1600000002000|NULL", "E1|NULL|5000|" + ada, "E2|NULL|5000|" + bo_lid,
                  "G4|New|1600000003000|" + ada, "E1|NULL|5000|" + bo_lid));
}

// The owner's own message and event name no sender on the phone, whomever a conversion named.
TEST_F(AndroidMergeTest, GivesAHeldTwinNoSenderWhereThePhoneNamesNone) {
  Write();
  // The conversion names Bo for the event and Ada for the text message, both of which the owner
  // sent. The phone's rows leave the sender unset, and that absence must win over a held value.
  RunSql(transfer_, kAddMessages + "VALUES (3, 2, 1, 'EVENT', 7, NULL, 5000), " +
                        "(4, 1, 1, 'OWN', 0, 'Mine', 6000); INSERT INTO message_system " +
                        "VALUES (3, 12); UPDATE message SET sender_jid_row_id = " + Id(kBo) +
                        " WHERE _id = 3; UPDATE message SET sender_jid_row_id = " + Id(kAda) +
                        " WHERE _id = 4");
  RunSql(phone_, kAddMessages + R"(VALUES (10, 4, 1, 'EVENT', 7, NULL, 5000),
      (11, 3, 1, 'OWN', 0, 'Mine', 6000); INSERT INTO message_system VALUES (10, 12))");

  Merge();

  EXPECT_THAT(Merged("SELECT key_id, " + Jid("sender_jid_row_id") +
                     " FROM message WHERE key_id IN ('EVENT', 'OWN') ORDER BY key_id"),
              ElementsAre("EVENT|NULL", "OWN|NULL"));
}

TEST_F(AndroidMergeTest, CopiesTheKnownTypesEachWithItsOwnSideTables) {
  Write();
  // Makes one message of each type from 0 to 149 in chat 3 and one event of each action from 0 to
  // 149 in chat 4, whose keys carry the letter a. Each message gets a row in the side tables
  // whether or not it fits, so what is left afterwards shows the merge's own choice by type.
  RunSql(phone_, R"(
      WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 149)
      INSERT INTO message (_id, chat_row_id, from_me, key_id, message_type)
      SELECT 100 + i, 3, 0, i, i FROM n UNION ALL SELECT 300 + i, 4, 0, 'a' || i, 7 FROM n;
      INSERT INTO message_system SELECT _id, _id - 300 FROM message WHERE _id >= 300;
      INSERT INTO message_media (message_row_id) SELECT _id FROM message;
      INSERT INTO message_vcard (message_row_id) SELECT _id FROM message;
      INSERT INTO message_location (message_row_id) SELECT _id FROM message;
      INSERT INTO message_ephemeral_setting (message_row_id) SELECT _id FROM message;
      INSERT INTO message_view_once_media SELECT _id, 1 FROM message;
      INSERT INTO message_system_chat_participant SELECT _id, 1 FROM message)");

  Merge();

  // front() is in order because an aggregate without GROUP BY gives exactly one row, even when no
  // message matches.
  const auto keys_with = [&](const std::string& table) {
    return Merged(
               "SELECT group_concat(key_id, ' ') FROM message WHERE _id IN "
               "(SELECT message_row_id FROM " +
               table + ")")
        .front();
  };
  // Type 7 is missing from this chat since its message there has no row in message_system; events
  // are checked by the next query.
  EXPECT_THAT(Merged("SELECT group_concat(key_id, ' ') FROM message WHERE chat_row_id = 1"),
              ElementsAre("T1 0 1 2 3 4 5 9 13 14 15 16 20 25 26 36 42 43 64 90"));
  // Of the 150 actions only 0 is left out, so the lowest is 1 and 149 remain.
  EXPECT_THAT(Merged("SELECT min(action_type), count(*) FROM message_system"),
              ElementsAre("1|149"));
  EXPECT_EQ(keys_with("message_media"), "1 2 3 9 13 20 25 26 42 43");
  EXPECT_EQ(keys_with("message_vcard"), "4 14");
  EXPECT_EQ(keys_with("message_location"), "5 16");
  // The one table here that serves two kinds of message: the event of action 56 and the message of
  // type 36.
  EXPECT_EQ(keys_with("message_ephemeral_setting"), "a56 36");
  EXPECT_EQ(keys_with("message_view_once_media"), "42 43");
  EXPECT_EQ(keys_with("message_system_chat_participant"),
            "a2 a3 a4 a5 a9 a12 a13 a14 a15 a16 a20 a79 a81 a90 a106 a124 a127 a144");
}

TEST_F(AndroidMergeTest, CopiesEveryColumnOfASideRow) {
  const std::pair<std::string, int> types_by_table[] = {
      {"message_media", 1}, {"message_location", 5}, {"message_text", 2}, {"message_thumbnail", 3}};
  Write();
  for (const auto& [table, type] : types_by_table) {
    const std::string id = std::to_string(10 + type);
    // Asks the table itself for its columns, so that one added to the schema is tested without a
    // change here. Column 2 gets 2.5, column 3 gets 3.5 and so on, which betrays two columns that
    // were swapped. A blob gets 00ff, whose leading zero byte would be lost if it were handled as
    // C text. Column 0 is the message's id and is given separately.
    const Lines cells = Select(phone_,
                               "SELECT group_concat(iif(type = 'BLOB', 'x''00ff''', "
                               "cid + 0.5)) FROM pragma_table_info('" +
                                   table + "') WHERE cid > 0");
    RunSql(phone_, kAddMessages + "VALUES (" + id + ", 3, 0, '" + table + "', " + id +
                       " - 10, '', 1); INSERT INTO " + table + " VALUES (" + id + "," + cells[0] +
                       ")");
  }

  Merge();

  for (const auto& [table, type] : types_by_table) {
    // Columns that hold row ids are left out, as the merge renumbers them and they cannot equal
    // the phone's.
    const Lines names = Select(phone_, "SELECT group_concat(name) FROM pragma_table_info('" +
                                           table + "') WHERE name NOT LIKE '%_row_id'");
    const std::string query =
        "SELECT key_id, " + names[0] + " FROM message JOIN " + table + " ON _id = message_row_id";
    EXPECT_EQ(Merged(query), Select(phone_, query));
  }
  // The phone's rows hold a made-up fraction in chat_row_id. Expecting 1 shows that the merge
  // fills it with the chat of the copied message.
  EXPECT_THAT(Merged("SELECT chat_row_id FROM message_media UNION ALL "
                     "SELECT chat_row_id FROM message_location"),
              ElementsAre("1", "1"));
}

TEST_F(AndroidMergeTest, RenumbersQuotesAndKeepsEveryCardAndParticipant) {
  Write();
  // The quotes name chat 9 and the third one an unknown sender, 99. Among the participants, 0 and
  // 99 name nobody that the merge can resolve. The cards start at 50 to show that their ids are
  // renumbered too.
  RunSql(phone_, kAddMessages + R"(VALUES (10, 3, 0, 'A', 0, 'Yes', 1), (11, 3, 0, 'B', 14, '', 2),
      (12, 3, 0, 'C', 7, '', 3), (13, 3, 0, 'D', 36, '', 4);
      UPDATE message SET lookup_tables = 6;
      INSERT INTO message_quoted VALUES (10, 9, 9, 0, 1, '', 5, 1, 2, '', 'pay', 4),
          (11, 9, 9, 1, NULL, 'Q', 5, 0, 0, 'Mine', '', 0), (12, 9, 9, 0, 99, 'R', 5, 0, 0, '', '', 0);
      INSERT INTO message_vcard VALUES (50, 11, 'one'), (51, 11, 'two');
      INSERT INTO message_system VALUES (12, 12);
      INSERT INTO message_system_chat_participant VALUES (12, 1), (12, 0), (12, 99), (12, 2);
      INSERT INTO message_ephemeral_setting VALUES (13, 86400, 2, '1,2'))");

  Merge();

  // Chat 9 becomes 1 in both columns, and empty texts and payment ids become NULL. The quote with
  // sender 99 is gone, whereas the one whose sender is NULL stays, as it is from the owner.
  EXPECT_THAT(Merged("SELECT message_row_id, chat_row_id, parent_message_chat_row_id, from_me, " +
                     Jid("sender_jid_row_id") +
                     ", key_id, timestamp, message_type, origin, "
                     "text_data, payment_transaction_id, lookup_tables FROM message_quoted"),
              ElementsAre("3|1|1|0|15550000003@s.whatsapp.net||5|1|2|NULL|pay|4",
                          "4|1|1|1|NULL|Q|5|0|0|Mine|NULL|0"));
  EXPECT_THAT(Merged("SELECT * FROM message_vcard"), ElementsAre("1|4|one", "2|4|two"));
  EXPECT_THAT(Merged("SELECT " + Jid("user_jid_row_id") + " FROM message_system_chat_participant"),
              ElementsAre(kCy, kBo));
  // Message 13 is now 6. The duration and the number after it are kept, but the list '1,2' is not
  // carried over.
  EXPECT_THAT(Merged("SELECT * FROM message_ephemeral_setting"), ElementsAre("6|86400|2|NULL"));
}

TEST_F(AndroidMergeTest, NeedsASideTableOnlyForAMessageOfItsKind) {
  Write();
  // The text is HTTP in capitals and the message is of type 0, so this merge must succeed even
  // with all these tables gone.
  RunSql(phone_, kAddMessages + R"(VALUES (10, 3, 0, 'A', 0, 'HTTP', 1);
      UPDATE message SET lookup_tables = 1;
      DROP TABLE message_text; DROP TABLE message_thumbnail; DROP TABLE message_quoted;
      DROP TABLE message_media; DROP TABLE jid_map)");
  Merge();

  // Type and lookup_tables stay as they were. With the lower-case http in its text the message now
  // needs one of the dropped tables, and the job ends with an error.
  RunSql(phone_, "UPDATE message SET key_id = 'B', text_data = 'see http'");
  EXPECT_EQ(RunJob(MergeJob()).code, 1304);
}

TEST_F(AndroidMergeTest, NumbersNewMessagesAboveSideRowsThatLostTheirMessage) {
  Write();
  // These rows refer to messages 30 and 40, which do not exist. A new message numbered from the
  // highest id in `message` could one day reach them and take on a card or a missed call that is
  // not its own.
  RunSql(transfer_,
         "INSERT INTO missed_call_logs (message_row_id) VALUES (40);"
         "INSERT INTO message_vcard (message_row_id) VALUES (30)");
  RunSql(phone_, kAddMessages + "VALUES (10, 3, 0, 'A', 0, 'Hi', 1)");

  Merge();

  EXPECT_THAT(Merged("SELECT _id FROM message WHERE key_id = 'A'"), ElementsAre("41"));
}

TEST_F(AndroidMergeTest, CopiesEveryCallOnceAndLinksItsMessages) {
  Write();
  const std::string add_calls =
      "INSERT INTO call_log (_id, call_id, from_me, timestamp, jid_row_id, group_jid_row_id) ";
  // The held call is 40, so that the ids of new calls cannot be mistaken for the phone's 1 to 5.
  RunSql(transfer_, add_calls + "VALUES (40, 'both', 0, 5000, " + Id(kAda) + ", 0)");
  // Call 1 differs from the held one only by 999 ms within the same second and is its twin. Call 2
  // names contact 99 and no group, so there is nobody to file it under. Call 3 has the other
  // direction, and call 4 has a group but no contact.
  RunSql(phone_, kAddMessages +
                     "VALUES (10, 3, 0, 'A', 90, '', 1), (11, 3, 0, 'B', 90, '', 2), "
                     "(12, 3, 0, 'C', 90, '', 3);" +
                     add_calls + R"(VALUES
      (1, 'both', 0, 5999, 3, 0), (2, 'nobody', 0, 1, 99, 0), (3, 'both', 1, 5000, 3, 99),
      (4, 'both', 0, 6000, NULL, 4);
      INSERT INTO call_log VALUES (5, 1, 1, 'full', 2, 3, 4, 5, 6, 7, 8, 0, 9, 2, 'r', 10, 11, 12, 's');
      INSERT INTO message_call_log VALUES (10, 1), (11, 3), (12, NULL);
      INSERT INTO call_log_participant_v2 VALUES (1, 4, 1, NULL), (2, 1, 1, 5), (3, 4, 0, 5),
          (4, 3, 2, 5))");

  Merge();

  // Calls 3, 4 and 5 became 42, 43 and 44. The unknown group 99 of call 3 turns into NULL, but the
  // call is kept for its contact.
  EXPECT_THAT(Merged("SELECT _id, jid_row_id > 0, " + Jid("group_jid_row_id") + " FROM call_log"),
              ElementsAre("40|1|NULL", "42|1|NULL", std::string("43|0|") + kFamily, "44|1|NULL"));
  // The call link 10 becomes 0 and the scheduled id becomes NULL; the other values are the
  // phone's.
  EXPECT_THAT(Merged("SELECT from_me, call_id, transaction_id, timestamp, video_call, duration, "
                     "call_result, is_dnd_mode_on, bytes_transferred, is_joinable_group_call, "
                     "call_random_id, call_link_row_id, call_type, offer_silence_reason, "
                     "scheduled_id FROM call_log WHERE jid_row_id = " +
                     Id(kCy) + " AND call_creator_device_jid_row_id = " + Id(kBo)),
              ElementsAre("1|full|2|3|4|5|6|7|8|9|r|0|11|12|NULL"));
  // Message 10 is linked to the held call 40, because its own call was not copied. Message 12
  // named no call and gets no link.
  EXPECT_THAT(Merged("SELECT * FROM message_call_log"), ElementsAre("3|40", "4|42"));
  // The participant of call 1 is not added, as that call was already held, and the one with jid 0
  // is left out. A missing result is stored as 0.
  EXPECT_THAT(Merged("SELECT call_log_row_id, call_result, " + Jid("jid_row_id") +
                     " FROM call_log_participant_v2 ORDER BY _id"),
              ElementsAre(std::string("42|5|") + kBo, std::string("43|0|") + kCy));
}

}  // namespace
}  // namespace quendal::test
