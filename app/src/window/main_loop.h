#pragma once

#include <glib.h>

#include <functional>
#include <memory>

#include "async/channel.h"
#include "window/glib_pointers.h"

namespace vemra {

// The loop of the window's thread, which alone may touch GTK and WebKit.
class MainLoop {
 public:
  MainLoop();
  ~MainLoop();

  // Returns after `quit`, or when the process is asked to end by SIGTERM, SIGINT or SIGHUP.
  void run();
  void quit();

  // From any thread: runs `work` on the window's thread, in the order of posting. After `quit` it is dropped.
  void post(std::function<void()> work);

  // Takes over a reference, which other threads may then carry: it is released on the window's thread.
  template <auto release = g_object_unref, typename T>
  std::shared_ptr<T> share(T* reference) {
    return {reference, [this](T* last) { post([last] { release(last); }); }};
  }

 private:
  void run_next();

  Owned<GMainLoop, g_main_loop_unref> loop_;
  std::vector<guint> signal_sources_;
  Channel<std::function<void()>> posted_;
};

}  // namespace vemra
