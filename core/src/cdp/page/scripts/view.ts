export function info() {
  return {
    url: location.href,
    title: document.title,
    w: innerWidth,
    h: innerHeight,
    sx: scrollX,
    sy: scrollY,
    // A document that has only just begun to load has no root yet.
    pw: document.documentElement?.scrollWidth ?? 0,
    ph: document.documentElement?.scrollHeight ?? 0,
    readyState: document.readyState,
  };
}

export function scrollDown(top: number): void {
  window.scrollBy({ left: 0, top, behavior: "instant" });
}

export function assignLocation(url: string): void {
  window.location.assign(url);
}
