#include "plist/BinaryWriter.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/BytePacking.h"
#include "common/Unicode.h"
#include "plist/BinaryFormat.h"
#include "plist/Codec.h"

namespace quendal::Plist {
namespace {

constexpr unsigned char kLastAscii = 0x7F;

// The number of objects that a value becomes, keys included.
size_t countAny(const PlistValue& value) {
  size_t count = 1;
  if (const auto* dictionary = As<PlistDictionary>(&value)) {
    for (const auto& [key, member] : *dictionary) count += 1 + countAny(member);
  } else if (const auto* array = As<PlistArray>(&value)) {
    for (const PlistValue& element : *array) count += countAny(element);
  }
  return count;
}

// The fewest bytes that hold `number`; at least one.
size_t WidthOf(uint64_t number) { return (std::bit_width(number | 1) + CHAR_BIT - 1) / CHAR_BIT; }

bool IsAscii(std::string_view text) {
  return std::ranges::all_of(AsBytes(text), [](unsigned char byte) { return byte <= kLastAscii; });
}

class BinaryWriter {
 public:
  static Bytes Encode(const PlistValue& root) {
    BinaryWriter writer(countAny(root));
    writer.AddObject(root);
    writer.WriteOffsetTableAndTrailer();
    return std::move(writer.out_);
  }

 private:
  explicit BinaryWriter(size_t object_count)
      : out_(ToBytes(kBinaryHeader)), reference_width_(WidthOf(object_count - 1)) {
    offsets_.reserve(object_count);
  }

  // Writes a key or a value as the next object and returns its number.
  size_t AddObject(const auto& object) {
    const size_t number = offsets_.size();
    offsets_.push_back(out_.size());
    Write(object);
    return number;
  }

  void Write(const PlistValue& value) {
    const bool written =
        Visit<PlistUid, std::string, const char*, PlistDictionary, PlistArray, std::u16string, bool,
              long long, long, int, short, double, float, PlistData, Date, ExactDate>(
            value, [this](const auto& held) { Write(held); });
    if (!written) RefuseToSerialize(value);
  }

  void Write(bool flag) { out_.push_back(flag ? kTrueMarker : kFalseMarker); }

  // Only the eight-byte form is signed, and sign extension gives every negative number that width.
  void Write(std::signed_integral auto integer) {
    const auto bits = static_cast<uint64_t>(integer);
    WriteScalar(Kind::kInteger, bits, std::bit_ceil(WidthOf(bits)));
  }

  // Positive zero alone takes the four-byte form.
  void Write(std::floating_point auto real) {
    const auto bits = std::bit_cast<uint64_t>(static_cast<double>(real));
    WriteScalar(Kind::kReal, bits, bits == 0 ? sizeof(float) : sizeof(double));
  }

  void Write(const Date& date) {
    WriteScalar(Kind::kDate, std::bit_cast<uint64_t>(date.timeAsAppleEpoch()), sizeof(double));
  }

  void Write(ExactDate date) {
    WriteScalar(Kind::kDate, std::bit_cast<uint64_t>(date.apple_seconds), sizeof(double));
  }

  void Write(PlistUid uid) {
    const size_t width = WidthOf(uid);
    WriteMarker(Kind::kUid, width - 1);
    AppendNumber(uid, width);
  }

  void Write(const PlistData& data) {
    WriteCount(Kind::kData, data.size());
    out_.insert(out_.end(), data.begin(), data.end());
  }

  void Write(const char* text) {
    if (text == nullptr) RefuseToSerialize(text);
    Write(std::string(text));
  }

  // The format has no UTF-8, and devices would misread such bytes under the ASCII marker.
  void Write(const std::string& text) {
    if (!IsAscii(text)) return Write(WholeUtf8ToUtf16(text));
    WriteCount(Kind::kAscii, text.size());
    out_.insert(out_.end(), text.begin(), text.end());
  }

  void Write(const std::u16string& text) {
    WriteCount(text.empty() ? Kind::kAscii : Kind::kUtf16, text.size());
    for (const char16_t unit : text) AppendNumber(unit, sizeof unit);
  }

  void Write(const PlistArray& array) {
    WriteCount(Kind::kArray, array.size());
    size_t slot = Extend(array.size() * reference_width_);
    for (const PlistValue& element : array) AddChild(element, slot);
  }

  void Write(const PlistDictionary& dictionary) {
    WriteCount(Kind::kDictionary, dictionary.size());
    size_t slot = Extend(2 * dictionary.size() * reference_width_);
    for (const auto& [key, member] : dictionary) AddChild(key, slot);
    for (const auto& [key, member] : dictionary) AddChild(member, slot);
  }

  // A container precedes its children, so it leaves room for their numbers. This fills one slot of
  // that room and moves on to the next.
  void AddChild(const auto& child, size_t& slot) {
    PutNumber(slot, AddObject(child), reference_width_);
    slot += reference_width_;
  }

  void WriteOffsetTableAndTrailer() {
    const size_t table_start = out_.size();
    const size_t offset_width = WidthOf(offsets_.back());
    for (const size_t offset : offsets_) AppendNumber(offset, offset_width);

    const size_t start = Extend(trailer::kSize);
    PutNumber(start + trailer::kOffsetWidth, offset_width, sizeof(uint8_t));
    PutNumber(start + trailer::kReferenceWidth, reference_width_, sizeof(uint8_t));
    PutNumber(start + trailer::kObjectCount, offsets_.size(), sizeof(uint64_t));
    PutNumber(start + trailer::kOffsetTableStart, table_start, sizeof(uint64_t));
  }

  void WriteMarker(Kind kind, size_t low_half) {
    out_.push_back(static_cast<uint8_t>(static_cast<uint8_t>(kind) | low_half));
  }

  // `width` is a power of two.
  void WriteScalar(Kind kind, uint64_t bits, size_t width) {
    WriteMarker(kind, std::countr_zero(width));
    AppendNumber(bits, width);
  }

  void WriteCount(Kind kind, size_t count) {
    WriteMarker(kind, std::min<size_t>(count, kLongCount));
    if (count >= kLongCount) Write(static_cast<PlistInteger>(count));
  }

  void AppendNumber(uint64_t number, size_t width) { AppendBigEndian(number, width, out_); }

  void PutNumber(size_t position, uint64_t number, size_t width) {
    StoreBigEndian(number, std::span(out_).subspan(position, width));
  }

  // Appends zero bytes and returns where they start.
  size_t Extend(size_t size) {
    const size_t start = out_.size();
    out_.resize(start + size);
    return start;
  }

  Bytes out_;
  std::vector<size_t> offsets_;  // By object number.
  size_t reference_width_;
};

}  // namespace

Bytes EncodeBinary(const PlistValue& root) { return BinaryWriter::Encode(root); }

}  // namespace quendal::Plist
