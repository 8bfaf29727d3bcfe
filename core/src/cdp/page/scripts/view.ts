export function info() {
  return {
    url: location.href,
    title: document.title,
    w: innerWidth,
    h: innerHeight,
    sx: scrollX,
    sy: scrollY,
    pw: document.documentElement.scrollWidth,
    ph: document.documentElement.scrollHeight,
    readyState: document.readyState,
  };
}

export function scrollDown(top: number): void {
  window.scrollBy({ left: 0, top, behavior: "instant" });
}

export function assignLocation(url: string): void {
  window.location.assign(url);
}
