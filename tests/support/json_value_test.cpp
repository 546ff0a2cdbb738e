/*
 * Checks the reader and the quoting against each other: a whole message is parsed and walked by
 * member and index, malformed texts must throw, and so must a value asked for as another kind.
 * Quoted text must then parse back to the bytes it was made from.
 */
#include "support/json_value.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace quorlan::testing {
namespace {

TEST(JsonValue, ReadsAMessageAsTheBrowserSendsIt) {
  json_value message = parse_json(
      R"( {"id": 7, "result": {"result": {"type": "object", "value": [1.5, -2e3, true, null,)"
      R"( "a\"b\\c\/d\n\u00b7\ud83d\ude00"]}}, "empty": {}, "none": []} )");
  EXPECT_EQ(message["id"].as_number(), 7);
  const json_value::array& value = message["result"]["result"]["value"].as_array();
  ASSERT_EQ(value.size(), 5u);
  EXPECT_EQ(value[0].as_number(), 1.5);
  EXPECT_EQ(value[1].as_number(), -2000);
  EXPECT_TRUE(value[2].as_bool());
  EXPECT_TRUE(value[3].is_null());
  EXPECT_EQ(value[4].as_string(), "a\"b\\c/d\n\xc2\xb7\xf0\x9f\x98\x80");
  EXPECT_TRUE(message["empty"].as_object().empty());
  EXPECT_TRUE(message["none"].as_array().empty());
  EXPECT_TRUE(message["missing"].is_null());
  // The number 7 has no members, yet the lookup gives null, so a chain of lookups needs no check
  // at each step.
  EXPECT_TRUE(message["id"]["not an object"].is_null());
}

TEST(JsonValue, RefusesWhatIsNoJsonValue) {
  for (const char* text :
       {"", "{", "[1,]", "{\"a\" 1}", "\"open", "tru", "1 2", "\"\\u12\"", "{\"a\":1,}", "-"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(parse_json(text), std::runtime_error);
  }
}

TEST(JsonValue, TellsAValueOfAnotherKind) {
  json_value number = parse_json("3");
  EXPECT_THROW(number.as_string(), std::runtime_error);
  EXPECT_THROW(number.as_array(), std::runtime_error);
  EXPECT_THROW(parse_json("\"3\"").as_number(), std::runtime_error);
}

TEST(JsonValue, QuotesTextThatReadsBackAsItself) {
  EXPECT_EQ(json_quote("plain"), "\"plain\"");
  EXPECT_EQ(json_quote("a\"b\\c\n\x01"), R"("a\"b\\c\u000a\u0001")");
  for (const char* text : {"", "tab\there", "quote \" and \\", "\xc2\xb7 element 101", "\x1f"}) {
    EXPECT_EQ(parse_json(json_quote(text)).as_string(), text);
  }
}

}  // namespace
}  // namespace quorlan::testing
