/*
 * Holds what the runs share: the runtime and telemetry are borrowed and must outlive it, the rest
 * is its own.
 */
#pragma once

#include "async/semaphore.h"
#include "runtime/runtime.h"
#include "tasks/registry.h"
#include "tasks/run/run_extension.h"
#include "tasks/timeline/timelines.h"
#include "telemetry/telemetry.h"

namespace vemra {

// What all runs share.
struct TaskServices {
  // A fourth task waits in line until a slot is free.
  static constexpr size_t MAX_RUNNING_TASKS = 3;

  VemraRuntime& runtime;
  Telemetry& telemetry;
  AgentTaskRegistry registry;
  Timelines timelines;
  const std::vector<RunExtension> extensions;
  Semaphore run_slots{MAX_RUNNING_TASKS};
};

}  // namespace vemra
