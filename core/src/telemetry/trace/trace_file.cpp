/*
 * Writes a run's spans as a trace file, and later corrects or copies that file. A new trace is
 * wrapped in its resource and scope and, if too large, loses attributes in two rounds before it is
 * written. The functions that read a file back don't rely on its shape: they find the spans and
 * the root through helpers that give null, and throw an Error when a needed piece is absent.
 */
#include "telemetry/trace/trace_file.h"

#include <algorithm>

#include "platform/machine_info.h"
#include "telemetry/trace/attributes.h"
#include "util/error.h"
#include "util/json_file.h"
#include "util/text.h"
#include "util/version.h"

namespace vemra {
namespace {

constexpr std::string_view TRACE_FILE = "trace.json";
constexpr size_t MAX_TRACE_BYTES = 2'031'616;

Json::array_t* list_at(Json& value, const std::string& pointer) {
  const Json::json_pointer place(pointer);
  // Looks before indexing, because indexing a non-const value with a pointer would create what is
  // absent. A value that is not a list also gives null.
  return value.contains(place) ? value[place].get_ptr<Json::array_t*>() : nullptr;
}

Json::array_t* spans_of(Json& trace) {
  return list_at(trace, "/resourceSpans/0/scopeSpans/0/spans");
}

Json* root_span(Json& trace) {
  Json::array_t* spans = spans_of(trace);
  if (!spans) return nullptr;
  // The root is the first span without a parent, wherever it stands in the list.
  const auto root = std::ranges::find_if(*spans, [](const Json& span) { return !span.contains("parentSpanId"); });
  return root == spans->end() ? nullptr : &*root;
}

Json trace_of(Json::array_t spans) {
  Json::array_t resource;
  add_attribute(resource, "service.name", "vemra");
  add_attribute(resource, "service.version", app_version());
  add_attribute(resource, "os.type", machine_info().os);
  Json trace;
  // Indexing a null value creates the object, and then the list with its first element, so nothing
  // has to be built beforehand.
  Json& origin = trace["resourceSpans"][0];
  origin["resource"]["attributes"] = std::move(resource);
  origin["scopeSpans"][0] = {{"scope", {{"name", "vemra-core"}, {"version", app_version()}}},
                             {"spans", std::move(spans)}};
  return trace;
}

// Takes attributes off the spans, oldest first, while the estimate is over the cap. Gives the new estimate.
size_t drop_attributes(Json::array_t& spans, std::initializer_list<std::string_view> keys, size_t size) {
  constexpr std::string_view MARK = "vemra.content_dropped";
  for (Json& span : spans) {
    if (size <= MAX_TRACE_BYTES) break;
    // Needs an attribute list on every span, which holds for spans that RunTraceBuilder encoded.
    Json::array_t& attributes = *list_at(span, "/attributes");
    const size_t dropped = std::erase_if(attributes, [&](const Json& attribute) {
      const bool goes = is_one_of(text_at(attribute, "key"), keys);
      // The commas between attributes are not counted, so the estimate may be a little above the
      // real size but not below it.
      if (goes) size -= to_json_text(attribute).size();
      return goes;
    });
    // The mark is always appended last, so looking at the back is enough to avoid a second one in
    // the next round. It needs an attribute to be left, and "gen_ai.operation.name" is on every
    // span and never dropped.
    if (dropped == 0 || text_at(attributes.back(), "key") == MARK) continue;
    add_attribute(attributes, MARK, true);
    size += to_json_text(attributes.back()).size();
  }
  return size;
}

}  // namespace

void write_trace_file(const Path& run_dir, Json::array_t spans) {
  Json trace = trace_of(std::move(spans));
  std::string text = to_json_text(trace);
  if (text.size() > MAX_TRACE_BYTES) {
    // Chat content and notes go first, and the second round starts only from what is still over.
    // The size is an estimate, so the text is made anew afterwards. A trace that is over even then
    // is written as it is.
    const size_t size = drop_attributes(
        *spans_of(trace),
        {"gen_ai.system_instructions", "gen_ai.input.messages", "gen_ai.output.messages", "vemra.notes"}, text.size());
    drop_attributes(*spans_of(trace), {"vemra.query_text", "vemra.metadata"}, size);
    text = to_json_text(trace);
  }
  write_file(run_dir / TRACE_FILE, text);
}

void mark_run_trace_status(const Path& run_dir, std::string_view status) {
  Json trace = read_json_file(run_dir / TRACE_FILE);
  if (!spans_of(trace)) throw Error("trace.json has no spans");
  Json* root = root_span(trace);
  if (!root) throw Error("trace.json has no root span");
  Json::array_t* attributes = list_at(*root, "/attributes");
  if (!attributes) throw Error("root span has no attributes");

  // The same form that a string attribute has, so the comparison below works on whole values.
  const Json value = {{"stringValue", status}};
  bool changed = false;
  for (Json& attribute : *attributes) {
    // The exchange stores the new value and compares the old one. A file that already has this
    // status is not written again.
    if (text_at(attribute, "key") == "vemra.status") changed |= std::exchange(attribute["value"], value) != value;
  }
  if (changed) write_file(run_dir / TRACE_FILE, to_json_text(trace));
}

Path stage_trace_file(const Path& run_dir, const Path& pending_dir) {
  const std::string text = read_file(run_dir / TRACE_FILE);
  Json trace = parse_json(text);
  const Json* root = root_span(trace);
  // The ids become a file name, and a run's directory is one where the model can write.
  const auto is_id = [](const std::string& id) { return !id.empty() && std::ranges::all_of(id, is_ascii_hex_digit); };
  // Only hex digits pass, so an id such as "../x" is refused before it becomes part of a path.
  if (!root || !is_id(text_at(*root, "traceId")) || !is_id(text_at(*root, "spanId")))
    throw Error("trace.json has no root trace/span id");

  // Runs of one conversation share a trace id, so the root's span id is needed to tell their files
  // apart. The copy is the text as read, not the parsed trace written out again.
  Path staged = pending_dir / fmt::format("{}-{}.json", text_at(*root, "traceId"), text_at(*root, "spanId"));
  write_file(staged, text);
  return staged;
}

// The pointer leads into `trace`, so it is good only as long as that value lives unchanged.
Json::array_t* resource_attributes(Json& trace) {
  return list_at(trace, "/resourceSpans/0/resource/attributes");
}

}  // namespace vemra
