/*
 * Runs the GLib loop of one thread and feeds it closures that other threads hand over. `post`
 * queues a closure and schedules one idle callback, which takes at most one closure out. `quit`
 * closes the queue before it stops the loop.
 */
#include "window/main_loop.h"

#include <glib-unix.h>

#include <csignal>

#include "util/log.h"

namespace vemra {

MainLoop::MainLoop() : loop_(g_main_loop_new(nullptr, false)) {
  const GSourceFunc on_signal = [](void* self) -> gboolean {
    static_cast<MainLoop*>(self)->quit();
    // The source must stay installed, because the destructor removes each id in `signal_sources_`.
    return G_SOURCE_CONTINUE;
  };
  for (const int signal : {SIGTERM, SIGINT, SIGHUP})
    signal_sources_.push_back(g_unix_signal_add(signal, on_signal, this));
}

MainLoop::~MainLoop() {
  posted_.close();
  for (const guint source : signal_sources_) g_source_remove(source);
}

void MainLoop::run() {
  g_main_loop_run(loop_.get());
}

void MainLoop::quit() {
  posted_.close();
  g_main_loop_quit(loop_.get());
}

void MainLoop::post(std::function<void()> work) {
  if (!posted_.try_send(std::move(work))) return;
  const GSourceFunc on_idle = [](void* self) -> gboolean {
    static_cast<MainLoop*>(self)->run_next();
    return G_SOURCE_REMOVE;
  };
  // At default priority, posted work does not wait behind GTK's redraws.
  g_idle_add_full(G_PRIORITY_DEFAULT, on_idle, this, nullptr);
}

void MainLoop::run_next() {
  if (const auto work = posted_.try_receive()) log_failure("work of the window failed", *work);
}

}  // namespace vemra
