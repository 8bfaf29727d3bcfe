// How a change of state reaches the screen, without the state having to know the views.

export interface Painter {
  page(): void;
  thread(): void;
}

let painter: Painter | undefined;
let painting = false;
let threadIsDue = false;

export function setPainter(chosen: Painter): void {
  painter = chosen;
}

function paint(what: keyof Painter): void {
  // Taking a focused field out of the page fires its handlers, which may ask for a render in the middle of this one.
  if (painting) return queueMicrotask(rerender);
  painting = true;
  try {
    painter?.[what]();
  } finally {
    painting = false;
  }
}

/** Brings the whole page up to date before it returns. */
export function rerender(): void {
  paint("page");
}

/** Brings only the open conversation's thread up to date, once for all that arrives before the next frame. */
export function refreshThread(): void {
  if (threadIsDue) return;
  threadIsDue = true;
  requestAnimationFrame(() => {
    threadIsDue = false;
    paint("thread");
  });
}
