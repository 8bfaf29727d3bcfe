// Runs an action script, whose steps are paced and can be cancelled from outside.

interface Control {
  cancelled: boolean;
}

type Step = <T>(perform: () => T) => Promise<Awaited<T>>;

// Each evaluation gets its own copy of this module, so what they share is kept on the page's global object.
const controls = globalThis as unknown as Record<string, Control | undefined>;

/** Gives a function that runs one script under `key`, with pauses between its steps. */
export function runner(key: string, shortestMs: number, longestMs: number) {
  const control: Control = { cancelled: false };
  let acted = false;

  const refuseIfCancelled = () => {
    if (control.cancelled) throw new Error("Browser action cancelled");
  };
  const pause = () => {
    const ms = shortestMs + Math.floor(Math.random() * (longestMs - shortestMs + 1));
    return new Promise((resolve) => setTimeout(resolve, ms));
  };
  const step: Step = async <T>(perform: () => T): Promise<Awaited<T>> => {
    refuseIfCancelled();
    if (acted && longestMs > 0) await pause();
    refuseIfCancelled();
    const result = await perform();
    acted = true;
    return result;
  };

  return async (script: (step: Step) => unknown) => {
    controls[key] = control;
    try {
      return await script(step);
    } finally {
      delete controls[key];
    }
  };
}

export function cancel(key: string): void {
  const control = controls[key];
  if (control) control.cancelled = true;
}
