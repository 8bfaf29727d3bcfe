// Who is signed in, and how far a sign-in has come.
import { attempt } from "../native/bridge";
import type { AuthSession, SmsChallenge } from "../native/records";
import type { TextKey } from "../text/table";

export type AccountPhase = "idle" | "google" | "sending" | "verifying" | "logging_out";

export const SIGNED_OUT: AuthSession = { logged_in: false, phone: "", email: "" };

export const account = {
  session: SIGNED_OUT,
  phase: "idle" as AccountPhase,
  error: undefined as TextKey | undefined,
  phonePanelOpen: false,
  phone: "",
  code: "",
  challenge: undefined as SmsChallenge | undefined,
  /** When a new code may be requested. */
  resendAt: 0,
  browserOpened: false,
};

export function isLoggedIn(): boolean {
  return account.session.logged_in;
}

export async function loadSession(): Promise<void> {
  const session = await attempt("auth_session");
  account.session = session ?? SIGNED_OUT;
  account.error = session ? undefined : "auth.sessionLoadFailed";
}
