// Defined around a callable that the manifest marks as an action.
declare const vemraAction: ((action: () => unknown) => Promise<unknown>) | undefined;

/** Runs one of several actions of a call, spaced by the platform's pauses. */
export async function browserAction(action: () => unknown): Promise<void> {
  await (typeof vemraAction === "function" ? vemraAction(action) : action());
}

export const sleep = (ms: number): Promise<void> => new Promise((resolve) => setTimeout(resolve, ms));

/** A numeric argument. One that is missing or zero takes its default. */
export const numberOr = (value: unknown, fallback: number, least = -Infinity): number =>
  Math.max(least, Number(value) || fallback);

/** Calls `probe` with the time waited so far, every `intervalMs`, until it has an outcome. */
export async function pollInPage<T extends object>(intervalMs: number, probe: (waitedMs: number) => T | undefined) {
  const start = Date.now();
  for (let attempts = 1; ; attempts++) {
    const outcome = probe(Date.now() - start);
    if (outcome) return { ...outcome, waited_ms: Date.now() - start, attempts };
    await sleep(intervalMs);
  }
}
