// The records that the site's page script reports, read strictly (see sites/common/records/strict_record.h). Counts
// are texts, exactly as the site shows them.
#pragma once

#include "sites/common/records/strict_record.h"

namespace vemra::tiktok {

// One comment, with the replies nested under it to any depth.
extern const RecordShape COMMENT;
// One video as its page shows it: its `video` is the media record, and `top_comments` the comments read under it.
extern const RecordShape VIDEO;
// One video as a list or grid shows it.
extern const RecordShape VIDEO_CARD;
// One creator, with the cards of the profile's grid.
extern const RecordShape AUTHOR_PROFILE;

}  // namespace vemra::tiktok
