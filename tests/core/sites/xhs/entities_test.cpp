#include "sites/xhs/entities/addresses.h"
#include "sites/xhs/entities/card.h"
#include "sites/xhs/entities/labels.h"
#include "sites/xhs/entities/note.h"
#include "support/expectations.h"

namespace vemra::test {
namespace {

using namespace xhs;

TEST(XhsAddresses, FindTheNoteIdOnEveryNoteRoute) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"https://www.xiaohongshu.com/explore/abc?xsec_token=t", "abc"},
      {"/search_result//abc#top", "abc"},
      {" explore/abc/ ", "abc"},
      {"/discovery/item/abc", "abc"},
      {"/discovery/abc", "abc"},
      {"/discovery/item", ""},
      {"/explore/", ""},
      {"/user/profile/abc?next=/explore/def", ""},
  };
  for (const auto& [url, id] : cases) EXPECT_EQ(note_id_from_url(url), id) << url;
}

TEST(XhsAddresses, TellTheSiteAndItsHomeByTheHost) {
  const struct {
    std::string_view url;
    bool on_site;
    bool home;
  } cases[] = {
      {"https://www.xiaohongshu.com/", true, true},
      {"https://www.xiaohongshu.com/explore/?channel=1#top", true, true},
      {"https://www.xiaohongshu.com/explore/abc", true, false},
      {"https://creator.xiaohongshu.com/", true, false},
      {"https://other.test/?from=xiaohongshu.com", false, false},
      {"https://xiaohongshu.com.other.test/", false, false},
      {"about:blank", false, false},
  };
  for (const auto& [url, on_site, home] : cases) {
    EXPECT_EQ(is_xhs_url(url), on_site) << url;
    EXPECT_EQ(is_xhs_home_url(url), home) << url;
  }
}

TEST(XhsLabels, CountsTakeTheirUnit) {
  const std::pair<std::string_view, int64_t> cases[] = {
      {"1.2万", 12000},  {"1.2亿", 120'000'000},
      {"3.5k", 3500},    {"10W+", 100000},
      {" 1,234 ", 1234}, {"1.2 万", 1},
      {"赞", 0},         {"", 0},
      {".", 0},          {"-5", 0},
      {"1e9", 1},        {"99999999999999999999", INT64_MAX},
  };
  for (const auto& [text, count] : cases) EXPECT_EQ(parse_count_text(text), count) << text;
}

TEST(XhsLabels, ADateWithoutAYearIsTheLatestThatHasBegun) {
  const Timestamp early_morning = *parse_rfc3339("2025-03-28T01:00:00+08:00");
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"03-28", "2025-03-28T12:00:00Z"},
      {"03-29", "2024-03-29T12:00:00Z"},
      {"2023-1-5", "2023-01-05T12:00:00Z"},
      {"1999-01-01", ""},
      {"2024-02-30", ""},
      {"03-28 北京", ""},
      {"257-01", ""},
  };
  for (const auto& [date, expected] : cases) {
    const auto millis = parse_posted_at_ms(date, early_morning);
    EXPECT_EQ(millis ? format_rfc3339(from_unix_millis(*millis), {.fraction_digits = 0}) : "", expected) << date;
  }
}

TEST(XhsEntities, ANoteKeepsOnlyWhatIsSoundInThePagesObject) {
  const Json note = parse_note(parse_json(R"({"title": 7, "url": " https://a.test/n#top", "hashtags": [" ", 1, "#a"],
    "image_urls": ["http://a.test/1", " https://a.test/1", " ", "https://a.test/2"], "image_count": 2.5,
    "video": null, "published": "yesterday", "shares": "3"})"));
  EXPECT_EQ(note["title"], "");
  EXPECT_EQ(note["url"], "https://a.test/n");
  EXPECT_EQ(note["hashtags"], Json::array({"#a"}));
  EXPECT_EQ(note["images"],
            parse_json(R"([{"index": 0, "url": "https://a.test/1"}, {"index": 1, "url": "https://a.test/2"}])"));
  EXPECT_EQ(note["image_count"], 2);
  EXPECT_EQ(note["video"], Json::object());
  for (const char* key : {"published", "shares", "date_edited", "wait"}) EXPECT_FALSE(note.contains(key)) << key;
}

TEST(XhsEntities, ACardFillsOnlyTheBlanksOfItsNote) {
  const auto cards =
      parse_cards(parse_json(R"([3, {"title": " 卡片 ", "author": "甲", "link": "/discovery/item/abc"}])"));
  ASSERT_EQ(cards.size(), 1);
  EXPECT_EQ(cards[0].position, 1);
  Json entity = {{"title", " "}, {"author", "乙"}};
  ensure_entity_note_id(entity, cards[0]);
  fill_entity_from_card(entity, cards[0]);
  EXPECT_EQ(entity, (Json{{"note_id", "abc"}, {"title", "卡片"}, {"author", "乙"}}));
}

}  // namespace
}  // namespace vemra::test
