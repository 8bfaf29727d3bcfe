/*
 * Picks the reply for a call and uses it up; the fallback is copied and so lasts.
 */
#include "support/scripted_model/script.h"

#include <algorithm>

#include "util/text.h"

namespace vemra::test {
namespace {

// Looks through the whole history, so a marker from an early turn still counts. Tool results are
// not searched.
bool user_wrote(const ModelCall& call, std::string_view marker) {
  return std::ranges::any_of(
      call.messages, [&](const SeenMessage& message) { return message.from_user && contains(message.text, marker); });
}

}  // namespace

void ReplyScript::add(std::string marker, std::vector<Reply> replies) {
  for (Reply& reply : replies) entries_.push_back({marker, std::move(reply)});
}

std::optional<Reply> ReplyScript::take(const ModelCall& call) {
  // A matching marker goes before an unmarked entry, even one added earlier. Among equals the
  // oldest wins.
  auto next = std::ranges::find_if(
      entries_, [&](const Entry& entry) { return !entry.marker.empty() && user_wrote(call, entry.marker); });
  if (next == entries_.end()) next = std::ranges::find(entries_, "", &Entry::marker);
  if (next == entries_.end()) return fallback_;

  Reply reply = std::move(next->reply);
  entries_.erase(next);
  return reply;
}

}  // namespace vemra::test
