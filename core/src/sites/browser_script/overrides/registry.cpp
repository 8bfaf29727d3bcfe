#include "sites/browser_script/overrides/registry.h"

#include <algorithm>
#include <map>

#include "net/url.h"
#include "sites/browser_script/scriptable_sites.h"
#include "util/digest.h"
#include "util/error.h"
#include "util/files.h"
#include "util/random.h"
#include "util/text.h"
#include "util/time.h"
#include "util/version.h"

namespace vemra::browser_script {
namespace {

using namespace std::chrono_literals;

constexpr WriteOptions PRIVATE_FILE = {.access = FileAccess::OwnerOnly, .durable = true};

int64_t nanos_within_second(Timestamp time) {
  return std::chrono::nanoseconds(time.time_since_epoch() % 1s).count();
}

// Of a fixed width, so that names sort by time.
std::string sortable_stamp() {
  const Timestamp time = now();
  return fmt::format("{}.{:09}", format_utc(time, "%Y%m%d-%H%M%S"), nanos_within_second(time));
}

std::string record_time() {
  const Timestamp time = now();
  int digits = 9;
  for (int64_t nanos = nanos_within_second(time); digits > 0 && nanos % 1000 == 0; nanos /= 1000) digits -= 3;
  return format_rfc3339(time, {.fraction_digits = digits, .offset = 0min});
}

void make_private_directory(const Path& path) {
  with_context(fmt::format("failed to create {}", path), [&] {
    fs::create_directories(path);
    fs::permissions(path, fs::perms::owner_all);
  });
}

void validate_script_path(std::string_view script) {
  std::vector<std::string_view> parts = split(script, "/");
  const bool in_versions = parts.front() == "versions";
  std::erase_if(parts, [](std::string_view part) { return part.empty() || part == "."; });
  if (!in_versions || parts.size() != 2 || Path(parts[1]).extension() != ".js") {
    throw Error("invalid local override script path: {}", script);
  }
}

// An address may carry a token.
std::string without_secrets(std::string_view address) {
  const auto url = Url::try_parse(address);
  return url ? url->without_credentials().with_query({}).without_fragment().str() : "";
}

std::optional<Path> newest_override_manifest(const Path& directory) {
  std::error_code failure;
  const fs::directory_iterator entries(directory, failure);
  if (failure == std::errc::no_such_file_or_directory) return std::nullopt;
  if (failure) throw SystemError(fmt::format("failed to read {}", directory), failure.value());

  std::optional<Path> newest;
  std::string newest_key;
  for (const fs::directory_entry& entry : entries) {
    const std::string name = entry.path().filename();
    const bool is_record = (name.starts_with("active-") || name.starts_with("state-")) && name.ends_with(".json");
    if (!is_record || !fs::is_regular_file(entry.symlink_status())) continue;
    if (const std::string key = name.substr(name.find('-') + 1); key > newest_key) {
      newest = entry.path();
      newest_key = key;
    }
  }
  return newest;
}

std::string read_verified_script(const Path& path, std::string_view digest) {
  const auto source = read_file_if_exists(path);
  if (!source) throw Error("local override script is missing: {}", path);
  if (sha256_hex(*source) != digest) throw Error("local override script hash mismatch: {}", path);
  if (!is_valid_utf8(*source)) throw Error("local override is not UTF-8: {}", path);
  return *source;
}

void stamp_as_validated(ActiveOverride& record) {
  record.validated_with_version = app_version();
  record.tool_contract_version = override_contract_version(record.site, record.tool);
  record.tool_impl_revision = builtin_tool_revision(record.site, record.tool);
  record.last_validated_at = record.status_changed_at;
}

}  // namespace

LocalToolOverrideRegistry::LocalToolOverrideRegistry(Path root, std::string site, std::string tool)
    : root_(std::move(root)), site_(std::move(site)), tool_(std::move(tool)) {}

Path LocalToolOverrideRegistry::write_candidate(std::string_view script) const {
  const Path versions = ensure_tool_dir() / "versions";
  make_private_directory(versions);
  Path path = versions / fmt::format("{}.{}.{}.js", tool_, sortable_stamp(), random_hex(8));
  write_file(path, script, PRIVATE_FILE);
  return path;
}

ActiveOverride LocalToolOverrideRegistry::activate(const Path& candidate, std::string_view source_url,
                                                   uint64_t timeout_ms) const {
  const std::string script = candidate.lexically_relative(tool_dir());
  if (script.empty() || script.starts_with("..")) {
    throw Error("override candidate {} is outside {}", candidate, tool_dir());
  }
  validate_script_path(script);
  const std::string time = record_time();
  ActiveOverride record = {.site = site_,
                           .tool = tool_,
                           .script = script,
                           .sha256 = sha256_hex(read_file(candidate)),
                           .source_version = std::string(app_version()),
                           .created_at = time,
                           .source_url = without_secrets(source_url),
                           .timeout_ms = timeout_ms,
                           .status_changed_at = time,
                           .status_reason = "newly_activated"};
  stamp_as_validated(record);
  write_manifest_record(record, "active");
  return record;
}

std::optional<LoadedOverride> LocalToolOverrideRegistry::active_script() const {
  const auto manifest = newest_override_manifest(tool_dir());
  if (!manifest) return std::nullopt;
  const std::string text = read_file(*manifest);
  const ActiveOverride record =
      with_context(fmt::format("invalid local override {}", *manifest), [&] { return decode_record(text); });
  const bool known_format =
      record.version == ActiveOverride::ACTIVATION_FORMAT || record.version == ActiveOverride::TRANSITION_FORMAT;
  if (!known_format || record.site != site_ || record.tool != tool_) {
    throw Error("local override metadata does not match {}.{}: {}", site_, tool_, *manifest);
  }
  if (record.status != OverrideStatus::Active) return std::nullopt;
  validate_script_path(record.script);
  const Path script_path = tool_dir() / record.script;
  return LoadedOverride{record, *manifest, script_path, read_verified_script(script_path, record.sha256)};
}

ActiveOverride LocalToolOverrideRegistry::transition(const LoadedOverride& current, const StatusChange& change) const {
  const auto newest = newest_override_manifest(tool_dir());
  if (!newest) throw Error("local override disappeared before state transition");
  if (*newest != current.manifest_path) {
    throw Error("local override changed before state transition: expected {}, found {}", current.manifest_path,
                *newest);
  }
  ActiveOverride record = current.record;
  record.version = ActiveOverride::TRANSITION_FORMAT;
  record.status = change.status;
  record.status_reason = change.reason;
  record.status_changed_at = record_time();
  if (change.revalidated) stamp_as_validated(record);
  write_manifest_record(record, "state");
  return record;
}

Path LocalToolOverrideRegistry::tool_dir() const {
  validate_segment("site", site_);
  validate_segment("tool", tool_);
  return root_ / site_ / tool_;
}

Path LocalToolOverrideRegistry::ensure_tool_dir() const {
  Path directory = tool_dir();
  for (const Path& level : {root_, root_ / site_, directory}) make_private_directory(level);
  return directory;
}

void LocalToolOverrideRegistry::write_manifest_record(const ActiveOverride& record, std::string_view prefix) const {
  write_file(ensure_tool_dir() / fmt::format("{}-{}-{}.json", prefix, sortable_stamp(), random_hex(8)),
             to_pretty_json(encode_record(record)), PRIVATE_FILE);
}

FairLock& override_lifecycle_lock(const std::string& site, const std::string& tool) {
  static std::mutex mutex;
  static std::map<std::string, FairLock> locks;
  const std::lock_guard lock(mutex);
  return locks[site + ":" + tool];
}

void validate_segment(std::string_view label, std::string_view value) {
  const auto is_safe = [](unsigned char c) { return is_ascii_alphanumeric(c) || c == '-' || c == '_'; };
  if (value.empty() || !std::ranges::all_of(value, is_safe)) throw Error("invalid {}: {}", label, value);
}

}  // namespace vemra::browser_script
