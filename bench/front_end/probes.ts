// The measurements that are taken inside the page, in milliseconds.

function element(selector: string): HTMLElement {
  return document.querySelector(selector)!;
}

function nextFrame(): Promise<void> {
  return new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve)));
}

/** For each streamed record, the time from its sending until the frame with its row has been painted. */
export async function rowDelays(stream: { count: number; after: number }): Promise<number[]> {
  const delays: number[] = [];
  const seen = new Set<Element>(document.querySelectorAll(".act-row"));
  new MutationObserver((changes) => {
    const added = changes.flatMap(({ addedNodes }) => [...addedNodes]).filter((node) => node instanceof Element);
    const rows = added.flatMap((node) => [node, ...node.querySelectorAll(".act-row")]);
    const fresh = rows.filter((row) => row.matches(".act-row") && !seen.has(row) && seen.add(row));
    // Rows are added in an animation frame's callback, so the next task runs after that frame's painting.
    setTimeout(() => delays.push(...fresh.map((row) => Date.now() - Number(row.lastChild!.textContent))));
  }).observe(element(".thread"), { childList: true, subtree: true });

  await window.__VEMRA__.invoke("stream", stream);
  while (delays.length < stream.count) await nextFrame();
  return delays;
}

/** The clock is too coarse for one run. */
async function meanLayoutTime(prepare: () => void, change: () => void): Promise<number> {
  const REPEATS = 2;
  let total = 0;
  for (let run = 0; run < REPEATS; run++) {
    prepare();
    await nextFrame();
    const start = performance.now();
    change();
    element(".thread-inner").getBoundingClientRect();
    total += performance.now() - start;
  }
  return total / REPEATS;
}

/** Comes from another task each time, so that nothing of this one is still on the page or in the post registry. */
export function openingTime(): Promise<number> {
  return meanLayoutTime(
    () => element("[data-task-id=other]").click(),
    () => element("[data-task-id=task]").click(),
  );
}

export function assigningTime(): Promise<number> {
  const workspace = element(".workspace-main");
  const markup = workspace.innerHTML;
  return meanLayoutTime(
    () => workspace.replaceChildren(),
    () => (workspace.innerHTML = markup),
  );
}

/** When the composer is on the screen and has taken a character. */
export async function timeOfTyping(): Promise<number> {
  while (!document.querySelector("#composer-input")) await nextFrame();
  element("#composer-input").focus();
  document.execCommand("insertText", false, "a");
  await nextFrame();
  return Date.now();
}
