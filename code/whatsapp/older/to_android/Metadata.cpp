#include "whatsapp/older/to_android/Metadata.h"

#include "common/Protobuf.h"
#include "whatsapp/ios/MessageMetadata.h"
#include "whatsapp/ios/reader/MetadataDecoders.h"

namespace quendal::older_to_android {
namespace {

using namespace metadata;

// The key of kProductId and its length, 16. The fields before it are not known.
constexpr std::string_view kProductStart = "\x12\x10";

std::string TextOf(std::optional<ByteView> field) {
  return field ? std::string(AsChars(*field)) : std::string();
}

}  // namespace

Quote GetQuotedMessageKeyId(ByteView metadata) {
  const auto quote = ios_reader::DecodeQuoteReference(metadata);
  if (!quote) return {};
  return {std::string(quote->key_id), std::string(quote->jid.value_or(""))};
}

bool CheckMessageForwarded(ByteView metadata, bool from_me) {
  return ios_reader::_CheckMessageForwarded(metadata, from_me);
}

std::string GetMentionedJids(ByteView metadata) {
  if (ios_reader::_GetMediaDataOffset(metadata) != 0) return {};
  return ios_reader::_GetMentionedJids(metadata);
}

Product DecodingBusinessCataLog(ByteView metadata) {
  const size_t start = AsChars(metadata).find(kProductStart);
  if (start == std::string_view::npos) return {};

  protobuf::Reader fields(metadata.subspan(start));
  const auto id = TakeBytes(fields, kProductId);
  const auto title = TakeBytes(fields, kProductTitle);
  const auto description = TakeBytes(fields, kProductDescription);
  const auto currency = TakeBytes(fields, kProductCurrency);
  const auto amount = TakeVarint(fields, kProductPrice);
  const auto image_count = TakeVarint(fields, kProductImageCount);
  // The owner, of the record around the product, follows it.
  const auto owner = TakeBytes(fields, kOfferOwner);
  if (!id || !title || !currency || !amount || !image_count || !owner) return {};

  return {.id = TextOf(id),
          .title = TextOf(title),
          .description = TextOf(description),
          .currency_code = TextOf(currency),
          .amount_1000 = static_cast<int64_t>(*amount),
          .image_count = static_cast<int64_t>(*image_count),
          .business_owner_jid = TextOf(owner)};
}

}  // namespace quendal::older_to_android
