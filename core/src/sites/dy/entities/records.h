// The records that the page script reports: result cards, comments with their replies, works and creators. Each is
// read strictly, so that a page whose markup changed fails loudly; what is read has every field.
#pragma once

#include "sites/common/records/strict_record.h"
#include "util/json.h"

namespace vemra::dy {

extern const RecordShape VIDEO_CARD;
extern const RecordShape COMMENT;
extern const RecordShape VIDEO;
extern const RecordShape AUTHOR_PROFILE;

// The cards of a list that read, in order; a card that does not read is skipped.
Json read_video_cards(const Json& cards);

// A profile as a tool result gives it: without `avatar_url` when there is none.
Json written_author_profile(Json profile);

}  // namespace vemra::dy
