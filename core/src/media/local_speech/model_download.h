#pragma once

#include <cstdint>
#include <functional>

#include "media/local_speech/model.h"

namespace vemra {

// Downloads `file` into `folder`, where it appears only with the right size and digest. `on_progress` is told the
// size of each piece.
void download_verified(const ModelFile& file, const Path& folder, const std::function<void(uint64_t)>& on_progress);

}  // namespace vemra
