#include "sites/xhs/scan/lean_payload.h"
#include "sites/xhs/scan/note_record.h"
#include "sites/xhs/scan/statistics.h"
#include "support/expectations.h"
#include "support/temporary_home.h"
#include "util/json_file.h"

namespace vemra::test {
namespace {

using namespace xhs;

std::string repeated(std::string_view text, size_t count) {
  std::string result;
  while (count-- > 0) result += text;
  return result;
}

TEST(LeanPayload, KeepsWhatTheModelReadsOfANote) {
  Json payload = parse_json(R"({"ok": true, "search": {}, "sampling": {}, "timing": {}, "filters": {"changed": true},
    "profile": {"bio": "b", "note_cards": [1]},
    "notes": [{"ok": true, "source_position": 0, "entity": {
      "note_id": "a", "hashtags": ["x"], "images": [{"ocr_text": "first"}, {"ocr_text": "second"}],
      "video": {"poster_ocr": ""},
      "top_comments": [{"text": "alone", "likes": "3"}, {"text": "", "sub_comments": [{"text": "lost"}]},
                       {"text": "asked", "sub_comments": [{"text": ""}, {"text": "answered"}]}]}},
      {"skipped": {"reason": "already_analyzed"}, "entity": {"note_id": "b", "images": [{"url": "u"}]}}]})");
  payload["notes"][0]["entity"]["video"]["transcript"] = repeated("话", 6001);

  lean_scan_payload(payload);

  Json expected = parse_json(R"({"profile": {"bio": "b"}, "notes": [
    {"entity": {"note_id": "a", "ocr_text": ["", "first"], "top_comments": ["alone", {"text": "asked", "replies": ["answered"]}]}},
    {"entity": {"note_id": "b"}}]})");
  expected["notes"][0]["entity"]["audio_transcript"] = repeated("话", 6000) + "... [truncated]";
  EXPECT_EQ(payload, expected);
}

TEST(NoteExcerpt, IsOneLineAndNeverEndsInsideAnEmoji) {
  const std::string start = repeated("字", 85);
  const struct {
    std::string content, excerpt;
  } cases[] = {
      {" two \n\n words ", "two words"},
      {start + "一二三四五", start + "一二三四五"},
      {start + "一二三四五六", start + "一二三…"},
      {start + "一二🇨🇳三四五", start + "一二…"},
      {start + "一🇨🇳三四五", start + "一🇨🇳…"},
      {start + "👨\u200D👩\u200D👧三四五", start + "👨…"},
      {start + "一👍🏽三四五", start + "一👍…"},
  };
  for (const auto& [content, excerpt] : cases) EXPECT_EQ(note_excerpt(content), excerpt);
}

TEST(NoteRecord, HoldsTheFilesThatAreThereAndTheCommentsThatHaveAText) {
  ToolContext context("run", home() / "run");
  context.current_step = 3;
  for (const char* file : {"run/m/0.jpg", "run/m/post.jpg", "run-2/1.jpg"}) write_file(home() / file, "bytes");
  Json entity = parse_json(R"({"note_id": " a ", "type": "video", "title": "T", "author": "Ann", "date": "2024-03-28",
    "likes": "1.2万", "favorites": "收藏", "comments_count": "0",
    "images": [{"index": 1}, {"index": 0, "local_path": "m/0.jpg"}, {"index": 2, "local_path": "m/gone.jpg"}],
    "video": {"duration_s": 59.5, "download_error": "404"},
    "top_comments": [{"text": " "}, {"text": "q", "username": "Bo", "like_count": 0, "is_author_reply": false,
                                     "sub_comments": [{"text": "a", "like_count": 2, "is_author_reply": true}]}]})");
  entity["images"][0]["local_path"] = home() / "run-2/1.jpg";
  entity["images"][1]["local_path"] = home() / "run/m/0.jpg";
  entity["video"]["poster_local_path"] = home() / "run/m/post.jpg";

  Json expected =
      parse_json(R"({"note_id": "a", "site": "xhs", "title": "T", "author": {"name": "Ann"}, "level": "deep",
    "posted_at": 1711627200000, "posted_at_precise": false, "stats": {"likes": 12000, "comments": 0},
    "first_seen_step": 3, "media_dir": "", "saved": true,
    "media": [{"kind": "video", "ratio": "9:16", "poster": "m/post.jpg", "dur": "1:00"},
              {"kind": "image", "ratio": "3:4", "src": "m/0.jpg"}, {"kind": "image", "ratio": "3:4"}],
    "comments": [{"text": "q", "author": "Bo", "replies": [{"text": "a", "likes": 2, "is_author": true}]}]})");
  expected["media"][2]["src"] = home() / "run-2/1.jpg";
  EXPECT_EQ(note_data_record({{"ok", true}, {"entity", entity}}, context), expected);
  EXPECT_FALSE(note_data_record({{"ok", true}, {"entity", {{"note_id", " "}}}}, context));
}

TEST(NoteRecord, GetsAVideoAsItsCoverWhenTheFileArrives) {
  Json record = parse_json(R"({"saved": false, "media": [{"kind": "image"}]})");
  set_note_record_video_file(record, "v.mp4");
  EXPECT_EQ(
      record,
      parse_json(
          R"({"saved": true, "media": [{"kind": "video", "ratio": "9:16", "src": "v.mp4"}, {"kind": "image"}]})"));
}

TEST(ScanStatistics, SumThePhasesAndTellHowFarTheWorkOutlastedTheBrowsing) {
  const ToolContext context("run", home() / "run");
  const ScannedNote notes[] = {
      {parse_json(R"({"ok": true, "entity": {"note_id": "a", "images": [{}, {}]}})"),
       {.phases = {{"open_ms", 30}, {"open_strategy", "retry_cover_click"}},
        .handling = {0, 100},
        .close_ms = 5,
        .ocr = WorkSpan{90, 120},
        .predict_ms = 20,
        .transcription = WorkSpan{95, 400}}},
      {parse_json(R"({"skipped": {}, "entity": {"note_id": "b"}})"), {.handling = {100, 110}, .close_ms = 2}},
  };

  write_scan_perf(context, notes, 150);

  EXPECT_EQ(read_json_file(home() / "run/stats/scan.json")["summary"], parse_json(R"({
    "browse_loop_ms": 150, "scan_total_ms": 400, "notes": 2, "notes_cached": 1, "notes_total_ms": 110, "images": 2,
    "open_retries": 1, "open_total_ms": 30, "close_total_ms": 7, "ocr_overhang_ms": 0, "ocr_wall_ms": 30,
    "ocr_predict_total_ms": 20, "transcribe_audio_total_ms": 305, "transcribe_overhang_ms": 250})"));
}

}  // namespace
}  // namespace vemra::test
