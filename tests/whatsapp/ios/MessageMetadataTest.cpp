#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/BytePacking.h"
#include "whatsapp/ios/MessageMetadata.h"

namespace quendal::metadata {
namespace {

using testing::HasSubstr;
using testing::StartsWith;

std::string Hex(const Bytes& blob) { return Blob2HexStr(blob); }

TEST(MessageMetadata, AQuoteNamesItsSenderUnlessThatIsTheOwner) {
  WhatsappMsg reply = {.quoted_from_me = 0, .quoted_key_id = "K", .quoted_participant = "a@b"};
  EXPECT_EQ(Hex(EncodeQuote(reply)), "2a014b32036140629a01020a008202022000");

  reply.quoted_from_me = 1;
  reply.quoted_type = 3;
  reply.quoted_timestamp = 5;
  EXPECT_EQ(Hex(EncodeQuote(reply)), "2a014b9a010082020418032005");
}

TEST(MessageMetadata, LengthsAndTypesBeyondOneByteAreVarints) {
  WhatsappMsg reply = {.quoted_type = 200, .quoted_key_id = std::string(128, 'K')};
  reply.quoted_text.assign(126, 'x');
  const std::string blob = Hex(EncodeQuote(reply));
  EXPECT_THAT(blob, StartsWith("2a80014b"));
  EXPECT_THAT(blob, HasSubstr("4b9a0180010a7e78"));
  EXPECT_THAT(blob, HasSubstr("7882020518c8012000"));
}

TEST(MessageMetadata, ACallListsThoseWhoJoined) {
  const WhatsappCall call = {.is_group_call = true,
                             .video_call = 1,
                             .call_result = kCallDeclined,
                             .duration = 300,
                             .participants = {{"a@b", kCallConnected}, {"c@d", kCallMissed}}};
  EXPECT_EQ(Hex(EncodeCall(call)), "ba051a0a120801100318ac0220002a070a036140621000100018002001");
  EXPECT_THAT(Hex(EncodeCall({.call_result = kCallMissed})), HasSubstr("080010011800"));
  EXPECT_THAT(Hex(EncodeCall({.call_result = CallStatus{7}})), HasSubstr("080010021800"));
}

TEST(MessageMetadata, AnEventLeavesOutWhatItLacks) {
  EXPECT_EQ(Hex(EncodeEvent({})), "a206004000480150005800");
  const WhatsappMedia event = {
      .movie_duration = 9, .media_url_date = 5, .author_name = "N", .title = "D", .media_url = "U"};
  EXPECT_EQ(Hex(EncodeEvent(event)), "2005a2060e0a04e2808e4e1201442a0155380938094000480150005800");
}

TEST(MessageMetadata, AQuoteReferenceContinuesOnlyAPrefix) {
  WhatsappMsg reply = {.quoted_key_id = "K", .quoted_participant = "p", .quoted_remote_jid = "r"};
  EXPECT_EQ(Hex(EncodeQuoteReference(reply)), "2a014b3201703a0172");
  reply.media.metadata = {0x22, 0x01, 0x78, 0x00};
  EXPECT_EQ(Hex(EncodeQuoteReference(reply)), "2201782a014b3201703a0172");
  reply.media.metadata = {0x0a, 0x00};
  EXPECT_EQ(Hex(EncodeQuoteReference(reply)), "0a00");
}

}  // namespace
}  // namespace quendal::metadata
