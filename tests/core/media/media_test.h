#pragma once

#include "media/processor.h"
#include "support/expectations.h"
#include "support/temporary_home.h"
#include "support/tls_server.h"
#include "util/files.h"

namespace vemra::test {

// A media host, and a folder to download to.
struct MediaTest : testing::Test {
  // Each gives the address, on a host of its own.
  std::string serve(std::string_view name, Handler handler) {
    const std::string host = fmt::format("cdn{}.test", ++hosts);
    server.serve(host, std::move(handler));
    return fmt::format("https://{}/{}", host, name);
  }

  std::string serve(std::string_view name, const std::string& body, int status = 200) {
    return serve(name, [=](const Request&, Response& response) { response.send(status, body); });
  }

  static MediaProcessor processor(MediaOptions options = {}) {
    return MediaProcessor::for_run_dir(home(), std::move(options));
  }

  // Relative to the media folder, and sorted.
  static std::vector<std::string> saved_files() {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(home() / "site_media")) {
      if (entry.is_regular_file()) names.insert(entry.path().lexically_relative(home() / "site_media"));
    }
    return {names.begin(), names.end()};
  }

  const VideoOwner owner{.label = "note", .fallback_label = "A title", .referer = "https://site.test/note"};
  int hosts = 0;
  TlsServer server;
};

}  // namespace vemra::test
