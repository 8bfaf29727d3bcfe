/*
 * Checks how message history is shrunk to fit a model's context while staying usable. Replies and
 * tool results are bounded as they are turned into history entries, JSON is cut by member, item
 * and string length, and old messages are replaced by a summary that keeps requests, answers and
 * evidence. The small builders make tool calls and results that pair up by id, and other helpers
 * run the code under test and return its output in a form that is easy to compare. Many expected
 * values spell out exact limits, so changing a limit means changing the numbers here.
 */
#include "agent/history/history.h"

#include "agent/history/compaction.h"
#include "agent/history/content.h"
#include "agent/history/summary.h"
#include "support/expectations.h"
#include "util/text.h"

namespace vemra::test {
namespace {

std::string xs(size_t count) {
  return std::string(count, 'x');
}

Message call(const std::string& id, const std::string& tool = "scan") {
  return {MessageRole::Assistant, {TextBlock{"Looking."}, ToolCall{id, tool}}};
}

Message result(const std::string& id, const std::string& text = "ok") {
  return {MessageRole::User, {ToolUseResult{id, {TextBlock{text}}}}};
}

std::string summary_of(const std::vector<Message>& messages) {
  ContextSummary summary;
  for (const Message& message : messages) summary.add(message);
  return summary.markdown();
}

std::vector<std::string> keys_of(const Json& object) {
  std::vector<std::string> keys;
  for (const auto& item : object.items()) keys.push_back(item.key());
  return keys;
}

// Parsing the output again also proves that the shortened text is still valid JSON.
Json compressed(const Json& value, size_t limit) {
  return parse_json(compress_text_maybe_json(to_json_text(value), limit));
}

TEST(HistoryContent, AReplyKeepsItsReasoningAndTheStartOfItsText) {
  // The blank block is dropped, the second is split off as thinking, the third has no thought
  // after its marker and stays as text, and the last is one character over the limit of 320.
  LLMResponse response{.text_blocks = {" ", "[Thinking]  hm ", "[Thinking] ", xs(321)},
                       .tool_calls = {{"1", "scan"}},
                       .reasoning_content = "why"};
  EXPECT_THAT(split_thinking(response).thinking, ElementsAre("hm"));

  const Message plain = assistant_message_for_history(response);
  ASSERT_EQ(plain.content.size(), 4u);
  EXPECT_EQ(std::get<ReasoningContent>(plain.content[0]).text, "why");
  EXPECT_EQ(std::get<TextBlock>(plain.content[1]).text, "[Thinking]");
  EXPECT_EQ(std::get<TextBlock>(plain.content[2]).text, xs(320) + "... [truncated]");

  // Once the reasoning also arrives as a thinking block, it is no longer added as separate
  // reasoning content.
  response.thinking_blocks = {{"why", "signed"}};
  EXPECT_THAT(assistant_message_for_history(response).blocks<ReasoningContent>(), IsEmpty());
}

TEST(HistoryContent, AResultIsOneBoundedText) {
  const ToolImage image{"AAAA", "image/png"};
  // An image is replaced by a note. Only the second one can name its file, because the path comes
  // from the text before it; "(full)" is not part of that path.
  EXPECT_EQ(tool_result_for_history({image, ToolText{"Screenshot saved to /a.png (full)"}, image}),
            "[Image omitted from history.]\n\nScreenshot saved to /a.png (full)\n\n[Image omitted from history. "
            "Screenshot file: /a.png.]");
  EXPECT_EQ(tool_result_for_history({ToolText{" \n"}}), "(empty result)");
  // The limit covers all parts together, separator included: 20,000 + 2 + 9,998 = 30,000.
  EXPECT_EQ(tool_result_for_history({ToolText{xs(20'000)}, ToolText{xs(20'000)}}),
            xs(20'000) + "\n\n" + xs(9'998) + "\n... [truncated]");
}

TEST(Compression, TakesNoMoreFromJsonThanItMust) {
  // Three characters fit a limit of 3 although they take nine bytes.
  EXPECT_EQ(compress_text_maybe_json("一二三", 3), "一二三");

  const Json post = {{"ocr_text", {xs(600), xs(300), xs(2000), 7, "dropped"}}, {"top_comments", {xs(500)}}};
  // The strings of this list share 1,000 characters: 600 + 300 leaves 100 for the third and
  // nothing for "dropped". The number costs nothing and stays.
  const Json capped = {xs(600), xs(300), xs(100) + "... [truncated]", 7};
  EXPECT_EQ(compressed(Json::array({post}), 2000)[0], (Json{{"ocr_text", capped}, {"top_comments", {xs(500)}}}));
  // The capped list alone brings the post under 2,000, but 1,200 is still too tight, so the
  // comments go as well.
  EXPECT_EQ(compressed(post, 1200),
            (Json{{"ocr_text", capped}, {"top_comments", "[omitted to fit context; full data in the run artifact]"}}));
  // The first string uses up the whole allowance, which leaves only the mark of the second.
  EXPECT_EQ(compressed({{"ocr_text", {xs(1000), xs(500)}}}, 1200)["ocr_text"][1], "... [truncated]");

  Json wide = {{"url", xs(5000)}, {"cards", {1, 2, 3, 4, 5, 6, 7}}, {"content", xs(5000)}};
  // Adds 16 members to the three above. The outline keeps 16 of the 19, and `url` is among them
  // although it sorts last, so `q`, `r` and `s` are the ones left out.
  for (char key = 'd'; key < 't'; ++key) wide[std::string(1, key)] = 0;
  const Json outline = compressed(wide, 3000);
  EXPECT_THAT(keys_of(outline), ElementsAre("...", "cards", "content", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                                            "n", "o", "p", "url"));
  EXPECT_EQ(outline["..."], "[3 more members truncated; full object in the run artifact]");
  EXPECT_EQ(outline["url"], xs(320) + "... [truncated]");
  // `content` gets more room than other strings, but under the smaller limit of 1,500 below it
  // falls back to the usual 320.
  EXPECT_EQ(outline["content"], xs(2000) + "... [truncated]");
  EXPECT_EQ(outline["cards"][5], "... [2 more items truncated; full list in the run artifact]");
  EXPECT_EQ(compressed(wide, 1500)["content"], xs(320) + "... [truncated]");
  // No outline fits into 50 characters, so the text is simply cut and is no longer JSON.
  EXPECT_THAT(compress_text_maybe_json(to_json_text(wide), 50), EndsWith("\n... [truncated]"));
}

TEST(Compression, GivesJsonWholeWhenItFitsWithoutWhitespace) {
  Json wide;
  for (char key = 'a'; key <= 't'; ++key) wide[std::string(1, key)] = Json(7, xs(400));
  const std::string pretty = to_pretty_json(wide);
  const std::string compact = to_json_text(wide);
  ASSERT_GT(pretty.size(), compact.size());
  EXPECT_EQ(compress_text_maybe_json(pretty, compact.size()), compact);

  // One character less than the compact form needs is enough to switch to the outline: 16 of 20
  // members, and five of each seven items.
  const Json outline = parse_json(compress_text_maybe_json(pretty, compact.size() - 1));
  EXPECT_THAT(keys_of(outline),
              ElementsAre("...", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p"));
  EXPECT_EQ(outline["..."], "[4 more members truncated; full object in the run artifact]");
  Json cut(5, xs(320) + "... [truncated]");
  cut.push_back("... [2 more items truncated; full list in the run artifact]");
  EXPECT_EQ(outline["p"], cut);
}

TEST(Compression, ByDepthLeavesDeepStructuresWhole) {
  const Json deep = Json::array({xs(700)});
  // Strings two levels down keep 600 characters and `text`, three levels down, keeps 320, while
  // the string inside `deep` comes back whole. The ninth list item is dropped without a mark.
  const Json compact =
      compact_value_depth({{"list", Json(9, xs(700))}, {"a", {{"b", {{"text", xs(700)}, {"deep", deep}}}}}});

  EXPECT_EQ(compact["list"], Json(8, xs(600) + "... [truncated]"));
  EXPECT_EQ(compact["a"]["b"], (Json{{"text", xs(320) + "... [truncated]"}, {"deep", deep}}));
}

TEST(History, CompactsWithoutPartingACallFromItsResult) {
  // Two earlier messages, the task and three pairs make nine messages.
  History history({Message::user("Earlier"), Message::assistant("Answer")}, "Task");
  for (const char* id : {"1", "2", "3"}) {
    history.add(call(id));
    history.add(result(id));
  }
  // Nine messages do not exceed a limit of nine. The next two calls are over their limit, but
  // keeping as many as the limit allows, or none, is refused.
  EXPECT_FALSE(history.compact_messages_for_context(9, 3));
  EXPECT_FALSE(history.compact_messages_for_context(8, 8));
  EXPECT_FALSE(history.compact_messages_for_context(8, 0));

  // The last three messages would begin with the result of call 2, so its call is kept too. Task,
  // summary, reminder and these four make seven.
  ASSERT_TRUE(history.compact_messages_for_context(8, 3));

  const auto text = [&](size_t index) { return history.messages().at(index).blocks<TextBlock>().at(0)->text; };
  ASSERT_EQ(history.messages().size(), 7u);
  EXPECT_EQ(text(0), "Task");
  EXPECT_EQ(text(2), "Current task (do not confuse with earlier turns): Task");
  EXPECT_EQ(history.messages()[3].blocks<ToolCall>().at(0)->id, "2");
  const std::string first_summary = text(1);
  EXPECT_EQ(first_summary,
            "# Earlier compacted context\n\n## Earlier conversation turns\n\n\n### Turn 1\nUser "
            "request:\nEarlier\n\nAssistant report excerpt:\nAnswer");

  ASSERT_TRUE(history.compact_messages_for_context(6, 2));
  // A second compaction extends the earlier summary instead of starting over, so the first turns
  // are not lost.
  EXPECT_THAT(text(1), StartsWith(first_summary));
}

TEST(ContextSummary, KeepsWhatALongReportCited) {
  // The excerpt ends after 2,000 characters, so the links behind it survive only as extracted
  // evidence. Note and artifact links are kept; the web link, the bare `[a]` and the unclosed
  // `note:c` are not.
  const std::string report =
      xs(2000) +
      R"([a] [Shop]( note:abc ) [](note:b) [f](C:\x\artifacts\a.json) [w](https://a.test/) [g](tools/1) [open](note:c)";

  // "Lost" is followed by another request before any answer, so the later request takes its place
  // in turn 2.
  EXPECT_THAT(
      summary_of({Message::assistant(report), Message::user("Lost"), Message::user("Unanswered")}),
      EndsWith("x\n\n[truncated; full report remains in the run artifact]\n\nExtracted evidence:\n"
               "- note_id: abc; title: Shop\n- note_id: b\n- artifact: C:\\x\\artifacts\\a.json\n- artifact: tools/1\n"
               "\n\n### Turn 2\nUser request:\nUnanswered\n\nAssistant report excerpt:\n(no assistant report was "
               "recorded before compaction)"));
}

TEST(ContextSummary, KeepsTheEvidenceOfToolResults) {
  // Ids are collected from nested objects as well, and the empty note adds nothing. Only
  // `web_read` results are listed as web pages, so the first URL is absent. The second read of the
  // same page neither adds an entry nor replaces the longer text and title found before.
  const std::string summary = summary_of({
      call("1"),
      result(
          "1",
          R"({"artifact": {"path": "a.json"}, "author_id": "u", "profile": {"name": "Ann"}, "url": "https://unread.test",
                      "title": "t", "notes": [{"entity": {"note_id": "n", "title": "Cafés"}}, {}], "cards": [{"id": "c"}]})"),
      call("2", "web_read"),
      result("2", R"({"url": "https://a.test", "title": " A\n page ", "text": "long text"})"),
      call("3", "web_read"),
      result("3", R"({"url": "https://a.test", "text": "short"})"),
  });

  EXPECT_THAT(summary,
              HasSubstr("artifacts.\n\n## Artifact: a.json\n- author:u — Ann\n- c\n- n — Cafés\n\n\n## Earlier web"));
  EXPECT_THAT(summary, EndsWith("report.\n\n- URL: https://a.test\n  Title: A page\n  Evidence excerpt: long text\n"));
}

}  // namespace
}  // namespace vemra::test
