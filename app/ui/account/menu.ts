// The account chip of the top bar, and its popover.
import { focus, on, onSubmit } from "../dom/events";
import { html, type Html } from "../dom/html";
import { rerender } from "../dom/redraw";
import { renderAccountConfig } from "../models/fields";
import { hasOnlyOwnKeys } from "../models/selection";
import { isPopoverOpen, togglePopover } from "../shell/popovers";
import { translate } from "../text/language";
import { cancelGoogleSignIn, dropChallenge, requestCode, signInWithGoogle, signOut, verifyCode } from "./actions";
import { accountButtonLabel } from "./button_label";
import { account, isLoggedIn } from "./session";
import { renderGoogleStatus, renderSignIn, secondsUntilResend } from "./sign_in";

let countdown: ReturnType<typeof setTimeout> | undefined;

function renderChip(): Html {
  const attributes = html`id="auth-toggle" type="button" aria-expanded="${String(isPopoverOpen("auth-menu"))}"`;
  if (isLoggedIn()) {
    return html`<button class="badge badge-button auth-chip" ${attributes} aria-label="${translate("auth.accountAria")}">
      <i class="badge-dot badge-dot-ink"></i>
      <span class="badge-text">${accountButtonLabel()}</span>
    </button>`;
  }
  return html`<button class="btn-ghost auth-sign-in" ${attributes}
    aria-label="${translate(hasOnlyOwnKeys() ? "agent.settings" : "auth.loginAria")}">
    ${accountButtonLabel()}
  </button>`;
}

function renderSessionActions(): Html {
  const { phase, session } = account;
  const disabled = phase !== "idle" && "disabled";
  const linkGoogle = html`<button id="auth-google-link" class="btn-ghost" type="button" ${disabled}>
    ${translate("auth.googleLink")}
  </button>`;
  return html`${phase === "google" ? renderGoogleStatus() : !session.email && linkGoogle}
    <div class="auth-session-actions">
      <button id="auth-logout" class="auth-text-button" type="button" ${disabled}>
        ${translate(phase === "logging_out" ? "auth.loggingOut" : "auth.logout")}
      </button>
    </div>`;
}

function renderPopover(): Html {
  const offersModels = isLoggedIn() || hasOnlyOwnKeys();
  return html`<div class="topbar-popover auth-popover" role="dialog" aria-label="${translate("auth.title")}">
    ${offersModels ? html`<section class="auth-model-picker">${renderAccountConfig()}</section>` : renderSignIn()}
    ${isLoggedIn() && renderSessionActions()}
    ${account.error && html`<p class="t-small result-error auth-error" role="alert">${translate(account.error)}</p>`}
  </div>`;
}

export function renderAccountMenu(): Html {
  return html`<div class="auth-menu">${renderChip()}${isPopoverOpen("auth-menu") && renderPopover()}</div>`;
}

/** Ticks only while the count can be seen. */
export function syncResendCountdown(): void {
  clearTimeout(countdown);
  if (isPopoverOpen("auth-menu") && secondsUntilResend() > 0) countdown = setTimeout(rerender, 1_000);
}

function togglePhonePanel(open: boolean): void {
  account.phonePanelOpen = open;
  account.error = undefined;
  rerender();
  focus("#auth-phone");
}

function toggleAccountPopover(): void {
  account.phonePanelOpen = false;
  // That the session could not be read is found before the popover has ever been open.
  if (isPopoverOpen("auth-menu") || account.error !== "auth.sessionLoadFailed") account.error = undefined;
  togglePopover("auth-menu");
}

function bindPhoneSignIn(): void {
  on("click", "#auth-start-login", () => togglePhonePanel(!account.phonePanelOpen));
  on("input", "#auth-phone", ({ value }: HTMLInputElement) => {
    account.phone = value;
    account.error = undefined;
  });
  on("input", "#auth-code", (field: HTMLInputElement) => {
    account.code = field.value.replace(/\D/g, "").slice(0, 6);
    account.error = undefined;
    if (field.value !== account.code) field.value = account.code;
  });
  onSubmit("#auth-phone-form", () => requestCode().then(() => focus("#auth-code")));
  onSubmit("#auth-code-form", () => verifyCode().then(() => focus("#auth-code")));
  on("click", "#auth-resend", requestCode);
  on("click", "#auth-change-phone", () => {
    dropChallenge();
    togglePhonePanel(true);
  });
}

export function bindAccountMenu(): void {
  on("click", "#auth-toggle", toggleAccountPopover);
  on("click", "#auth-google-login", () => signInWithGoogle({ link: false }));
  on("click", "#auth-google-link", () => signInWithGoogle({ link: true }));
  on("click", "#auth-google-cancel", cancelGoogleSignIn);
  on("click", "#auth-logout", signOut);
  bindPhoneSignIn();
}
