#pragma once

#include "util/json.h"

namespace vemra {

// The rows of the page's model picker: every model of every provider, with its credential and which is the default.
OrderedJson list_models();

}  // namespace vemra
