#include "plist/Plist.h"

#include <fstream>
#include <sstream>
#include <string_view>
#include <utility>

#include "common/FileUtil.h"
#include "plist/BinaryFormat.h"
#include "plist/BinaryReader.h"
#include "plist/BinaryWriter.h"
#include "plist/XmlReader.h"
#include "plist/XmlWriter.h"

namespace quendal::Plist {
namespace {

PlistDictionary ReadDictionary(auto&... source) {
  PlistValue root;
  readPlist(source..., root);
  return std::move(boost::any_cast<PlistDictionary&>(root));
}

}  // namespace

void readPlist(const char* data, int64_t size, PlistValue& result) {
  if (data == nullptr || size <= 0) throw Error("Plist: Empty plist data");
  const std::string_view input(data, static_cast<size_t>(size));
  result = input.starts_with(kBinaryHeader) ? DecodeBinary(AsBytes(input)) : DecodeXml(input);
}

void readPlist(std::istream& stream, PlistValue& result) {
  std::ostringstream rest;
  rest << stream.rdbuf();
  const std::string_view input = rest.view();
  if (input.empty()) throw Error("Can't read zero length data");
  readPlist(input.data(), std::ssize(input), result);
}

void readPlist(const std::string& path, PlistValue& result) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw Error("Can't open file.");
  readPlist(file, result);
}

void readSmallPlist(const std::string& path, PlistValue& result) {
  std::string content;
  if (!ReadSmallFile(path, kMostSmallPlistBytes, content)) {
    throw Error("Plist: not a regular file of at most " + std::to_string(kMostSmallPlistBytes) +
                " bytes");
  }
  readPlist(content.data(), std::ssize(content), result);
}

void readPlist(const char* data, int64_t size, PlistDictionary& result) {
  result = ReadDictionary(data, size);
}

void readPlist(std::istream& stream, PlistDictionary& result) { result = ReadDictionary(stream); }

void readPlist(const std::string& path, PlistDictionary& result) { result = ReadDictionary(path); }

void readSmallPlist(const std::string& path, PlistDictionary& result) {
  PlistValue root;
  readSmallPlist(path, root);
  result = std::move(boost::any_cast<PlistDictionary&>(root));
}

void writePlistBinary(Bytes& out, const PlistValue& root) { out = EncodeBinary(root); }

void writePlistBinary(std::vector<char>& out, const PlistValue& root) {
  const Bytes bytes = EncodeBinary(root);
  out.assign(bytes.begin(), bytes.end());
}

void writePlistBinary(std::ostream& stream, const PlistValue& root) {
  stream << AsChars(EncodeBinary(root));
}

bool writePlistBinary(const std::string& path, const PlistValue& root) {
  return WriteWholeFile(path, EncodeBinary(root));
}

void writePlistXML(std::vector<char>& out, const PlistValue& root) {
  const std::string text = EncodeXml(root);
  out.assign(text.begin(), text.end());
}

void writePlistXML(std::ostream& stream, const PlistValue& root) { stream << EncodeXml(root); }

bool writePlistXML(const std::string& path, const PlistValue& root) {
  return WriteWholeFile(path, EncodeXml(root));
}

}  // namespace quendal::Plist
