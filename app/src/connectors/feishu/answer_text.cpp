/*
 * Prepares text for Feishu by resolving citations of archived posts and by making titles short.
 * Resolving first gathers finished links by note ID from the run folders of the conversation, then
 * rewrites the markdown in one pass. A citation without a usable link stays as it was written.
 */
#include "connectors/feishu/answer_text.h"

#include <unordered_map>

#include "agent/notes/note_archive.h"
#include "sites/common/archive/post_record.h"
#include "tasks/conversation_run_dirs.h"
#include "util/encoding.h"

namespace vemra::feishu {
namespace {

constexpr size_t MAX_TITLE_CHARS = 80;

using LinksByNoteId = std::unordered_map<std::string, std::string>;

// A Xiaohongshu note does not open without its token.
bool has_working_url(const Json& record) {
  // A record that names no site is held to the token rule too.
  const std::string& url = text_at(record, "url");
  return is_web_address(url) && (!is_one_of(text_at(record, "site"), {"", "xhs"}) || contains(url, "xsec_token="));
}

// A title comes from a web page, and must not be able to end its link and begin another.
std::string markdown_link(std::string_view label, std::string_view url) {
  std::string link = "[";
  for (const char c : label) {
    if (c == '\\' || c == '[' || c == ']') link += '\\';
    link += c == '\n' || c == '\r' ? ' ' : c;
  }
  link += "](";
  for (const char& c : url) {
    // A bare parenthesis could end the target early, so `a(b)` becomes `a%28b%29`. The cast keeps
    // UTF-8 bytes from 0x80 up from counting as negative, and so as control characters.
    const bool ends_target = static_cast<unsigned char>(c) <= ' ' || c == '(' || c == ')' || c == '\\';
    link += ends_target ? percent_encode({&c, 1}) : std::string(1, c);
  }
  return link + ')';
}

LinksByNoteId links_of(const AgentTaskSnapshot& task) {
  LinksByNoteId links;
  for (const TaskRunDir& run : conversation_run_dirs(task)) {
    for (const Json& record : load_notes(run.dir)) {
      const auto id = string_at(record, "note_id");
      const std::string& title = text_at(record, "title");
      // The first usable record of an ID wins, and the ID stands in for a blank title.
      if (id && has_working_url(record))
        links.try_emplace(*id, markdown_link(is_blank(title) ? *id : title, text_at(record, "url")));
    }
  }
  return links;
}

}  // namespace

std::string hydrate_note_links(const AgentTaskSnapshot& task, std::string_view markdown) {
  const LinksByNoteId links = links_of(task);
  std::string result;
  // In `see [x](note:7) end`, `before` is `see [x` and `after` is `note:7) end`. If 7 has a link,
  // the text from the last `[` on is replaced by it, and the loop continues with ` end`.
  while (const auto halves = split_once(markdown, "](")) {
    const auto& [before, after] = *halves;
    const auto cited = strip_prefix(strip_prefix(after, "#").value_or(after), "note:");
    const auto target = split_once(cited.value_or(""), ")");
    const auto link = target ? links.find(std::string(target->first)) : links.end();
    if (const size_t label_start = before.rfind('['); link != links.end() && label_start != before.npos) {
      result.append(before.substr(0, label_start)).append(link->second);
      markdown = target->second;
    } else {
      // Going on right behind the copied `](` guarantees progress, and a citation further along is
      // still found.
      result.append(before).append("](");
      markdown = after;
    }
  }
  return result.append(markdown);
}

std::string compact_title(std::string_view text) {
  text = trim(text);
  return without_nul(count_chars(text) > MAX_TITLE_CHARS ? truncate_chars(text, MAX_TITLE_CHARS - 1) : text);
}

std::string without_nul(std::string_view text) {
  // The length is given because a view made from the bare literal would end before its NUL and be
  // empty.
  return replace_all(text, {"\0", 1}, "\uFFFD");
}

}  // namespace vemra::feishu
