/*
 * Starts the probe program in a `TestWindow`, so that tests can drive a real window around a bare
 * page.
 */
#pragma once

#include "support/expectations.h"
#include "support/temporary_home.h"
#include "support/window/test_window.h"

namespace vemra::test {

// Drives probe/bridge_probe.cpp.
struct ProbeWindow : TestWindow {
  ProbeWindow() : TestWindow(build_path("tests/app/window/probe/bridge_probe")) {}
};

}  // namespace vemra::test
