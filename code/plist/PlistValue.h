// The value tree of a property list, whatever its file form.

#pragma once

#include <boost/any.hpp>
#include <map>
#include <string>
#include <vector>

#include "plist/PlistDate.h"
#include "plist/PlistError.h"

namespace quendal {

// Holds one of these types. They are told apart by exact identity, so writers refuse all others.
//
//   form        readers give      writers also take
//   dictionary  PlistDictionary
//   array       PlistArray
//   text        std::string       const char*, std::u16string (binary form only)
//   integer     PlistInteger      short, int, long
//   real        double            float
//   boolean     bool
//   date        Plist::Date       Plist::ExactDate (binary form only)
//   data        PlistData
//   UID         PlistUid          (binary form only)
using PlistValue = boost::any;

using PlistDictionary = std::map<std::string, PlistValue>;
using PlistArray = std::vector<PlistValue>;
using PlistInteger = long long;
using PlistData = std::vector<char>;
// A reference to an object of a keyed archive, never a number.
using PlistUid = unsigned long long;

namespace Plist {

// What `value` holds; null when that is no T, or when `value` is null.
template <class T>
const T* As(const PlistValue* value) {
  return boost::any_cast<T>(value);
}

// The member under `key`; null when there is none.
inline const PlistValue* Find(const PlistDictionary& dictionary, const std::string& key) {
  const auto member = dictionary.find(key);
  return member != dictionary.end() ? &member->second : nullptr;
}

// The member under `key`; null when there is none or it is no T.
template <class T>
const T* Find(const PlistDictionary& dictionary, const std::string& key) {
  return As<T>(Find(dictionary, key));
}

// Calls `visitor` with what `value` holds. False when that is none of `Types`.
template <class... Types>
bool Visit(const PlistValue& value, const auto& visitor) {
  const auto visit = [&](const auto* held) {
    if (held != nullptr) visitor(*held);
    return held != nullptr;
  };
  return (visit(As<Types>(&value)) || ...);
}

}  // namespace Plist
}  // namespace quendal
