// The credentials file: one JSON object, whose members are the sections of the model providers and of the account.
#pragma once

#include <functional>

#include "util/json.h"
#include "util/path.h"

namespace vemra {

// "~/.vemra/auth.json". Fails with "could not resolve $HOME".
Path auth_file_path();

// The sections. It never fails: without a readable file that holds an object, there are none.
Json read_auth_file();
Json read_auth_file(const Path& path);

// The one way to write the file. `change` edits the sections under a lock, so concurrent saves lose nothing, and the
// file is then replaced atomically, for its owner only. A file that does not parse is first kept aside.
void update_auth_file(const Path& path, const std::function<void(Json& sections)>& change);

}  // namespace vemra
