/*
 * Declares, as tables of field names and kinds, what the page script's records must look like, and
 * ties each table to a named shape. The strict reader works from these shapes, so adding, renaming
 * or retyping a field here changes which pages read and what tool results hold. Works embed
 * comments, and creator profiles embed result cards.
 */
#include "sites/dy/entities/records.h"

#include <array>

namespace vemra::dy {
namespace {

using Kind = RecordField::Kind;

constexpr std::array VIDEO_CARD_FIELDS = {
    RecordField{"video_id"},
    RecordField{"url"},
    RecordField{"title"},
    RecordField{"author"},
    RecordField{"author_id"},
    RecordField{"author_url"},
    RecordField{"likes"},
    RecordField{"comments"},
    RecordField{"shares"},
    RecordField{"views"},
    RecordField{"cover_url"},
    RecordField{"duration_seconds", Kind::Integer},
    RecordField{"position", Kind::Unsigned},
};

constexpr std::array COMMENT_FIELDS = {
    RecordField{"comment_id"}, RecordField{"author"}, RecordField{"author_id"}, RecordField{"author_url"},
    RecordField{"text"},       RecordField{"likes"},  RecordField{"time"},      RecordField{"replies", Kind::Records},
};

// Fields without a kind are read as text, counts included: read_video takes `comments_count` as a
// string without checking its type, so giving it another kind would make that throw. `video`
// accepts anything, which is why its inner fields are checked again after reading. COMMENT is
// defined further down, but only its address is used here.
const std::array VIDEO_FIELDS = {
    RecordField{"entity_type"},
    RecordField{"platform"},
    RecordField{"video_id"},
    RecordField{"url"},
    RecordField{"title"},
    RecordField{"description"},
    RecordField{"hashtags", Kind::TextList},
    RecordField{"created_at"},
    RecordField{"author"},
    RecordField{"author_id"},
    RecordField{"author_url"},
    RecordField{"likes"},
    RecordField{"comments_count"},
    RecordField{"shares"},
    RecordField{"favorites"},
    RecordField{"views"},
    RecordField{"duration_seconds", Kind::Integer},
    RecordField{"cover_url"},
    RecordField{"video", Kind::Any},
    RecordField{"top_comments", Kind::Records, &COMMENT},
};

// The same holds for `author_id` and `video_count`, which read_author takes as strings.
const std::array AUTHOR_PROFILE_FIELDS = {
    RecordField{"entity_type"},
    RecordField{"platform"},
    RecordField{"author_id"},
    RecordField{"display_name"},
    RecordField{"handle"},
    RecordField{"url"},
    RecordField{"avatar_url"},
    RecordField{"bio"},
    RecordField{"ip_location"},
    RecordField{"gender"},
    RecordField{"age"},
    RecordField{"verified", Kind::Boolean},
    RecordField{"followers"},
    RecordField{"following"},
    RecordField{"likes"},
    RecordField{"video_count"},
    RecordField{"video_cards", Kind::Records, &VIDEO_CARD},
};

}  // namespace

const RecordShape VIDEO_CARD{"DouyinVideoCard", VIDEO_CARD_FIELDS};
const RecordShape COMMENT{"DouyinComment", COMMENT_FIELDS};
const RecordShape VIDEO{"DouyinVideo", VIDEO_FIELDS};
const RecordShape AUTHOR_PROFILE{"DouyinAuthorProfile", AUTHOR_PROFILE_FIELDS};

Json read_video_cards(const Json& cards) {
  return read_readable_records(cards, VIDEO_CARD);
}

Json written_author_profile(Json profile) {
  // A profile that was read has every field, so a missing picture shows as an empty text and not
  // as a missing key.
  if (text_at(profile, "avatar_url").empty()) profile.erase("avatar_url");
  return profile;
}

}  // namespace vemra::dy
