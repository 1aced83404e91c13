#include "plist/PlistUtil.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "plist/Plist.h"

namespace quendal::PlistUtil {
namespace {

using boost::any_cast;
using Plist::As;
using Plist::Find;

constexpr const char* kObjects = "$objects";
constexpr const char* kTop = "$top";
constexpr const char* kRoot = "root";
constexpr const char* kClass = "$class";
constexpr const char* kKeys = "NS.keys";
constexpr const char* kValues = "NS.objects";

constexpr const char* kNull = "$null";
constexpr PlistUid kNullUid = 0;
constexpr PlistInteger kArchiveVersion = 100000;

template <class T>
bool Equal(const T& a, const T& b) {
  return a == b;
}

bool Equal(const char* a, const char* b) {
  return a == b || (a != nullptr && b != nullptr && std::strcmp(a, b) == 0);
}

bool Equal(const Plist::ExactDate& a, const Plist::ExactDate& b) {
  return a.apple_seconds == b.apple_seconds;
}

bool Equal(const PlistArray& a, const PlistArray& b) {
  return std::ranges::equal(a, b, CompareObj);
}

bool Equal(const PlistDictionary& a, const PlistDictionary& b) {
  return std::ranges::equal(a, b, [](const auto& left, const auto& right) {
    return left.first == right.first && CompareObj(left.second, right.second);
  });
}

PlistDictionary ReadArchive(ByteView archive) {
  PlistDictionary parts;
  Plist::readPlist(AsChars(archive).data(), std::ssize(archive), parts);
  return parts;
}

// Null when there is no such member; throws boost::bad_any_cast when it is no T.
template <class T>
const T* Expect(const PlistDictionary& dictionary, const char* key) {
  const PlistValue* member = Find(dictionary, key);
  return member != nullptr ? &any_cast<const T&>(*member) : nullptr;
}

bool TakeObjects(PlistDictionary& parts, PlistArray& objects) {
  const auto found = parts.find(kObjects);
  if (found == parts.end()) return false;
  objects = std::move(any_cast<PlistArray&>(found->second));
  return true;
}

int ResolveMembers(const PlistDictionary& instance, const PlistArray& objects,
                   PlistDictionary& members) {
  for (const auto& [key, value] : GetIndexMap(instance)) {
    if (key >= objects.size() || value >= objects.size()) return kIncompleteArchive;
    members[any_cast<const std::string&>(objects[key])] = objects[value];
  }
  return 0;
}

}  // namespace

PlistDictionary NsDictionary(const PlistDictionary& members) {
  PlistArray keys;
  PlistArray values;
  keys.reserve(members.size());
  values.reserve(members.size());
  for (const auto& [key, value] : members) {
    keys.emplace_back(key);
    values.push_back(value);
  }
  PlistDictionary description;
  description["$classes"] = PlistArray{"NSDictionary", "NSObject"};
  description["$classname"] = "NSDictionary";

  PlistDictionary instance;
  instance[kClass] = std::move(description);
  instance[kKeys] = std::move(keys);
  instance[kValues] = std::move(values);
  return instance;
}

void NsSerialization(const PlistDictionary& members, Bytes& out) {
  NsKeyedArchiver archiver;
  archiver.SetEntrance(archiver.AddObject(NsDictionary(members)));
  archiver.Dump(out);
}

NsKeyedArchiver::NsKeyedArchiver() : objects_{kNull}, root_(kNullUid) {}

PlistUid NsKeyedArchiver::AddObject(PlistValue value) {
  if (value.empty()) return kNullUid;
  auto* const dictionary = any_cast<PlistDictionary>(&value);
  if (dictionary != nullptr && dictionary->contains(kClass)) ArchiveMembers(*dictionary);
  return Store(std::move(value));
}

void NsKeyedArchiver::SetEntrance(PlistUid root) {
  if (root < objects_.size()) root_ = root;
}

void NsKeyedArchiver::Dump(Bytes& out) const {
  PlistDictionary archive;
  archive["$archiver"] = "NSKeyedArchiver";
  archive[kObjects] = objects_;
  archive[kTop] = PlistDictionary{{kRoot, root_}};
  archive["$version"] = kArchiveVersion;
  Plist::writePlistBinary(out, std::move(archive));
}

void NsKeyedArchiver::ArchiveMembers(PlistDictionary& instance) {
  for (auto& [key, member] : instance) {
    if (auto* const array = any_cast<PlistArray>(&member)) {
      for (PlistValue& element : *array) element = AddObject(std::move(element));
    } else if (As<PlistData>(&member) == nullptr && As<PlistInteger>(&member) == nullptr) {
      member = AddObject(std::move(member));
    }
  }
}

// An archive holds the parameters of one message, so a scan is as quick as an index would be.
PlistUid NsKeyedArchiver::Store(PlistValue object) {
  for (PlistUid uid = 0; uid < objects_.size(); ++uid) {
    if (CompareObj(objects_[uid], object)) return uid;
  }
  objects_.push_back(std::move(object));
  return objects_.size() - 1;
}

bool CompareObj(const PlistValue& a, const PlistValue& b) {
  if (a.type() != b.type()) return false;
  bool equal = false;
  const auto compare = [&]<class T>(const T& held) { equal = Equal(held, *As<T>(&b)); };
  Plist::Visit<std::string, const char*, PlistUid, PlistDictionary, PlistArray, std::u16string,
               bool, long long, long, int, short, double, float, PlistData, Plist::Date,
               Plist::ExactDate>(a, compare);
  return equal;
}

int GetInfoMap(ByteView archive, PlistDictionary& members) {
  PlistArray objects;
  return GetInfoMap(archive, members, objects);
}

int GetInfoMap(ByteView archive, PlistDictionary& members, PlistArray& objects) {
  PlistDictionary parts = ReadArchive(archive);
  if (!TakeObjects(parts, objects) || objects.empty()) return kIncompleteArchive;
  const auto* top = Expect<PlistDictionary>(parts, kTop);
  if (top == nullptr) return kIncompleteArchive;
  const auto* root = Expect<PlistUid>(*top, kRoot);
  if (root == nullptr || *root >= objects.size()) return kIncompleteArchive;
  return ResolveMembers(any_cast<const PlistDictionary&>(objects[*root]), objects, members);
}

void GetObjArray(ByteView archive, PlistArray& objects) {
  PlistDictionary parts = ReadArchive(archive);
  TakeObjects(parts, objects);
}

std::map<PlistUid, PlistUid> GetIndexMap(const PlistDictionary& instance) {
  if (!instance.contains(kKeys) || !instance.contains(kValues)) return {};
  const auto& keys = any_cast<const PlistArray&>(instance.at(kKeys));
  const auto& values = any_cast<const PlistArray&>(instance.at(kValues));

  std::map<PlistUid, PlistUid> value_by_key;
  for (size_t i = 0; i < std::min(keys.size(), values.size()); ++i) {
    value_by_key[any_cast<PlistUid>(keys[i])] = any_cast<PlistUid>(values[i]);
  }
  return value_by_key;
}

}  // namespace quendal::PlistUtil
