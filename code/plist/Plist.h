// Reading and writing property lists, in the binary and the XML form.
//
// A failure throws Plist::Error and leaves the result as it was.

#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "common/Bytes.h"
#include "plist/PlistValue.h"

namespace quendal::Plist {

// Reads either form: from memory, from the rest of a stream, or from a file.
void readPlist(const char* data, int64_t size, PlistValue& result);
void readPlist(std::istream& stream, PlistValue& result);
void readPlist(const std::string& path, PlistValue& result);

// The same for a list whose root is a dictionary. Any other root throws boost::bad_any_cast.
void readPlist(const char* data, int64_t size, PlistDictionary& result);
void readPlist(std::istream& stream, PlistDictionary& result);
void readPlist(const std::string& path, PlistDictionary& result);

// The largest file that readSmallPlist reads; an app's preferences take far less.
inline constexpr size_t kMostSmallPlistBytes = size_t{32} << 20;

// The same for a small file, such as an app's preferences. Only a regular file of at most
// kMostSmallPlistBytes is read: anything else by that name, a pipe or a device, throws at once.
void readSmallPlist(const std::string& path, PlistValue& result);
void readSmallPlist(const std::string& path, PlistDictionary& result);

// Writes the binary form. A vector or a file loses what it held; false when the file could not be
// written. A std::string is taken as UTF-8.
void writePlistBinary(Bytes& out, const PlistValue& root);
void writePlistBinary(std::vector<char>& out, const PlistValue& root);
void writePlistBinary(std::ostream& stream, const PlistValue& root);
bool writePlistBinary(const std::string& path, const PlistValue& root);

// The same for the XML form, which keeps only six significant digits of a real.
void writePlistXML(std::vector<char>& out, const PlistValue& root);
void writePlistXML(std::ostream& stream, const PlistValue& root);
bool writePlistXML(const std::string& path, const PlistValue& root);

}  // namespace quendal::Plist
