// The page's side of the bridge. It runs in the main frame alone, before the page's own scripts.
import type { Bridge, Update } from "./bridge";

interface Call {
  secret: string;
  command: string;
  arguments: string;
}

declare const webkit: { messageHandlers: { vemra: { postMessage(call: Call): Promise<string> } } };

const EVENT_PREFIX = "vemra:";
const BYTES_PREFIX = "base64:";

function decodeBytes(base64: string): ArrayBuffer {
  const binary = atob(base64);
  const bytes = new Uint8Array(binary.length);
  for (let index = 0; index < bytes.length; index++) bytes[index] = binary.charCodeAt(index);
  return bytes.buffer;
}

function createBridge(secret: string, localFileUrl: string): Bridge {
  async function invoke<Result>(command: string, args: object = {}): Promise<Result> {
    try {
      const reply = await webkit.messageHandlers.vemra.postMessage({
        secret,
        command,
        arguments: JSON.stringify(args),
      });
      return reply.startsWith(BYTES_PREFIX)
        ? (decodeBytes(reply.slice(BYTES_PREFIX.length)) as Result)
        : JSON.parse(reply);
    } catch (failure) {
      throw failure instanceof Error ? failure.message : String(failure);
    }
  }

  return {
    invoke,
    listen(event, handler) {
      const deliver = (message: Event) => handler({ payload: JSON.parse((message as CustomEvent<string>).detail) });
      addEventListener(EVENT_PREFIX + event, deliver);
      return () => removeEventListener(EVENT_PREFIX + event, deliver);
    },
    version: () => invoke("app_version"),
    async checkForUpdate() {
      const offer = await invoke<Omit<Update, "install"> | null>("update_check");
      return offer && { ...offer, install: () => invoke("update_install") };
    },
    fileUrl: (path) => localFileUrl + path.split("/").map(encodeURIComponent).join("/"),
  };
}

export function install(secret: string, localFileUrl: string): void {
  Object.defineProperty(window, "__VEMRA__", { value: Object.freeze(createBridge(secret, localFileUrl)) });
}
