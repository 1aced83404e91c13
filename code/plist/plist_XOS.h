// Typed access to the dictionaries and arrays of a property list, by key and by index.
//
//   CPListDictionary archive(path.c_str());
//   const std::unique_ptr<CPListArray> objects = archive.ReadArray("$objects");
//   std::string name;
//   if (objects != nullptr && objects->ReadString(1, name)) ...

#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/TimeUtil.h"
#include "plist/PlistValue.h"

namespace quendal {

class CPListArray;
class CPListDictionary;

// What both wrappers do. A `Key` is the name of a member or the index of an element. An invalid
// wrapper, one that holds no container, reads as empty and refuses every write.
template <class Container, class Key>
class CPListContainer {
 public:
  // Loads a file as Parse does. A null or empty path gives a new, empty container.
  explicit CPListContainer(const char* path);
  explicit CPListContainer(const wchar_t* path);
  // With `owns`, the wrapper deletes the container.
  CPListContainer(Container* container, bool owns);
  explicit CPListContainer(std::shared_ptr<Container> container);

  // These replace the container. The wrapper is left invalid when the list is missing or malformed
  // or its root is of another type.
  bool Parse(const char* path);
  void plist_from_bin(const char* bytes, int length);
  void plist_from_xml(const char* bytes, int length) { plist_from_bin(bytes, length); }

  // Writes the binary form, as SavePList does.
  bool Save(const char* path) const;
  // Sets `buffer` to the encoded list and a NUL, for the caller to free(), and returns the length.
  // 0, with no buffer, when the list cannot be put in that form or its length in an int.
  int plist_to_bin(char*& buffer) const;
  int plist_to_xml(char*& buffer) const;

  void Close() { container_.reset(); }
  bool IsValid() const { return container_ != nullptr; }
  int64_t GetCount() const { return IsValid() ? std::ssize(*container_) : 0; }
  bool IsExist(Key key) const { return Find(key) != nullptr; }
  bool Delete(Key key);

  // False when the value is missing or of another type; a text is then empty and any other output
  // unchanged. Numbers and texts are read in any form the value model has: integers and reals
  // convert to any number asked for, even at a loss, and UTF-16 text reads as UTF-8.
  bool ReadBool(Key key, bool& value) const;
  bool ReadInt8(Key key, signed char& value) const { return ReadNumber(key, value); }
  bool ReadInt16(Key key, short& value) const { return ReadNumber(key, value); }
  bool ReadInt32(Key key, int& value) const { return ReadNumber(key, value); }
  bool ReadInt64(Key key, std::integral auto& value) const { return ReadNumber(key, value); }
  bool ReadLong(Key key, std::integral auto& value) const { return ReadNumber(key, value); }
  bool ReadFloat(Key key, float& value) const { return ReadNumber(key, value); }
  bool ReadDouble(Key key, double& value) const { return ReadNumber(key, value); }
  bool ReadString(Key key, std::string& text) const;
  bool ReadData(Key key, std::string& bytes) const;
  // "2024-03-09 17:05:00", in local time.
  bool ReadDatetime(Key key, std::string& text) const;
  // False, too, for a UID beyond 32 bits: cut short, it would name another object.
  bool ReadKeyedArchiverUID(Key key, unsigned int& uid) const;

  // A write replaces the value that is there or else adds one: to an array, at its end.
  bool WriteBool(Key key, bool value) { return Write(key, value); }
  bool WriteInt8(Key key, signed char value) { return WriteInt64(key, value); }
  bool WriteInt16(Key key, short value) { return WriteInt64(key, value); }
  bool WriteInt32(Key key, int value) { return WriteInt64(key, value); }
  bool WriteInt64(Key key, PlistInteger value) { return Write(key, value); }
  bool WriteLong(Key key, long value) { return WriteInt64(key, value); }
  bool WriteFloat(Key key, float value) { return WriteDouble(key, value); }
  bool WriteDouble(Key key, double value) { return Write(key, value); }
  // A dictionary refuses the empty text.
  bool WriteString(Key key, const std::string& text);
  bool WriteData(Key key, const std::string& bytes);
  // False for a text that is not laid out as ReadDatetime's.
  bool WriteDatetime(Key key, const std::string& text);
  // Stores the date that, read in UTC, shows what the local clock shows now.
  bool WriteCurrentTime(Key key);

  // Wrappers of nested containers; null when there is no such container. They write through to
  // this one and can outlive it, but not the deletion or replacement of their own container.
  std::unique_ptr<CPListArray> ReadArray(Key key) const;
  std::unique_ptr<CPListDictionary> ReadDictionary(Key key) const;
  // The same, after writing an empty container unless one of that type is there.
  std::unique_ptr<CPListArray> WriteArray(Key key);
  std::unique_ptr<CPListDictionary> WriteDictionary(Key key);

 protected:
  ~CPListContainer() = default;

  const Container* container() const { return container_.get(); }

 private:
  PlistValue* Find(Key key) const;
  // Where the value went; null for an invalid wrapper.
  PlistValue* Put(Key key, PlistValue value);
  bool Write(Key key, PlistValue value) { return Put(key, std::move(value)) != nullptr; }

  template <class Nested>
  PlistValue* FindOrPut(Key key);

  template <class Number>
  bool ReadNumber(Key key, Number& number) const {
    const PlistValue* const value = Find(key);
    return value != nullptr &&
           Plist::Visit<PlistInteger, double, int, long, short, float>(*value, [&](auto held) {
             if constexpr (std::is_integral_v<Number> && std::is_floating_point_v<decltype(held)>) {
               number = static_cast<Number>(TruncateToInt64(held));
             } else {
               number = static_cast<Number>(held);
             }
           });
  }

  // A nested container shares the ownership of its root.
  std::shared_ptr<Container> container_;
};

class CPListDictionary final : public CPListContainer<PlistDictionary, const std::string&> {
 public:
  using CPListContainer::CPListContainer;

  // Lists the members in key order and returns their number. The values are lent.
  int ReadKeyAndValue(std::vector<std::string>& keys, std::vector<const PlistValue*>& values) const;
};

class CPListArray final : public CPListContainer<PlistArray, int64_t> {
 public:
  using CPListContainer::CPListContainer;
};

}  // namespace quendal
