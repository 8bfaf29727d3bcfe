/*
 * Works out whether the site blocked a step and writes the findings into the step's failure
 * object. A failure that already holds diagnostics at some depth has them reused; otherwise the
 * middle of a screenshot goes through OCR, and the page's own flags are asked if that gives no
 * text. The findings are merged into the failure first and classified last, because classification
 * replaces `reason` and the merge has to save the old one. The BLOCKERS table drives detection,
 * flags and classification alike, so a new kind of block starts as a row there.
 */
#include "sites/xhs/page/diagnostics.h"

#include <algorithm>

#include "formats/image.h"
#include "media/ocr.h"
#include "util/error.h"
#include "util/log.h"
#include "util/text.h"

namespace vemra::xhs {
namespace {

constexpr size_t MAX_TEXT_CHARS = 200;
// The region name "center_70_percent" in capture_diagnostics states the same share, so the two
// have to change together.
constexpr uint32_t CENTRE_PERCENT = 70;
constexpr const char* RATE_LIMIT_MARKER = "访问频繁";
constexpr const char* SECURITY_MARKER = "Security Verification";

// The fields that survive when diagnostics are lifted out of a nested value. A finding that is not
// listed here is lost on the way.
constexpr const char* DIAGNOSTIC_FIELDS[] = {
    "page_ocr_text",
    "page_ocr_region",
    "page_ocr_truncated",
    "page_ocr_error",
    "page_error",
    "page_url",
    "rate_limit_detected",
    "rate_limit_marker",
    "security_verification_detected",
    "security_verification_marker",
    "recovery_tool",
};

// One kind of block: how it is recognised and which members record it.
struct Blocker {
  // Also the name of its flag in the page script's `searchState`.
  const char* reason;
  const char* detected_key;
  const char* marker_key;
  // Gives the marker to record, or nothing if the text shows no such block.
  std::optional<std::string> (*detect)(std::string_view text);
  // Recorded as the marker when the page's flag gave the block away and there is no text to quote.
  const char* flag_marker;
  // Null when no tool is to be named, and `recovery_tool` is then not written.
  const char* recovery_tool = nullptr;
};

// When a page shows both, the later one gives the reason.
constexpr Blocker BLOCKERS[] = {
    {"rate_limited", "rate_limit_detected", "rate_limit_marker", detect_rate_limit_marker, RATE_LIMIT_MARKER,
     "wait_for_rate_limit"},
    {"security_verification", "security_verification_detected", "security_verification_marker",
     detect_security_verification_marker, SECURITY_MARKER},
};

void mark(Json& target, const Blocker& blocker, std::string_view marker) {
  target[blocker.detected_key] = true;
  target[blocker.marker_key] = marker;
  if (blocker.recovery_tool) target["recovery_tool"] = blocker.recovery_tool;
}

bool shows_blocker(const Json& diagnostics) {
  return std::ranges::any_of(BLOCKERS,
                             [&](const Blocker& blocker) { return is_true_at(diagnostics, blocker.detected_key); });
}

std::string without_whitespace(std::string_view text) {
  return join(split_whitespace(text), "");
}

// A block is announced in the middle of the page, and the edges hold only the site's navigation.
std::string ocr_center(std::string_view png) {
  const auto picture = decode_image(png);
  if (!picture) throw Error("failed to decode screenshot");
  const auto [width, height] = picture->size();
  // For 1280 by 800 pixels the crop is 896 by 560 and starts at (192, 120). The lower bound of 1
  // matters for a tiny picture, where the integer division gives 0.
  const ImageSize crop{std::max(width * CENTRE_PERCENT / 100, 1u), std::max(height * CENTRE_PERCENT / 100, 1u)};
  const std::string centre = encode_png(picture->cropped((width - crop.width) / 2, (height - crop.height) / 2, crop));
  const std::string_view batch[] = {centre};
  const OcrResult result = ocr_images_bytes(batch).results.at(0);
  if (result.error) throw Error(*result.error);
  return std::string(trim(result.text));
}

void read_screen(const PageSession& page, Json& diagnostics) {
  try {
    const std::string text = ocr_center(with_context("screenshot failed", [&] { return page.screenshot_png(); }));
    // Searches the whole text, while only its first 200 characters are stored below. A marker
    // further on is still recorded under its own key, where classify_page_blocker looks first.
    for (const Blocker& blocker : BLOCKERS) {
      if (const auto marker = blocker.detect(text)) mark(diagnostics, blocker, *marker);
    }
    diagnostics["page_ocr_text"] = first_chars(text, MAX_TEXT_CHARS);
    diagnostics["page_ocr_truncated"] = count_chars(text) > MAX_TEXT_CHARS;
  } catch (const std::exception& failure) {
    // A failed screenshot or OCR becomes a finding itself, so that diagnosing never hides the
    // failure it is meant to explain.
    diagnostics["page_ocr_error"] = first_chars(failure.what(), MAX_TEXT_CHARS);
  }
}

void read_page_flags(const XhsPageRuntime& runtime, Json& diagnostics) {
  const Json state = runtime.expect_object("searchState");
  for (const Blocker& blocker : BLOCKERS) {
    if (is_true_at(state, blocker.reason)) mark(diagnostics, blocker, blocker.flag_marker);
  }
}

}  // namespace

void attach_page_failure_diagnostic(const XhsPageRuntime& runtime, Json& failure) {
  if (!failure.is_object() || failure_is_login(failure)) return;
  auto diagnostics = diagnostic_fields(failure);
  if (!diagnostics) {
    // The address has to be there before the merge, which derives `page_url` from it.
    if (!failure.contains("url"))
      log_failure("failed to read the tab's address", [&] { failure["url"] = runtime.current_url(); });
    diagnostics = capture_diagnostics(runtime);
  }
  merge_diagnostics(failure, *diagnostics);
  classify_page_blocker(failure);
}

Json diagnosed(const XhsPageRuntime& runtime, Json failure) {
  attach_page_failure_diagnostic(runtime, failure);
  return failure;
}

Json capture_diagnostics(const XhsPageRuntime& runtime) {
  // Set before the scan, so that it is there even if the scan fails: diagnostic_fields recognises
  // diagnostics by this member.
  Json diagnostics = {{"page_ocr_region", "center_70_percent"}};
  read_screen(runtime.page(), diagnostics);
  // Without this, a scan that has no OCR would go on opening notes right through a rate limit.
  if (text_at(diagnostics, "page_ocr_text").empty())
    log_failure("failed to ask the page whether it is blocked", [&] { read_page_flags(runtime, diagnostics); });
  return diagnostics;
}

bool failure_is_login(const Json& value) {
  if (is_true_at(value, "login_required") || text_at(value, "reason") == "login_required" ||
      text_at(value, "error") == "login_required") {
    return true;
  }
  // The test for an array or object also ends the recursion, since iterating over a plain JSON
  // value yields that value itself.
  return value.is_structured() && std::any_of(value.begin(), value.end(), failure_is_login);
}

std::optional<Json> diagnostic_fields(const Json& value) {
  if (!value.is_structured()) return std::nullopt;
  // An object that has this member is taken as it is, and its children are not searched.
  if (value.contains("page_ocr_region")) {
    Json fields = Json::object();
    for (const char* key : DIAGNOSTIC_FIELDS) {
      if (value.contains(key)) fields[key] = value[key];
    }
    return fields;
  }
  // Remembers the first find while the search goes on for one that shows a block. If the first
  // child holds a plain scan and the second a rate limit, the second is returned.
  std::optional<Json> first;
  for (const Json& child : value) {
    auto found = diagnostic_fields(child);
    if (found && shows_blocker(*found)) return found;
    if (!first) first.swap(found);
  }
  return first;
}

void merge_diagnostics(Json& target, const Json& diagnostics) {
  if (!target.is_object() || !diagnostics.is_object()) return;
  target.update(diagnostics);
  if (target.contains("url")) target["page_url"] = target["url"];
  // emplace does not overwrite, so a `page_error` that came with the diagnostics stays, and
  // `reason` wins over `error`. A failure with the reason "album_not_open" keeps that as
  // `page_error` when classification turns the reason into "rate_limited".
  for (const char* key : {"reason", "error"}) {
    if (target.contains(key)) target.emplace("page_error", target[key]);
  }
}

void copy_diagnostics(Json& target, const Json& source) {
  const auto diagnostics = diagnostic_fields(source);
  if (!diagnostics) return;
  merge_diagnostics(target, *diagnostics);
  classify_page_blocker(target);
}

void classify_page_blocker(Json& value) {
  for (const Blocker& blocker : BLOCKERS) {
    // A recorded marker is preferred because it may come from text beyond the stored part or from
    // a page flag; the stored text is searched only when there is none.
    auto marker = string_at(value, blocker.marker_key);
    if (!marker) marker = blocker.detect(text_at(value, "page_ocr_text"));
    if (!marker) continue;
    value.update({{"ok", false}, {"reason", blocker.reason}});
    mark(value, blocker, *marker);
  }
}

std::optional<std::string> detect_rate_limit_marker(std::string_view text) {
  // OCR tends to break a number apart.
  std::string digits(text);
  // Joins the digits across whatever stands between them, so "30 00-13" becomes "300013". Bytes of
  // Chinese characters are not ASCII digits and drop out as well.
  std::erase_if(digits, [](char byte) { return !is_ascii_digit(byte); });
  if (contains(digits, "300013")) return "300013";
  if (contains(without_whitespace(text), RATE_LIMIT_MARKER)) return RATE_LIMIT_MARKER;
  return std::nullopt;
}

std::optional<std::string> detect_security_verification_marker(std::string_view text) {
  // The texts compared below must be lower case and without spaces, since "Security Verification"
  // split over two lines arrives as "securityverification".
  const std::string letters = to_lower(without_whitespace(text));
  if (contains(letters, "securityverification")) return SECURITY_MARKER;
  if (contains(letters, "pleaseselectthetwoimages")) return "image captcha";
  return std::nullopt;
}

}  // namespace vemra::xhs
