#include "sites/browser_script/overrides/contracts.h"

#include <algorithm>

#include "sites/browser_script/overrides/repair.h"
#include "sites/browser_script/scriptable_sites.h"
#include "util/error.h"
#include "util/text.h"

namespace vemra::browser_script {
namespace {

using ItemCheck = void(const Json& item, const std::string& label);

void require_object(const Json& value, std::string_view label) {
  if (!value.is_object()) throw Error("{} must be an object", label);
}

void require_text(const Json& object, std::string_view key, std::string_view label) {
  if (!non_blank_at(object, key)) throw Error("{} requires non-empty string field '{}'", label, key);
}

void require_any_nonempty_string(const Json& object, std::initializer_list<std::string_view> keys,
                                 std::string_view label) {
  if (std::ranges::any_of(keys, [&](std::string_view key) { return non_blank_at(object, key).has_value(); })) return;
  throw Error("{} requires a non-empty string in one of: {}", label, join(keys, ", "));
}

void require_matching_field(const Json& input, const Json& result, std::string_view field) {
  const auto wanted = non_blank_at(input, field);
  if (!wanted) throw Error("override input requires string field '{}'", field);
  if (non_blank_at(result, field) != wanted)
    throw Error("override result '{}' does not match the original input", field);
}

const Json::array_t& require_array(const Json& result, std::string_view key, bool non_empty = false) {
  if (!member(result, key).is_array()) throw Error("override result requires array field '{}'", key);
  const Json::array_t& items = array_at(result, key);
  if (non_empty && items.empty()) throw Error("override result needs a non-empty '{}' array before activation", key);
  return items;
}

void check_each(const Json::array_t& items, std::string_view name, ItemCheck& check) {
  for (size_t index = 0; index < items.size(); ++index) {
    const std::string label = fmt::format("{}[{}]", name, index);
    require_object(items[index], label);
    check(items[index], label);
  }
}

void validate_douyin_card(const Json& card, const std::string& label) {
  require_text(card, "video_id", label);
  require_any_nonempty_string(card, {"url", "link"}, label);
  require_any_nonempty_string(card, {"title", "author"}, label);
}

void validate_xhs_card(const Json& card, const std::string& label) {
  require_text(card, "note_id", label);
  require_any_nonempty_string(card, {"link", "url", "xsec_token"}, label);
  require_any_nonempty_string(card, {"title", "author", "cover_url"}, label);
}

void validate_xhs_note_entry(const Json& entry, const std::string& label) {
  if (!is_true_at(entry, "ok")) throw Error("{} must explicitly return ok:true", label);
  const Json& entity = member(entry, "entity").is_object() ? member(entry, "entity") : entry;
  const std::string entity_label = label + ".entity";
  require_text(entity, "note_id", entity_label);
  require_text(entity, "url", entity_label);
  require_any_nonempty_string(entity, {"title", "content", "author", "author_id", "cover_url"}, entity_label);
}

std::optional<std::string> note_id_from_entry(const Json& entry) {
  return non_blank_at(member(entry, "note_id").is_string() ? entry : member(entry, "entity"), "note_id");
}

// The built-in scans save the model's tokens by stating `ok` only when it is false.
Json with_implied_ok(Json payload) {
  if (!payload.is_object()) return payload;
  payload.emplace("ok", true);
  if (!member(payload, "notes").is_array()) return payload;
  for (Json& entry : payload["notes"]) {
    if (entry.is_object()) entry.emplace("ok", true);
  }
  return payload;
}

}  // namespace

void validate_override_result(std::string_view site, std::string_view tool, const Json& input, const Json& result,
                              bool before_activation) {
  if (!result.is_object()) throw Error("{}.{} override must return a JSON object", site, tool);
  if (!is_true_at(result, "ok")) throw Error("{}.{} override must explicitly return ok:true", site, tool);
  const OverridableTool* row = find_overridable_tool(site, tool);
  if (!row) throw Error("{}.{} does not support persistent local overrides", site, tool);
  row->check_result(input, result, before_activation);
}

bool tool_result_succeeded(std::string_view site, std::string_view tool, const Json& input, const ToolResult& result) {
  try {
    validate_override_result(site, tool, input, with_implied_ok(payload_of(result).value_or(Json())), false);
    return true;
  } catch (const Error&) {
    return false;
  }
}

void check_douyin_search(const Json& input, const Json& result, bool before_activation) {
  require_matching_field(input, result, "query");
  check_each(require_array(result, "cards", before_activation), "cards", validate_douyin_card);
}

void check_xhs_search(const Json& input, const Json& result, bool before_activation) {
  require_matching_field(input, result, "query");
  const bool preview = is_true_at(input, "preview");
  const std::string_view key = preview ? "cards" : "notes";
  check_each(require_array(result, key, before_activation), key, preview ? validate_xhs_card : validate_xhs_note_entry);
}

void check_xhs_get_notes(const Json& input, const Json& result, bool before_activation) {
  const Json::array_t& notes = require_array(result, "notes");
  if (!member(input, "notes").is_array()) throw Error("xhs.get_notes input requires array field 'notes'");
  const Json::array_t& requested = array_at(input, "notes");
  if (before_activation && requested.empty()) {
    throw Error("xhs.get_notes override requires at least one requested note before activation");
  }
  if (notes.size() != requested.size()) {
    throw Error("xhs.get_notes override returned {} notes for {} requested notes", notes.size(), requested.size());
  }
  check_each(notes, "notes", validate_xhs_note_entry);
  const std::vector<std::string> returned = note_ids_of(result);
  for (const Json& entry : requested) {
    const auto id = non_blank_at(entry, "note_id");
    if (!id) throw Error("xhs.get_notes input contains an empty note_id");
    if (std::ranges::count(returned, *id) == 0) {
      throw Error("xhs.get_notes override result is missing requested note {}", *id);
    }
  }
}

void check_xhs_author_scan(const Json& input, const Json& result, bool before_activation) {
  require_matching_field(input, result, "author_id");
  const Json& profile = member(result, "profile");
  if (!profile.is_object()) throw Error("xhs.author_scan override result requires object field 'profile'");
  require_text(profile, "display_name", "profile");
  require_any_nonempty_string(profile, {"xhs_id", "url"}, "profile");
  const Json::array_t& notes = require_array(result, "notes");
  const Json::array_t& cards = array_at(profile, "note_cards");
  check_each(notes, "notes", validate_xhs_note_entry);
  check_each(cards, "profile.note_cards", validate_xhs_card);
  if (before_activation && notes.empty() && cards.empty()) {
    throw Error("xhs.author_scan override needs at least one extracted note or profile card before activation");
  }
}

std::vector<std::string> note_ids_of(const Json& result) {
  std::vector<std::string> ids;
  for (const Json& entry : array_at(result, "notes")) {
    if (const auto id = note_id_from_entry(entry)) ids.push_back(*id);
  }
  return ids;
}

}  // namespace vemra::browser_script
