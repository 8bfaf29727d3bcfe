// The web view plays no video from the scheme of local files, but does from a `blob:` URL. That holds the whole file
// in memory, so it is made only when the video is to play and let go when the video leaves the page.

interface Source {
  ready: Promise<void>;
  download: AbortController;
  /** Whether the video is to start once its file has arrived: a pause meanwhile takes that back. */
  wanted: boolean;
}

const sources = new Map<HTMLVideoElement, Source>();

async function load(video: HTMLVideoElement, signal: AbortSignal): Promise<void> {
  const response = await fetch(video.dataset.file!, { signal });
  if (!response.ok) throw new Error(`the video file answered ${response.status}`);
  const blob = await response.blob();
  signal.throwIfAborted();
  video.src = URL.createObjectURL(blob);
}

/** Plays the file that the video's `data-file` names. Yields whether it is playing. */
export async function playVideo(video: HTMLVideoElement): Promise<boolean> {
  if (!sources.has(video)) {
    const download = new AbortController();
    sources.set(video, { download, ready: load(video, download.signal), wanted: false });
  }
  const source = sources.get(video)!;
  source.wanted = true;
  try {
    await source.ready;
    // The gallery may have moved on, or the videos have been paused, while the file was read.
    if (!source.wanted || video.closest("[hidden]")) return false;
    await video.play();
    return true;
  } catch {
    return false;
  }
}

/** Also keeps a video whose file is still read from starting when it arrives. */
export function pauseVideos(except?: Element): void {
  for (const [video, source] of sources) {
    if (video === except) continue;
    source.wanted = false;
    video.pause();
  }
}

function unload(video: HTMLVideoElement): void {
  URL.revokeObjectURL(video.src);
  video.removeAttribute("src");
  video.load();
}

export function releaseDetachedVideos(): void {
  for (const [video, { download }] of sources) {
    if (video.isConnected) continue;
    sources.delete(video);
    download.abort();
    // Unloaded while it still opens its file, a video locks up the web view's media stack, and the window with it;
    // so such a video is let go once it has its first frame or has failed.
    if (!video.src || video.error || video.readyState >= HTMLMediaElement.HAVE_CURRENT_DATA) unload(video);
    else
      for (const event of ["loadeddata", "error"]) video.addEventListener(event, () => unload(video), { once: true });
  }
}
