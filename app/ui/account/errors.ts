import type { TextKey } from "../text/table";

/** The first row that matches decides. */
const ERROR_TEXT_KEYS: [RegExp, TextKey][] = [
  [/google login is not configured/i, "auth.googleNotConfigured"],
  [/failed to open google login browser/i, "auth.googleBrowserFailed"],
  [/google login timed out/i, "auth.googleTimeout"],
  [/already linked|already has a google/i, "auth.googleConflict"],
  [/google/i, "auth.googleFailed"],
  [/invalid mainland china phone/i, "auth.invalidPhone"],
  // As a whole number only: a port or an id in the text may hold these digits.
  [/too frequently|\b429\b/i, "auth.tooFrequent"],
  [/invalid sms code/i, "auth.invalidCode"],
  [/expired/i, "auth.expiredCode"],
  [/already used/i, "auth.usedCode"],
  [/too many verification/i, "auth.tooManyAttempts"],
  [/server url is not configured/i, "auth.serverNotConfigured"],
];

/** What to tell the user about a failed account command. Nothing when they cancelled it themselves. */
export function accountErrorKey(error: string): TextKey | undefined {
  if (/google login cancelled/i.test(error)) return undefined;
  return ERROR_TEXT_KEYS.find(([pattern]) => pattern.test(error))?.[1] ?? "auth.requestFailed";
}
