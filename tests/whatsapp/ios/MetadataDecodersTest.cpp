#include <gtest/gtest.h>

#include "common/Protobuf.h"
#include "whatsapp/ios/MessageMetadata.h"
#include "whatsapp/ios/reader/MetadataDecoders.h"

namespace quendal::ios_reader {
namespace {

using protobuf::Writer;

constexpr char kAda[] = "15550100001@s.whatsapp.net";
constexpr char kBjorn[] = "15550100002@s.whatsapp.net";
constexpr char kGroup[] = "120363000000000000@g.us";

TEST(MetadataDecoders, FindsTheQuoteAndTheMentionsBehindIt) {
  Writer reply;
  reply.AddText(4, "xyz").AddText(5, "KEY").AddText(6, kAda);
  const size_t before_mentions = reply.bytes().size();
  reply.AddText(8, kAda).AddText(8, kBjorn).AddText(8, kGroup).AddText(8, kAda);

  EXPECT_EQ(_GetQuoteMessageKeyIDEx(reply.bytes()), "KEY");
  EXPECT_EQ(_GetMentionedJids(reply.bytes()), std::string(kAda) + "," + kBjorn);
  EXPECT_EQ(_GetMediaDataOffset(reply.bytes()), before_mentions);
  EXPECT_EQ(_GetQuoteMessageKeyIDEx(Writer().AddText(5, "KEY").bytes()), "KEY");
  EXPECT_EQ(_GetQuoteMessageKeyIDEx(Writer().AddText(1, "x").AddText(5, "KEY").bytes()), "");
  EXPECT_EQ(_GetQuoteMessageKeyIDEx(Bytes{0x2A, 0x04, 'K', 'E', 'Y'}), "");

  WhatsappMsg message{.chat_jid = kGroup};
  _GetQuoteMessageKeyID(reply.bytes(), message);
  EXPECT_EQ(message.quoted_key_id, "KEY");
  EXPECT_EQ(message.quoted_participant, kAda);
  _GetQuoteMessageKeyID(Writer().AddText(5, "KEY").bytes(), message);
  EXPECT_EQ(message.quoted_participant, kGroup);
}

TEST(MetadataDecoders, TheOwnersForwardedMessageMustNameAUser) {
  const Bytes mark = Writer().AddText(5, "KEY").AddVarint(17, 1).Take();
  EXPECT_TRUE(_CheckMessageForwarded(mark, /*from_me=*/false));
  EXPECT_FALSE(_CheckMessageForwarded(mark, /*from_me=*/true));
  EXPECT_TRUE(_CheckMessageForwarded(Writer().AddEncoded(mark).AddText(21, kAda).bytes(), true));
  EXPECT_FALSE(_CheckMessageForwarded(Writer().AddEncoded(mark).AddText(21, kGroup).bytes(), true));
}

TEST(MetadataDecoders, KnowsThreeTimers) {
  const std::pair<Bytes, std::optional<int64_t>> cases[] = {
      {Writer().AddVarint(36, 7'776'000).Take(), 7'776'000},
      {Writer().AddVarint(1, 1).AddVarint(36, 604'800).Take(), 604'800},
      {Writer().AddVarint(36, 86'400).Take(), 86'400},
      {Writer().AddVarint(36, 2).Take(), 0},
      {{0x98, 0x02, 1, 2, 3, 4, 5}, 0},
      {{0x98, 0x02, 1, 2, 3, 4}, std::nullopt},
      {{0xA0, 0x02}, std::nullopt},
  };
  for (const auto& [blob, seconds] : cases) {
    EXPECT_EQ(_GetSingleLimitMessageDuration(blob), seconds) << testing::PrintToString(blob);
  }
}

TEST(MetadataDecoders, ReadsACallOnlyWhenItIsWhole) {
  Writer record;
  record.AddVarint(1, 1).AddVarint(2, 3).AddVarint(3, 300).AddVarint(4, 0);
  record.AddBytes(5, Writer().AddText(1, kAda).AddVarint(2, 1).bytes());
  record.AddBytes(5, Writer().AddText(1, kBjorn).AddVarint(2, 9).bytes());
  Writer details;
  details.AddBytes(1, record.bytes()).AddVarint(2, 0).AddVarint(3, 0).AddVarint(4, 1);
  const Bytes blob = Writer().AddVarint(9, 0).AddBytes(87, details.bytes()).Take();

  const std::optional<WhatsappCall> call = DecodeCall(blob);
  ASSERT_TRUE(call);
  EXPECT_EQ(call->video_call, 1);
  EXPECT_EQ(call->call_result, kCallDeclined);
  EXPECT_EQ(call->duration, 300);
  EXPECT_TRUE(call->is_group_call);
  EXPECT_EQ(call->participants,
            (decltype(call->participants){{kAda, kCallMissed}, {kBjorn, kCallFailed}}));

  for (size_t size = 0; size < blob.size(); ++size) {
    EXPECT_FALSE(DecodeCall(ToBytes(ByteView(blob).first(size)))) << size;
  }
}

TEST(MetadataDecoders, ReadsTheEventThatTheWriterEncodes) {
  const Bytes blob = metadata::EncodeEvent({.movie_duration = 2000,
                                            .media_url_date = 1000,
                                            .author_name = "Picnic",
                                            .title = "By the lake",
                                            .media_url = "https://call.example/1"});
  const EventDetails event = DecodeEvent(blob);
  EXPECT_EQ(std::tuple(event.name, event.description, event.join_link, event.start, event.end),
            std::tuple("Picnic", "By the lake", "https://call.example/1", 1000, 2000));
}

TEST(MetadataDecoders, DoesNotFollowEndlessNesting) {
  Bytes blob = Writer().AddText(1, "Too deep").Take();
  for (int depth = 0; depth < 1000; ++depth) blob = Writer().AddBytes(100, blob).Take();
  EXPECT_EQ(DecodeEvent(blob).name, "");
}

}  // namespace
}  // namespace quendal::ios_reader
