// Lives in the control tab: queues a program's requests, which the runner takes and settles one by one.

interface BridgeRequest {
  id: number;
  op: string;
  args: object;
}

interface WaitOptions {
  timeout_ms?: unknown;
  interval_ms?: unknown;
  input?: unknown;
}

const MAX_ARGUMENT_BYTES = 1048576;
const MAX_ERROR_UNITS = 4096;

// Taken before the program runs, since it may replace the globals.
const stringify = JSON.stringify.bind(JSON);
const encoder = new TextEncoder();
const encode = encoder.encode.bind(encoder);
const sourceOf: (script: unknown) => string = Function.prototype.call.bind(Function.prototype.toString);

const queue: BridgeRequest[] = [];
const pending = new Map<number, { resolve(value: unknown): void; reject(error: Error): void }>();
let nextId = 1;

function sizeOf(args: object): number {
  try {
    return encode(stringify(args)).length;
  } catch {
    throw new Error("browser-script bridge arguments must be JSON-serializable");
  }
}

function request(op: string, args: object = {}): Promise<unknown> {
  return new Promise((resolve, reject) => {
    if (sizeOf(args) > MAX_ARGUMENT_BYTES) {
      throw new Error(`browser-script bridge arguments exceed ${MAX_ARGUMENT_BYTES} bytes`);
    }
    const id = nextId++;
    pending.set(id, { resolve, reject });
    queue.push({ id, op, args });
  });
}

function settle(id: number, ok: boolean, value: unknown): boolean {
  const waiter = pending.get(id);
  if (!waiter) return false;
  pending.delete(id);
  if (ok) waiter.resolve(value);
  else waiter.reject(new Error(String(value).slice(0, MAX_ERROR_UNITS)));
  return true;
}

function functionBody(script: unknown, caller: string): string {
  if (typeof script === "string" && script.trim()) return script;
  if (typeof script !== "function") throw new Error(`${caller} expects a non-empty JavaScript string or function`);
  const source = sourceOf(script);
  if (!source || source.includes("[native code]")) {
    throw new Error(`${caller} received a function that cannot run in the target page`);
  }
  return `return await (${source})(input);`;
}

function bounded(option: unknown, fallback: number, least: number, most: number): number {
  return Math.max(least, Math.min(Number(option) || fallback, most));
}

async function waitFor(condition: unknown, options: WaitOptions = {}): Promise<unknown> {
  const script = functionBody(condition, "vemra.waitFor");
  const timeout = bounded(options.timeout_ms, 10000, 100, 30000);
  const milliseconds = bounded(options.interval_ms, 250, 40, 2000);
  const start = Date.now();
  let lastValue: unknown = null;
  while (Date.now() - start < timeout) {
    lastValue = await request("evaluate", { script, input: options.input || {} });
    if (lastValue) return lastValue;
    await request("wait", { milliseconds });
  }
  throw new Error(`vemra.waitFor timed out after ${timeout}ms; last value: ${stringify(lastValue)}`);
}

const api = Object.freeze({
  evaluate: (script: unknown, input: unknown = {}) =>
    request("evaluate", { script: functionBody(script, "vemra.evaluate"), input }),
  pageInfo: () => request("page_info"),
  navigate: (url: unknown) => request("navigate", { url }),
  click: (selector: unknown) => request("click", { selector }),
  type: (selector: unknown, text: unknown) => request("type", { selector, text }),
  press: (key: unknown) => request("press", { key }),
  scroll: (deltaY: unknown) => request("scroll", { delta_y: deltaY }),
  wait: (milliseconds: unknown) => request("wait", { milliseconds }),
  waitFor,
});

export function install(): void {
  Object.assign(window, { __vemraBridge: { api, take: () => queue.shift() ?? null, settle } });
}
