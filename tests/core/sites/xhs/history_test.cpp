#include "async/parallel.h"
#include "sites/xhs/history/history_store.h"
#include "support/expectations.h"
#include "support/temporary_home.h"
#include "util/files.h"

namespace vemra::test {
namespace {

using namespace xhs;

Json note_with_picture(std::string_view id, const Path& picture) {
  return {{"note_id", id}, {"images", Json::array({{{"local_path", picture.native()}}})}};
}

XhsHistoryStore reopened() {
  return XhsHistoryStore(XhsHistoryStore::default_path());
}

TEST(XhsHistory, AShallowerReadKeepsWhatADeeperOneFound) {
  XhsHistoryStore& history = XhsHistoryStore::open_default();
  history.record(parse_json(R"({"note_id": " n ", "title": "一\n二", "comments_count": "1.2亿",
    "images": [{"url": "u", "ocr_error": "x"}], "video": {"local_path": "/v.mp4"},
    "top_comments": [{"sub_comments": [{}, {}]}]})"),
                 "deep", true);
  history.record(parse_json(R"({"note_id": "n", "comments_count": "3", "video": {"transcript": "你好"},
    "top_comments": [{}], "media_error": "x"})"),
                 "lite", false);

  const HistoryEntry entry = reopened().get("n").value();
  EXPECT_EQ(entry.level, "deep");
  EXPECT_EQ(entry.title, "一\n二");
  EXPECT_TRUE(entry.include_media && entry.downloaded && entry.transcribed && !entry.ocr);
  EXPECT_EQ(entry.analysis_count, 2);
  EXPECT_EQ(entry.comments_loaded, 3);
  EXPECT_EQ(entry.comments_total, 120'000'000);
  EXPECT_THAT(to_json_text(*entry.entity), Not(HasSubstr("_error")));
  EXPECT_EQ((*entry.entity)["image_count"], 1);
  const std::string text = read_file(XhsHistoryStore::default_path());
  EXPECT_EQ(text, to_pretty_json(parse_ordered_json(text)));
}

TEST(XhsHistory, SatisfiesOnlyWhatItStillHas) {
  XhsHistoryStore& history = XhsHistoryStore::open_default();
  write_file(home() / "a.png", "x");
  Json note = note_with_picture("n", home() / "a.png");
  note["top_comments"] = parse_json("[{}, {}]");
  history.record(note, "lite", false);

  EXPECT_TRUE(history.is_satisfied_by("n", {.level = "card", .download_media = true, .comments = 2}));
  for (const ReadRequest& request :
       {ReadRequest{.level = "deep"}, {.include_media = true}, {.ocr = true}, {.comments = 3}})
    EXPECT_FALSE(history.is_satisfied_by("n", request));

  note["comments_count"] = "2";
  history.record(note, "lite", false);
  EXPECT_TRUE(history.is_satisfied_by("n", {.comments = 10}));
  fs::remove(home() / "a.png");
  EXPECT_FALSE(history.is_satisfied_by("n", {.download_media = true}));
}

TEST(XhsHistory, TasksThatRunTogetherKeepEachOthersChanges) {
  XhsHistoryStore::open_default().record(note_with_picture("deleted", "/runs/a/1.png"), "deep", false);
  parallel_for(20, 4, [](size_t index) {
    XhsHistoryStore& history = XhsHistoryStore::open_default();
    history.record(note_with_picture(std::to_string(index), "/runs/ab/1.png"), "deep", false);
    if (index != 10) return;
    EXPECT_EQ(history.scrub_media_under(std::vector<Path>{"/runs/a"}), 1);
  });

  const HistorySnapshot saved = reopened().snapshot();
  EXPECT_EQ(saved.size(), 21);
  for (const auto& [id, entry] : saved) EXPECT_EQ(entry->downloaded, id != "deleted") << id;
}

TEST(XhsHistory, KeepsADamagedFileAside) {
  for (const std::string damaged : {"{\"notes\": {", R"({"notes": {"n": {"title": "no id"}}})"}) {
    const TemporaryDirectory folder;
    write_file(folder.path() / "history.json", damaged);
    XhsHistoryStore(folder.path() / "history.json").record({{"note_id", "new"}}, "card", false);

    std::vector<std::string> contents;
    for (const auto& file : fs::directory_iterator(folder.path())) contents.push_back(read_file(file));
    EXPECT_THAT(contents, testing::UnorderedElementsAre(damaged, HasSubstr("\"new\"")));
  }
}

}  // namespace
}  // namespace vemra::test
