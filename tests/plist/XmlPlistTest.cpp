#include <sstream>

#include "plist/XmlWriter.h"
#include "tests/plist/PlistTesting.h"

namespace quendal::test {
namespace {

using ::testing::EndsWith;

// ListOfEveryForm() as Python's plistlib writes it, but for the indentation.
constexpr char kFromPlistlib[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>a</key>
  <array>
    <true/>
    <integer>-1</integer>
    <integer>65536</integer>
    <real>1.5</real>
    <data>
    AP8=
    </data>
    <date>2001-01-02T00:00:00Z</date>
  </array>
  <key>past</key>
  <date>0001-01-01T00:00:00Z</date>
  <key>same</key>
  <string>x</string>
  <key>too</key>
  <string>x</string>
  <key>é</key>
  <string>日本😀</string>
</dict>
</plist>
)";

// What we write of ListOfEveryForm(), which Python's plistlib reads as the same value.
constexpr char kForPlistlib[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
	<dict>
		<key>a</key>
		<array>
			<true />
			<integer>-1</integer>
			<integer>65536</integer>
			<real>1.5</real>
			<data>AP8=</data>
			<date>2001-01-02T00:00:00Z</date>
		</array>
		<key>past</key>
		<date>0001-01-01T00:00:00Z</date>
		<key>same</key>
		<string>x</string>
		<key>too</key>
		<string>x</string>
		<key>é</key>
		<string>日本😀</string>
	</dict>
</plist>
)";

std::string Document(const std::string& element) { return "<plist>" + element + "</plist>"; }

std::string XmlList(const PlistValue& value) {
  std::ostringstream text;
  Plist::writePlistXML(text, value);
  return text.str();
}

TEST(XmlPlist, ReadsWhatAnotherWriterWrote) {
  EXPECT_THAT(ReadList(kFromPlistlib), IsPlistValue(ListOfEveryForm()));
}

TEST(XmlPlist, WritesWhatAnotherReaderReads) {
  EXPECT_EQ(XmlList(ListOfEveryForm()), kForPlistlib);
}

TEST(XmlPlist, RoundTrips) {
  PlistDictionary list = ListOfEveryForm();
  list["<&>"] = PlistArray{std::string("a <b> & c"), std::string(), PlistData(200, 'z'), false};
  EXPECT_THAT(ReadList(XmlList(list)), IsPlistValue(list));
}

TEST(XmlPlist, WritesADocumentIndentedWithTabs) {
  const std::string_view sample = kFromPlistlib;
  EXPECT_EQ(XmlList(PlistArray{short{7}, 1234567.0}),
            std::string(sample.substr(0, sample.find("<dict>"))) +
                "\t<array>\n\t\t<integer>7</integer>\n\t\t<real>1.23457e+06</real>\n\t</array>\n"
                "</plist>\n");
  EXPECT_EQ(Plist::base64Encode(PlistData(54)), std::string(72, 'A') + "\n");
  EXPECT_EQ(Plist::base64Encode(PlistData(55)), std::string(72, 'A') + "\nAA==");
}

TEST(XmlPlist, RefusesTheFormsOfBinaryListsAlone) {
  for (const PlistValue& value : PlistArray{PlistUid{5}, std::u16string(u"a"), "a"}) {
    EXPECT_THROW(XmlList(value), Plist::Error);
  }
}

TEST(XmlPlist, ReadsLooseContent) {
  const std::pair<std::string, PlistValue> cases[] = {
      {"<integer>12abc</integer>", 12LL},
      {"<integer/>", 0LL},
      {"<real>1e3</real>", 1000.0},
      {"<true>no</true>", true},
      {"<data>QU\n\tJD</data>", PlistData{'A', 'B', 'C'}},
      {"<data>QUI=QUJD</data>", PlistData{'A', 'B'}},
      {"<data>QUJ</data>", PlistData()},
      {"<data>Q=</data>", PlistData()},
      {"<dict><key>a</key><false/><key>a</key><true/></dict>", PlistDictionary{{"a", true}}},
  };
  for (const auto& [element, value] : cases) {
    EXPECT_THAT(ReadList(Document(element)), IsPlistValue(value)) << element;
  }
}

// Comments and CDATA sections cut a text in pieces, and spaces are text like any other.
TEST(XmlPlist, ReadsAnElementsWholeText) {
  const std::pair<std::string, PlistValue> cases[] = {
      {"<string>abc<![CDATA[def]]></string>", std::string("abcdef")},
      {"<string>ab<!-- c -->cd</string>", std::string("abcd")},
      {"<string><![CDATA[<&>]]> &amp; <![CDATA[]]>x</string>", std::string("<&> & x")},
      {"<string>   </string>", std::string("   ")},
      {"<string>\n  a\t\n</string>", std::string("\n  a\t\n")},
      {"<array>\n  <string> </string>\n  <!-- a -->\n  <string/>\n</array>",
       PlistArray{std::string(" "), std::string()}},
      {"<dict>\n  <key>a<!-- b -->c</key>\n  <!-- d -->\n  <integer>1<!-- e "
       "-->2</integer>\n</dict>",
       PlistDictionary{{"ac", 12LL}}},
      {"<data>QU<!-- b -->JD</data>", PlistData{'A', 'B', 'C'}},
  };
  for (const auto& [element, value] : cases) {
    EXPECT_THAT(ReadList(Document(element)), IsPlistValue(value)) << element;
    EXPECT_THAT(ReadList(Document("\n  " + element + "\n")), IsPlistValue(value)) << element;
  }
}

// Texts follow the valid-UTF-8 rule, as those of a binary list do: what is no character becomes
// U+FFFD, and nothing around it is lost.
TEST(XmlPlist, ReadsEveryTextAsValidUtf8) {
  using Text = std::string;
  const std::pair<std::string, PlistValue> cases[] = {
      {"<string>a&#xD83D;b</string>", Text("a\uFFFDb")},
      {"<string>&#xDE00;&#55357;</string>", Text("\uFFFD\uFFFD")},
      {"<string>&#xD83D;&#xDE00;&#x1F600;</string>", Text("\U0001F600\U0001F600")},
      {"<string>&#x110000;&#65;&#x41;</string>", Text("\uFFFDAA")},
      {"<string>a&#0;b</string>", Text("a\0b", 3)},
      {"<string>caf\xE9 \xED\xA0\xBD</string>", Text("caf\uFFFD \uFFFD\uFFFD\uFFFD")},
      {"<string>&lt;&amp;&gt;&quot;&apos;</string>", Text("<&>\"'")},
      {"<string>&amp;lt; &no; &#x; &#xZ; a & b &amp;</string>",
       Text("&lt; &no; &#x; &#xZ; a & b &")},
      {"<string><![CDATA[&#0;]]>\xFF</string>", Text("&#0;\uFFFD")},
      {"<dict><key>k&#xD800;</key><string/></dict>", PlistDictionary{{"k\uFFFD", Text()}}},
  };
  for (const auto& [element, value] : cases) {
    EXPECT_THAT(ReadList(Document(element)), IsPlistValue(value)) << element;
  }
}

TEST(XmlPlist, SaysWhatIsWrongWithADocument) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "Plist: Empty plist data"},
      {"bplist01", "Plist: XML parsed with error No document element found"},
      {"<dict/>", "Plist: XML unknown node type "},
      {Document("<set/>"), "Plist: XML unknown node type set"},
      {Document("<dict><true/></dict>"), "Plist: XML dictionary key expected but not found"},
      {Document("<dict> x <key>a</key><true/></dict>"),
       "Plist: XML dictionary key expected but not found"},
      {Document("<array> x </array>"), "Plist: XML unknown node type "},
      {Document("<dict><key>a</key></dict>"),
       "Plist: XML dictionary value expected for key abut not found"},
      {Document("<dict><key>a</key><key>b</key></dict>"),
       "Plist: XML dictionary value expected for key abut found another key node"},
      {Document("<date>2001-01-01</date>"), "Plist::Date::set() date invalid"},
  };
  for (const auto& [document, message] : cases) EXPECT_EQ(RefusalOf(document), message);
}

TEST(XmlPlist, NestsUpTo512Deep) {
  const auto nested = [](int depth) {
    std::string opening, closing;
    for (int i = 0; i < depth; ++i) {
      opening += "<array>";
      closing += "</array>";
    }
    return Document(opening + closing);
  };
  EXPECT_EQ(RefusalOf(nested(512)), "");
  EXPECT_THAT(RefusalOf(nested(513)), EndsWith("too deeply"));
  EXPECT_THAT(RefusalOf(nested(200'000)), EndsWith("too deeply"));
}

}  // namespace
}  // namespace quendal::test
