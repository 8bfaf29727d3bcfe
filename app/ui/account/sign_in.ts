// The ways to sign in: with Google, or with a code sent to a phone.
import google from "simple-icons/icons/google.svg";
import { classes, html, type Html } from "../dom/html";
import { logo } from "../dom/icons";
import { translate } from "../text/language";
import { spacedPhone } from "./phone";
import { account } from "./session";

export function secondsUntilResend(): number {
  return Math.max(0, Math.ceil((account.resendAt - Date.now()) / 1_000));
}

export function renderGoogleStatus(): Html {
  return html`<div class="auth-account-row" role="status">
    <p class="t-small">${translate(account.browserOpened ? "auth.googleWaiting" : "auth.googlePreparing")}</p>
    <button id="auth-google-cancel" class="auth-text-button" type="button">${translate("auth.googleCancel")}</button>
  </div>`;
}

function renderPhoneStep(): Html {
  const sending = account.phase === "sending";
  return html`<h3 class="t-h3">${translate("auth.loginTitle")}</h3>
    <form id="auth-phone-form" class="auth-form">
      <div class="auth-phone-row">
        <span class="auth-country-code">+86</span>
        <input id="auth-phone" class="input-field" type="tel" inputmode="numeric" autocomplete="tel-national"
          aria-label="${translate("auth.phone")}" maxlength="13" placeholder="138 0000 0000" value="${account.phone}"
          ${sending && "disabled"}>
      </div>
      <button class="btn-primary" type="submit" ${sending && "disabled"}>
        ${translate(sending ? "auth.sending" : "auth.sendCode")}
      </button>
    </form>`;
}

function renderCodeStep(): Html {
  const busy = account.phase !== "idle";
  const seconds = secondsUntilResend();
  return html`<div>
      <h3 class="t-h3">${translate("auth.enterCode")}</h3>
      <p class="t-small auth-copy">${translate("auth.codeSent", { phone: spacedPhone(account.phone) })}</p>
    </div>
    <form id="auth-code-form" class="auth-form">
      <input id="auth-code" class="input-field auth-code-input" inputmode="numeric" autocomplete="one-time-code"
        aria-label="${translate("auth.code")}" maxlength="6" placeholder="000000" value="${account.code}"
        ${busy && "disabled"}>
      <button class="btn-primary" type="submit" ${busy && "disabled"}>
        ${translate(account.phase === "verifying" ? "auth.verifying" : "auth.login")}
      </button>
    </form>
    <div class="auth-secondary-actions">
      <button id="auth-change-phone" class="auth-text-button" type="button" ${busy && "disabled"}>
        ${translate("auth.changePhone")}
      </button>
      <button id="auth-resend" class="auth-text-button" type="button" ${(busy || seconds > 0) && "disabled"}>
        ${seconds > 0 ? translate("auth.resendCountdown", { seconds }) : translate("auth.resend")}
      </button>
    </div>`;
}

export function renderSignIn(): Html {
  if (account.phase === "google") return renderGoogleStatus();
  const expanded = account.phonePanelOpen || account.challenge !== undefined;
  const disabled = account.phase !== "idle" && "disabled";
  return html`<div class="auth-login-options">
      <button id="auth-google-login" class="btn-ghost auth-login-option" type="button" ${disabled}>
        <span class="auth-google-logo" aria-hidden="true">${logo(google)}</span>${translate("auth.googleLogin")}
      </button>
      <button id="auth-start-login" class="${classes("btn-ghost auth-login-option", expanded && "is-open")}" type="button"
        aria-expanded="${String(expanded)}" ${disabled}>${translate("auth.phoneLogin")}</button>
    </div>
    ${expanded && html`<div class="auth-expanded-panel">${account.challenge ? renderCodeStep() : renderPhoneStep()}</div>`}`;
}
