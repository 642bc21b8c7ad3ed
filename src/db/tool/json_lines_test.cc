// The direct JSON writer and reader of planifex-db's lines, held against the
// JSON library: the same bytes out, the same values in, and every line the
// reader does not take left to the library.
#include "db/tool/json_lines.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "db/tool/db_tool.h"

namespace db::tool {
namespace {

// What the JSON library makes of a line that is an array of strings of
// U+0000-U+00FF; nullopt for any other line.
std::optional<std::vector<std::string>> library_record(const std::string& line) {
  const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
  if (!j.is_array()) return std::nullopt;
  std::vector<std::string> record;
  for (const auto& v : j) {
    std::string bytes;
    if (!json_to_bytes(v, bytes)) return std::nullopt;
    record.push_back(bytes);
  }
  return record;
}

std::string written(const std::vector<std::string>& values, std::size_t repeat = 1) {
  std::ostringstream stream;
  JsonOut out(stream);
  for (std::size_t i = 0; i < repeat; ++i) {
    out.strings(values);
    out.line_end();
  }
  out.flush();
  return stream.str();
}

std::string library_written(const std::vector<std::string>& values) {
  nlohmann::json array = nlohmann::json::array();
  for (const std::string& v : values) array.push_back(bytes_to_json(v));
  return array.dump() + "\n";
}

TEST(JsonOutTest, WritesTheBytesTheLibraryWrites) {
  std::vector<std::string> every_byte;
  std::string all;
  for (int b = 0; b < 256; ++b) {
    every_byte.emplace_back(1, static_cast<char>(b));
    all += static_cast<char>(b);
  }
  EXPECT_EQ(written(every_byte), library_written(every_byte));
  // Runs of plain bytes around each byte, at every offset of an eight-byte word.
  for (std::size_t lead = 0; lead < 9; ++lead) {
    std::vector<std::string> values;
    for (int b = 0; b < 256; ++b)
      values.push_back(std::string(lead, 'a') + static_cast<char>(b) + "bcdefghijk");
    values.push_back(std::string(lead, 'x') + all + all);
    values.push_back("");
    EXPECT_EQ(written(values), library_written(values)) << "lead " << lead;
  }
  EXPECT_EQ(written({"a\"b\\c\x01\x1f\x7f\x80\xff"}),
            "[\"a\\\"b\\\\c\\u0001\\u001f\x7f\xc2\x80\xc3\xbf\"]\n");
}

TEST(JsonOutTest, LinesLongerThanTheBlockGoOutWhole) {
  const std::vector<std::string> values = {std::string(70000, 'q'), std::string(3, '\n')};
  const std::string line = library_written(values);
  std::string lines;
  for (int i = 0; i < 5; ++i) lines += line;
  EXPECT_EQ(written(values, 5), lines);
  JsonOut held;
  held.number(-2147483647 - 1);
  held.text(",");
  held.number(7);
  held.line_end();
  EXPECT_EQ(held.held(), "-2147483648,7\n");
}

TEST(ReadFlatStringsTest, TakesWhatTheLibraryTakesTheSameWay) {
  std::string every;
  for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
  const std::string every_json = bytes_to_json(every).dump();
  const std::string lines[] = {
      "[\"19950101\",\"N\",\"note\"]",
      " \t[ \"a\" ,\t\"b\" ]\r ",
      "[]",
      "[ ]",
      "[\"\"]",
      "[\"\\\" \\\\ \\/ \\b \\f \\n \\r \\t\"]",
      "[\"\\u0000\\u001F\\u00e9\\u00FF\\u0041\"]",
      "[\"\xc2\x80\xc3\xbf\x7f\"]",
      "[" + every_json + "," + every_json + "]",
      "[\"" + std::string(100000, 'z') + "\"]",
  };
  for (const std::string& line : lines) {
    std::vector<std::string> record = {"left", "over", "from", "before", "it"};
    ASSERT_TRUE(read_flat_strings(line, record)) << line.substr(0, 60);
    const auto expected = library_record(line);
    ASSERT_TRUE(expected) << line.substr(0, 60);
    EXPECT_EQ(record, *expected) << line.substr(0, 60);
  }
}

TEST(ReadFlatStringsTest, LeavesEveryOtherLineToTheLibrary) {
  const std::string lines[] = {
      "",
      "   ",
      "[1]",
      "[\"a\",1]",
      "[[\"a\"]]",
      "[\"a\",]",
      "[,\"a\"]",
      "[\"a\" \"b\"]",
      "[\"a\"",
      "[\"a]",
      "[\"a\"] x",
      "[\"a\"][\"b\"]",
      "{\"a\":\"b\"}",
      "\"a\"",
      "[\"\\u0100\"]",
      "[\"\\ud83d\\ude00\"]",
      "[\"\\u00g0\"]",
      "[\"\\u00\"]",
      "[\"\\x\"]",
      "[\"a\\\"]",
      "[\"tab\there\"]",
      "[\"\xc4\x80\"]",
      "[\"\xc3\"]",
      "[\"\xc3\x41\"]",
      "[\"\xe2\x82\xac\"]",
      "[\"\xff\"]",
      "\xef\xbb\xbf[\"a\"]",
      "[null]",
  };
  for (const std::string& line : lines) {
    std::vector<std::string> record;
    EXPECT_FALSE(read_flat_strings(line, record)) << line;
  }
  // Of these, the library takes only the one after a byte-order mark and
  // those escaping U+0100 and above (which the tool then refuses).
  EXPECT_TRUE(library_record("\xef\xbb\xbf[\"a\"]"));
  EXPECT_FALSE(library_record("[\"\\u0100\"]"));
  EXPECT_FALSE(library_record("[\"tab\there\"]"));
}

}  // namespace
}  // namespace db::tool
