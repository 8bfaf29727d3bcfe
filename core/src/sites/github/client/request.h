// The input of `github_request`, read and checked.
#pragma once

#include <optional>
#include <string>

#include "net/url.h"
#include "sites/github/client/view.h"
#include "util/json.h"

namespace vemra::github {

struct ReadRequest {
  Url url;
  // The body of a GraphQL request. Without one, the request is a GET.
  std::optional<Json> graphql;
  // A JSON Pointer into the answer.
  std::string select;
  View view;
};

// Fails for anything that must not be sent.
ReadRequest read_request(const Json& input);

}  // namespace vemra::github
