/** A newer release than the running one. */
export interface Update {
  version: string;
  notes: string | null;
  /** Downloads the release, verifies its signature and puts it in the program's place. It runs after a relaunch. */
  install(): Promise<void>;
}

/** All that the page can ask of the native side. Every promise here rejects with a string. */
export interface Bridge {
  /** Runs a command. Its result is JSON, or an ArrayBuffer for a command that answers raw bytes. */
  invoke<Result = unknown>(command: string, args?: object): Promise<Result>;
  /** Returns the function that stops listening. */
  listen<Payload = unknown>(event: string, handler: (event: { payload: Payload }) => void): () => void;
  version(): Promise<string>;
  /** Null when there is no newer release, or no update feed. */
  checkForUpdate(): Promise<Update | null>;
  /** Where the page can load a file from, given its absolute path. Only run folders and caches are served. */
  fileUrl(path: string): string;
}

declare global {
  interface Window {
    readonly __VEMRA__: Bridge;
  }
}
