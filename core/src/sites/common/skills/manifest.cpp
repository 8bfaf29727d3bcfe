/*
 * Turns the text of a skill manifest into a checked structure and decides which addresses the
 * skill covers. Parsing goes in two steps: the fields are first read into the structure, then
 * their values are validated as a whole, and a manifest that fails either step is refused. The
 * checks for ids, host patterns and relative paths are also offered on their own, for callers that
 * hold such a value without a manifest. Matching relies on patterns that have passed validation.
 */
#include "sites/common/skills/manifest.h"

#include <algorithm>

#include "net/url.h"
#include "util/error.h"
#include "util/json_fields.h"
#include "util/repeated_keys.h"
#include "util/text.h"

namespace vemra {
namespace {

// Whether `text` has 1 to `max_size` bytes, each an ASCII letter, a digit or one of `extra`.
bool is_word(std::string_view text, size_t max_size, std::string_view extra) {
  const auto allowed = [&](char c) { return is_ascii_alphanumeric(c) || extra.find(c) != extra.npos; };
  return !text.empty() && text.size() <= max_size && std::ranges::all_of(text, allowed);
}

bool is_lower_case_word(std::string_view text, size_t max_size) {
  return is_word(text, max_size, "-") && text == to_ascii_lower(text);
}

// `is_word` refuses empty text first, so there is a first character to look at.
bool is_identifier(std::string_view text) {
  return is_word(text, SIZE_MAX, "_$") && !is_ascii_digit(text[0]);
}

void validate_tool_name(std::string_view name) {
  if (!is_word(name, 128, "-_")) throw Error("invalid browser tool name: {}", in_quotes(name));
}

void require_object(const Json& value, std::string_view label) {
  if (!value.is_object()) throw Error("{} must be an object", label);
}

void require_description(std::string_view description, std::string_view label) {
  if (is_blank(description)) throw Error("{}.description must not be empty", label);
}

// These names are the ones that arguments and results are compared with when a tool runs. A new
// name needs a matching case in that comparison.
void validate_value_type(const Json& schema, std::string_view label) {
  require_object(schema, label);
  const auto type = string_at(schema, "type");
  if (!type) throw Error("{}.type must be a string", label);
  if (!is_one_of(*type, {"string", "number", "integer", "boolean", "array", "object"})) {
    throw Error("{}.type has unsupported value {}", label, in_quotes(*type));
  }
}

void validate_arguments(const Json& args, std::string_view tool_label) {
  require_object(args, fmt::format("{}.args", tool_label));
  for (const auto& [name, schema] : args.get_ref<const Json::object_t&>()) {
    const std::string label = fmt::format("{}.args.{}", tool_label, name);
    validate_tool_name(name);
    validate_value_type(schema, label);
    // `required` has to be written out even when it is false; leaving it away is an error and not
    // a default.
    if (!bool_at(schema, "required").has_value()) throw Error("{}.required must be a boolean", label);
    require_description(text_at(schema, "description"), label);
  }
}

void validate_binding(const BrowserToolDefinition& tool, std::string_view label) {
  if (tool.binding.has_value() != tool.callable.has_value())
    throw Error("{} must declare both binding and callable, or neither", label);
  if (!tool.binding) return;
  // A dotted binding is checked part by part: "page.tools" passes, while "a..b" has an empty part
  // and fails. The binding goes into the page expression without quotes, so it must consist of
  // identifiers and dots.
  if (!std::ranges::all_of(split(*tool.binding, "."), is_identifier))
    throw Error("invalid browser tool binding: {}", in_quotes(*tool.binding));
  if (!is_identifier(*tool.callable)) throw Error("invalid browser tool callable: {}", in_quotes(*tool.callable));
}

void validate_tool_schema(std::string_view name, const BrowserToolDefinition& tool) {
  const std::string label = fmt::format("browserTools.{}", name);
  validate_tool_name(name);
  require_description(tool.description, label);
  validate_relative_path(tool.path);
  validate_arguments(tool.args, label);
  validate_value_type(tool.returns, label + ".returns");
  require_description(text_at(tool.returns, "description"), label + ".returns");
  validate_binding(tool, label);
}

void validate(const SiteSkillManifest& manifest) {
  validate_skill_id(manifest.id);
  if (is_blank(manifest.name)) throw Error("name must not be empty");
  if (manifest.domains.empty()) throw Error("domains must not be empty");
  for (const std::string& pattern : manifest.domains) {
    if (!is_host_pattern(pattern)) throw Error("invalid site skill domain pattern: {}", in_quotes(pattern));
  }
  for (const std::string& note : manifest.notes) {
    validate_relative_path(note);
    if (!note.ends_with(".md")) throw Error("note must be a markdown file: {}", in_quotes(note));
  }
  for (const auto& [name, tool] : manifest.browser_tools) validate_tool_schema(name, tool);
}

BrowserToolDefinition read_tool(const Json& fields) {
  // `args` and `returns` are taken as they come. `validate_tool_schema` refuses them later if they
  // are not objects.
  BrowserToolDefinition tool{.args = member(fields, "args"), .returns = member(fields, "returns")};
  if (const Json* action = optional_field(fields, "action", Json::value_t::boolean)) tool.action = *action;
  tool.description = required_text(fields, "description");
  tool.path = required_text(fields, "path");
  tool.binding = optional_text(fields, "binding");
  tool.callable = optional_text(fields, "callable");
  return tool;
}

SiteSkillManifest read_manifest(std::string_view text) {
  const Json fields = parse_json(text);
  // A parsed object holds one value per key, so `fields` cannot show that a key was repeated; this
  // goes back to the raw text. The filter picks paths of length one, and those of length three
  // that begin with `browserTools`.
  refuse_repeated_keys(
      text, [](KeyPath path) { return path.size() == 1 || (path.size() == 3 && path[0] == "browserTools"); });
  SiteSkillManifest manifest;
  manifest.id = required_text(fields, "id");
  manifest.name = required_text(fields, "name");
  manifest.domains = required_texts(fields, "domains");
  if (fields.contains("notes")) manifest.notes = required_texts(fields, "notes");
  if (const Json* tools = optional_field(fields, "browserTools", Json::value_t::object)) {
    for (const auto& [name, tool] : tools->get_ref<const Json::object_t&>())
      manifest.browser_tools.emplace(name, read_tool(tool));
  }
  return manifest;
}

// "example.test/a" gets a scheme in front before it is parsed, and the last dot of "example.test."
// is dropped so that it equals the plain name. An address that does not parse gives an empty host,
// which no valid pattern matches.
std::string url_hostname(std::string_view url) {
  const auto parsed = Url::try_parse(contains(url, "://") ? std::string(url) : fmt::format("https://{}", url));
  return parsed ? std::string(trim_end(parsed->host(), ".")) : "";
}

bool domain_matches(std::string_view host, std::string_view pattern) {
  return pattern.starts_with("*.") ? host.ends_with(pattern.substr(1)) : host == pattern;
}

}  // namespace

void to_json(Json& json, const BrowserToolDefinition& tool) {
  json = {{"description", tool.description}, {"path", tool.path}, {"binding", tool.binding},
          {"callable", tool.callable},       {"args", tool.args}, {"returns", tool.returns}};
  // Left out when false, which matches `read_tool`, where a missing key leaves the default of
  // false.
  if (tool.action) json["action"] = true;
}

bool SiteSkillManifest::covers(std::string_view url) const {
  // The host is worked out once, and the bound function owns that string while the patterns are
  // tried.
  return std::ranges::any_of(domains, std::bind_front(domain_matches, url_hostname(url)));
}

SiteSkillManifest parse_manifest(std::string_view text, std::string_view source) {
  // The size is checked before parsing, so an oversized text costs no more than this comparison.
  if (text.size() > MAX_MANIFEST_BYTES)
    throw Error("site skill manifest exceeds {} bytes: {}", MAX_MANIFEST_BYTES, source);
  return with_context(fmt::format("invalid site skill manifest: {}", source), [&] {
    SiteSkillManifest manifest = read_manifest(text);
    validate(manifest);
    return manifest;
  });
}

void validate_skill_id(std::string_view id) {
  if (!is_lower_case_word(id, 64)) throw Error("invalid site skill id: {}", in_quotes(id));
}

// A star can stand only in the leading "*.", since it is not an allowed character in a label.
// Labels have 1 to 63 bytes and no hyphen at either end: "*.a-b.test" passes, while "-a.test",
// "a..test" and "A.test" do not. The limit of 253 bytes leaves the "*." out of account.
bool is_host_pattern(std::string_view pattern) {
  const std::string_view host = strip_prefix(pattern, "*.").value_or(pattern);
  return host.size() <= 253 && std::ranges::all_of(split(host, "."), [](std::string_view label) {
           return is_lower_case_word(label, 63) && label == trim(label, "-");
         });
}

// Judges the text alone, without touching the disk: "notes/a.md" passes, while "/a" begins with an
// empty component and "a/../b" contains "..". Symbolic links have to be checked by whoever opens
// the file.
void validate_relative_path(std::string_view path) {
  const auto components = split(path, "/");
  const bool has_odd_byte = path.find('\\') != path.npos || path.find('\0') != path.npos;
  if (has_odd_byte || is_one_of(components.front(), {"", "."}) || std::ranges::count(components, "..")) {
    throw Error("site skill path must be a safe relative path: {}", in_quotes(path));
  }
}

}  // namespace vemra
