// Signing in and out. One action runs at a time.
import { rerender } from "../dom/redraw";
import { refreshModels, selectVemraAgent } from "../models/selection";
import { attempt, errorText, invoke, listen, logged } from "../native/bridge";
import type { AuthSession } from "../native/records";
import { loadConfig } from "../settings/config";
import { showPopover } from "../shell/popovers";
import type { TextKey } from "../text/table";
import { refreshVoiceStatus } from "../voice/status";
import { accountErrorKey } from "./errors";
import { isValidPhone } from "./phone";
import { account, type AccountPhase, isLoggedIn, SIGNED_OUT } from "./session";

function showError(error: TextKey): void {
  account.error = error;
  rerender();
}

async function perform(phase: AccountPhase, command: string, action: () => Promise<void>): Promise<void> {
  if (account.phase !== "idle") return;
  account.phase = phase;
  account.error = undefined;
  rerender();
  try {
    await action();
  } catch (error) {
    console.error(`${command} failed:`, error);
    account.error = accountErrorKey(errorText(error));
  }
  account.phase = "idle";
  rerender();
}

export function dropChallenge(): void {
  account.challenge = undefined;
  account.code = "";
  account.resendAt = 0;
}

/** The settings, the models on offer and voice input all depend on who is signed in. */
async function adoptSession(session: AuthSession): Promise<void> {
  account.session = session;
  account.phonePanelOpen = false;
  dropChallenge();
  await Promise.all([loadConfig(), logged("agent_list_models", refreshModels()), refreshVoiceStatus()]);
  if (isLoggedIn()) await selectVemraAgent();
}

export async function requestCode(): Promise<void> {
  if (!isValidPhone(account.phone)) return showError("auth.invalidPhone");
  await perform("sending", "auth_sms_send", async () => {
    account.challenge = await invoke("auth_sms_send", { phone: account.phone });
    account.code = "";
    account.resendAt = Date.now() + account.challenge.retry_after_seconds * 1_000;
  });
}

export async function verifyCode(): Promise<void> {
  const { challenge, phone, code } = account;
  if (!challenge) return;
  if (!/^\d{6}$/.test(code)) return showError("auth.invalidCodeFormat");
  await perform("verifying", "auth_sms_verify", async () => {
    await adoptSession(await invoke("auth_sms_verify", { challengeId: challenge.challenge_id, phone, code }));
  });
}

export async function signInWithGoogle({ link }: { link: boolean }): Promise<void> {
  account.browserOpened = false;
  const stopListening = listen("auth-google-browser-opened", () => {
    account.browserOpened = true;
    rerender();
  });
  await perform("google", "auth_google_login", async () => adoptSession(await invoke("auth_google_login", { link })));
  stopListening();
  if (!account.error) return;
  account.phonePanelOpen = !isLoggedIn();
  showPopover("auth-menu");
}

export async function cancelGoogleSignIn(): Promise<void> {
  if ((await attempt("auth_google_cancel")) === undefined) showError("auth.requestFailed");
}

/** The account is gone from this device even when the service could not be told. */
export async function signOut(): Promise<void> {
  await perform("logging_out", "auth_logout", async () => {
    await invoke("auth_logout").finally(() => adoptSession(SIGNED_OUT));
  });
}
