#include "plist/XmlWriter.h"

#include <concepts>
#include <locale>
#include <pugixml.hpp>
#include <sstream>
#include <string_view>

#include "common/Bytes.h"
#include "common/Unicode.h"
#include "common/base64.h"
#include "plist/Codec.h"

namespace quendal::Plist {
namespace {

constexpr char kDocumentType[] = R"(plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" )"
                                 R"("http://www.apple.com/DTDs/PropertyList-1.0.dtd")";
constexpr size_t kDataBytesPerLine = 54;

std::string stringFromValue(auto number) {
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text << number;
  return text.str();
}

// An XML document is UTF-8 throughout, so bytes that are not become U+FFFD.
void writeXMLSimpleNode(pugi::xml_node parent, const char* name, const std::string& text) {
  parent.append_child(name).text().set(ValidUtf8(text).c_str());
}

void writeXMLNode(pugi::xml_node parent, const PlistValue& value);

// Appends the element of a value to `parent`.
struct ElementWriter {
  void operator()(const PlistDictionary& dictionary) const {
    const pugi::xml_node element = Append("dict");
    for (const auto& [key, member] : dictionary) {
      writeXMLSimpleNode(element, "key", key);
      writeXMLNode(element, member);
    }
  }
  void operator()(const PlistArray& array) const {
    const pugi::xml_node element = Append("array");
    for (const PlistValue& child : array) writeXMLNode(element, child);
  }
  void operator()(std::signed_integral auto integer) const {
    writeXMLSimpleNode(parent, "integer", stringFromValue(integer));
  }
  void operator()(std::floating_point auto real) const {
    writeXMLSimpleNode(parent, "real", stringFromValue(real));
  }
  void operator()(const std::string& text) const { writeXMLSimpleNode(parent, "string", text); }
  void operator()(const PlistData& data) const {
    writeXMLSimpleNode(parent, "data", base64Encode(data));
  }
  void operator()(const Date& date) const {
    writeXMLSimpleNode(parent, "date", date.timeAsXMLConvention());
  }
  void operator()(bool flag) const { Append(flag ? "true" : "false"); }

  pugi::xml_node Append(const char* name) const { return parent.append_child(name); }

  pugi::xml_node& parent;
};

void writeXMLNode(pugi::xml_node parent, const PlistValue& value) {
  const bool written = Visit<PlistDictionary, PlistArray, std::string, long long, long, int, short,
                             double, float, PlistData, Date, bool>(value, ElementWriter{parent});
  if (!written) RefuseToSerialize(value);
}

}  // namespace

std::string EncodeXml(const PlistValue& root) {
  pugi::xml_document document;
  pugi::xml_node declaration = document.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "UTF-8";
  document.append_child(pugi::node_doctype).set_value(kDocumentType);
  pugi::xml_node plist = document.append_child("plist");
  plist.append_attribute("version") = "1.0";
  writeXMLNode(plist, root);

  std::ostringstream text;
  document.save(text, "\t", pugi::format_default, pugi::encoding_utf8);
  return text.str();
}

std::string base64Encode(const PlistData& data) {
  const std::string_view bytes(data.data(), data.size());
  std::string text;
  for (size_t start = 0; start < bytes.size(); start += kDataBytesPerLine) {
    const ByteView line = AsBytes(bytes.substr(start, kDataBytesPerLine));
    text += base64_encode(line.data(), line.size());
    if (line.size() == kDataBytesPerLine) text += '\n';
  }
  return text;
}

}  // namespace quendal::Plist
