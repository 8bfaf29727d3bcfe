/*
 * Keeps a subscription to document responses and, when polled, drops those of other sessions and
 * frames until it meets one for the tab's main frame.
 */
#include "cdp/page/document_responses.h"

#include "cdp/page/page_session.h"

namespace vemra {

std::optional<Json> DocumentResponses::try_next() {
  while (auto event = events_->try_receive()) {
    if (event->session_id == session_id_ && text_at(event->record, "frame_id") == frame_id_) {
      return std::move(event->record);
    }
  }
  return std::nullopt;
}

DocumentResponses PageSession::document_responses() const {
  const PageConnection current = connection();
  // Subscribing comes before "Network.enable", so a response that follows the enabling at once
  // already has a subscription to land in.
  auto events = current.client->subscribe_document_responses();
  const PageJavascriptSession tab(current.client, current.session_id);
  tab.execute("Network.enable");
  const auto frame_id = tab.main_frame_id();
  if (!frame_id) throw Error("missing main frame");
  return {std::move(events), current.session_id, *frame_id};
}

}  // namespace vemra
