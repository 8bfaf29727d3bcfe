// WeChat Official Account articles, found through Sogou's search and read in the browser.
#pragma once

#include "sites/common/adapter.h"

namespace vemra::weixin {

NativeSiteAdapter native_adapter();

}  // namespace vemra::weixin
