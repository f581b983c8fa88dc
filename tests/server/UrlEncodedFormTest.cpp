/*
 * Feeds raw form bodies to UrlEncodedForm::parse, which gives either a form to query by decoded
 * field name or nothing plus an error text. The tests cover decoding, absent fields and refused
 * bodies.
 */
#include "UrlEncodedForm.h"

#include <gtest/gtest.h>

namespace rovix::server {
namespace {

TEST(UrlEncodedFormTest, DecodesFieldsAsTheGameEncodesThem) {
    const struct {
        const char* body;
        const char* field;
        std::string expected;
    } cases[] = {
        {"msgId=saveGameData&bTest=false", "msgId", "saveGameData"},
        {"sendData=%7B%22a%22%3A1%7D", "sendData", R"({"a":1})"},
        {"playerName=Ann+Lee", "playerName", "Ann Lee"},
        {"playerName=1%2B1", "playerName", "1+1"},
        {"playerName=%c3%A9", "playerName", "\xc3\xa9"},
        {"sendData=a%00b", "sendData", std::string("a\0b", 3)},
        {"playerId=&playerName=", "playerId", ""},
        {"bTest", "bTest", ""},
        {"a=1&&b=2&", "b", "2"},
        {"sendData=x=y", "sendData", "x=y"},
        {"%6d%73%67Id=load", "msgId", "load"},
    };
    // Splitting has to come before decoding, and only the first = separates: "x=y" stays whole as
    // a value. A + becomes a space but %2B a literal plus, so "1%2B1" reads "1+1". Names are
    // decoded too, which turns "%6d%73%67Id" into "msgId".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        std::string error;
        const auto form = UrlEncodedForm::parse(c.body, error);
        ASSERT_TRUE(form) << error;
        EXPECT_TRUE(form->has(c.field));
        EXPECT_EQ(form->value(c.field), c.expected);
    }
}

TEST(UrlEncodedFormTest, MissingFieldReadsEmpty) {
    std::string error;
    const auto form = UrlEncodedForm::parse("msgId=x", error);
    ASSERT_TRUE(form);
    // An absent field and an empty one both read as "", so has() is what tells them apart.
    EXPECT_FALSE(form->has("sendData"));
    EXPECT_EQ(form->value("sendData"), "");
}

TEST(UrlEncodedFormTest, RefusesBrokenEscapesAndRepeatedFields) {
    // Repeats are compared after decoding: %61 is "a", so "a=1&%61=2" names one field twice. In
    // "a=%%41" the first % is followed by "%4", which is not two hex digits.
    for (const char* body : {"a=%", "a=%4", "a=%4g", "a=%%41", "%=1", "a=1&a=2", "a=1&%61=2", "a&a"}) {
        SCOPED_TRACE(body);
        std::string error;
        EXPECT_FALSE(UrlEncodedForm::parse(body, error));
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
} // namespace rovix::server
