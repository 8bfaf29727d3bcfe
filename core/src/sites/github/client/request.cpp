/*
 * Turns the JSON input of a request into a `ReadRequest`, or throws at the first thing that is
 * wrong with it. A `query` makes it a GraphQL request, which alters the default address, the route
 * check and the body; without one it is a plain read of a path or URL. Nothing is sent from here,
 * so a bad input fails before any network traffic.
 */
#include "sites/github/client/request.h"

#include <algorithm>

#include "sites/common/paging.h"
#include "sites/github/addresses.h"
#include "sites/github/client/graphql.h"
#include "util/error.h"

namespace vemra::github {
namespace {

constexpr std::string_view GRAPHQL_PATH = "/graphql";

// Leaves `fields` unset; `read_request` fills it in last.
View read_bounds(const Json& input) {
  const auto integer = [&](const CountArgument& argument) {
    return read_count(input, argument, "a nonnegative integer");
  };
  return {.limit = integer({"limit", 20, 1, 100}),
          .max_chars = integer({"max_chars", 18'000, 100, 40'000}),
          .offset = integer({"offset"})};
}

QueryPairs read_params(const Json& input) {
  if (!input.contains("params")) return {};
  if (!input["params"].is_object()) throw Error("params must be an object of string values");
  QueryPairs pairs;
  for (const auto& [name, value] : input["params"].get_ref<const Json::object_t&>()) {
    if (!value.is_string()) throw Error("params values must be strings");
    pairs.emplace_back(name, value.get<std::string>());
  }
  return pairs;
}

Url read_url(const Json& input, bool is_graphql) {
  const auto given = string_at(input, "url");
  if (!given && !is_graphql) throw Error("Supply a REST path, GitHub URL or GraphQL query");
  const std::string text = given.value_or(std::string(GRAPHQL_PATH));
  // Text that starts with a slash is a path on the API host, and anything else must be a full URL.
  // With a query and no `url`, this gives the GraphQL endpoint.
  const Url url = Url::parse(text.starts_with('/') ? api_url(text) : text);
  validate_url(url);
  return with_added_query(url, read_params(input));
}

void check_route(const Url& url, bool is_graphql) {
  if (!is_graphql && url.path() == GRAPHQL_PATH) throw Error("Supply query for GraphQL");
  // Runs after `params` were added, so a GraphQL request with any of them no longer equals the
  // endpoint and is refused. A fragment is dropped first and does no harm.
  if (is_graphql && url.without_fragment().str() != api_url(GRAPHQL_PATH))
    throw Error("GraphQL queries must target {} without URL parameters", api_url(GRAPHQL_PATH));
}

Json read_variables(const Json& input) {
  const std::string refusal = "variables must be a JSON object";
  if (!input.contains("variables")) return Json::object();
  const auto text = string_at(input, "variables");
  // Accepts an object or a string that holds one. The string `[1]` parses but is refused below, as
  // it is not an object.
  Json variables = text ? with_context(refusal, [&] { return parse_json(*text); }) : input["variables"];
  if (!variables.is_object()) throw Error(refusal);
  return variables;
}

std::optional<FieldPaths> read_fields(const Json& input) {
  // Missing and empty differ: without `fields` the view's defaults apply, while `[]` reduces each
  // record to an empty object.
  if (!input.contains("fields")) return std::nullopt;
  const Json& fields = input["fields"];
  if (!fields.is_array()) throw Error("fields must be an array");
  if (!std::ranges::all_of(array_at(input, "fields"), &Json::is_string)) throw Error("fields must contain strings");
  return fields.get<FieldPaths>();
}

}  // namespace

ReadRequest read_request(const Json& input) {
  View view = read_bounds(input);
  const auto query = string_at(input, "query");
  if (query) read_only_query(*query);
  ReadRequest request{.url = read_url(input, query.has_value()), .select = text_at(input, "select"), .view = view};
  check_route(request.url, query.has_value());
  // Read even without a query, so malformed variables fail a REST request too, though it would not
  // send them.
  Json variables = read_variables(input);
  if (query) request.graphql.emplace(Json{{"query", *query}, {"variables", std::move(variables)}});
  request.view.fields = read_fields(input);
  return request;
}

}  // namespace vemra::github
