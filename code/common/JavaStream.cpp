#include "common/JavaStream.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include "common/ByteReader.h"
#include "common/StringUtil.h"

namespace quendal {
namespace {

constexpr size_t kStreamHeaderSize = 4;
// The stream header, the description of the class, its size field and a block-data header.
constexpr size_t kListHeaderSize = 53;

constexpr unsigned char kTagString = 0x74;
constexpr unsigned char kTagLongString = 0x7C;

// The string that follows `tag`, if that announces one.
std::optional<std::string_view> ReadString(ByteReader& reader, std::optional<unsigned char> tag) {
  if (tag != kTagString && tag != kTagLongString) return std::nullopt;
  const auto length = reader.ReadBigEndian(tag == kTagString ? sizeof(uint16_t) : sizeof(uint64_t));
  if (!length) return std::nullopt;
  const std::optional<ByteView> text = reader.Read(static_cast<uint32_t>(*length));
  return text ? std::optional(AsChars(*text)) : std::nullopt;
}

// Appends the list's strings. False when it declares more than could be read.
bool ReadList(ByteView blob, std::vector<std::string>& elements) {
  ByteReader reader(blob);
  if (!reader.Skip(kListHeaderSize)) return true;
  const auto count = static_cast<int32_t>(reader.ReadBigEndian(sizeof(int32_t)).value_or(0));
  for (int32_t i = 0; i < count; ++i) {
    const std::optional<std::string_view> element = ReadString(reader, reader.ReadByte());
    if (!element) return false;
    elements.emplace_back(*element);
  }
  return true;
}

}  // namespace

std::string Decode_Java_Stream_String(ByteView blob) {
  ByteReader reader(blob);
  if (!reader.Skip(kStreamHeaderSize) || reader.ReadByte() != kTagString) return {};
  return std::string(ReadString(reader, kTagString).value_or(""));
}

void Decode_Java_ArrayList_String(ByteView blob, std::vector<std::string>& elements) {
  ReadList(blob, elements);
}

std::string Decode_Java_ArrayList_String(ByteView blob) {
  std::vector<std::string> elements;
  if (!ReadList(blob, elements)) elements.emplace_back();
  return StrUtil::Join(elements, ";");
}

}  // namespace quendal
