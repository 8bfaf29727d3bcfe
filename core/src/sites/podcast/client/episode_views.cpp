/*
 * Turns an episode's JSON into the views shown of it. The data takes two steps: `localized`
 * overwrites the texts that have a translation and writes down the language of each, then
 * `section` copies the descriptive fields and adds one page of text. `section` reads
 * `requested_language` and the FIELD_language entries which `localized` writes, so an episode has
 * to pass through `localized` first. `metadata` alone also works on an episode that has not.
 */
#include "sites/podcast/client/episode_views.h"

#include <algorithm>

#include "sites/common/paging.h"
#include "sites/podcast/client/catalogue.h"
#include "util/error.h"
#include "util/text.h"

namespace vemra::podcast {
namespace {

// A key that is absent or null is left out of the view, so the list may name fields that only
// `localized` adds.
constexpr std::string_view METADATA_KEYS[] = {
    "original_lang",
    "requested_language",
    "show_avatar_url",
    "slug",
    "show_id",
    "title",
    "display_title",
    "dek",
    "lang",
    "date",
    "published_at",
    "duration_min",
    "source_url",
    "source_label",
    "rss_url",
    "youtube_url",
    "thumbnail_url",
    "chips",
    "provenance",
    "shows",
};

// The transcript's language key is plain `lang`, because `localized` never translates a
// transcript.
constexpr struct TextSection {
  std::string_view name;
  std::string_view text_key;
  std::string_view language_key;
  std::string_view label;
} TEXT_SECTIONS[] = {
    {"tldr", "tldr_md", "tldr_md_language", "TL;DR"},
    {"digest", "digest_md", "digest_md_language", "Digest"},
    {"transcript", "transcript_md", "lang", "Transcript"},
};

// Blank when there is none.
std::string translation_of(const Json& episode, const std::string& field) {
  // A translated `title_alt` also serves as the display title when there is no
  // `display_title_alt`. Otherwise the translated view would keep a display title in the original
  // language.
  const std::string& own = text_at(episode, field + "_alt");
  return field == "display_title" && is_blank(own) ? text_at(episode, "title_alt") : own;
}

// Both note the language in `view`, and give the text.
std::string single_section(const Json& episode, std::string_view name, Json& view) {
  const auto* row = std::ranges::find(TEXT_SECTIONS, name, &TextSection::name);
  if (row == std::end(TEXT_SECTIONS)) throw Error("section must be metadata, tldr, digest, transcript or full");
  view["content_language"] = member(episode, row->language_key);
  return text_at(episode, row->text_key);
}

std::string all_sections(const Json& episode, Json& view) {
  std::vector<std::string> parts;
  view["content_language"] = member(episode, "lang");
  for (const TextSection& row : TEXT_SECTIONS) {
    const Json& language = member(episode, row.language_key);
    view["section_languages"][row.name] = language;
    // With `lang` "EN" and a digest translated into "ZH", the whole becomes "mixed". One
    // translated section is enough, since the transcript stays in the episode's own language.
    if (language != member(episode, "lang")) view["content_language"] = "mixed";
    if (const std::string& text = text_at(episode, row.text_key); is_blank(text)) {
      view["missing_sections"].emplace_back(row.label);
    } else {
      parts.push_back(fmt::format("# {}\n\n{}", row.label, text));
    }
  }
  return join(parts, "\n\n");
}

}  // namespace

Json metadata(const Json& episode) {
  Json view = Json::object();
  for (const std::string_view key : METADATA_KEYS) {
    if (const Json& value = member(episode, key); !value.is_null()) view[key] = value;
  }
  if (const auto slug = string_at(episode, "slug")) view["url"] = episode_page_url(*slug);
  return view;
}

Json localized(Json episode, const std::optional<std::string>& language) {
  const std::string original = text_at(episode, "lang");
  const std::string requested = language.value_or(original);
  const auto alternative = string_at(episode, "lang_alt");
  // Case is ignored, so a `lang_alt` of "zh" answers a request for "ZH". If the request matches no
  // translation, every text stays as it is and is noted under the original language.
  const bool is_translated = alternative && equals_ignoring_ascii_case(*alternative, requested);
  episode["original_lang"] = original;
  episode["requested_language"] = requested;
  for (const std::string field : {"title", "display_title", "dek", "tldr_md", "digest_md"}) {
    const std::string translation = is_translated ? translation_of(episode, field) : "";
    episode[field + "_language"] = is_blank(translation) ? original : requested;
    if (!is_blank(translation)) episode[field] = translation;
  }
  return episode;
}

Json section(const Json& episode, std::string_view name, TextRange range) {
  Json view = metadata(episode);
  view["section"] = name;
  if (name == "metadata") return view;

  const std::string text = name == "full" ? all_sections(episode, view) : single_section(episode, name, view);
  const uint64_t total = count_chars(text);
  // An offset equal to the length passes, so an empty section can still be read at offset 0.
  if (range.offset > total) throw Error("offset {} exceeds section length {}", range.offset, total);
  // "mixed" equals no requested language, so a full text in two languages also counts as a
  // fallback.
  view["language_fallback"] = member(view, "content_language") != member(episode, "requested_language");
  view["available"] = !is_blank(text);
  view["content"] = text_page(text, range.offset, range.max_chars);
  view["offset"] = range.offset;
  view["total_chars"] = total;
  view["next_offset"] = next_offset(range.offset, range.max_chars, total);
  return view;
}

}  // namespace vemra::podcast
