/*
 * Feeds property list text to the parser and checks the value tree it builds, the oddities it
 * tolerates and the input it refuses. Good input goes through the parse helper, mostly after plist
 * has wrapped it in the usual XML header. Bad input calls PropertyList::parse directly, because
 * that form returns whether it worked and fills a map the caller owns. The source names are labels
 * that have to show up in the log, not files to open.
 */
#include "engine/PropertyList.h"

#include <gtest/gtest.h>

#include <string>

using engine::PropertyList;
using engine::Value;
using engine::ValueMap;

namespace {

ValueMap parse(const std::string& xml, const std::string& source = "test.plist") {
    return PropertyList::parseDictionary(xml.data(), xml.size(), source);
}

std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">" +
           body + "</plist>";
}

} // namespace

TEST(PropertyList, ReadsEveryValueKind) {
    // The whitespace inside data is dropped and the base64 stays undecoded, so two lines become
    // AAECAwQ=, and a date stays text too. The -0 has no decimal point, so it is the real tag and
    // not the digits that makes it a Double.
    const ValueMap map = parse(plist(R"(<dict>
        <key>text</key><string>a &amp; b</string>
        <key>empty</key><string></string>
        <key>cdata</key><string><![CDATA[<raw>]]></string>
        <key>count</key><integer>-17</integer>
        <key>ratio</key><real>0.5</real>
        <key>yes</key><true/>
        <key>no</key><false/>
        <key>when</key><date>2012-01-02T03:04:05Z</date>
        <key>blob</key><data>
            AAEC
            AwQ=
        </data>
        <key>list</key><array><integer>1</integer><string>two</string><array/></array>
        <key>nested</key><dict><key>inner</key><dict><key>deep</key><real>-0</real></dict></dict>
    </dict>)"));

    EXPECT_EQ(map.at("text").asString(), "a & b");
    EXPECT_EQ(map.at("empty").getType(), Value::Type::String);
    EXPECT_EQ(map.at("cdata").asString(), "<raw>");
    EXPECT_EQ(map.at("count").getType(), Value::Type::Integer);
    EXPECT_EQ(map.at("count").asInt(), -17);
    EXPECT_EQ(map.at("ratio").getType(), Value::Type::Double);
    EXPECT_DOUBLE_EQ(map.at("ratio").asDouble(), 0.5);
    EXPECT_EQ(map.at("yes"), Value(true));
    EXPECT_EQ(map.at("no"), Value(false));
    EXPECT_EQ(map.at("when").asString(), "2012-01-02T03:04:05Z");
    EXPECT_EQ(map.at("blob").asString(), "AAECAwQ=");
    const auto& list = map.at("list").asValueVector();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1].asString(), "two");
    EXPECT_EQ(list[2].getType(), Value::Type::Vector);
    EXPECT_EQ(map.at("nested").asValueMap().at("inner").asValueMap().at("deep").getType(),
              Value::Type::Double);
}

TEST(PropertyList, ToleratesOddButWellFormedDictionaries) {
    // A key belongs to the value element right after it, so the leading string and the orphan key
    // are both dropped. The huge integer is past what 64 bits hold and comes out as the largest
    // 32-bit int.
    const ValueMap map = parse(plist(R"(<dict>
        <string>a value with no key</string>
        <key>orphan</key>
        <key>twice</key><integer>1</integer>
        <key>twice</key><integer>2</integer>
        <key>unknown</key><color>red</color>
        <key>huge</key><integer>99999999999999999999</integer>
    </dict>)"));
    EXPECT_EQ(map.count("orphan"), 0u) << "a key followed by another key has no value";
    EXPECT_EQ(map.at("twice").asInt(), 2) << "the last definition wins";
    EXPECT_TRUE(map.at("unknown").isNull());
    EXPECT_EQ(map.at("huge").asInt(), 2147483647);
    // The three are twice, unknown and huge: an unknown tag keeps its key, with a null value.
    EXPECT_EQ(map.size(), 3u);
}

TEST(PropertyList, AcceptsABareDictionaryAsTheDocument) {
    EXPECT_EQ(parse("<dict><key>k</key><string>v</string></dict>").at("k").asString(), "v");
}

TEST(PropertyList, UnreadableInputGivesAnEmptyMapAndOneLogLine) {
    std::string tooDeep;
    // Two dictionaries more than the limit, closed as often as opened, so that depth is the only
    // thing wrong with the text.
    for (int i = 0; i < PropertyList::kMaxDepth + 2; ++i)
        tooDeep += "<dict><key>k</key>";
    tooDeep += "<true/>";
    for (int i = 0; i < PropertyList::kMaxDepth + 2; ++i)
        tooDeep += "</dict>";

    // The garbage case states its length of 12 because a string built from the literal alone would
    // end at the zero byte after eight characters.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"not xml", "frames = {};"},
        {"truncated", plist("<dict><key>frames</key><dict><key>a</key>")},
        {"mismatched tags", plist("<dict><key>a</key><string>x</dict></string>")},
        {"top level is an array", plist("<array><string>x</string></array>")},
        {"top level is a string", plist("<string>x</string>")},
        {"nested too deep", plist(tooDeep)},
        {"binary garbage", std::string("bplist00\0\x01\xff\xfe", 12)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        // The stale entry shows that a failed parse empties the map instead of leaving it as it
        // was.
        ValueMap out{{"stale", Value(1)}};
        EXPECT_FALSE(PropertyList::parse(c.text.data(), c.text.size(), "broken.plist", out));
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(out.empty());
        EXPECT_NE(log.find("broken.plist"), std::string::npos) << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    }
}

TEST(PropertyList, NestingUpToTheLimitIsRead) {
    std::string text;
    // Counting from 1 gives kMaxDepth - 1 dictionaries, and the true inside them is the last
    // level.
    for (int i = 1; i < PropertyList::kMaxDepth; ++i)
        text += "<dict><key>k</key>";
    text += "<true/>";
    for (int i = 1; i < PropertyList::kMaxDepth; ++i)
        text += "</dict>";
    ValueMap map = parse(plist(text));
    // The pointer walks down inside map, which therefore has to outlive it. The loop stops at the
    // first value that is not a dictionary.
    const Value* value = &map.at("k");
    while (value->getType() == Value::Type::Map)
        value = &value->asValueMap().at("k");
    EXPECT_EQ(*value, Value(true));
}
