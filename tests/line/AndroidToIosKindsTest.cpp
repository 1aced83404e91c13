// Each kind of message, from its Android row to its iOS columns and archive.

#include "common/StringUtil.h"
#include "plist/PlistUtil.h"
#include "tests/line/AndroidToIosFixture.h"

namespace quendal::test {
namespace {

using Plist::As;

// An archived value with its references followed: "{key=value ...}", after the name of its class
// unless it is a dictionary. Numbers and flags have a "#" before them.
std::string Describe(const PlistValue& value, const PlistArray& objects) {
  if (const auto* uid = As<PlistUid>(&value)) {
    return *uid == 0 ? "nil" : Describe(objects.at(*uid), objects);
  }
  if (const auto* text = As<std::string>(&value)) return *text;
  if (const auto* number = As<PlistInteger>(&value)) return "#" + std::to_string(*number);
  if (const auto* flag = As<bool>(&value)) return *flag ? "#true" : "#false";

  PlistDictionary members = boost::any_cast<PlistDictionary>(value);
  if (members.contains("$classname")) return Describe(members["$classname"], objects);
  std::vector<std::string> parts;
  if (const auto* keys = Plist::Find<PlistArray>(members, "NS.keys")) {
    const auto& values = *Plist::Find<PlistArray>(members, "NS.objects");
    for (size_t i = 0; i < keys->size(); ++i) {
      parts.push_back(Describe(keys->at(i), objects) + "=" + Describe(values.at(i), objects));
    }
    return "{" + StrUtil::Join(parts, " ") + "}";
  }
  const std::string class_name = Describe(members.extract("$class").mapped(), objects);
  for (const auto& [key, member] : members) parts.push_back(key + "=" + Describe(member, objects));
  return class_name + "{" + StrUtil::Join(parts, " ") + "}";
}

// The archive of each message, in the order of their keys; empty for one without.
Lines DescribeArchives(const std::string& store) {
  SQLite3Wrapper db;
  Lines archives;
  const auto describe = [&](const ResultRow& row) {
    PlistArray objects;
    if (row.at(0).IsBlob()) PlistUtil::GetObjArray(row.at(0).BlobView(), objects);
    // The root is archived after all that it refers to.
    archives.push_back(objects.empty() ? "" : Describe(objects.back(), objects));
  };
  EXPECT_EQ(db.OpenSource(store), kOk);
  EXPECT_EQ(db.ForEachRow("SELECT ZCONTENTMETADATA FROM ZMESSAGE ORDER BY Z_PK", describe), kOk);
  return archives;
}

std::string About(const std::string& mid, const std::string& name, const std::string& type_name) {
  return "systemMessageLocArgs=NLSystemMessageLocArgs{targetName=nil targetUserInfos=nil "
         "userInfo=NLSystemMessageUserInfo{displayName=" +
         name + " mid=" + mid + "}} systemMessageTypeName=" + type_name + "}";
}

struct Case {
  std::string cells;      // Changes to a text "hi" from u1 with the server id "s".
  std::string parameter;  // With "|" for a tab.
  std::string columns;    // Content type, sender, latitude, longitude, text.
  std::string archive;
};

const std::string kNoImageInfo =
    "OBS_CONTENT_INFO={animated=#false attribute={} category= extension= fileSize= height= "
    "resized=#true width=}";

const Case kCases[] = {
    {"attachement_type = 23", "unknown|x", "0|1|0.0|0.0|hi", ""},
    {"from_mid = 'me'",
     R"(message_relation_server_message_id|41|MENTION|{"MENTIONEES":)"
     R"([{"S":"0","E":" 4x","M":"u2"},{"S":6,"E":"none","M":[]}]})",
     "0|NULL|0.0|0.0|hi",
     "{MENTION=LineMessagingSubsystem.MessageMentionMap{endPos0=#4 endPos1=#0 mentionCount=#2 "
     "mid0=u2 mid1= startPos0=#0 startPos1=#6} replyOriginalMessageId=41}"},
    {"type = 1", "MENTION|not json", "0|1|0.0|0.0|hi",
     "{MENTION=LineMessagingSubsystem.MessageMentionMap{mentionCount=#0}}"},
    {"attachement_type = 1, attachement_image_width = 640, attachement_image_height = 480",
     R"(MEDIA_CONTENT_INFO|{"category":"original","animated":"TRUE","extension":"gif",)"
     R"("fileSize":99,"width":640,"height":{}})",
     "1|1|640.0|480.0|hi",
     "{OBS_CONTENT_INFO={animated=#true attribute={} category=original extension=gif fileSize=99 "
     "height= resized=#true width=640} _thumbnailDataIndex=#1}"},
    // A flag keeps a JSON boolean, while a text takes it for none.
    {"attachement_type = 1", R"(MEDIA_CONTENT_INFO|{"animated":true,"category":true})",
     "1|1|0.0|0.0|hi",
     "{OBS_CONTENT_INFO={animated=#true attribute={} category= extension= fileSize= height= "
     "resized=#true width=} _thumbnailDataIndex=#1}"},
    {"attachement_type = 1",
     "MEDIA_CONTENT_INFO|[1]|DOWNLOAD_URL|d|AGENT_LINK|l|AGENT_NAME|店|AGENT_ICON|i|PREVIEW_URL|p",
     "96|1|0.0|0.0|hi",
     "{AGENT_ICON=i AGENT_LINK=l AGENT_NAME=店 DOWNLOAD_URL=d " + kNoImageInfo +
         " PREVIEW_URL=p _thumbnailDataIndex=#1}"},
    {"attachement_type = 2, attachement_image_width = 16, attachement_image_height = 9", "",
     "2|1|16.0|9.0|hi", "{_thumbnailDataIndex=#1}"},
    {"attachement_type = 3", "DURATION|3120", "3|1|3120.0|0.0|hi", ""},
    // A stray tab, a repeated key, an empty value and a key at the end.
    {"attachement_type = 7",
     "|STKID|12|STKID|99|STKOPT||STKPKGID|34|STKTXT|[スタンプ😀]|"
     "message_relation_server_message_id|41|STKVER",
     "7|1|12.0|12.0|hi",
     "{STKID=12 STKOPT= STKPKGID=34 STKTXT=[スタンプ😀] STKVER= replyOriginalMessageId=41 seq=s}"},
    {"attachement_type = 13", "displayName|太郎|vCard|FN:太郎", "13|1|0.0|0.0|hi",
     "{displayName=太郎 seq=s vCard=FN:太郎}"},
    {"attachement_type = 13", "mid|u2", "13|1|0.0|0.0|hi", "{displayName= mid=u2 seq=s}"},
    {"attachement_type = 14", R"(FILE_NAME|a:b?<c>/\*".txt|FILE_SIZE|5|FILE_EXPIRE_TIMESTAMP|6)",
     "14|1|0.0|0.0|hi", "{FILE_EXPIRE_TIMESTAMP=6 FILE_NAME=a_b__c_____.txt FILE_SIZE=5 seq=s}"},
    {"attachement_type = 15, location_name = '駅', location_address = '東京', "
     "location_latitude = -33868820, location_longitude = 139767125",
     "", "100|1|-33.86882|139.767125|駅\t東京", "{_thumbnailDataIndex=#1}"},
    {"attachement_type = 18, type = 13",
     "LOC_KEY|A_MC|LOC_ARGS|u2\x1eu1|SKIP_BADGE_COUNT|a|NOTIFICATION_DISABLED|b",
     "18|NULL|0.0|0.0|hi",
     "{LOC_ARGS=u2\x1eu1 LOC_KEY=C_MI NOTIFICATION_DISABLED=b SKIP_BADGE_COUNT=a seq=s " +
         About("u2", "สมชาย", "ChatEvent")},
    {"type = 3, server_id = NULL, content = 'head\nu1\n花子', id = 1000", "LOC_KEY|old",
     "18|NULL|0.0|0.0| left the group",
     "{LOC_ARGS=u1\x1e花子 LOC_KEY=C_ML NOTIFICATION_DISABLED=true SKIP_BADGE_COUNT=true "
     "seq=_1000 " +
         About("u1", "花子", "ChatEvent")},
    {"type = 27", "", "18|NULL|0.0|0.0|hi",
     "{LOC_ARGS=u1 LOC_KEY= NOTIFICATION_DISABLED= SKIP_BADGE_COUNT= seq=s " +
         About("u1", "花子", "ChatMessageUnsent")},
    {"type = 33, chat_id = 'me', from_mid = NULL", "", "18|NULL|0.0|0.0|hi",
     "{LOC_ARGS=me LOC_KEY= NOTIFICATION_DISABLED= SKIP_BADGE_COUNT= seq=s " +
         About("me", "", "KeepChatGuide")},
    {"attachement_type = 18", "LOC_ARGS|new name", "18|NULL|0.0|0.0|hi",
     "{LOC_ARGS=new name LOC_KEY= NOTIFICATION_DISABLED= SKIP_BADGE_COUNT= seq=s " +
         About("u1", "花子", "")},
    {"attachement_type = 6",
     "TYPE|a|RESULT|b|SKIP_BADGE_COUNT|c|VERSION|d|CAUSE|e|DURATION|f|GC_PROTO|g|GC_MEDIA_TYPE|h|"
     "GC_CHAT_MID|i|GC_IGNORE_ON_FAILBACK|j|GC_EVT_TYPE|END",
     "6|1|0.0|0.0|hi",
     "{CAUSE=e DURATION=f GC_CHAT_MID=i GC_EVT_TYPE=END GC_IGNORE_NO_FAILBACK=j GC_MEDIA_TYPE=h "
     "GC_PROTO=g RESULT=b SKIP_BADGE_COUNT=c TYPE=a VERSION=d}"},
    {"attachement_type = 6", "GC_EVT_TYPE|E", "6|NULL|0.0|0.0|hi",
     "{CAUSE= DURATION= GC_CHAT_MID= GC_EVT_TYPE=E GC_IGNORE_NO_FAILBACK= GC_MEDIA_TYPE= "
     "GC_PROTO= RESULT= SKIP_BADGE_COUNT= TYPE= VERSION= " +
         About("", "", "GroupCallEnded")},
    {"attachement_type = 4", "HTML_CONTENT|<b>|WIDTH_DIP|3", "4|1|0.0|0.0|hi",
     "{BACKGROUND_COLOR= HTML_CONTENT=<b> USE_FULL_WIDTH= USE_HORIZONTAL_SCROLL= "
     "USE_ROUND_CORNER= WIDTH_DIP=3}"},
    {"attachement_type = 22", "FLEX_JSON|{}|ALT_TEXT|予定", "5|1|0.0|0.0|予定", "{FLEX_JSON={}}"},
    {"attachement_type = 16", "albumName|旅行|mediaCount|4", "16|1|0.0|0.0|hi",
     "{albumName=旅行 cafeId= contentType= height= locKey= mediaCount=4 mediaOid= mediaType= "
     "postEndUrl= previewMedias= serviceType= width=}"},
    {"attachement_type = 17", "ALT_TEXT|セール|MARKUP_JSON|\"安い\"|BOT_TRACK|t|SPEC_REV|9",
     "17|1|0.0|0.0|hi",
     "{ALT_TEXT=セール BOT_CHECK=1 BOT_TRACK=t DOWNLOAD_URL= MARKUP_JSON=\"安い\" "
     "NOTIFICATION_DISABLED=true SPEC_REV=1}"},
};

TEST_F(LineAndroidToIos, EachKindGetsItsColumnsAndArchive) {
  std::string sql = "INSERT INTO chat (chat_id, type) VALUES ('me', 1);";
  for (const Case& kind : kCases) {
    sql +=
        "INSERT INTO chat_history (server_id, type, chat_id, from_mid, content, parameter) "
        "VALUES ('s', 1, 'u1', 'u1', 'hi', '" +
        StrUtil::Replace(kind.parameter, '|', '\t') + "'); UPDATE chat_history SET " + kind.cells +
        " WHERE id = last_insert_rowid();";
  }
  Given(sql);

  ASSERT_EQ(RunJob(job_).code, kOk);

  const Lines columns = InStore(
      "SELECT ZCONTENTTYPE, ZSENDER, ZLATITUDE, ZLONGITUDE, ZTEXT FROM ZMESSAGE ORDER BY Z_PK");
  const Lines archives = DescribeArchives(store_);
  ASSERT_EQ(columns.size(), std::size(kCases));
  for (size_t i = 0; i < columns.size(); ++i) {
    EXPECT_EQ(columns[i], kCases[i].columns) << kCases[i].cells;
    EXPECT_EQ(archives[i], kCases[i].archive) << kCases[i].cells;
  }
}

TEST_F(LineAndroidToIos, SentMessagesCarryTheOffsetAndBadTimesAreZero) {
  Given(
      "INSERT INTO chat_history (chat_id, status, created_time, read_count) VALUES ('u1', 2, '5', "
      "3), ('u1', 4, ' +6ms', 0), ('u1', 3, '-7', 0), ('u1', 1, 'soon', 0), "
      "('u1', 3, '99999999999999999999', 0)");

  ASSERT_EQ(RunJob(job_).code, kOk);

  EXPECT_THAT(InStore("SELECT Z_ENT, ZID, ZSENDSTATUS, ZTIMESTAMP, ZREADCOUNT FROM ZMESSAGE"),
              testing::ElementsAre("5|_1|4|2305844000000000005|3", "5|_2|4|2305844000000000006|0",
                                   "5|_3|1|-7|0", "5|_4|1|0|0", "5|_5|1|0|0"));
}

}  // namespace
}  // namespace quendal::test
