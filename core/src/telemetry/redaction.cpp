/*
 * Clears texts in passes, each of which scans from left to right and builds a new string through a
 * Rewriter. Secret JSON fields go first, then tokens known by their prefix; errors also have their
 * URLs reduced and the tail of a complaint dropped. Cuts to a length come after all of this.
 */
#include "telemetry/redaction.h"

#include <algorithm>

#include "net/url.h"
#include "util/text.h"

namespace vemra {
namespace {

constexpr std::string_view REDACTED = "[redacted]";
constexpr size_t NOWHERE = std::string_view::npos;

// Builds a copy of a text in which stretches, given from left to right, are replaced.
class Rewriter {
 public:
  explicit Rewriter(std::string_view text) : text_(text) { result_.reserve(text.size()); }

  // `start` must not lie before the end of the previous stretch: the subtraction is unsigned and
  // would wrap.
  void replace(size_t start, size_t end, std::string_view replacement) {
    result_.append(text_.substr(copied_, start - copied_)).append(replacement);
    copied_ = end;
  }

  // Adds the rest behind the last stretch and moves the result out, so it is called once, at the
  // end.
  std::string finish() { return std::move(result_.append(text_.substr(copied_))); }

 private:
  // Not a copy; the text must outlive the rewriter.
  std::string_view text_;
  std::string result_;
  // Everything before this offset is already in the result, either copied or replaced.
  size_t copied_ = 0;
};

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  return equals_ignoring_ascii_case(text.substr(0, prefix.size()), prefix);
}

// Where the value begins, if the quote at `quote` opens the key of a secret field with a string value.
size_t secret_value_start(std::string_view text, size_t quote) {
  // The length of "refresh_token", "client_secret" and "authorization". The window is one longer
  // to take in the closing quote, and it bounds the work for each quote in the text. A longer name
  // in the list needs a larger number here.
  constexpr size_t LONGEST_NAME = 13;
  const size_t name_size = text.substr(quote + 1, LONGEST_NAME + 1).find('"');
  if (name_size == NOWHERE ||
      !is_one_of(to_ascii_lower(text.substr(quote + 1, name_size)),
                 {"api_key", "apikey", "access_token", "refresh_token", "id_token", "client_secret", "device_token",
                  "authorization", "password", "secret", "xsec_token"})) {
    return NOWHERE;
  }
  // Skips the name and both its quotes. In `"secret": "x"` the quote is at 0 and the name has 6
  // characters, so this is 8, the colon; the loop then ends at 11, the x.
  size_t position = quote + name_size + 2;
  // White space may stand before the colon and before the opening quote. A value that is not a
  // string ends the search here.
  for (const char expected : {':', '"'}) {
    position = text.find_first_not_of(" \t\n\f\r", position);
    if (position == NOWHERE || text[position++] != expected) return NOWHERE;
  }
  return position;
}

size_t closing_quote(std::string_view text, size_t value_start) {
  // A backslash takes the next character with it, so an escaped quote does not end the value. One
  // at the very end can carry the position past the text, hence the comparison below.
  size_t position = value_start;
  while (position < text.size() && text[position] != '"') position += text[position] == '\\' ? 2 : 1;
  return position < text.size() ? position : NOWHERE;
}

std::string redact_secret_fields(std::string_view text) {
  Rewriter rewriter(text);
  for (size_t quote = text.find('"'); quote != NOWHERE; quote = text.find('"', quote + 1)) {
    const size_t start = secret_value_start(text, quote);
    if (start == NOWHERE) continue;
    // Moves the loop on to the closing quote, so that nothing inside the value is read as a key
    // and the stretches stay in order.
    quote = closing_quote(text, start);
    if (quote == NOWHERE) break;
    rewriter.replace(start, quote, REDACTED);
  }
  return rewriter.finish();
}

// The run of letters, digits and `punctuation` that begins `text`.
std::string_view token_run(std::string_view text, std::string_view punctuation) {
  const auto belongs = [&](char c) { return is_ascii_alphanumeric(c) || punctuation.find(c) != NOWHERE; };
  return {text.begin(), std::ranges::find_if_not(text, belongs)};
}

std::string redact_tokens(std::string_view text) {
  Rewriter rewriter(text);
  // A run that is no JSON Web Token holds none further on, and is not measured again.
  size_t no_jwt_before = 0;
  for (size_t position = 0; position < text.size();) {
    const std::string_view rest = text.substr(position);
    // One character on, unless a branch below replaces something and jumps behind it.
    size_t next = position + 1;
    // Keeps the prefix and replaces the run behind it, if that is long enough to be a credential:
    // "sk-" with 11 characters stays, with 12 it becomes "sk-[redacted]".
    const auto redact_after_prefix = [&](size_t prefix_size, std::string_view punctuation, size_t min_size) {
      const size_t size = token_run(rest.substr(prefix_size), punctuation).size();
      if (size < min_size) return;
      next = position + prefix_size + size;
      rewriter.replace(position + prefix_size, next, REDACTED);
    };

    if (rest.starts_with("sk-")) {
      redact_after_prefix(3, "_-", 12);
    } else if ((rest[0] == 'b' || rest[0] == 'B') && starts_with_ignoring_case(rest, "bearer ")) {
      redact_after_prefix(7, "+-./=_~", 16);
    } else if (rest.starts_with("eyJ") && position >= no_jwt_before) {
      const std::string_view run = token_run(rest, "._-");
      no_jwt_before = position + run.size();
      // The length and the dot tell a token from an ordinary word that begins with "eyJ". The
      // assignment in the call also moves the scan behind the run.
      if (run.size() >= 20 && contains(run, ".")) rewriter.replace(position, next = no_jwt_before, "[redacted-jwt]");
    }
    position = next;
  }
  return rewriter.finish();
}

// Where the scheme begins, if a web or WebSocket one stands before the "://" at `separator`.
size_t scheme_start(std::string_view text, size_t separator) {
  for (const std::string_view scheme : {"https", "http", "wss", "ws"}) {
    // Wraps when the separator is too near the beginning; the size is compared before the result
    // is used.
    const size_t start = separator - scheme.size();
    if (separator >= scheme.size() && starts_with_ignoring_case(text.substr(start), scheme)) return start;
  }
  return NOWHERE;
}

size_t url_end(std::string_view text, size_t start) {
  for (std::string_view rest = text.substr(start); !rest.empty();) {
    // Taken before the character is popped, so the one that ends the URL is not part of it.
    const size_t position = text.size() - rest.size();
    const char32_t c = pop_char(rest);
    if (is_whitespace(c) || c == '"' || c == '<' || c == '>') return position;
  }
  return text.size();
}

std::string reduce_urls_to_origins(std::string_view text) {
  Rewriter rewriter(text);
  for (size_t position = text.find("://"); position != NOWHERE; position = text.find("://", position + 1)) {
    const size_t start = scheme_start(text, position);
    if (start == NOWHERE) continue;
    const size_t host_start = position + 3;
    // Continues behind the URL, so a second "://" in its query is not treated as another one.
    position = url_end(text, host_start);
    // These schemes need a host; "http://" alone is no address, and is not worth parsing.
    const auto url = position == host_start ? std::nullopt : Url::try_parse(text.substr(start, position - start));
    rewriter.replace(start, position, url ? url->origin() + "/<redacted>" : "[redacted-url]");
  }
  return rewriter.finish();
}

std::string drop_quoted_input(std::string text) {
  // Lowering ASCII letters keeps the length, so offsets found here also hold in `text`.
  const std::string lower = to_ascii_lower(text);
  // The largest value there is, so `min` picks the earliest phrase. If none occurs, the search for
  // the colon starts at the end and finds nothing.
  size_t complaint = NOWHERE;
  for (const char* phrase : {"invalid ", "unsupported ", "unexpected ", "incorrect api key"})
    complaint = std::min(complaint, lower.find(phrase));
  // Colons before the complaint do not count: "Load: invalid key: abc" becomes "Load: invalid key:
  // [redacted]".
  const size_t colon = lower.find(": ", complaint);
  return colon == NOWHERE ? text : text.erase(colon + 2).append(REDACTED);
}

}  // namespace

std::string redact_secrets(std::string_view text) {
  return redact_tokens(redact_secret_fields(text));
}

std::string redact_telemetry_error(std::string_view text) {
  return drop_quoted_input(reduce_urls_to_origins(redact_secrets(text)));
}

std::string short_error(std::string_view text) {
  const std::string redacted = redact_telemetry_error(text);
  // The cut to 240 characters comes after the clearing, so it cannot split a secret that would
  // then go unnoticed.
  return redacted.empty() ? "" : std::string(first_chars(split_lines(redacted).front(), 240));
}

std::string redact_and_truncate(std::string_view text, size_t max_chars) {
  return truncate_chars(redact_secrets(text), max_chars);
}

}  // namespace vemra
