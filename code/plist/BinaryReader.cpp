#include "plist/BinaryReader.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "common/ByteReader.h"
#include "common/Unicode.h"
#include "plist/BinaryFormat.h"
#include "plist/Codec.h"

namespace quendal::Plist {
namespace {

// An object is decoded once for every reference to it, so a few bytes can describe an enormous
// tree without any cycle. The decoded size may not pass a base plus a multiple of the input size.
constexpr uint64_t kBaseBudget = uint64_t{64} << 20;
constexpr uint64_t kBudgetPerInputByte = 32;
constexpr uint64_t kCostPerValue = 32;

[[noreturn]] void ThrowOutOfBounds() { throw Error("Out of bounds getRange"); }

ByteView getRange(ByteView bytes, uint64_t index, uint64_t size) {
  if (index > bytes.size() || size > bytes.size() - index) ThrowOutOfBounds();
  return bytes.subspan(index, size);
}

// A big-endian number; of a wider one, the low 64 bits, without a walk over the rest.
uint64_t ToNumber(ByteView bytes) {
  return BigEndianValue(bytes.last(std::min(bytes.size(), sizeof(uint64_t))));
}

// Counts, offsets and references are signed 32-bit numbers, however wide their fields are. One
// beyond that fits no file that the reader takes, and cut to its low bits it would name another.
size_t ToSize(ByteView bytes) {
  constexpr size_t kLowBytes = sizeof(int32_t);
  const size_t high = bytes.size() - std::min(bytes.size(), kLowBytes);
  if (std::ranges::any_of(bytes.first(high), [](unsigned char byte) { return byte != 0; })) {
    ThrowOutOfBounds();
  }
  const uint64_t size = ToNumber(bytes.subspan(high));
  if (size > uint64_t{std::numeric_limits<int32_t>::max()}) ThrowOutOfBounds();
  return static_cast<size_t>(size);
}

// Numbers of one width, side by side: the offset table, or the references of a container.
struct NumberTable {
  size_t size() const { return width == 0 ? 0 : bytes.size() / width; }
  size_t at(size_t index) const { return ToSize(getRange(bytes, index * width, width)); }

  ByteView bytes;
  size_t width = 0;
};

// One object, taken from front to back.
class ObjectCursor {
 public:
  ObjectCursor(ByteView objects, size_t offset)
      : objects_(objects), position_(offset), marker_(Take(1).front()) {}

  uint8_t marker() const { return marker_; }
  Kind kind() const { return static_cast<Kind>(marker_ & kKindMask); }
  uint8_t low_half() const { return marker_ & kLowMask; }

  ByteView Take(uint64_t size) {
    const ByteView bytes = getRange(objects_, position_, size);
    position_ += size;
    return bytes;
  }

  // The content of an integer or a real.
  ByteView TakeScalar() { return Take(uint64_t{1} << low_half()); }

  // The content of an object that counts its items.
  ByteView TakeItems(size_t item_size) {
    uint64_t count = low_half();
    if (count == kLongCount) count = ToSize(Take(uint64_t{1} << (Take(1).front() & kLowMask)));
    return Take(count * item_size);
  }

 private:
  ByteView objects_;
  size_t position_;
  uint8_t marker_;
};

bool ToBool(uint8_t marker) {
  switch (marker) {
    case kFalseMarker:
      return false;
    case kTrueMarker:
      return true;
    case kNullMarker:
      throw Error("Plist: null byte encountered, unsure how to parse");
    case kFillMarker:
      throw Error("Plist: fill byte encountered, unsure how to parse");
    default:
      throw Error(std::string("Plist: unknown header ") + static_cast<char>(marker));
  }
}

double ToReal(ByteView bytes) {
  const uint64_t bits = ToNumber(bytes);
  if (bytes.size() == sizeof(float)) return std::bit_cast<float>(static_cast<uint32_t>(bits));
  return std::bit_cast<double>(bits);
}

Date ToDate(ByteView bytes) {
  Date date;
  date.setTimeFromAppleEpoch(ToReal(bytes));
  return date;
}

PlistData ToData(ByteView bytes) { return {bytes.begin(), bytes.end()}; }

// Each unit that is not part of a valid pair, a lone surrogate, becomes U+FFFD.
std::string ToUtf8(ByteView bytes) {
  std::u16string units(bytes.size() / sizeof(char16_t), u'\0');
  for (size_t i = 0; i < units.size(); ++i) {
    units[i] =
        static_cast<char16_t>(ToNumber(bytes.subspan(i * sizeof(char16_t), sizeof(char16_t))));
  }
  return WholeUtf16ToUtf8(units);
}

class BinaryReader {
 public:
  explicit BinaryReader(ByteView input)
      : budget_(kBaseBudget + kBudgetPerInputByte * input.size()) {
    if (input.size() < kBinaryHeader.size() + trailer::kSize) ThrowOutOfBounds();
    const ByteView body = input.first(input.size() - trailer::kSize);
    const ByteView fields = input.last(trailer::kSize);

    const ByteView table_start = fields.subspan(trailer::kOffsetTableStart, sizeof(uint64_t));
    objects_ = getRange(body, 0, ToNumber(table_start));
    offsets_ = {body.subspan(objects_.size()), fields[trailer::kOffsetWidth]};
    reference_width_ = fields[trailer::kReferenceWidth];
    if (offsets_.width == 0 || offsets_.bytes.size() % offsets_.width != 0) ThrowOutOfBounds();
    const uint64_t top = ToNumber(fields.subspan(trailer::kTopObject, sizeof(uint64_t)));
    if (top >= offsets_.size()) ThrowOutOfBounds();
    top_object_ = static_cast<size_t>(top);
  }

  // The object that the trailer names as the top of the tree; the first one in most files.
  size_t top_object() const { return top_object_; }

  PlistValue Read(size_t object_number, int depth) {
    CheckDepth(depth);
    Spend(kCostPerValue);
    ObjectCursor object(objects_, offsets_.at(object_number));
    switch (object.kind()) {
      case Kind::kSimple:
        return ToBool(object.marker());
      case Kind::kInteger:
        return static_cast<PlistInteger>(ToNumber(object.TakeScalar()));
      case Kind::kReal:
        return ToReal(object.TakeScalar());
      case Kind::kDate:
        return ToDate(object.Take(sizeof(double)));
      case Kind::kData:
        return ToData(Content(object, sizeof(char)));
      case Kind::kAscii:
        return ValidUtf8(AsChars(Content(object, sizeof(char))));
      case Kind::kUtf16:
        return ToUtf8(Content(object, sizeof(char16_t)));
      case Kind::kUid:
        return PlistUid{ToNumber(object.Take(object.low_half() + 1))};
      case Kind::kArray:
        return ReadArray(References(object, /*per_item=*/1), depth);
      case Kind::kSet:
        return ReadDictionary(References(object, /*per_item=*/1), depth);
      case Kind::kDictionary:
        return ReadDictionary(References(object, /*per_item=*/2), depth);
    }
    throw Error("This type is not supported");
  }

 private:
  PlistArray ReadArray(const NumberTable& references, int depth) {
    PlistArray array;
    for (size_t i = 0; i < references.size(); ++i) {
      array.push_back(Read(references.at(i), depth + 1));
    }
    return array;
  }

  // The first half of the references are the keys and the second half their values.
  PlistDictionary ReadDictionary(const NumberTable& references, int depth) {
    const size_t count = references.size() / 2;
    PlistDictionary dictionary;
    for (size_t i = 0; i < count; ++i) {
      PlistValue key = Read(references.at(i), depth + 1);
      auto* const text = boost::any_cast<std::string>(&key);
      if (text == nullptr) {
        throw Error("Error parsing dictionary.  Key can't be parsed as a string");
      }
      dictionary.insert_or_assign(std::move(*text), Read(references.at(count + i), depth + 1));
    }
    return dictionary;
  }

  NumberTable References(ObjectCursor& container, size_t per_item) const {
    return {container.TakeItems(per_item * reference_width_), reference_width_};
  }

  ByteView Content(ObjectCursor& object, size_t item_size) {
    const ByteView content = object.TakeItems(item_size);
    Spend(content.size());
    return content;
  }

  void Spend(uint64_t cost) {
    if (cost > budget_) throw Error("Plist: decoded data is too large");
    budget_ -= cost;
  }

  ByteView objects_;  // With the header, so that offsets index it.
  NumberTable offsets_;
  size_t reference_width_ = 0;
  size_t top_object_ = 0;
  uint64_t budget_;
};

}  // namespace

PlistValue DecodeBinary(ByteView input) {
  BinaryReader reader(input);
  return reader.Read(reader.top_object(), kRootDepth);
}

}  // namespace quendal::Plist
