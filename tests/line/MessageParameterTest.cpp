#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "line/ios/reader/MessageParameter.h"
#include "plist/PlistUtil.h"

namespace quendal::line {
namespace {

using enum LineData::MsgType;
using PlistUtil::NsDictionary;

// A message from "sender", once it has been given an archive of these entries.
LineData::Msg Parsed(LineData::MsgType kind, const PlistDictionary& entries) {
  Bytes archive;
  PlistUtil::NsSerialization(entries, archive);
  LineData::Msg msg{.type = kind, .from_mid = "sender"};
  ParseParameter(archive, msg);
  return msg;
}

PlistDictionary Instance(PlistDictionary members) {
  members["$class"] = PlistDictionary{{"$classname", "Any"}};
  return members;
}

TEST(LineParameter, MostKindsTakeEveryEntryAndAlwaysHaveAFileName) {
  const PlistDictionary entries = {{"STKID", 123},
                                   {"STKTXT", "スタンプ"},
                                   {"flag", true},
                                   {"nested", NsDictionary({})},
                                   {"real", 1.5}};
  const std::string pairs = "STKID\t123\tSTKTXT\tスタンプ\tflag\ttrue\tnested\t\treal\t1.500000\t";
  for (const auto kind : {Sticker, Contact, File, System, OtherFeatures, Schedule}) {
    EXPECT_EQ(Parsed(kind, entries).parameter, "FILE_NAME\t\t" + pairs);
  }
  EXPECT_EQ(Parsed(IosType16, entries).parameter, pairs);
  for (const auto kind : {Text, Image, Video, Location, IosType6}) {
    EXPECT_EQ(Parsed(kind, entries).parameter, "");
  }
}

TEST(LineParameter, APicturesAttributesAreAlwaysJson) {
  const std::pair<PlistValue, std::string> cases[] = {
      {NsDictionary({{"resized", true}, {"category", "photo"}, {"height", 480}}),
       R"({"onObs": true,"category":"photo","height":480})"},
      {NsDictionary({{"attribute", NsDictionary({})}, {"extension", ""}, {"width", ""}}),
       R"({"onObs": true,"extension":""})"},
      {NsDictionary(
           {{"a", "-1.5e3"}, {"b", "007"}, {"c", false}, {"d\"", "写真\\\t"}, {"e", "1."}}),
       R"({"onObs": true,"a":-1.5e3,"b":"007","c":false,"d\"":"写真\\\u0009","e":"1."})"},
      {NsDictionary({}), R"({"onObs": true})"},
      {R"({"width":640})", R"({"onObs": true,"width":640})"},
      {"{}", R"({"onObs": true})"},
  };
  for (const auto& [entry, json] : cases) {
    EXPECT_EQ(Parsed(Image, {{"OBS_CONTENT_INFO", entry}}).parameter,
              "MEDIA_CONTENT_INFO\t" + json + "\t");
  }
}

TEST(LineParameter, MentionsAreListedInOrder) {
  const PlistDictionary mentions = Instance({{"mentionCount", 2LL},
                                             {"startPos0", 0LL},
                                             {"endPos0", 5LL},
                                             {"mid0", "u0a1"},
                                             {"startPos1", 6LL},
                                             {"endPos7", 9LL},
                                             {"mid1", "u\"2"}});
  EXPECT_EQ(Parsed(Text, {{"MENTION", mentions}}).parameter,
            "MENTION\t"
            R"({"MENTIONEES":[{"S":"0","E":"5","M":"u0a1"},{"S":"6","E":"","M":"u\"2"}]})"
            "\t");
  EXPECT_EQ(Parsed(Text, {{"MENTION", "as it is"}}).parameter, "MENTION\tas it is\t");
}

TEST(LineParameter, AnUnsentMessageTakesItsSenderUnlessThatIsTheNullObject) {
  const auto unsent_by = [](const PlistValue& user) {
    return Parsed(Text, {{"replyOriginalMessageId", "42"},
                         {"systemMessageLocArgs", Instance({{"userInfo", user}})}});
  };
  const LineData::Msg unsent = unsent_by(Instance({{"mid", "u7"}}));
  EXPECT_EQ(unsent.from_mid, "u7");
  EXPECT_EQ(unsent.parameter, "");

  for (const auto& msg : {unsent_by(Instance({{"mid", "$null"}})), unsent_by("$null")}) {
    EXPECT_EQ(msg.from_mid, "sender");
    EXPECT_EQ(msg.parameter,
              "message_relation_server_message_id\t42\tmessage_relation_service_code\ttalk\t"
              "message_relation_type_code\treply\t");
  }
}

TEST(LineParameter, AVideosPathStartsAtTheCameraRoll) {
  const auto path_of = [](const PlistDictionary& url) {
    return Parsed(Video, {{"UIImagePickerControllerReferenceURL", Instance(url)}}).extra.file_name;
  };
  EXPECT_EQ(path_of({{"NS.relative", "file:///Media/DCIM/1.MOV"}}), "Media/DCIM/1.MOV");
  EXPECT_EQ(path_of({{"NS.relative", "assets://1"}}), "assets://1");
  EXPECT_EQ(path_of({}), "");
}

TEST(LineParameter, AMalformedEntryLeavesNoPairs) {
  const PlistDictionary dangling = Instance({{"userInfo", 1LL << 40}});
  EXPECT_EQ(Parsed(Text, {{"MENTION", "{}"}, {"systemMessageLocArgs", dangling}}).parameter, "");
  EXPECT_EQ(Parsed(Text, {{"MENTION", 5}, {"replyOriginalMessageId", "42"}}).parameter, "");
  EXPECT_EQ(Parsed(Image, {{"OBS_CONTENT_INFO", ""}}).parameter, "");
}

}  // namespace
}  // namespace quendal::line
