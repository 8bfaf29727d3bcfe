#pragma once

#include <array>

namespace vemra {

// GitHub's token, tried in this order before the `gh` program's own login.
inline constexpr std::array<const char*, 3> GITHUB_TOKEN_VARIABLES = {"VEMRA_GITHUB_TOKEN", "GH_TOKEN", "GITHUB_TOKEN"};

// Where the cloud account's and the Codex login's credentials are kept, when not in their usual places.
inline constexpr std::array<const char*, 2> CREDENTIAL_FILE_VARIABLES = {"VEMRA_CLOUD_AUTH_FILE",
                                                                         "VEMRA_CODEX_AUTH_PATH"};

}  // namespace vemra
