// How a fixture site's page reports the input that reached it, and whether the browser made it.

/** Tells the site of one click, key or scroll, with the page's time, since reports can overtake one another. */
export function reportInput(type: string, target: string, trusted: boolean): void {
  const report = { type, target, trusted, at: performance.timeOrigin + performance.now() };
  void fetch("/api/input", { method: "POST", body: JSON.stringify(report) });
}

/** Reports every click, by the `data-control` of what it landed on, and every key. */
export function recordInput(): void {
  const controlAt = ({ target }: Event) => (target as Element).closest<HTMLElement>("[data-control]")?.dataset.control;
  addEventListener("click", (event) => reportInput("click", controlAt(event) ?? "", event.isTrusted), true);
  addEventListener("keydown", (event) => reportInput("key", event.key, event.isTrusted), true);
}
