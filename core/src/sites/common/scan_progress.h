// The progress reports of a tool that reads one post after another, with slower work beside it.
#pragma once

#include <atomic>
#include <optional>
#include <string>

#include "agent/tool/context.h"
#include "async/clock.h"

namespace vemra {

// A post as progress reports name it.
struct NoteLabel {
  // Its place in the scan, from 0.
  size_t index = 0;
  std::optional<std::string> title;
};

// The clock and the progress reports of one scan. Any thread may use it.
class ScanProgress {
 public:
  ScanProgress(const ToolContext& context, size_t total) : context_(context), total_(total) {}

  int64_t elapsed_ms() const { return millis_since(started_); }

  void reading_started(const NoteLabel& note) const;
  void reading_completed(const NoteLabel& note) const;
  void ocr_started(const NoteLabel& note) const;
  void ocr_completed(const NoteLabel& note);
  void finished(ToolProgressPhase phase, size_t notes) const;

 private:
  void report(ToolProgressPhase phase, ToolProgressStatus status, size_t current, const NoteLabel& note) const;

  const ToolContext& context_;
  const size_t total_;
  const Instant started_ = Clock::now();
  std::atomic<size_t> ocr_done_ = 0;
};

}  // namespace vemra
