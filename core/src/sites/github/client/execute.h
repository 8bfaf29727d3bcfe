#pragma once

#include "util/json.h"
#include "util/path.h"

namespace vemra::github {

// One read-only request to the REST API, the GraphQL API, a public page or a raw file, as the input of `github_request`
// describes it. The result holds a bounded view of the answer, and the paths of two files in `directory` that hold all
// of it. A request that GitHub turned down is a result with `ok` false; bad input and a broken exchange are errors.
Json execute(const Json& input, const Path& directory);

}  // namespace vemra::github
