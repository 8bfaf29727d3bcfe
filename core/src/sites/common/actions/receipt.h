// The journal entry of one write in the user's name. It binds an idempotency key to one intent and records how far the
// action got, so that a submit that may have happened is never sent again.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/json.h"
#include "util/time.h"

namespace vemra {

enum class SocialActionKind { Publish, Comment, Reply, Like, Follow };

enum class SocialActionStatus {
  // Nothing is prepared on the page.
  Draft,
  // The page is filled in, until `expires_at`.
  Prepared,
  // The submit is reserved, and is about to be clicked or has been.
  Committing,
  Committed,
  // The submit was clicked, and its outcome was not seen.
  CommitUnknown,
  // What it created was found on the site.
  Reconciled,
};

// As files and results spell it: "commit_unknown".
std::string_view to_string(SocialActionStatus status);
// As messages do: "CommitUnknown".
std::string_view display_name(SocialActionStatus status);

struct ActionTarget {
  std::string id;
  std::string url;

  bool operator==(const ActionTarget&) const = default;
};

struct ActionActor {
  std::string id;
  std::string display_name;

  bool operator==(const ActionActor&) const = default;
};

struct ActionPreview {
  // Absent for a like or a follow.
  std::optional<std::string> text;
  // Whatever else pins the intent, or null.
  Json evidence;
};

struct ActionIntent {
  // A site id.
  std::string platform;
  SocialActionKind action = SocialActionKind::Comment;
  ActionTarget target;
  ActionActor actor;
  ActionPreview preview;
};

struct ActionReceipt : ActionIntent {
  std::string action_id;
  Timestamp created_at;
  Timestamp expires_at;
  SocialActionStatus status = SocialActionStatus::Draft;
  std::optional<Timestamp> commit_started_at;
  // What existed before the submit, and so cannot be its outcome.
  std::optional<std::vector<std::string>> precommit_target_ids;
  std::optional<Timestamp> committed_at;
  std::optional<bool> reconciled_committed;
  std::optional<std::string> reconciled_target_id;

  // Also checks that the optional fields are those of the status.
  void validate() const;
  // Byte for byte, and 1 is not 1.0.
  bool same_intent(const ActionIntent& intent) const;
};

void validate_intent(const ActionIntent& intent);
// Fails with "NAME must not be empty".
void require_non_blank(std::string_view text, std::string_view name);

// 64 lower-case hexadecimal digits.
std::string stable_action_id(std::string_view key);
void validate_action_id(std::string_view action_id);

// RFC 3339, with no more digits of a second than the time needs. Without an offset it ends in "Z".
std::string exact_time_text(Timestamp time, std::optional<std::chrono::minutes> offset = std::nullopt);

// The file's form, and the value for a tool's result.
void to_json(OrderedJson& json, const ActionReceipt& receipt);
void to_json(Json& json, const ActionReceipt& receipt);
// Reads and validates a receipt's file.
ActionReceipt parse_action_receipt(std::string_view text);

}  // namespace vemra
