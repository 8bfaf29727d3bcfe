// How a receipt is written and read.
#include <algorithm>

#include "sites/common/actions/receipt.h"
#include "util/error.h"
#include "util/json_fields.h"
#include "util/repeated_keys.h"

namespace vemra {
namespace {

// Written into each file and demanded exactly on reading, so raising it makes the files written
// before unreadable unless the reader learns both.
constexpr unsigned SCHEMA_VERSION = 2;

// In the order of their enumerations.
constexpr std::string_view KIND_NAMES[] = {"publish", "comment", "reply", "like", "follow"};
// A status is found by its position, here and in the table below, so a new one must take the same
// place in the enumeration and in both tables. These spellings are also stored in the files:
// changing one makes older receipts fail to parse.
constexpr std::string_view STATUS_NAMES[] = {"draft",     "prepared",       "committing",
                                             "committed", "commit_unknown", "reconciled"};
constexpr std::string_view STATUS_DISPLAY_NAMES[] = {"Draft",     "Prepared",      "Committing",
                                                     "Committed", "CommitUnknown", "Reconciled"};

Timestamp required_time(const Json& object, std::string_view key) {
  if (const auto time = parse_rfc3339(required_text(object, key))) return *time;
  throw Error("field `{}` must be an RFC 3339 time", key);
}

// The position of the name becomes the enumeration's value: "like" stands at index 3 of the kinds,
// which is SocialActionKind::Like. The match is exact, so "Like" is refused.
template <typename Enum>
Enum required_name(const Json& object, std::string_view key, std::span<const std::string_view> names) {
  const auto found = std::ranges::find(names, required_text(object, key));
  if (found == names.end()) throw Error("field `{}` has an unknown value", key);
  return static_cast<Enum>(found - names.begin());
}

ActionIntent read_intent(const Json& stored) {
  const Json& target = required_field(stored, "target", Json::value_t::object);
  const Json& actor = required_field(stored, "actor", Json::value_t::object);
  const Json& preview = required_field(stored, "preview", Json::value_t::object);
  ActionIntent intent;
  intent.platform = required_text(stored, "platform");
  intent.action = required_name<SocialActionKind>(stored, "action", KIND_NAMES);
  intent.target.id = required_text(target, "id");
  intent.target.url = required_text(target, "url");
  intent.actor.id = required_text(actor, "id");
  intent.actor.display_name = required_text(actor, "display_name");
  intent.preview = {optional_text(preview, "text"), member(preview, "evidence")};
  return intent;
}

// Takes over whatever evidence is stored without asking whether it suits the status. That is left
// to the validation at the end of `parse_action_receipt`, when the status is known as well.
void read_commit_evidence(const Json& stored, ActionReceipt& receipt) {
  // A time or id list stored as null counts as absent.
  const auto has = [&](std::string_view key) { return !member(stored, key).is_null(); };
  if (has("commit_started_at")) receipt.commit_started_at = required_time(stored, "commit_started_at");
  if (has("precommit_target_ids")) receipt.precommit_target_ids = required_texts(stored, "precommit_target_ids");
  if (has("committed_at")) receipt.committed_at = required_time(stored, "committed_at");
  if (const Json* flag = optional_field(stored, "reconciled_committed", Json::value_t::boolean)) {
    // A stored false is kept apart from an absent flag, so that validation can refuse it.
    receipt.reconciled_committed = as_bool(*flag);
  }
  receipt.reconciled_target_id = optional_text(stored, "reconciled_target_id");
}

}  // namespace

std::string exact_time_text(Timestamp time, std::optional<std::chrono::minutes> offset) {
  int digits = 9;
  // Drops three digits for each group of zeros at the end, so nothing but zeros is lost. With
  // ticks of a nanosecond, 1,500,000,000 goes to 1,500,000 and then to 1,500, which leaves 3
  // digits: ".500". A whole second ends at 0 digits, where the loop must stop even if the ticks
  // still divide.
  for (auto ticks = time.time_since_epoch().count(); digits > 0 && ticks % 1000 == 0; ticks /= 1000) digits -= 3;
  return format_rfc3339(time, {.fraction_digits = digits, .offset = offset});
}

std::string_view to_string(SocialActionStatus status) {
  // The index is not checked, so the value must be one of the enumerators.
  return STATUS_NAMES[static_cast<size_t>(status)];
}

std::string_view display_name(SocialActionStatus status) {
  return STATUS_DISPLAY_NAMES[static_cast<size_t>(status)];
}

void to_json(OrderedJson& json, const ActionReceipt& receipt) {
  // Made an object explicitly, because a like may have neither text nor evidence. A default value
  // would then be written as null, and `read_intent` asks for an object.
  OrderedJson preview = OrderedJson::object();
  if (receipt.preview.text) preview["text"] = *receipt.preview.text;
  if (!receipt.preview.evidence.is_null()) preview["evidence"] = receipt.preview.evidence;
  json = {
      {"schema_version", SCHEMA_VERSION},
      {"action_id", receipt.action_id},
      {"platform", receipt.platform},
      {"action", KIND_NAMES[static_cast<size_t>(receipt.action)]},
      {"target", {{"id", receipt.target.id}, {"url", receipt.target.url}}},
      {"actor", {{"id", receipt.actor.id}, {"display_name", receipt.actor.display_name}}},
      {"preview", preview},
      {"created_at", exact_time_text(receipt.created_at)},
      {"expires_at", exact_time_text(receipt.expires_at)},
      {"status", to_string(receipt.status)},
  };
  // Evidence that is absent is left out and not written as null.
  if (receipt.commit_started_at) json["commit_started_at"] = exact_time_text(*receipt.commit_started_at);
  if (receipt.precommit_target_ids) json["precommit_target_ids"] = *receipt.precommit_target_ids;
  if (receipt.committed_at) json["committed_at"] = exact_time_text(*receipt.committed_at);
  if (receipt.reconciled_committed) json["reconciled_committed"] = *receipt.reconciled_committed;
  if (receipt.reconciled_target_id) json["reconciled_target_id"] = *receipt.reconciled_target_id;
}

void to_json(Json& json, const ActionReceipt& receipt) {
  // Goes through the file's form, so that a field added there appears in tool results too.
  json = OrderedJson(receipt);
}

ActionReceipt parse_action_receipt(std::string_view text) {
  const Json stored = parse_json(text);
  // Looks at the text itself, since a parsed object no longer shows that a key stood in it twice.
  // The limit on the path leaves out what is nested deeper, as evidence can be.
  refuse_repeated_keys(text, [](KeyPath path) { return path.size() <= 2; });
  // Tested before the fields are read, so that a file of another schema is reported as such and
  // not as lacking some field. A missing version is refused too.
  if (unsigned_at(stored, "schema_version") != SCHEMA_VERSION) throw Error("unsupported action receipt schema");

  ActionReceipt receipt{read_intent(stored)};
  receipt.action_id = required_text(stored, "action_id");
  receipt.created_at = required_time(stored, "created_at");
  receipt.expires_at = required_time(stored, "expires_at");
  receipt.status = required_name<SocialActionStatus>(stored, "status", STATUS_NAMES);
  read_commit_evidence(stored, receipt);
  // Comes last because it weighs the fields against each other; a caller gets a receipt that
  // passed or an exception.
  receipt.validate();
  return receipt;
}

}  // namespace vemra
