/*
 * Field tables for the four records the page script reports, and the shapes that give each table
 * its name. Tables point at other shapes by address: a video at the comment shape, a profile at
 * the card shape, so a nested card is read by the same rules as a single one. The tables can name
 * shapes defined below them because the header declares those extern.
 */
#include "sites/tiktok/entities/records.h"

namespace vemra::tiktok {
namespace {

using Kind = RecordField::Kind;

constexpr RecordField COMMENT_FIELDS[] = {
    {"comment_id"}, {"author"}, {"author_id"}, {"author_url"},
    {"text"},       {"likes"},  {"time"},      {"replies", Kind::Records},
};

// A field without a kind takes the default one, which is how the counts stay texts; only the
// duration is a number here.
constexpr RecordField VIDEO_FIELDS[] = {
    {"entity_type"},
    {"platform"},
    {"video_id"},
    {"url"},
    {"title"},
    {"description"},
    {"hashtags", Kind::TextList},
    {"created_at"},
    {"author"},
    {"author_id"},
    {"author_internal_id"},
    {"author_url"},
    {"likes"},
    {"comments_count"},
    {"shares"},
    {"favorites"},
    {"views"},
    {"duration_seconds", Kind::Integer},
    {"cover_url"},
    {"video", Kind::Any},
    {"top_comments", Kind::Records, &COMMENT},
};

constexpr RecordField CARD_FIELDS[] = {
    {"video_id"},
    {"url"},
    {"title"},
    {"author"},
    {"author_id"},
    {"author_url"},
    {"likes"},
    {"comments"},
    {"shares"},
    {"views"},
    {"cover_url"},
    {"duration_seconds", Kind::Integer},
    {"position", Kind::Unsigned},
};

constexpr RecordField PROFILE_FIELDS[] = {
    {"entity_type"},
    {"platform"},
    {"author_id"},
    {"author_internal_id"},
    {"display_name"},
    {"handle"},
    {"url"},
    {"bio"},
    {"verified", Kind::Boolean},
    {"followers"},
    {"following"},
    {"likes"},
    {"video_count"},
    {"video_cards", Kind::Records, &VIDEO_CARD},
};

}  // namespace

const RecordShape COMMENT{"TikTokComment", COMMENT_FIELDS};
const RecordShape VIDEO{"TikTokVideo", VIDEO_FIELDS};
const RecordShape VIDEO_CARD{"TikTokVideoCard", CARD_FIELDS};
const RecordShape AUTHOR_PROFILE{"TikTokAuthorProfile", PROFILE_FIELDS};

}  // namespace vemra::tiktok
