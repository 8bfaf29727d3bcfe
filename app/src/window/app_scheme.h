#pragma once

#include <webkit2/webkit2.h>

#include "async/work_queue.h"
#include "commands/local_file_scope.h"
#include "util/embedded_files.h"
#include "window/main_loop.h"

namespace vemra {

// Serves vemra://app/: the front end from the program itself, and local files from within their scope. It must
// outlast the running of `loop`.
class AppScheme {
 public:
  AppScheme(WebKitWebContext* context, MainLoop& loop, const EmbeddedFiles& page, const LocalFileScope& local_files);

 private:
  void serve(WebKitURISchemeRequest* request);
  void serve_embedded(WebKitURISchemeRequest* request, std::string_view path) const;
  void serve_local_file(WebKitURISchemeRequest* request, Path path);

  MainLoop& loop_;
  const EmbeddedFiles& page_;
  const LocalFileScope& local_files_;
  // A slow disk must not hold up the window.
  WorkQueue openings_{"local files", 2};
};

}  // namespace vemra
