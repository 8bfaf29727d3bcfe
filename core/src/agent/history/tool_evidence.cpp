#include "agent/history/tool_evidence.h"

#include <ranges>

#include "util/text.h"

namespace vemra {
namespace {

constexpr size_t MAX_WEB_PAGES = 24;
constexpr size_t MAX_TITLE_CHARS = 240;
constexpr size_t MAX_EXCERPT_CHARS = 1200;

// The text of the first of `keys` that the object has.
std::string first_present_text(const Json& object, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    if (object.contains(key)) return text_at(object, key);
  }
  return "";
}

}  // namespace

size_t ToolEvidence::WebPage::length() const {
  return count_chars(title) + count_chars(excerpt);
}

void ToolEvidence::collect(const Message& message) {
  for (const ToolCall* call : message.blocks<ToolCall>()) {
    if (call->name == "web_read") web_read_calls_.insert(call->id);
  }
  for (const ToolUseResult* answer : message.blocks<ToolUseResult>()) {
    for (const ToolResultContent& item : answer->content) {
      const auto* text = std::get_if<TextBlock>(&item);
      const auto result = text ? try_parse_json(text->text) : std::nullopt;
      if (!result) continue;
      collect_artifact(*result);
      if (web_read_calls_.contains(answer->tool_use_id)) collect_web_page(*result);
    }
  }
}

void ToolEvidence::collect_artifact(const Json& result) {
  const std::string& path = text_at(member(result, "artifact"), "path");
  if (is_blank(path)) return;

  auto& entries = artifacts_[path];
  if (const auto author = string_at(result, "author_id"))
    entries.emplace("author:" + *author,
                    first_present_text(member(result, "profile"), {"nickname", "display_name", "name"}));
  for (const char* list : {"notes", "cards"}) {
    for (const Json& item : array_at(result, list)) {
      const Json& post = item.contains("entity") ? item["entity"] : item;
      const std::string id = first_present_text(post, {"note_id", "id"});
      const std::string& title = text_at(post, "title");
      if (!id.empty() || !title.empty()) entries.emplace(id, title);
    }
  }
}

void ToolEvidence::collect_web_page(const Json& result) {
  const std::string url(trim(text_at(result, "url")));
  if (!url.starts_with("https://") && !url.starts_with("http://")) return;

  WebPage page{truncate_chars(collapse_whitespace(text_at(result, "title")), MAX_TITLE_CHARS),
               truncate_chars(collapse_whitespace(text_at(result, "text")), MAX_EXCERPT_CHARS)};
  if (page.length() > 0 && page.length() > web_pages_[url].length()) web_pages_[url] = std::move(page);
}

std::string ToolEvidence::markdown() const {
  return artifacts_markdown() + web_pages_markdown();
}

std::string ToolEvidence::artifacts_markdown() const {
  if (artifacts_.empty()) return "";
  std::string text = "\n\n## Earlier tool evidence\nFull data is available in the listed artifacts.\n";
  for (const auto& [path, entries] : artifacts_) {
    text += fmt::format("\n## Artifact: {}\n", path);
    for (const auto& [id, name] : entries)
      text += name.empty() ? fmt::format("- {}\n", id) : fmt::format("- {} — {}\n", id, name);
  }
  return text;
}

std::string ToolEvidence::web_pages_markdown() const {
  if (web_pages_.empty()) return "";
  std::string text =
      "\n\n## Earlier web source evidence\n"
      "These pages were opened and read directly. Preserve their URLs and excerpts when producing the final report.\n";
  for (const auto& [url, page] : web_pages_ | std::views::take(MAX_WEB_PAGES)) {
    text += fmt::format("\n- URL: {}\n", url);
    if (!page.title.empty()) text += fmt::format("  Title: {}\n", page.title);
    if (!page.excerpt.empty()) text += fmt::format("  Evidence excerpt: {}\n", page.excerpt);
  }
  return text;
}

}  // namespace vemra
