// What belongs to no one view.
import type { BrowserStatus } from "../native/records";

export const shell = {
  browserStatus: { state: "disconnected", reason: "starting" } as BrowserStatus,
  sidebarOpen: true,
  appVersion: "",
};

export function browserIs(state: BrowserStatus["state"]): boolean {
  return shell.browserStatus.state === state;
}
