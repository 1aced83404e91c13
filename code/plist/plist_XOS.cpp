#include "plist/plist_XOS.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <optional>

#include "common/Unicode.h"
#include "plist/Plist.h"
#include "plist/PlistFile.h"
#include "plist/StringConverter.h"

namespace quendal {
namespace {

using Plist::As;

constexpr char kDatetimeFormat[] = "%Y-%m-%d %H:%M:%S";
constexpr int kTmBaseYear = 1900;

PlistValue* FindIn(PlistDictionary& dictionary, const std::string& key) {
  const auto member = dictionary.find(key);
  return member != dictionary.end() ? &member->second : nullptr;
}
PlistValue* FindIn(PlistArray& array, int64_t index) {
  return index >= 0 && index < std::ssize(array) ? &array[index] : nullptr;
}

PlistValue& AddTo(PlistDictionary& dictionary, const std::string& key) { return dictionary[key]; }
PlistValue& AddTo(PlistArray& array, int64_t /*index*/) { return array.emplace_back(); }

void EraseFrom(PlistDictionary& dictionary, const std::string& key) { dictionary.erase(key); }
void EraseFrom(PlistArray& array, int64_t index) { array.erase(array.begin() + index); }

// The container that `value` holds, kept alive through `owner`; null when it holds something else.
template <class Container, class Owner>
std::shared_ptr<Container> Share(const std::shared_ptr<Owner>& owner, PlistValue* value) {
  auto* const container = boost::any_cast<Container>(value);
  return container != nullptr ? std::shared_ptr<Container>(owner, container) : nullptr;
}

template <class Wrapper, class Container>
std::unique_ptr<Wrapper> Wrap(std::shared_ptr<Container> container) {
  return container != nullptr ? std::make_unique<Wrapper>(std::move(container)) : nullptr;
}

using Encoder = void (*)(std::vector<char>&, const PlistValue&);

int EncodeForCaller(const auto* container, Encoder encode, char*& buffer) {
  buffer = nullptr;
  if (container == nullptr) return 0;
  std::vector<char> bytes;
  try {
    encode(bytes, *container);
  } catch (const Plist::Error&) {
    return 0;
  }
  if (bytes.size() > std::numeric_limits<int>::max()) return 0;
  buffer = static_cast<char*>(std::calloc(bytes.size() + 1, sizeof(char)));
  if (buffer == nullptr) return 0;
  std::memcpy(buffer, bytes.data(), bytes.size());
  return static_cast<int>(bytes.size());
}

// The text that `value` holds in any of its forms, as UTF-8.
std::optional<std::string> TextOf(const PlistValue* value) {
  std::optional<std::string> text;
  if (value != nullptr) {
    Plist::Visit<std::string, const char*, std::u16string>(*value, [&]<class T>(const T& held) {
      if constexpr (std::is_same_v<T, std::u16string>) {
        text = WholeUtf16ToUtf8(held);
      } else if constexpr (std::is_same_v<T, const char*>) {
        text = held != nullptr ? held : "";
      } else {
        text = held;
      }
    });
  }
  return text;
}

std::optional<std::tm> LocalCalendar(const Plist::Date& date) {
  const std::time_t time = date.timeAsEpoch();
  std::tm calendar{};
  return localtime_r(&time, &calendar) != nullptr ? std::optional(calendar) : std::nullopt;
}

// As kDatetimeFormat lays it out, with the year in four digits even before 1000.
std::string DatetimeText(const std::tm& calendar) {
  char text[6 * sizeof "-2147483648"];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", calendar.tm_year + kTmBaseYear,
                calendar.tm_mon + 1, calendar.tm_mday, calendar.tm_hour, calendar.tm_min,
                calendar.tm_sec);
  return text;
}

Plist::Date DateOfCalendar(const std::tm& calendar, bool utc) {
  const int year = calendar.tm_year + kTmBaseYear;
  return Plist::Date(calendar.tm_mon + 1, calendar.tm_mday, year, calendar.tm_hour, calendar.tm_min,
                     calendar.tm_sec, utc);
}

}  // namespace

template <class Container, class Key>
CPListContainer<Container, Key>::CPListContainer(const char* path) {
  if (path == nullptr || *path == '\0') {
    container_ = std::make_shared<Container>();
  } else {
    Parse(path);
  }
}

template <class Container, class Key>
CPListContainer<Container, Key>::CPListContainer(const wchar_t* path)
    : CPListContainer(CStringConverter::Unicode2Utf8(path != nullptr ? path : L"").c_str()) {}

template <class Container, class Key>
CPListContainer<Container, Key>::CPListContainer(Container* container, bool owns)
    : container_(container, [owns](const Container* held) {
        if (owns) delete held;
      }) {}

template <class Container, class Key>
CPListContainer<Container, Key>::CPListContainer(std::shared_ptr<Container> container)
    : container_(std::move(container)) {}

template <class Container, class Key>
bool CPListContainer<Container, Key>::Parse(const char* path) {
  const std::shared_ptr<PlistValue> root = ParsePList(path);
  container_ = Share<Container>(root, root.get());
  return IsValid();
}

template <class Container, class Key>
void CPListContainer<Container, Key>::plist_from_bin(const char* bytes, int length) {
  try {
    const auto root = std::make_shared<PlistValue>();
    Plist::readPlist(bytes, length, *root);
    container_ = Share<Container>(root, root.get());
  } catch (const Plist::Error&) {
    Close();
  }
}

template <class Container, class Key>
bool CPListContainer<Container, Key>::Save(const char* path) const {
  if (!IsValid()) return false;
  const PlistValue root = *container_;
  return SavePList(&root, path);
}

template <class Container, class Key>
int CPListContainer<Container, Key>::plist_to_bin(char*& buffer) const {
  return EncodeForCaller(container(), Plist::writePlistBinary, buffer);
}

template <class Container, class Key>
int CPListContainer<Container, Key>::plist_to_xml(char*& buffer) const {
  return EncodeForCaller(container(), Plist::writePlistXML, buffer);
}

template <class Container, class Key>
bool CPListContainer<Container, Key>::Delete(Key key) {
  if (!IsExist(key)) return false;
  EraseFrom(*container_, key);
  return true;
}

template <class Container, class Key>
bool CPListContainer<Container, Key>::ReadBool(Key key, bool& value) const {
  const auto* held = As<bool>(Find(key));
  if (held != nullptr) value = *held;
  return held != nullptr;
}

template <class Container, class Key>
bool CPListContainer<Container, Key>::ReadString(Key key, std::string& text) const {
  std::optional<std::string> held = TextOf(Find(key));
  text = held ? std::move(*held) : "";
  while (text.ends_with('\0')) text.pop_back();
  return held.has_value();
}

template <class Container, class Key>
bool CPListContainer<Container, Key>::ReadData(Key key, std::string& bytes) const {
  const auto* held = As<PlistData>(Find(key));
  bytes = held != nullptr ? std::string(held->begin(), held->end()) : "";
  return held != nullptr;
}

template <class Container, class Key>
bool CPListContainer<Container, Key>::ReadDatetime(Key key, std::string& text) const {
  text.clear();
  const auto* date = As<Plist::Date>(Find(key));
  const std::optional<std::tm> calendar = date != nullptr ? LocalCalendar(*date) : std::nullopt;
  if (calendar) text = DatetimeText(*calendar);
  return calendar.has_value();
}

template <class Container, class Key>
bool CPListContainer<Container, Key>::ReadKeyedArchiverUID(Key key, unsigned int& uid) const {
  const auto* held = As<PlistUid>(Find(key));
  if (held == nullptr || *held > std::numeric_limits<unsigned int>::max()) return false;
  uid = static_cast<unsigned int>(*held);
  return true;
}

template <class Container, class Key>
bool CPListContainer<Container, Key>::WriteString(Key key, const std::string& text) {
  if (std::is_same_v<Container, PlistDictionary> && text.empty()) return false;
  return Write(key, text);
}

template <class Container, class Key>
bool CPListContainer<Container, Key>::WriteData(Key key, const std::string& bytes) {
  return Write(key, PlistData(bytes.begin(), bytes.end()));
}

template <class Container, class Key>
bool CPListContainer<Container, Key>::WriteDatetime(Key key, const std::string& text) {
  std::tm calendar{};
  const char* const end = strptime(text.c_str(), kDatetimeFormat, &calendar);
  if (end == nullptr || *end != '\0') return false;
  return Write(key, DateOfCalendar(calendar, /*utc=*/false));
}

template <class Container, class Key>
bool CPListContainer<Container, Key>::WriteCurrentTime(Key key) {
  const std::optional<std::tm> now = LocalCalendar(Plist::Date());
  return now && Write(key, DateOfCalendar(*now, /*utc=*/true));
}

template <class Container, class Key>
std::unique_ptr<CPListArray> CPListContainer<Container, Key>::ReadArray(Key key) const {
  return Wrap<CPListArray>(Share<PlistArray>(container_, Find(key)));
}

template <class Container, class Key>
std::unique_ptr<CPListDictionary> CPListContainer<Container, Key>::ReadDictionary(Key key) const {
  return Wrap<CPListDictionary>(Share<PlistDictionary>(container_, Find(key)));
}

template <class Container, class Key>
std::unique_ptr<CPListArray> CPListContainer<Container, Key>::WriteArray(Key key) {
  return Wrap<CPListArray>(Share<PlistArray>(container_, FindOrPut<PlistArray>(key)));
}

template <class Container, class Key>
std::unique_ptr<CPListDictionary> CPListContainer<Container, Key>::WriteDictionary(Key key) {
  return Wrap<CPListDictionary>(
      Share<PlistDictionary>(container_, FindOrPut<PlistDictionary>(key)));
}

template <class Container, class Key>
PlistValue* CPListContainer<Container, Key>::Find(Key key) const {
  return IsValid() ? FindIn(*container_, key) : nullptr;
}

template <class Container, class Key>
PlistValue* CPListContainer<Container, Key>::Put(Key key, PlistValue value) {
  if (!IsValid()) return nullptr;
  PlistValue* place = Find(key);
  if (place == nullptr) place = &AddTo(*container_, key);
  *place = std::move(value);
  return place;
}

template <class Container, class Key>
template <class Nested>
PlistValue* CPListContainer<Container, Key>::FindOrPut(Key key) {
  PlistValue* const value = Find(key);
  return As<Nested>(value) != nullptr ? value : Put(key, Nested());
}

template class CPListContainer<PlistDictionary, const std::string&>;
template class CPListContainer<PlistArray, int64_t>;

int CPListDictionary::ReadKeyAndValue(std::vector<std::string>& keys,
                                      std::vector<const PlistValue*>& values) const {
  keys.clear();
  values.clear();
  if (!IsValid()) return 0;
  for (const auto& [key, value] : *container()) {
    keys.push_back(key);
    values.push_back(&value);
  }
  return static_cast<int>(keys.size());
}

}  // namespace quendal
