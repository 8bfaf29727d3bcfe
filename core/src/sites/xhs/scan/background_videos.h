#pragma once

#include <set>
#include <string>

#include "media/processor.h"
#include "sites/xhs/scan/call.h"

namespace vemra::xhs {

// The videos that one scan leaves to downloads that outlive it. The window shows such a video as loading from the
// moment its note is read, so a mark for which no download was started is taken back when this is destroyed.
class BackgroundVideos {
 public:
  // The call must be one of a task's run.
  BackgroundVideos(const XhsCall& call, const MediaProcessor& media) : call_(call), media_(media) {}
  BackgroundVideos(const BackgroundVideos&) = delete;
  ~BackgroundVideos();

  // For a record that is about to be archived.
  void mark_loading(Json& record);
  // If the item is a video note without its file: gives it the file that the history has, else starts its download and
  // sets `background_download_pending`. The download updates the archive and the history.
  void start_download(Json& item);

 private:
  const XhsCall& call_;
  const MediaProcessor& media_;
  // Marked, and not yet the concern of a download.
  std::set<std::string> loading_;
};

}  // namespace vemra::xhs
