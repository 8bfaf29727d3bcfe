/*
 * Reads note cards from the page's JSON, writes them back, and uses them to complete a note's
 * JSON. Filling touches only blank texts, so what the note itself says wins over its card.
 */
#include "sites/xhs/entities/card.h"

#include "sites/xhs/entities/addresses.h"
#include "util/text.h"

namespace vemra::xhs {
namespace {

// Drives both reading and writing, so a text field added here takes part in both. `position` is a
// number and is handled apart.
constexpr std::pair<const char*, std::string XhsNoteCard::*> TEXT_FIELDS[] = {
    {"note_id", &XhsNoteCard::note_id},
    {"title", &XhsNoteCard::title},
    {"author", &XhsNoteCard::author},
    {"author_id", &XhsNoteCard::author_id},
    {"author_url", &XhsNoteCard::author_url},
    {"likes", &XhsNoteCard::likes},
    {"link", &XhsNoteCard::link},
    {"cover_url", &XhsNoteCard::cover_url},
    {"type", &XhsNoteCard::type},
    {"xsec_token", &XhsNoteCard::xsec_token},
};

void fill_if_blank(Json& entity, const char* key, std::string_view text) {
  // An entity that is not an object is left as it is.
  if (entity.is_object() && is_blank(text_at(entity, key)) && !is_blank(text)) entity[key] = trim(text);
}

}  // namespace

void to_json(Json& json, const XhsNoteCard& card) {
  json = {{"position", card.position}};
  for (const auto& [key, field] : TEXT_FIELDS) json[key] = card.*field;
}

std::vector<XhsNoteCard> parse_cards(const Json& cards) {
  std::vector<XhsNoteCard> parsed;
  for (size_t index = 0; cards.is_array() && index < cards.size(); ++index) {
    if (!cards[index].is_object()) continue;
    XhsNoteCard& card = parsed.emplace_back();
    // A card without a position takes its index in the array, with skipped entries counted: in [7,
    // {}] the card gets 1.
    card.position = integer_at(cards[index], "position").value_or(index);
    for (const auto& [key, field] : TEXT_FIELDS) card.*field = text_at(cards[index], key);
  }
  return parsed;
}

void ensure_entity_note_id(Json& entity, const XhsNoteCard& card) {
  fill_if_blank(entity, "note_id", card.note_id);
  // The first address that yields an id wins, since the later ones then find the field filled.
  for (const std::string& url : {text_at(entity, "url"), text_at(entity, "link"), card.link})
    fill_if_blank(entity, "note_id", note_id_from_url(url));
}

void fill_entity_from_card(Json& entity, const XhsNoteCard& card) {
  for (const auto& [key, field] : TEXT_FIELDS) {
    // The link, cover and token are not passed on, and `note_id` is left to
    // `ensure_entity_note_id`.
    if (is_one_of(key, {"title", "author", "author_id", "author_url", "likes", "type"}))
      fill_if_blank(entity, key, card.*field);
  }
}

}  // namespace vemra::xhs
