#pragma once

#include "util/descriptor.h"
#include "util/path.h"

namespace vemra {

// Fails unless a PDF, Word, PowerPoint or Excel file is what its extension promises. Any other file passes unread.
// `path` gives only the extension.
void validate_artifact_format(const Path& path, const Descriptor& file);

}  // namespace vemra
