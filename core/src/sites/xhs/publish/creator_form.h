// The steps that fill in the creator site's form. None of them clicks anything that publishes.
#pragma once

#include <string_view>
#include <vector>

#include "cdp/page/page_session.h"
#include "sites/xhs/publish/staged_media.h"

namespace vemra::xhs {

// A tab that is on the creator site stays where it is, since it may hold a prepared form.
void ensure_creator_open(const PageSession& page);
// Loads an empty form for an image note.
void open_image_form(const PageSession& page);
// Selects the staged copies, and gives their identities as the page read them back.
Json upload_images(const PageSession& page, const std::vector<MediaFile>& staged);
// The creator state, once the editor shows exactly so many pictures.
Json wait_for_editor(const PageSession& page, size_t pictures);
// Replaces whatever the two fields hold.
void fill_title_and_body(const PageSession& page, std::string_view title, std::string_view body);
// The previews of a creator state, of which each picture must have one.
Json prepared_media_signature(const Json& state, size_t pictures);

}  // namespace vemra::xhs
