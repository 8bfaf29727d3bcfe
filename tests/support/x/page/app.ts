// What all parts of the site share: its server, its session, and its ways with markup and input.

export type Data = any;

export const session: Data = {};

export async function api(name: string, request: object = {}): Promise<Data> {
  const reply = await (await fetch(`/api/${name}`, { method: "POST", body: JSON.stringify(request) })).json();
  if (!reply.rate_limited) return reply;
  showRateLimit();
  // Nothing that waited for the answer may draw over that page.
  return new Promise(() => {});
}

export function showRateLimit(): void {
  document.body.replaceChildren(
    element("<div><h2>Something went wrong.</h2><p>Rate limit exceeded. Try again later.</p></div>"),
  );
}

/** A test id as the site names it; the redesign renames them all. */
export const tid = (name: string): string => (session.renamed_test_ids ? `${name}V2` : name);

export const escaped = (text: string): string =>
  String(text).replace(/[&<>"\n]/g, (character) => (character === "\n" ? "<br>" : `&#${character.charCodeAt(0)};`));

export function element(markup: string): HTMLElement {
  const template = document.createElement("template");
  template.innerHTML = markup.trim();
  return template.content.firstElementChild as HTMLElement;
}

export const pause = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/** `name` is what the record of input calls the control. A script's click does nothing. */
export function onClick(control: HTMLElement, name: string, handler: () => unknown): HTMLElement {
  control.dataset.control = name;
  control.addEventListener("click", (event) => {
    event.preventDefault();
    if (event.isTrusted) handler();
  });
  return control;
}

export function report(type: string, target: string, trusted: boolean): void {
  void api("input", { type, target, trusted, at: performance.timeOrigin + performance.now() });
}

export function recordInput(): void {
  const controlAt = ({ target }: Event) => (target as Element).closest<HTMLElement>("[data-control]")?.dataset.control;
  addEventListener("click", (event) => report("click", controlAt(event) ?? "", event.isTrusted), true);
  addEventListener("keydown", (event) => report("key", event.key, event.isTrusted), true);
}

/** A step back that the page makes itself, which leaves what it shows as it is. */
export const routing = { quietSteps: 0 };

export function stepBackQuietly(): void {
  routing.quietSteps++;
  history.back();
}

/** Whether the page leaves the site, as it may right after something was sent. */
export function leaveIfAsked(): boolean {
  if (!session.leaves_after_click) return false;
  location.assign("https://pbs.twimg.com/elsewhere.png");
  return true;
}

/** Moves to another page of the site without loading a document. */
export function go(address: string): void {
  history.pushState(null, "", address);
  dispatchEvent(new Event("route"));
}

export const account = (username: string): Data =>
  (session.accounts as Data[]).find((candidate) => candidate.username === username) ?? { username, name: username };
