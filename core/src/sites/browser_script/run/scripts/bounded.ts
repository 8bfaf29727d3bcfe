// Runs a model's script, and bounds what it returns or throws before that leaves the browser.

const MAX_ERROR_UNITS = 4096;

// Taken before the script runs, since it may replace the globals.
const stringify = JSON.stringify.bind(JSON);
const encoder = new TextEncoder();
const encode = encoder.encode.bind(encoder);

function messageOf(error: unknown, fallback: string): string {
  try {
    const message = typeof error === "string" ? error : (error as Error).message;
    return typeof message === "string" ? message.slice(0, MAX_ERROR_UNITS) : fallback;
  } catch {
    return fallback;
  }
}

/** The JSON text of the script's value, or of an object that marks its failure. */
export async function run(
  label: string,
  maxBytes: number,
  script: (...args: unknown[]) => Promise<unknown>,
  ...args: unknown[]
): Promise<string> {
  try {
    const json: string | undefined = stringify(await script(...args));
    if (typeof json !== "string") throw new Error(`${label} must return a JSON-serializable value`);
    if (encode(json).length > maxBytes) throw new Error(`${label} result exceeds ${maxBytes} bytes`);
    return json;
  } catch (error) {
    return stringify({ __vemra_browser_error__: messageOf(error, `${label} failed`) });
  }
}
