// Publishing an image note on the creator site, in three steps that share one receipt and one folder of evidence. A
// step throws when a check fails, and answers with `ok` false when it is not known whether the note was published.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cdp/page/page_session.h"

namespace vemra::xhs {

struct PublishRequest {
  std::string title;
  std::string text;
  // Paths of pictures, in their order.
  std::vector<std::string> media;
};

// Uploads the pictures and fills in the form, which stays good for ten minutes. It publishes nothing. The same title,
// text and picture contents are always the same action.
Json prepare_publish(const PageSession& page, const PublishRequest& request);
// Checks that the page still shows what was prepared, and clicks the publish control: once, for all time.
Json commit_action(const PageSession& page, std::string_view action_id);
// Looks in the note manager for the note that the click created. Without a find the receipt stays as it is.
Json reconcile_action(const PageSession& page, std::string_view action_id);

}  // namespace vemra::xhs
