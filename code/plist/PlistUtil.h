// Keyed archives: the property lists in which iOS apps store graphs of objects.
//
// Every object lies once in the array "$objects", and a UID is an index into it. Index 0 is the
// text "$null", and "$top" names the root. An instance of a class is a dictionary with a "$class".

#pragma once

#include <map>

#include "common/Bytes.h"
#include "plist/PlistValue.h"

namespace quendal::PlistUtil {

// An instance of NSDictionary with these members. It can itself be a member of another.
PlistDictionary NsDictionary(const PlistDictionary& members);

// Replaces `out` with the archive of an NSDictionary with these members.
void NsSerialization(const PlistDictionary& members, Bytes& out);

// An archive under construction.
class NsKeyedArchiver {
 public:
  NsKeyedArchiver();

  // Archives a value and returns its UID; that of an equal object, if there is one already. An
  // empty value and the C string "$null" are UID 0.
  //
  // The members of an instance are archived first and replaced by their UIDs, arrays element by
  // element; only PlistData and PlistInteger members stay in it. Other values are stored whole.
  PlistUid AddObject(PlistValue value);

  // Makes an object the root. A UID without an object changes nothing.
  void SetEntrance(PlistUid root);

  // Replaces `out` with the archive as a binary property list.
  void Dump(Bytes& out) const;

 private:
  void ArchiveMembers(PlistDictionary& instance);
  PlistUid Store(PlistValue object);

  PlistArray objects_;
  PlistUid root_;
};

// Deep equality. Values of different types are never equal, not even an int and a long long.
bool CompareObj(const PlistValue& a, const PlistValue& b);

inline constexpr int kIncompleteArchive = -1;

// Adds the members of an archived NSDictionary to `members`. UIDs inside them stay UIDs, to be
// looked up in the array of GetObjArray. Returns 0, or kIncompleteArchive when there is no root or
// a UID has no object. Throws Plist::Error for malformed bytes, and boost::bad_any_cast when a part
// of the archive has the wrong type.
int GetInfoMap(ByteView archive, PlistDictionary& members);

// Replaces `objects` with the archive's "$objects", if it has them. Throws as GetInfoMap does.
void GetObjArray(ByteView archive, PlistArray& objects);

// Both at once, reading the archive only once.
int GetInfoMap(ByteView archive, PlistDictionary& members, PlistArray& objects);

// The UID of each value of an archived NSDictionary, by the UID of its key. Throws
// boost::bad_any_cast when its keys or values are no array of UIDs.
std::map<PlistUid, PlistUid> GetIndexMap(const PlistDictionary& instance);

}  // namespace quendal::PlistUtil
