#include "sites/common/records/strict_record.h"

#include "support/expectations.h"

namespace vemra::test {
namespace {

using Kind = RecordField::Kind;

constexpr RecordField COMMENT_FIELDS[] = {{"id"}, {"text"}, {"replies", Kind::Records}};
const RecordShape COMMENT{"Comment", COMMENT_FIELDS};

constexpr RecordField POST_FIELDS[] = {
    {"id"},
    {"tags", Kind::TextList},
    {"seconds", Kind::Integer},
    {"position", Kind::Unsigned},
    {"pinned", Kind::Boolean},
    {"media", Kind::Any},
    {"comments", Kind::Records, &COMMENT},
};
const RecordShape POST{"Post", POST_FIELDS};

TEST(StrictRecord, FillsEveryFieldAndDropsWhatItDoesNotKnow) {
  EXPECT_EQ(read_record(Json::object(), POST), parse_json(R"({"id": "", "tags": [], "seconds": 0, "position": 0,
      "pinned": false, "media": null, "comments": []})"));
  EXPECT_EQ(read_record(parse_json(R"({"id": "7", "ok": true, "media": {"any": [1]}})"), POST),
            parse_json(R"({"id": "7", "tags": [], "seconds": 0, "position": 0, "pinned": false,
                "media": {"any": [1]}, "comments": []})"));
  // By position, in declaration order; a short array leaves the rest empty.
  EXPECT_EQ(read_record(parse_json(R"(["7", ["a"], 12])"), POST)["seconds"], 12);
  EXPECT_EQ(read_record(parse_json(R"(["c", "hi"])"), COMMENT),
            parse_json(R"({"id": "c", "text": "hi", "replies": []})"));
}

TEST(StrictRecord, ReadsATreeToAnyDepthInOrder) {
  const Json post = parse_json(R"({"comments": [{"id": "1", "replies": [{"id": "2", "replies": [["3", "deep"]]}]},
      {"id": "4"}]})");
  const Json read = read_record(post, POST);
  EXPECT_EQ(read["comments"][0]["replies"][0]["replies"][0]["text"], "deep");
  EXPECT_EQ(read["comments"][1]["id"], "4");
  EXPECT_EQ(read["comments"][1]["replies"], Json::array());
}

TEST(StrictRecord, RefusesAWholeRecordForOneValueOfTheWrongKind) {
  const struct {
    std::string_view value;
    std::string_view error;
  } cases[] = {
      {R"({"id": 12})", "`id`: invalid type: integer `12`, expected a string"},
      {R"({"id": null})", "expected a string"},
      {R"({"tags": "a"})", "expected a sequence"},
      {R"({"tags": ["a", 1]})", "expected a string"},
      {R"({"seconds": 12.5})", "expected a signed integer"},
      {R"({"seconds": "12"})", "expected a signed integer"},
      {R"({"position": -1})", "expected an unsigned integer"},
      {R"({"pinned": 1})", "expected a boolean"},
      {R"({"comments": [{"replies": [{"text": null}]}]})", "`comments`: element 0: `replies`: element 0: `text`"},
      {R"(["1", [], 0, 0, false, null, [], "extra"])", "invalid length 8, expected fewer elements in array"},
      {R"("post")", "invalid type: string, expected struct Post"},
      {"null", "expected struct Post"},
  };
  for (const auto& [value, error] : cases) {
    EXPECT_THAT(error_of([&] { read_record(parse_json(value), POST); }), HasSubstr(error)) << value;
  }
  EXPECT_THAT(error_of([] { read_records(Json::object(), COMMENT); }), HasSubstr("expected a sequence"));
}

TEST(StrictRecord, AListOfCardsSkipsTheOnesThatDoNotRead) {
  const Json cards = read_readable_records(parse_json(R"([{"id": "1"}, {"id": null}, "junk", ["3"]])"), COMMENT);
  ASSERT_EQ(cards.size(), 2);
  EXPECT_EQ(cards[0]["id"], "1");
  EXPECT_EQ(cards[1]["id"], "3");
  EXPECT_EQ(read_readable_records(parse_json(R"({"id": "1"})"), COMMENT), Json::array());
}

}  // namespace
}  // namespace vemra::test
