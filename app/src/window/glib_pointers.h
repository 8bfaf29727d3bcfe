#pragma once

#include <glib-object.h>

#include <memory>

namespace vemra {

template <auto release>
struct Releases {
  template <typename T>
  void operator()(T* pointer) const {
    release(pointer);
  }
};

// Owns one reference to something of GLib's, which is a GObject unless `release` says otherwise.
template <typename T, auto release = g_object_unref>
using Owned = std::unique_ptr<T, Releases<release>>;

}  // namespace vemra
