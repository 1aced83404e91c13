// The wire format of protocol buffers, in which WhatsApp keeps its metadata blobs: a run of fields,
// each a varint key (number << 3 | wire type) and a value.

#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "common/ByteReader.h"
#include "common/Bytes.h"

namespace quendal::protobuf {

enum class WireType { kVarint = 0, kFixed64 = 1, kBytes = 2, kFixed32 = 5 };

// One field. Its views point into the message it was read from.
struct Field {
  uint32_t number = 0;
  WireType type = WireType::kVarint;
  uint64_t integer = 0;  // The value of a varint or fixed-width field.
  ByteView bytes;        // The content of a kBytes field: a text or a nested message.
  ByteView encoded;      // The whole field as it stands, key included.

  std::string_view text() const { return AsChars(bytes); }
};

// Walks the fields of a message: `while (const auto field = fields.Next()) ...`
class Reader {
 public:
  explicit Reader(ByteView message) : unread_(message) {}

  // Nothing at the end of the message, and at a field that is malformed or cut short.
  std::optional<Field> Next();

  // What follows the last field read. After a walk it is empty unless the message is malformed.
  ByteView rest() const { return unread_.rest(); }

 private:
  ByteReader unread_;
};

// The value of the next field, if it has that number and type. Any other stays unread.
std::optional<ByteView> TakeBytes(Reader& fields, uint32_t number);
std::optional<uint64_t> TakeVarint(Reader& fields, uint32_t number);

// The value of the first field of that number and type that comes before any malformed one.
std::optional<ByteView> FindBytes(ByteView message, uint32_t number);
std::optional<uint64_t> FindVarint(ByteView message, uint32_t number);

// Builds a message: `Writer().AddText(5, stanza_id).AddVarint(13, 0).Take()`
class Writer {
 public:
  Writer& AddVarint(uint32_t number, uint64_t value);
  Writer& AddBytes(uint32_t number, ByteView content);

  // A text field holds UTF-8, which readers decode as such: each byte that is not part of a valid
  // sequence becomes U+FFFD (see ValidUtf8), and valid text is kept byte for byte.
  Writer& AddText(uint32_t number, std::string_view text);

  // Adds fields that are encoded already.
  Writer& AddEncoded(ByteView fields);

  const Bytes& bytes() const { return bytes_; }

  // The message. The writer is left empty.
  Bytes Take();

 private:
  void AddKey(uint32_t number, WireType type);

  Bytes bytes_;
};

}  // namespace quendal::protobuf
