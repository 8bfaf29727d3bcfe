/*
 * Looks for statements that a file was produced. Each completion marker in the lowercased text is
 * widened to the left to its clause and to the right to its object; unless the clause negates it,
 * the kinds of file named in that whole span count as claimed. The fallback summary applies the
 * same search to each sentence, and then once more to the sentences it kept.
 */
#include "agent/deliverables/claims.h"

#include <algorithm>

#include "agent/deliverables/phrases.h"
#include "util/text.h"

namespace vemra {
namespace {

constexpr std::string_view COMPLETION_MARKERS[] = {"generated",
                                                   "created",
                                                   "exported",
                                                   "saved",
                                                   "published",
                                                   "ready for download",
                                                   "available for download",
                                                   "downloadable",
                                                   "已生成",
                                                   "已创建",
                                                   "已导出",
                                                   "已保存",
                                                   "已发布",
                                                   "可下载"};
constexpr std::string_view CLAUSE_BREAKS[] = {". ", "; ", "\n", "。", "；"};
// What follows one of these is where the file came from, not what it is.
constexpr std::string_view SOURCE_PHRASES[] = {" source ", " input ", " based on ", " from ",
                                               "来源",     "输入",    "基于",       "根据"};

bool ends_with_any(std::string_view text, std::initializer_list<std::string_view> endings) {
  return std::ranges::any_of(endings, [&](std::string_view ending) { return text.ends_with(ending); });
}

// The part of `before` that belongs to the marker after it.
std::string_view last_clause(std::string_view before) {
  // Each kind of break is sought in what the previous cuts left, so the result starts after the
  // last break of any kind: "a. b; c" becomes "b; c" and then "c".
  for (const std::string_view clause_break : CLAUSE_BREAKS) {
    if (const size_t found = before.rfind(clause_break); found != before.npos)
      before.remove_prefix(found + clause_break.size());
  }

  // "The CSV was not created, but the Excel file is ready" says two things.
  std::string_view clause = before;
  for (const std::string_view contrast : {", but ", " but "}) {
    const size_t found = before.rfind(contrast);
    if (found == before.npos) continue;
    const std::string_view rest = before.substr(found + contrast.size());
    // True when a marker stands before the contrast, which makes the first half a statement of its
    // own. In the example above, the clause for "ready" shrinks to "the excel file is", so the csv
    // is not counted with it.
    const bool follows_marker = before_first(before.substr(0, found), COMPLETION_MARKERS).size() < found;
    if (follows_marker && (!artifact_kinds(rest).empty() || has_file_word(rest)) && rest.size() < clause.size())
      clause = rest;
  }
  return clause;
}

std::string_view marker_object(std::string_view after) {
  // Each pass can only shorten the text, so the nearest stop wins. After "created", the words "an
  // excel file from the csv" end before "from", and the csv is not taken for a product.
  for (const Phrases stops : {Phrases(CLAUSE_BREAKS), Phrases(SOURCE_PHRASES), Phrases(COMPLETION_MARKERS)})
    after = before_first(after, stops);
  return after;
}

// Without the punctuation around them.
std::vector<std::string> words_of(std::string_view clause) {
  // The apostrophe belongs to the word, so that "wasn't" keeps the ending by which is_negator()
  // knows it.
  const auto is_word_char = [](char32_t c) { return is_alphanumeric(c) || c == '\''; };
  std::vector<std::string> words;
  for (const std::string_view piece : split_whitespace(clause)) {
    std::u32string word = decode_utf8(piece);
    while (!word.empty() && !is_word_char(word.back())) word.pop_back();
    word.erase(word.begin(), std::ranges::find_if(word, is_word_char));
    if (!word.empty()) words.push_back(encode_utf8(word));
  }
  return words;
}

bool is_negator(std::string_view word) {
  return is_one_of(word, {"no", "not", "nor", "never", "neither"}) || word.ends_with("n't");
}

bool is_filler(std::string_view word) {
  return is_one_of(word, {"be", "yet", "been", "fully", "really", "actually", "successfully"});
}

bool completion_claim_is_negated(std::string_view clause) {
  // The clause ends where the marker begins, so this catches "the pdf failed to be created".
  if (ends_with_any(trim_end(clause), {"failed to be", "failed to get", "failed to become"})) return true;

  const std::vector<std::string> words = words_of(clause);
  // Searching backwards finds the last negator, and base() points just past it. It equals begin()
  // when there is none; otherwise the element before it is the negator itself.
  const auto after_negator = std::find_if(words.rbegin(), words.rend(), is_negator).base();
  if (after_negator == words.begin()) return false;
  // "Has not yet been created" is negated, since only fillers separate the negator from the
  // marker. "Not only created" is not, because "only" is no filler.
  if (std::all_of(after_negator, words.end(), is_filler)) return true;

  // "No Excel file was created", unless the sentence has moved on to something else.
  const auto stays_on_subject = [&](auto from) {
    return std::none_of(from, words.end(), [](std::string_view word) { return is_one_of(word, {"and", "but"}); });
  };
  if (artifact_kinds(clause).empty()) return false;
  // "No errors were found and the excel file was created" remains a claim: the "and" shows that
  // the "no" belongs to something else.
  return (words.front() == "no" && stays_on_subject(words.begin())) ||
         (is_one_of(after_negator[-1], {"no", "nor", "neither"}) && stays_on_subject(after_negator));
}

bool is_claim(std::string_view clause, std::string_view marker) {
  // Markers are matched inside words too. A letter or digit right before this one means the text
  // says "unavailable for download".
  if (marker == "available for download" && !clause.empty() && is_ascii_alphanumeric(clause.back())) return false;
  // Chinese puts the negation directly before the marker without a space, so splitting into words
  // would not find it.
  if (marker == "可下载" && ends_with_any(trim_end(clause), {"不", "不是", "并非"})) return false;
  return !completion_claim_is_negated(clause);
}

DeliverableKinds kinds_in_claim(std::string_view claim) {
  DeliverableKinds kinds = artifact_kinds(claim);
  // Generic stands in only when no particular kind is named: "the file was saved" gives Generic,
  // "the pdf file was saved" only Pdf.
  if (kinds.empty() && (has_file_word(claim) || contains(claim, "下载"))) kinds.push_back(DeliverableKind::Generic);
  return kinds;
}

// Removes the first sentence from `text`.
std::string_view pop_sentence(std::string_view& text) {
  constexpr std::u32string_view SENTENCE_ENDS = U"\n!;?。！；？";
  const std::string_view start = text;
  while (!text.empty()) {
    // A full stop ends a sentence only before white space or at the end of the text, so
    // "report.pdf" stays in one piece.
    const char32_t character = pop_char(text);
    if (SENTENCE_ENDS.find(character) != SENTENCE_ENDS.npos || (character == '.' && is_blank(first_chars(text, 1))))
      break;
  }
  // The end mark stays with its sentence, so the kept sentences can be joined again without adding
  // anything.
  return start.substr(0, start.size() - text.size());
}

}  // namespace

DeliverableKinds claimed_artifact_kinds(std::string_view text) {
  // The clauses and objects below are views into this copy, so it has to outlive the loop.
  const std::string lowered_text = to_ascii_lower(text);
  const std::string_view lowered = lowered_text;
  DeliverableKinds claimed;
  for (const std::string_view marker : COMPLETION_MARKERS) {
    for (const size_t start : occurrences(lowered, marker)) {
      const std::string_view clause = last_clause(lowered.substr(0, start));
      if (!is_claim(clause, marker)) continue;

      const std::string_view object = marker_object(lowered.substr(start + marker.size()));
      // Joins clause, marker and object into one span, which works because both views point into
      // the same string. "The report was saved as a pdf" names its kind only after the marker.
      for (const DeliverableKind kind : kinds_in_claim({clause.begin(), object.end()})) {
        if (std::ranges::count(claimed, kind) == 0) claimed.push_back(kind);
      }
    }
  }
  return claimed;
}

std::string artifact_claim_free_fallback(std::string_view task, std::string_view summary) {
  std::string kept;
  while (!summary.empty()) {
    if (const std::string_view sentence = pop_sentence(summary); claimed_artifact_kinds(sentence).empty())
      kept += sentence;
  }

  const std::string_view note = in_language_of(
      task,
      "No verified deliverable is available. The partial findings below are based on the evidence already gathered:",
      "交付文件尚未完成验证，当前没有可用下载文件。以下为基于已有数据整理的部分结果：");
  // A claim may be spread over several sentences.
  if (is_blank(kept) || !claimed_artifact_kinds(kept).empty()) return std::string(note);
  return fmt::format("{}\n\n{}", note, trim(kept));
}

}  // namespace vemra
