#include "common/Protobuf.h"

#include <string>
#include <utility>

#include "common/BytePacking.h"
#include "common/Unicode.h"

namespace quendal::protobuf {
namespace {

constexpr int kTypeBits = 3;
constexpr uint64_t kTypeMask = (1 << kTypeBits) - 1;

bool ReadFixed(ByteReader& reader, size_t width, Field& field) {
  const std::optional<ByteView> little_endian = reader.Read(width);
  if (!little_endian) return false;
  for (auto byte = little_endian->rbegin(); byte != little_endian->rend(); ++byte) {
    field.integer = field.integer << 8 | *byte;
  }
  return true;
}

bool ReadValue(ByteReader& reader, Field& field) {
  switch (field.type) {
    case WireType::kVarint: {
      const std::optional<uint64_t> value = reader.ReadVarint();
      if (value) field.integer = *value;
      return value.has_value();
    }
    case WireType::kBytes: {
      const std::optional<uint64_t> length = reader.ReadVarint();
      const std::optional<ByteView> content = length ? reader.Read(*length) : std::nullopt;
      if (content) field.bytes = *content;
      return content.has_value();
    }
    case WireType::kFixed64:
      return ReadFixed(reader, sizeof(uint64_t), field);
    case WireType::kFixed32:
      return ReadFixed(reader, sizeof(uint32_t), field);
  }
  return false;
}

std::optional<Field> Take(Reader& fields, uint32_t number, WireType type) {
  Reader ahead = fields;
  const std::optional<Field> field = ahead.Next();
  if (!field || field->number != number || field->type != type) return std::nullopt;
  fields = ahead;
  return field;
}

std::optional<Field> Find(ByteView message, uint32_t number, WireType type) {
  Reader fields(message);
  while (const std::optional<Field> field = fields.Next()) {
    if (field->number == number && field->type == type) return field;
  }
  return std::nullopt;
}

}  // namespace

std::optional<Field> Reader::Next() {
  ByteReader ahead = unread_;
  const std::optional<uint64_t> key = ahead.ReadVarint();
  if (!key || !std::in_range<uint32_t>(*key)) return std::nullopt;

  Field field = {.number = static_cast<uint32_t>(*key >> kTypeBits),
                 .type = static_cast<WireType>(*key & kTypeMask)};
  if (field.number == 0 || !ReadValue(ahead, field)) return std::nullopt;
  field.encoded = rest().first(rest().size() - ahead.rest().size());
  unread_ = ahead;
  return field;
}

std::optional<ByteView> TakeBytes(Reader& fields, uint32_t number) {
  const auto field = Take(fields, number, WireType::kBytes);
  return field ? std::optional(field->bytes) : std::nullopt;
}

std::optional<uint64_t> TakeVarint(Reader& fields, uint32_t number) {
  const auto field = Take(fields, number, WireType::kVarint);
  return field ? std::optional(field->integer) : std::nullopt;
}

std::optional<ByteView> FindBytes(ByteView message, uint32_t number) {
  const std::optional<Field> field = Find(message, number, WireType::kBytes);
  return field ? std::optional(field->bytes) : std::nullopt;
}

std::optional<uint64_t> FindVarint(ByteView message, uint32_t number) {
  const std::optional<Field> field = Find(message, number, WireType::kVarint);
  return field ? std::optional(field->integer) : std::nullopt;
}

Writer& Writer::AddVarint(uint32_t number, uint64_t value) {
  AddKey(number, WireType::kVarint);
  AppendVarint(value, bytes_);
  return *this;
}

Writer& Writer::AddText(uint32_t number, std::string_view text) {
  if (IsValidUtf8(text)) return AddBytes(number, AsBytes(text));
  return AddBytes(number, AsBytes(ValidUtf8(text)));
}

Writer& Writer::AddBytes(uint32_t number, ByteView content) {
  AddKey(number, WireType::kBytes);
  AppendVarint(content.size(), bytes_);
  return AddEncoded(content);
}

Writer& Writer::AddEncoded(ByteView fields) {
  CombineByte(fields, bytes_);
  return *this;
}

Bytes Writer::Take() { return std::exchange(bytes_, {}); }

void Writer::AddKey(uint32_t number, WireType type) {
  AppendVarint(uint64_t{number} << kTypeBits | static_cast<uint64_t>(type), bytes_);
}

}  // namespace quendal::protobuf
