#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "util/json.h"

namespace vemra::xhs {

// A note as search results, a profile or an album show it.
struct XhsNoteCard {
  std::string note_id;
  std::string title;
  std::string author;
  std::string author_id;
  std::string author_url;
  std::string likes;
  // With its token, without which the site does not show a note.
  std::string link;
  std::string cover_url;
  std::string type;
  int64_t position = 0;
  std::string xsec_token;
};

void to_json(Json& json, const XhsNoteCard& card);
// One card for each object in the array. Anything else gives none.
std::vector<XhsNoteCard> parse_cards(const Json& cards);

// Both complete the JSON of a note from the card that it was opened from, and keep every text that is not blank.
void ensure_entity_note_id(Json& entity, const XhsNoteCard& card);
void fill_entity_from_card(Json& entity, const XhsNoteCard& card);

}  // namespace vemra::xhs
