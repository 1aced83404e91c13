#include "plist/XmlReader.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "common/Unicode.h"
#include "common/base64.h"
#include "plist/Codec.h"

namespace quendal::Plist {
namespace {

constexpr int kDecimal = 10;
constexpr size_t kBase64GroupSize = 4;

// A text of spaces alone is a text too, and the reader tells it from the layout of the document.
// References are decoded here: pugixml would end a text at "&#0;" and write a lone surrogate's
// bytes, which are no UTF-8.
constexpr unsigned kParseOptions =
    (pugi::parse_default | pugi::parse_ws_pcdata) & ~pugi::parse_escapes;
constexpr std::string_view kXmlSpaces = " \t\r\n";

constexpr int kHexadecimal = 16;

struct Entity {
  std::string_view name;
  char character;
};
constexpr Entity kEntities[] = {
    {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"apos", '\''}, {"quot", '"'},
};

bool IsBase64Symbol(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/';
}

bool IsKey(pugi::xml_node node) { return std::string_view(node.name()) == "key"; }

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

// The code point of a character reference, given what lies between "&" and ";".
std::optional<char32_t> CharacterReference(std::string_view body) {
  if (!body.starts_with('#')) return std::nullopt;
  body.remove_prefix(1);
  int base = kDecimal;
  if (body.starts_with('x')) {
    base = kHexadecimal;
    body.remove_prefix(1);
  }
  uint32_t code_point = 0;
  const char* const end = body.data() + body.size();
  const auto [stop, error] = std::from_chars(body.data(), end, code_point, base);
  if (body.empty() || error != std::errc() || stop != end) return std::nullopt;
  return code_point;
}

// Appends a piece of text with its references decoded. The two halves of a surrogate pair written
// as two references are one character; any other surrogate becomes U+FFFD, as in a binary list.
void AppendDecoded(std::string_view raw, std::string& text) {
  std::optional<char32_t> high;  // A first half that waits for its second.
  const auto flush = [&] {
    if (high) AppendUtf8(*high, text);
    high.reset();
  };
  size_t at = 0;
  while (at < raw.size()) {
    const size_t amp = raw.find('&', at);
    const size_t semicolon = raw.find(';', amp == std::string_view::npos ? raw.size() : amp);
    const std::string_view body = raw.substr(amp + 1, semicolon - amp - 1);
    if (semicolon == std::string_view::npos || body.find('&') != std::string_view::npos) {
      // An "&" that starts no reference stands for itself.
      flush();
      const size_t end = amp == std::string_view::npos ? raw.size() : amp + 1;
      text.append(raw.substr(at, end - at));
      at = end;
      continue;
    }
    if (amp > at) flush();
    text.append(raw.substr(at, amp - at));
    at = semicolon + 1;
    if (const std::optional<char32_t> code_point = CharacterReference(body)) {
      if (high && IsLowSurrogate(*code_point)) {
        AppendUtf8(JoinSurrogates(*high, *code_point), text);
        high.reset();
        continue;
      }
      flush();
      if (IsHighSurrogate(*code_point)) {
        high = code_point;
      } else {
        AppendUtf8(*code_point, text);
      }
      continue;
    }
    flush();
    const auto entity = std::ranges::find(kEntities, body, &Entity::name);
    if (entity != std::end(kEntities)) {
      text += entity->character;
    } else {
      text.append(raw.substr(amp, at - amp));
    }
  }
  flush();
}

// All of an element's text: a comment cuts it in pieces, and CDATA sections lie between them. Its
// bytes follow the valid-UTF-8 rule, as those of every text that the library reads do.
std::string TextOf(pugi::xml_node element) {
  std::string text;
  for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
    if (child.type() == pugi::node_pcdata) AppendDecoded(child.value(), text);
    if (child.type() == pugi::node_cdata) text += child.value();
  }
  return ValidUtf8(text);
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
