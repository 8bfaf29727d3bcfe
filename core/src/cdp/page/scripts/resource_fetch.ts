// Downloads with the page's own fetch, and hands the body out piece by piece.

const REQUEST_LIMIT_MS = 115_000;
const EXPIRY_MS = 120_000;
const PIECE_BYTES = 1024 * 1024;
// As many as one call may safely take as arguments.
const SLICE_BYTES = 0x8000;

interface Transfer {
  controller: AbortController;
  reader?: ReadableStreamDefaultReader<Uint8Array>;
  total: number;
  expiry: ReturnType<typeof setTimeout>;
}

// Each evaluation gets its own copy of this module, so what they share is kept on the page's global object.
function transfers(): Map<string, Transfer> {
  const page = globalThis as { __vemraResourceFetches?: Map<string, Transfer> };
  return (page.__vemraResourceFetches ??= new Map());
}

function isAllowed(address: string, hosts: string[]): boolean {
  try {
    const { protocol, username, password, port, hostname } = new URL(address);
    if (protocol !== "https:" || username || password || port) return false;
    return hosts.some((host) => hostname === host || hostname.endsWith(`.${host}`));
  } catch {
    return false;
  }
}

function toBase64(chunks: Uint8Array[]): string {
  let characters = "";
  for (const chunk of chunks) {
    for (let offset = 0; offset < chunk.length; offset += SLICE_BYTES) {
      characters += Reflect.apply(String.fromCharCode, null, chunk.subarray(offset, offset + SLICE_BYTES));
    }
  }
  return btoa(characters);
}

/** Sends the request. Whatever comes of it, `release` must follow. */
export async function start(key: string, url: string, hosts: string[], maxBytes: number) {
  // Registered before the request, so that one which is still waiting for its answer can be ended too.
  const controller = new AbortController();
  const transfer: Transfer = { controller, total: 0, expiry: setTimeout(() => release(key), EXPIRY_MS) };
  transfers().set(key, transfer);

  const signal = AbortSignal.any([controller.signal, AbortSignal.timeout(REQUEST_LIMIT_MS)]);
  const { status, headers, body, url: final_url } = await fetch(url, { credentials: "include", signal });
  if (!isAllowed(final_url, hosts)) {
    return { status, error: "redirect target is outside the allowed HTTPS host set", final_url };
  }
  const content_length = Number(headers.get("content-length"));
  if (content_length > maxBytes) return { status, too_large: true, content_length };
  if (!body) return { status, error: "response body is not streamable" };

  transfer.reader = body.getReader();
  return { status, content_type: headers.get("content-type") ?? "", final_url };
}

export async function read(key: string, maxBytes: number) {
  const unavailable = { ok: false, error: "browser fetch state is unavailable" };
  const transfer = transfers().get(key);
  if (!transfer?.reader) return unavailable;

  const chunks: Uint8Array[] = [];
  const pieceEnd = transfer.total + PIECE_BYTES;
  while (transfer.total < pieceEnd) {
    const { done, value } = await transfer.reader.read();
    // A reader that was cancelled reports an ordinary end, which must not pass for a whole file.
    if (!transfers().has(key)) return unavailable;
    if (done) return { ok: true, done, body: toBase64(chunks) };
    transfer.total += value.length;
    if (transfer.total > maxBytes) return { ok: false, too_large: true };
    chunks.push(value);
  }
  return { ok: true, done: false, body: toBase64(chunks) };
}

export function release(key: string): void {
  const transfer = transfers().get(key);
  if (!transfer) return;
  transfers().delete(key);
  clearTimeout(transfer.expiry);
  if (transfer.reader) transfer.reader.cancel().catch(() => {});
  else transfer.controller.abort();
}

export function releaseAll(): void {
  for (const key of transfers().keys()) release(key);
}
