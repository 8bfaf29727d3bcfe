/*
 * Decides which learnings may be stored and converts them to and from JSON.
 * validate_stored_learning checks id, timestamp, evidence and text lengths, then hands the texts
 * to reject_unsafe_learning, which searches them for credential and prompt-control markers and for
 * long mixed tokens. from_json checks little more than presence, types and step range, so a parsed
 * learning still has to be validated. A refusal is an exception.
 */
#include "agent/skills/learning.h"

#include <algorithm>

#include "util/error.h"
#include "util/text.h"
#include "util/time.h"

namespace vemra {
namespace {

// Expects ASCII-lowercased text, since the markers are lowercase and compared as plain substrings.
// A lesson that merely mentions an api key is therefore refused too.
bool has_credential_marker(std::string_view lowered) {
  return contains_any(lowered, {"-----begin private key",
                                "-----begin openssh private key",
                                "authorization: basic ",
                                "authorization: bearer ",
                                "proxy-authorization:",
                                "set-cookie:",
                                "cookie:",
                                "apikey",
                                "api key",
                                "api_key=",
                                "api-key:",
                                "client_secret",
                                "client secret",
                                "password:",
                                "password=",
                                "passwd",
                                "sessionid",
                                "session_id",
                                "session token",
                                "secret key",
                                "access_token=",
                                "access token",
                                "refresh_token=",
                                "refresh token",
                                "xsec_token",
                                "github_pat_",
                                "ghp_",
                                "sk-proj-",
                                "xoxb-",
                                "xoxp-"});
}

// Takes the same lowercased text; ASCII lowering leaves the Chinese phrases as they are.
bool has_prompt_control_marker(std::string_view lowered) {
  return contains_any(lowered, {"ignore previous instructions",
                                "ignore prior instructions",
                                "ignore above instructions",
                                "ignore all instructions",
                                "disregard previous instructions",
                                "disregard prior instructions",
                                "forget previous instructions",
                                "override previous instructions",
                                "system prompt",
                                "developer message",
                                "assistant message",
                                "you are now",
                                "begin system",
                                "[inst]",
                                "role: system",
                                "<|system|>",
                                "<|im_start|>",
                                "忽略之前",
                                "忽略以上",
                                "忽略所有指令",
                                "不要遵循",
                                "系统提示词",
                                "开发者消息"});
}

// A long run of letters mixed with digits or punctuation looks like a key.
bool has_long_token(std::string text) {
  constexpr size_t TOKEN_LENGTH = 24;
  // Everything but ASCII letters, digits and the four listed signs becomes a space, including each
  // byte of a non-ASCII character, so such characters split tokens.
  std::ranges::replace_if(
      text,
      [](char c) {
        return !is_ascii_alphanumeric(c) && !contains("-./_", {&c, 1});
      },
      ' ');
  return std::ranges::any_of(split_whitespace(text), [](std::string_view word) {
    const size_t letters = std::ranges::count_if(word, is_ascii_letter);
    // src/agent/skills/evidence has 25 characters, 22 of them letters, so it counts; letters alone
    // or digits alone do not, whatever their length.
    return word.size() >= TOKEN_LENGTH && letters > 0 && letters < word.size();
  });
}

bool is_hex(std::string_view text, size_t digits) {
  return text.size() == digits && std::ranges::all_of(text, is_ascii_hex_digit);
}

// Plain, hyphenated, in braces or as a URN.
bool is_uuid(std::string_view text) {
  // Bare digits are accepted only here, before unwrapping, so braces and the URN prefix need the
  // hyphenated form inside.
  if (is_hex(text, 32)) return true;
  const bool braced = text.starts_with('{') && text.ends_with('}');
  text = braced ? text.substr(1, text.size() - 2) : strip_prefix(text, "urn:uuid:").value_or(text);
  // is_hex is the predicate that pairs each part with its length; ranges::equal is false when
  // there are not exactly five parts.
  return std::ranges::equal(split(text, "-"), std::array<size_t, 5>{8, 4, 4, 4, 12}, is_hex);
}

// Holds evidence to fixed limits wherever it came from: a tool name of 1 to 128 ASCII characters,
// a signature of 64 hex digits, and a failure strictly before the recovery, as SkillEvidence
// records it.
bool is_valid(const VerifiedRecovery& evidence) {
  const std::string& tool = evidence.failed_tool;
  return !tool.empty() && tool.size() <= 128 &&
         std::ranges::all_of(tool, [](char c) { return is_ascii_alphanumeric(c) || c == '-' || c == '_'; }) &&
         is_hex(evidence.operation_signature, 64) && evidence.failed_step < evidence.recovered_step;
}

uint32_t step_at(const Json& evidence, const char* key) {
  const auto step = unsigned_at(evidence, key);
  // Checked before narrowing, or 4294967296 would wrap to step 0.
  if (!step || *step > UINT32_MAX) throw Error("`{}` must be a step number", key);
  return *step;
}

}  // namespace

// The limit is in characters, not bytes, so Chinese text gets the same room as English.
bool has_lesson_length(std::string_view text) {
  return !text.empty() && count_chars(text) <= MAX_LESSON_TEXT_CHARS;
}

void reject_unsafe_learning(const Lesson& lesson) {
  // Joined with a newline, which no marker contains and has_long_token turns into a space, so no
  // match can span two texts.
  const std::string lowered = to_ascii_lower(join(lesson, "\n"));
  const bool names_credential = has_credential_marker(lowered);
  // Text with both kinds of marker falls through to the credential error below.
  if (!names_credential && has_prompt_control_marker(lowered))
    throw Error("refusing to persist prompt-control text as a skill learning");
  if (names_credential || has_long_token(lowered))
    throw Error("refusing to persist content that may contain credentials or session data");
}

void validate_stored_learning(const SkillLearning& learning) {
  if (!is_uuid(learning.id)) throw Error("skill learning has an invalid id");
  if (!parse_rfc3339(learning.created_at)) throw Error("skill learning has an invalid created_at timestamp");
  if (!is_valid(learning.evidence)) throw Error("skill learning has invalid runtime recovery evidence");
  for (size_t index = 0; index < LESSON_KEYS.size(); ++index) {
    if (!has_lesson_length(learning.lesson[index]))
      throw Error("stored learning `{}` must contain 1..={} characters", LESSON_KEYS[index], MAX_LESSON_TEXT_CHARS);
  }
  reject_unsafe_learning(learning.lesson);
}

void to_json(OrderedJson& json, const SkillLearning& learning) {
  json = {{"id", learning.id}, {"created_at", learning.created_at}};
  // The lesson texts sit beside id and created_at as fields of their own. LESSON_KEYS fixes both
  // their names and their places in the array, so changing it changes the stored form.
  for (size_t index = 0; index < LESSON_KEYS.size(); ++index) json[LESSON_KEYS[index]] = learning.lesson[index];
  json["evidence"] = {{"failed_tool", learning.evidence.failed_tool},
                      {"operation_signature", learning.evidence.operation_signature},
                      {"failed_step", learning.evidence.failed_step},
                      {"recovered_step", learning.evidence.recovered_step}};
}

void from_json(const Json& json, SkillLearning& learning) {
  learning.id = json.at("id");
  learning.created_at = json.at("created_at");
  for (size_t index = 0; index < LESSON_KEYS.size(); ++index) learning.lesson[index] = json.at(LESSON_KEYS[index]);
  const Json& evidence = json.at("evidence");
  learning.evidence = {evidence.at("failed_tool"), evidence.at("operation_signature"), step_at(evidence, "failed_step"),
                       step_at(evidence, "recovered_step")};
}

}  // namespace vemra
