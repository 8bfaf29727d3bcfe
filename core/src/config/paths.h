// Where Vemra keeps things. None of these touches the disk.
#pragma once

#include <optional>
#include <string_view>

#include "util/path.h"

namespace vemra {

// $HOME, unless it is unset or empty.
std::optional<Path> user_home_dir();

// "~/.vemra", whatever VEMRA_HOME says: the settings and the account belong to the user, not to one data folder.
// Fails with "could not resolve $HOME".
Path user_settings_dir();
// "~/.vemra/config.json". Fails without a home directory.
Path config_path();

// The data folder: VEMRA_HOME unless it is blank, else "~/.vemra", else the relative ".vemra".
Path vemra_home_dir();
// Its "app" folder.
Path app_data_dir();
// Where runs are kept unless something says otherwise: "~/.vemra/runs", or the relative ".vemra/runs".
Path standard_runs_root();

// Replaces a lone "~" or a leading "~/" by the home directory, if there is one.
Path expand_tilde_path(std::string_view text);

}  // namespace vemra
