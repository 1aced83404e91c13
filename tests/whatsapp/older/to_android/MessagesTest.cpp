#include "common/JavaStream.h"
#include "tests/whatsapp/older/to_android/Fixture.h"
#include "whatsapp/older/to_android/IosMessages.h"

namespace quendal::test {
namespace {

using protobuf::Writer;

TEST_F(OlderToAndroid, FillsTheColumnsOfEveryMessage) {
  AddMessages("ZISFROMME, ZMESSAGESTATUS, ZMESSAGEDATE, ZTOJID, ZGROUPMEMBER, ZSTARRED", R"(
      (1, 'in', 0, 0, 0, 8, 1.5, 'me@x', NULL, 1), (1, 'out', 0, 0, 1, 8, 2, '1@x', NULL, 0),
      (2, 'mine', 0, 0, 1, 6, 3, 'g@g.us', NULL, 0), (2, 'ben', 0, 0, 0, 0, 4, 'me@x', 2, 0),
      (1, 'wait', 12, 0, 1, 3, 5, NULL, NULL, 0), (1, 'gone', 14, 0, 1, 1, 6, NULL, NULL, 0))");
  Convert();

  EXPECT_THAT(Messages("key_id, key_from_me, status, media_wa_type, remote_resource, starred"),
              ElementsAre("in|0|0|0|me@x|1", "out|1|13|0|1@x|NULL", "mine|1|5|0|NULL|NULL",
                          "ben|0|4|0|22@s.whatsapp.net|NULL", "wait|1|1|11|NULL|NULL",
                          "gone|1|4|15|NULL|NULL"));
  const Lines times = Messages(R"(timestamp, received_timestamp, send_timestamp,
                                  receipt_server_timestamp, receipt_device_timestamp)");
  EXPECT_EQ(times[0], "978307201500|978307201500|978307201500|978307201500|978307201500");
  EXPECT_EQ(times[1], "978307202000|978307202000|0|978307202000|978307202000");
}

TEST_F(OlderToAndroid, NoticesComeFirstAndMessagesWithoutAKeyAllArrive) {
  AddMessages("ZTEXT, ZMESSAGEDATE", R"(
      (3, NULL, 0, 0, 'to all', 1), (1, NULL, 0, 0, 'one', 1), (1, '', 0, 0, 'two', 1),
      (2, 'created', 6, 12, NULL, 1), (1, 'late', 10, 2, 'late', 9), (2, 'early', 10, 2, 'early', 8))");
  Convert();
  EXPECT_THAT(
      Messages("data, needs_push, length(key_id)"),
      ElementsAre("early|0|5", "late|0|4", "Choir|0|7", "to all|0|36", "one|0|36", "two|0|36"));
}

TEST_F(OlderToAndroid, ReadsAPageOfMessagesAndARangeOfMediaItems) {
  using namespace older_to_android;
  AddMessages("ZTEXT", "(1, 'a', 1, 0, ''), (1, 'b', 1, 0, ''), (1, 'c', 1, 0, '')");
  for (const char* key_id : {"a", "b", "c"}) {
    AddItem(key_id, "ZMEDIALOCALPATH", Concat("'/M/", key_id, "'"));
  }
  SQLite3Wrapper ios;
  ASSERT_EQ(ios.OpenSource(source_), 0);

  Lines page;
  const auto add = [&](const IosMessage& message) {
    page.emplace_back(message.stanza_id);
    return 0;
  };
  EXPECT_EQ(GetiOSMessageByLimit(ios, /*offset=*/1, /*limit=*/2, add), 0);
  EXPECT_THAT(page, ElementsAre("b", "c"));

  DBDataBuffer<IosMediaItem> items = {0, 1, {{1, {}}}};
  EXPECT_EQ(GetMediaInfoByIdRange(ios, /*start_id=*/2, /*count=*/1, items), 0);
  EXPECT_EQ(items.rows.size(), 1U);
  EXPECT_EQ(items.rows[2].local_path, "M/b");
}

TEST_F(OlderToAndroid, TurnsEventsIntoActions) {
  struct Case {
    int session, type, event, member;
    const char* row;  // Type, action, data, remote resource, caption, name; empty when dropped.
    const char* named = "";
  };
  const Case cases[] = {
      {2, 6, 1, 1, "0|1|p;q,r|to|NULL|NULL"},
      {1, 10, 1, 0, "10|0|p;q,r|to|NULL|NULL"},
      {2, 6, 2, 1, "0|4|p;q,r|to|NULL|NULL"},
      {1, 10, 2, 0, "0|19|p;q,r|NULL|NULL|NULL"},
      {2, 6, 3, 0, "0|5|p;q,r|to|NULL|NULL"},
      {2, 10, 3, 0, ""},
      {2, 6, 4, 1, ""},
      {1, 10, 5, 0, "0|28|NULL|NULL|from|p;q,r"},
      {2, 6, 5, 1, "0|6|p;q,r|1@s.whatsapp.net|NULL|NULL"},
      {1, 10, 6, 0, "0|28|NULL|NULL|p;q,r|from"},
      {2, 6, 7, 1, "0|14|p;q,r|to|NULL|NULL", "1@s.whatsapp.net"},
      {3, 6, 7, 5, "0|7|p;q,r|bb@x|NULL|NULL"},
      {1, 6, 7, 0, ""},
      {2, 6, 8, 0, "0|9|NULL|to|NULL|NULL"},
      {2, 6, 9, 0, "0|10|p;q,r|to|NULL|NULL", "p;q,r"},
      {2, 6, 10, 0, "0|15|p;q,r|to|NULL|NULL", "to"},
      {2, 6, 11, 0, "0|16|p;q,r|to|NULL|NULL", "to"},
      {2, 6, 12, 0, "0|11|p;q,r|to|NULL|NULL"},
      {2, 6, 13, 0, ""},
      {2, 6, 15, 2, "0|20|p;q,r|NULL|NULL|NULL", "22@s.whatsapp.net"},
      {2, 6, 17, 0, "0|27| |to|NULL|NULL"},
      {2, 6, 21, 0, "0|32|p;q,r|to|NULL|NULL"},
      {1, 10, 25, 0, "0|47|NULL|to|NULL|p;q,r"},
      {2, 6, 50, 0, "0|12|p;q,r|p|NULL|NULL", "q;r"},
  };
  std::string rows;
  for (const Case& c : cases) {
    rows += StringPrintf(",(%d, 'k%td', %d, %d, %d, 'p;q,r', 'to', 'from')", c.session, &c - cases,
                         c.type, c.event, c.member);
  }
  AddMessages("ZGROUPMEMBER, ZTEXT, ZTOJID, ZFROMJID", rows.substr(1));
  Convert();

  for (const Case& c : cases) {
    SCOPED_TRACE(StringPrintf("type %d, event %d", c.type, c.event));
    const std::string key_id = "k" + std::to_string(&c - cases);
    const Lines found = Rows(
        "SELECT media_wa_type, media_size, data, remote_resource, media_caption, media_name "
        "FROM messages WHERE key_from_me = 1 AND status = 6 AND key_id = '" +
        key_id + "'");
    EXPECT_EQ(StrUtil::Join(found, "\n"), c.row);
    if (found.empty()) continue;
    const Bytes record = BlobOf(key_id, "thumb_image");
    EXPECT_EQ(
        c.event == 9 ? Decode_Java_Stream_String(record) : Decode_Java_ArrayList_String(record),
        c.named);
  }
}

TEST_F(OlderToAndroid, GroupEventTwoLeavesAnOrdinaryMessageOrdinary) {
  AddMessages("ZTEXT, ZGROUPMEMBER, ZTOJID", R"(
      (2, 'once', 38, 2, 'kept', 2, 'me@x'), (2, 'image', 1, 0, 'emptied', 2, 'me@x'),
      (3, 'link', 7, 2, 'to all', NULL, '7@broadcast'))");
  AddItem("once", "ZFILESIZE", "5");
  AddItem("image", "ZFILESIZE", "6");
  Convert();
  EXPECT_THAT(Messages("media_wa_type, media_size, key_from_me, remote_resource, data"),
              ElementsAre("38|5|0|22@s.whatsapp.net|kept", "1|6|0|22@s.whatsapp.net|NULL",
                          "0|0|1|a@x,bb@x,ccc@x|to all"));
}

TEST_F(OlderToAndroid, BroadcastsNameTheirRecipientsAndMarkTheirCopies) {
  AddMessages("ZTEXT, ZTOJID", R"(
      (3, 'two', 6, 8, '2', NULL), (3, 'none', 6, 8, 'x', NULL), (3, 'all', 6, 8, '-1', NULL),
      (3, 'sent', 0, 0, 'hi', '7@broadcast'), (1, 'sent', 0, 0, 'hi', '1@x'))");
  Convert();
  EXPECT_THAT(Messages("key_from_me, recipient_count, needs_push, remote_resource"),
              ElementsAre("0|2|0|NULL", "0|1|0|NULL", "0|3|0|NULL", "1|NULL|0|a@x,bb@x,ccc@x",
                          "0|NULL|2|7@broadcast"));
  EXPECT_EQ(Decode_Java_ArrayList_String(BlobOf("all", "thumb_image")), "a@x;bb@x;ccc@x");
  EXPECT_EQ(Rows("SELECT * FROM chat_list").size(), 3U);
}

TEST_F(OlderToAndroid, RepliesGetACopyOfWhatTheyQuote) {
  AddMessages("ZTEXT, ZISFROMME", R"(
      (1, 'q', 0, 0, 'mine', 1), (2, 'g', 0, 0, 'in the group', 0), (1, 'r1', 0, 0, '', 0),
      (1, 'r2', 0, 0, '', 0), (1, 'r3', 0, 0, '', 0), (1, 'r4', 0, 0, '', 0),
      (1, 'later', 0, 0, '', 0), (1, 'r1', 0, 0, 'repeated', 0))");
  AddMetadata("r1", Writer().AddText(4, std::string(200, 'p')).AddText(5, "q"));
  AddMetadata("r2", Writer().AddText(5, "g").AddText(6, kBen).AddText(7, kGroup));
  AddMetadata("r3", Writer().AddText(5, "r1").AddText(6, "wrong@x").AddVarint(17, 1));
  AddMetadata("r4", Writer().AddText(5, "later"));
  Convert();

  EXPECT_THAT(Messages("key_id, quoted_row_id, forwarded"),
              ElementsAre("q|0|0", "g|0|0", "r1|1|0", "r2|2|0", "r3|3|1", "r4|0|0", "later|0|0"));
  EXPECT_THAT(Rows("SELECT _id, key_id, key_from_me, data, quoted_row_id FROM messages_quotes"),
              ElementsAre("1|q|1|mine|0", "2|g|0|in the group|0", "3|r1|0|NULL|1"));
}

TEST_F(OlderToAndroid, SideRowsBelongToTheirOwnMessageAlsoAfterADuplicate) {
  AddMessages("ZTEXT, ZMESSAGEDATE", R"(
      (1, 'call', 10, 1, NULL, 1), (2, 'video', 10, 22, 'x;a,b,a', 2), (1, 'shop', 26, 0, NULL, 3),
      (1, 'text', 0, 0, 'plain', 4), (2, 'video', 10, 22, 'x;c', 5), (1, 'shop', 26, 0, NULL, 6))");
  Writer product;
  product.AddText(2, "0123456789abcdef").AddText(3, "Tea").AddText(5, "EUR");
  product.AddVarint(6, 5'000'000'000).AddVarint(9, 2);
  AddMetadata("shop", Writer().AddBytes(1, product.bytes()).AddText(2, "8@s.whatsapp.net"));
  Convert();

  EXPECT_THAT(Messages("key_id"), ElementsAre("call", "video", "shop", "text"));
  EXPECT_THAT(Rows("SELECT * FROM missed_call_logs"),
              ElementsAre("1|2|978307201000|0", "2|3|978307202000|1"));
  EXPECT_THAT(Rows("SELECT * FROM missed_call_log_participant"), ElementsAre("1|2|a|2", "2|2|b|2"));
  EXPECT_THAT(Rows("SELECT * FROM message_product"),
              ElementsAre("4|4|0123456789abcdef|Tea|NULL|EUR|5000000000|NULL|NULL|2"));
  EXPECT_THAT(Rows("SELECT raw_string FROM jid WHERE _id = 4"), ElementsAre("8@s.whatsapp.net"));
}

}  // namespace
}  // namespace quendal::test
