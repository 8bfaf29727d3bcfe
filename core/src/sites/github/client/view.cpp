/*
 * Cuts an answer down to the size a `View` allows and records where it was cut. A text is paged by
 * characters. Other data goes through two steps in this order: `keep_records` pages the main list
 * and drops unwanted fields, then `clip` walks what is left, shortening inner lists and texts.
 * Both add to `truncated_paths_`, whose pointers refer to the full answer, so that a later request
 * can select what is missing.
 */
#include "sites/github/client/view.h"

#include <algorithm>

#include "sites/common/paging.h"
#include "util/error.h"
#include "util/json_pointer.h"
#include "util/text.h"

namespace vemra::github {
namespace {

constexpr uint64_t MAX_CHARS_OF_ONE_TEXT = 3000;

const FieldPaths COMPACT_FIELDS = {
    "full_name", "html_url",   "description", "topics", "language", "stargazers_count", "forks_count", "created_at",
    "pushed_at", "updated_at", "archived",    "fork",   "homepage", "default_branch",   "owner.login",
};

// Copies one dotted field and rebuilds the objects around it: `owner.login` is looked up as
// `/owner/login` and stored as a `login` inside `owner`. A field the record lacks is left out, not
// set to null.
void copy_field(Json& record, std::string_view field, Json& projected) {
  const std::vector<std::string_view> segments = split(field, ".");
  std::string pointer;
  for (const std::string_view segment : segments) pointer = child_pointer(pointer, segment);
  const Json* value = find_by_pointer(record, pointer);
  if (!value) return;

  Json* place = &projected;
  for (const std::string_view segment : segments) {
    // A place just created is null and becomes an object here. So does a plain value that an
    // earlier field had put there, which is lost.
    if (!place->is_object()) *place = Json::object();
    place = &(*place)[segment];
  }
  *place = *value;
}

void project_record(Json& record, const View& view) {
  // Explicit `fields` apply to any object, but the compact form just to those with a `full_name`,
  // so other records pass unchanged.
  if (!record.is_object() || !(view.fields || (view.compact && record.contains("full_name")))) return;
  Json projected = Json::object();
  for (const std::string& field : view.fields ? *view.fields : COMPACT_FIELDS) copy_field(record, field, projected);
  record = std::move(projected);
}

// The list to be paged: the object's `items` if it has them, else the data itself. Null if that is
// not a list.
Json::array_t* record_list(Json& data) {
  return (data.contains("items") ? data["items"] : data).get_ptr<Json::array_t*>();
}

class Viewer {
 public:
  Viewer(const std::string& selection, const View& view) : selection_(selection), view_(view) {}

  Json show(Json data) {
    if (auto* text = data.get_ptr<std::string*>()) {
      page_text(*text);
    } else {
      keep_records(data);
      clip(data, selection_, view_.offset);
    }
    shown_["selection"] = selection_;
    shown_["offset"] = view_.offset;
    shown_["truncated"] = !truncated_paths_.empty();
    shown_["truncated_paths"] = truncated_paths_;
    shown_["data"] = std::move(data);
    // Moves the result out, so a `Viewer` serves for one call.
    return std::move(shown_);
  }

 private:
  void note_page(std::string_view kind, uint64_t total, uint64_t page_size) {
    // An offset equal to the length is allowed and gives an empty page. Callers rely on this check
    // before they cut, as erasing past the end of a list would be undefined.
    if (view_.offset > total) throw Error("offset exceeds {} length ({})", kind, total);
    const auto next = next_offset(view_.offset, page_size, total);
    shown_["next_offset"] = next;
    if (view_.offset > 0 || next) truncated_paths_.push_back(selection_);
  }

  void page_text(std::string& text) {
    const uint64_t total = count_chars(text);
    note_page("text", total, view_.max_chars);
    shown_["total_chars"] = total;
    text = std::string(text_page(text, view_.offset, view_.max_chars));
  }

  void page_list(Json::array_t& list) {
    note_page("list", list.size(), view_.limit);
    // Taken before the cut, so it counts the whole list in the answer and not the items shown.
    shown_["page_items"] = list.size();
    list.erase(list.begin(), list.begin() + view_.offset);
    // With 50 items, an offset of 40 and a limit of 20, 10 are left after the erase, and `min`
    // keeps `resize` from adding nulls.
    list.resize(std::min(list.size(), view_.limit));
  }

  void keep_records(Json& data) {
    if (Json::array_t* list = record_list(data)) {
      page_list(*list);
      for (Json& record : *list) project_record(record, view_);
    } else if (view_.offset > 0) {
      throw Error("offset requires a selected text or list");
    } else {
      project_record(data, view_);
    }
  }

  // In the full response, the paged list began at `first_index`.
  void clip(Json& value, const std::string& path, uint64_t first_index) {
    if (auto* text = value.get_ptr<std::string*>()) {
      clip_text(*text, path);
    } else if (auto* list = value.get_ptr<Json::array_t*>()) {
      // The main list was already cut to the limit, so this applies to the lists nested below it.
      if (list->size() > view_.limit) {
        list->resize(view_.limit);
        truncated_paths_.push_back(path);
      }
      // With an offset of 20, the first item kept is reported as index 20. Lists further down were
      // cut at their end alone and count from 0.
      for (Json& item : *list) clip(item, child_pointer(path, first_index++), 0);
    } else if (auto* object = value.get_ptr<Json::object_t*>()) {
      for (auto& [key, inner] : *object) clip(inner, child_pointer(path, key), key == "items" ? first_index : 0);
    }
  }

  // All texts draw on one budget in the order they are visited. With 4000 characters, a text of
  // 3500 is cut to 3000, the next gets at most 1000, and later ones become empty but are still
  // listed as truncated.
  void clip_text(std::string& text, const std::string& path) {
    const std::string_view kept = first_chars(text, std::min(chars_left_, MAX_CHARS_OF_ONE_TEXT));
    chars_left_ -= count_chars(kept);
    if (kept.size() < text.size()) truncated_paths_.push_back(path);
    text.resize(kept.size());
  }

  const std::string& selection_;
  const View& view_;
  // Initialized from `view_`, which has to be declared above it.
  uint64_t chars_left_ = view_.max_chars;
  std::vector<std::string> truncated_paths_;
  Json shown_;
};

}  // namespace

Json apply_view(Json data, const std::string& selection, const View& view) {
  return Viewer(selection, view).show(std::move(data));
}

}  // namespace vemra::github
