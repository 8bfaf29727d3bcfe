// Handlers are registered once, by selector, and hold for whatever the page shows later.

type EventName = keyof HTMLElementEventMap;

interface Binding {
  selector: string;
  handle: (element: HTMLElement, event: Event) => unknown;
}

const bindings = new Map<EventName, Binding[]>();

/** Only the innermost match is served, so a button on a card does not also open the card. */
function dispatch(event: Event, candidates: Binding[]): void {
  for (const element of event.composedPath()) {
    if (!(element instanceof HTMLElement)) continue;
    const binding = candidates.find(({ selector }) => element.matches(selector));
    if (!binding) continue;
    if (!element.matches("button:disabled")) binding.handle(element, event);
    return;
  }
}

export function on<Name extends EventName, Target extends HTMLElement = HTMLElement>(
  name: Name,
  selector: string,
  handle: (element: Target, event: HTMLElementEventMap[Name]) => unknown,
): void {
  const candidates = bindings.get(name) ?? [];
  if (candidates.length === 0) {
    bindings.set(name, candidates);
    // Capturing also hears the events that do not bubble.
    document.addEventListener(name, (event) => dispatch(event, candidates), true);
  }
  candidates.push({ selector, handle: handle as Binding["handle"] });
}

export function onSubmit(selector: string, handle: () => unknown): void {
  on("submit", selector, (_form, event) => {
    event.preventDefault();
    handle();
  });
}

export function onEscape(handle: () => unknown): void {
  document.addEventListener("keydown", (event) => {
    if (event.key === "Escape" && !event.isComposing) handle();
  });
}

export function find<Found extends HTMLElement = HTMLElement>(selector: string): Found | null {
  return document.querySelector<Found>(selector);
}

export function focus(selector: string): void {
  find(selector)?.focus();
}
