/*
 * Shortens scan and preview results while the full ones are kept as an artifact. `publish_scan`
 * and `publish_preview` each give `publish_lean` a trimming function, a note on where to look, and
 * a list of what was left out. Trimming first derives short fields from the long ones and then
 * drops whatever is not on the list of fields to keep. The lists of trimmed fields are plain text
 * that nothing checks against the trimming, so they must be updated by hand.
 */
#include "sites/xhs/scan/lean_payload.h"

#include <algorithm>

#include "agent/records/safe_names.h"
#include "media/records.h"
#include "sites/common/lean_artifact.h"
#include "util/text.h"

namespace vemra::xhs {
namespace {

constexpr std::string_view ARTIFACT_NOTE =
    "Full untrimmed results. Look up a note by note_id for the fields trimmed below.";

constexpr size_t OCR_TEXTS = 2;
constexpr size_t OCR_CHARS = 1200;
constexpr size_t TRANSCRIPT_CHARS = 6000;

// The only entity fields that survive. A new field is dropped until it is named here, and so is a
// derived one such as `audio_transcript`.
constexpr std::string_view LEAN_NOTE_FIELDS[] = {
    "note_id",   "url",    "title", "author",    "author_id",      "content",      "date",     "date_edited",
    "published", "edited", "likes", "favorites", "comments_count", "top_comments", "ocr_text", "audio_transcript"};
constexpr std::string_view SCAN_TRIMMED_NOTE_FIELDS[] = {
    "hashtags",
    "images (index, url, ocr_text, ocr_ms)",
    "image_count",
    "video",
    "type",
    "author_url",
    "location",
    "content_source",
    "top_comments (full objects: text, author, likes, time, sub_comments[])"};

constexpr std::string_view LEAN_CARD_FIELDS[] = {"note_id", "title", "author", "author_id",
                                                 "url",     "type",  "likes",  "ocr_text"};
constexpr std::string_view PREVIEW_TRIMMED_CARD_FIELDS[] = {
    "author_url", "cover_url", "xsec_token", "position", "already_analyzed", "history_level", "history_include_media"};

void remove_values(Json& object, std::initializer_list<std::string_view> keys) {
  for (const std::string_view key : keys) remove_value(object, key);
}

void drop_filters_unless_failed(Json& payload) {
  // Filters stay only if their `ok` is false, because then the results may not be what was asked
  // for.
  if (bool_at(member(payload, "filters"), "ok") != false) remove_value(payload, "filters");
}

// Cover first. A picture without text keeps its place, so that the texts line up with the pictures.
void attach_note_ocr_summary(Json& entity) {
  std::vector<std::string> texts;
  // A poster takes one of the two places: with a poster and three images, the texts are those of
  // the poster and the first image. Without a poster they are those of the first two images.
  if (const auto poster = string_at(member(entity, "video"), "poster_ocr"))
    texts.push_back(shorten(*poster, OCR_CHARS));
  for (const Json& image : array_at(entity, "images")) {
    if (texts.size() < OCR_TEXTS) texts.push_back(shorten(text_at(image, "ocr_text"), OCR_CHARS));
  }
  // Also true for an empty list, so a note without pictures gets no `ocr_text` either.
  if (!std::ranges::all_of(texts, &std::string::empty)) entity["ocr_text"] = texts;
}

// Without replies the comment shrinks to a bare string; with them it becomes an object. Readers of
// the short form must accept both in one list.
Json lean_comment(const Json& comment) {
  Json::array_t replies;
  for (const Json& reply : array_at(comment, "sub_comments")) {
    if (!text_at(reply, "text").empty()) replies.push_back(reply["text"]);
  }
  if (replies.empty()) return comment["text"];
  return {{"text", comment["text"]}, {"replies", std::move(replies)}};
}

Json::array_t lean_comments(const Json& comments) {
  Json::array_t lean;
  for (const Json& comment : comments) {
    // A comment without text is dropped together with its replies.
    if (!text_at(comment, "text").empty()) lean.push_back(lean_comment(comment));
  }
  return lean;
}

void lean_scan_note(Json& note) {
  remove_values(note, {"source_position", "ok", "skipped", "error", "open"});
  if (!member(note, "entity").is_object()) return;

  Json& entity = note["entity"];
  // The summary and the transcript must be taken before `keep_only`, which removes the images and
  // the video they come from.
  attach_note_ocr_summary(entity);
  if (const auto transcript = non_blank_at(member(entity, "video"), "transcript")) {
    entity["audio_transcript"] = shorten(*transcript, TRANSCRIPT_CHARS);
  }
  if (member(entity, "top_comments").is_array()) entity["top_comments"] = lean_comments(entity["top_comments"]);
  keep_only(entity, LEAN_NOTE_FIELDS);
}

void lean_card(Json& card) {
  if (!card.is_object()) return;
  if (const auto text = string_at(card, "ocr_text")) card["ocr_text"] = shorten(*text, OCR_CHARS);
  // Copied before `keep_only` drops `link`. If the card has a `url` as well, the link replaces it.
  if (card.contains("link")) card["url"] = card["link"];
  keep_only(card, LEAN_CARD_FIELDS);
}

}  // namespace

void lean_scan_payload(Json& payload) {
  remove_values(payload, {"search", "sampling", "timing"});
  drop_filters_unless_failed(payload);
  // Only a true `ok` is dropped, so a failure stays visible.
  if (is_true_at(payload, "ok")) payload.erase("ok");
  // Without notes the cards of the profile are kept, since nothing else would carry their content.
  if (array_at(payload, "notes").empty()) return;

  // The notes say all that their cards do.
  if (payload.contains("profile")) remove_value(payload["profile"], "note_cards");
  for (Json& note : payload["notes"]) lean_scan_note(note);
}

void lean_preview_cards(Json& payload) {
  remove_values(payload, {"submit", "reason", "ok"});
  drop_filters_unless_failed(payload);
  // Tested before the loop, as indexing a missing key with [] would add a null `cards` to the
  // payload.
  if (array_at(payload, "cards").empty()) return;
  for (Json& card : payload["cards"]) lean_card(card);
}

std::optional<Json> compact_filter_result(const Json& result) {
  // Nothing to report, which is not the same as the empty object that a result without known
  // fields gives.
  if (!result.is_object() || result.empty()) return std::nullopt;
  Json compact = Json::object();
  if (bool_at(result, "ok") == false) {
    compact["ok"] = false;
    if (result.contains("error")) compact["error"] = result["error"];
  }
  if (result.contains("changed")) compact["changed"] = result["changed"];
  for (const Json& group : array_at(member(result, "filters"), "groups")) {
    // A group needs both values to be listed: key "sort" with active "latest" adds "sort":
    // "latest" under `active`, and a group without an active choice is left out.
    const auto key = string_at(group, "key");
    const auto active = string_at(group, "active");
    if (key && active) compact["active"][*key] = *active;
  }
  return compact;
}

Json publish_scan(const ToolContext& context, Json payload, ArtifactInfo artifact) {
  return publish_lean(context, std::move(payload), std::move(artifact),
                      {lean_scan_payload, ARTIFACT_NOTE, SCAN_TRIMMED_NOTE_FIELDS});
}

Json publish_preview(const ToolContext& context, Json payload, ArtifactInfo artifact) {
  return publish_lean(context, std::move(payload), std::move(artifact),
                      {lean_preview_cards, ARTIFACT_NOTE, PREVIEW_TRIMMED_CARD_FIELDS});
}

// The subject may be free text, so it goes through `safe_component` before it becomes part of the
// label. Category "search" and a subject that stays "tea" give "xhs_search_tea".
ArtifactInfo scan_artifact(std::string_view category, std::string_view subject, std::string title) {
  return {.label = fmt::format("xhs_{}_{}", category, safe_component(subject, "")),
          .title = std::move(title),
          .metadata = {{"site", "xhs"}, {"category", category}}};
}

}  // namespace vemra::xhs
