#include "plist/XmlReader.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "common/base64.h"
#include "plist/Codec.h"

namespace quendal::Plist {
namespace {

constexpr int kDecimal = 10;
constexpr size_t kBase64GroupSize = 4;

// A text of spaces alone is a text too, and the reader tells it from the layout of the document.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata;
constexpr std::string_view kXmlSpaces = " \t\r\n";

bool IsBase64Symbol(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/';
}

bool IsKey(pugi::xml_node node) { return std::string_view(node.name()) == "key"; }

bool IsText(pugi::xml_node node) {
  return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

// The spaces and line breaks between the elements of a dictionary or an array.
bool IsLayout(pugi::xml_node node) {
  return node.type() == pugi::node_pcdata &&
         std::string_view(node.value()).find_first_not_of(kXmlSpaces) == std::string_view::npos;
}

pugi::xml_node SkipLayout(pugi::xml_node node) {
  while (node && IsLayout(node)) node = node.next_sibling();
  return node;
}

pugi::xml_node FirstItem(pugi::xml_node element) { return SkipLayout(element.first_child()); }
pugi::xml_node NextItem(pugi::xml_node node) { return SkipLayout(node.next_sibling()); }

// All of an element's text: a comment cuts it in pieces, and CDATA sections lie between them.
std::string TextOf(pugi::xml_node element) {
  std::string text;
  for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
    if (IsText(child)) text += child.value();
  }
  return text;
}

PlistValue parse(pugi::xml_node element, int depth);

PlistDictionary parseDictionary(pugi::xml_node element, int depth) {
  PlistDictionary dictionary;
  for (pugi::xml_node node = FirstItem(element); node; node = NextItem(node)) {
    if (!IsKey(node)) throw Error("Plist: XML dictionary key expected but not found");
    const std::string key = TextOf(node);
    node = NextItem(node);
    if (!node || IsKey(node)) {
      throw Error("Plist: XML dictionary value expected for key " + key +
                  (node ? "but found another key node" : "but not found"));
    }
    dictionary.insert_or_assign(key, parse(node, depth + 1));
  }
  return dictionary;
}

PlistArray parseArray(pugi::xml_node element, int depth) {
  PlistArray array;
  for (pugi::xml_node item = FirstItem(element); item; item = NextItem(item)) {
    array.push_back(parse(item, depth + 1));
  }
  return array;
}

Date parseDate(pugi::xml_node element) {
  Date date;
  date.setTimeFromXMLConvention(TextOf(element));
  return date;
}

PlistValue parse(pugi::xml_node element, int depth) {
  CheckDepth(depth);
  const std::string_view name = element.name();
  if (name == "dict") return parseDictionary(element, depth);
  if (name == "array") return parseArray(element, depth);
  if (name == "string") return TextOf(element);
  if (name == "integer") return std::strtoll(TextOf(element).c_str(), nullptr, kDecimal);
  if (name == "real") return std::strtod(TextOf(element).c_str(), nullptr);
  if (name == "false") return false;
  if (name == "true") return true;
  if (name == "data") return base64Decode(TextOf(element));
  if (name == "date") return parseDate(element);
  throw Error("Plist: XML unknown node type " + std::string(name));
}

}  // namespace

PlistValue DecodeXml(std::string_view input) {
  pugi::xml_document document;
  const pugi::xml_parse_result loaded =
      document.load_buffer(input.data(), input.size(), kParseOptions);
  if (!loaded) throw Error(std::string("Plist: XML parsed with error ") + loaded.description());
  return parse(FirstItem(document.child("plist")), kRootDepth);
}

PlistData base64Decode(std::string_view text) {
  const size_t padding = text.find('=');
  std::string symbols;
  std::ranges::copy_if(text.substr(0, padding), std::back_inserter(symbols), IsBase64Symbol);
  if (padding == std::string_view::npos) {
    symbols.resize(symbols.size() - symbols.size() % kBase64GroupSize);
  }
  const std::string bytes = base64_decode(symbols);
  return {bytes.begin(), bytes.end()};
}

}  // namespace quendal::Plist
