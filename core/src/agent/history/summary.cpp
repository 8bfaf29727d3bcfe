#include "agent/history/summary.h"

#include <algorithm>
#include <set>

#include "util/text.h"

namespace vemra {
namespace {

constexpr std::string_view HEADING = "# Earlier compacted context";
constexpr size_t MAX_REQUEST_CHARS = 500;
constexpr size_t MAX_REPORT_CHARS = 2000;

struct Link {
  std::string_view label;
  std::string_view target;
};

std::vector<Link> markdown_links(std::string_view text) {
  std::vector<Link> links;
  while (const auto opened = split_once(text, "[")) {
    const auto label = split_once(opened->second, "]");
    if (!label) break;
    text = label->second;
    if (!text.starts_with('(')) continue;

    const auto target = split_once(text.substr(1), ")");
    if (!target) break;
    links.push_back({trim(label->first), trim(target->first)});
    text = target->second;
  }
  return links;
}

bool is_run_file(std::string_view target) {
  const std::string path = replace_all(target, "\\", "/");
  return contains(path, "/.vemra/runs/") ||
         contains_any("/" + path, {"/artifacts/", "/tools/", "/snapshots/", "/site_media/"});
}

// One line for each post and local file that the report links to.
std::string cited_evidence(std::string_view report) {
  std::set<std::pair<std::string_view, std::string_view>> notes;
  std::set<std::string_view> files;
  for (const auto& [label, target] : markdown_links(report)) {
    if (const auto id = strip_prefix(target, "note:")) {
      if (!is_blank(*id)) notes.emplace(trim(*id), label);
    } else if (is_run_file(target)) {
      files.insert(target);
    }
  }

  std::string lines;
  for (const auto& [id, title] : notes)
    lines += title.empty() ? fmt::format("- note_id: {}\n", id) : fmt::format("- note_id: {}; title: {}\n", id, title);
  for (const std::string_view file : files) lines += fmt::format("- artifact: {}\n", file);
  return lines;
}

std::string excerpt(std::string_view text, size_t limit) {
  return truncate_chars(text, limit, "\n\n[truncated; full report remains in the run artifact]");
}

std::string compact_turn_markdown(std::string_view request, std::string_view report) {
  std::string turn = request.empty() ? "" : fmt::format("User request:\n{}\n\n", excerpt(request, MAX_REQUEST_CHARS));
  turn += "Assistant report excerpt:\n" + excerpt(report, MAX_REPORT_CHARS);
  if (const std::string cited = cited_evidence(report); !cited.empty()) turn += "\n\nExtracted evidence:\n" + cited;
  return turn;
}

// Reasoning may stand beside an answer; a tool call or anything else makes the message a step on the way.
bool can_be_in_answer(const Block& block) {
  return std::holds_alternative<TextBlock>(block) || std::holds_alternative<ReasoningContent>(block) ||
         std::holds_alternative<ThinkingBlock>(block) || std::holds_alternative<ReasoningItem>(block);
}

}  // namespace

void ContextSummary::add(const Message& message) {
  evidence_.collect(message);
  if (message.role == MessageRole::Assistant) {
    if (std::ranges::all_of(message.content, can_be_in_answer)) add_report(message);
  } else if (message.content.size() == 1) {
    if (const auto* plain = std::get_if<TextBlock>(&message.content.front())) add_user_text(trim(plain->text));
  }
}

void ContextSummary::add_user_text(std::string_view text) {
  if (text.starts_with(HEADING) || text.starts_with("# Earlier tool evidence")) {
    carried_summaries_.emplace_back(text);
  } else {
    pending_request_ = text;
  }
}

void ContextSummary::add_report(const Message& answer) {
  std::vector<std::string_view> paragraphs;
  for (const TextBlock* block : answer.blocks<TextBlock>()) {
    if (!is_blank(block->text)) paragraphs.push_back(trim(block->text));
  }
  if (paragraphs.empty()) return;
  turns_.push_back(compact_turn_markdown(pending_request_, join(paragraphs, "\n\n")));
  pending_request_.clear();
}

std::string ContextSummary::markdown() const {
  std::vector<std::string> turns = turns_;
  if (!pending_request_.empty())
    turns.push_back(compact_turn_markdown(pending_request_, "(no assistant report was recorded before compaction)"));

  std::string text = carried_summaries_.empty() ? std::string(HEADING) : join(carried_summaries_, "\n\n");
  if (!turns.empty()) text += "\n\n## Earlier conversation turns\n";
  for (size_t index = 0; index < turns.size(); ++index)
    text += fmt::format("\n\n### Turn {}\n{}", index + 1, turns[index]);
  return text + evidence_.markdown();
}

}  // namespace vemra
