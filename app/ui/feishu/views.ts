// The export button under an answer, and the dialog that it opens.
import { type Content, html, type Html, NOTHING } from "../dom/html";
import { logo, PULSING_DOT } from "../dom/icons";
import feishuLogo from "../images/feishu.svg";
import { isWebUrl } from "../native/readers";
import { findTask } from "../tasks/store";
import { translate } from "../text/language";
import { feishuErrorText } from "./errors";
import type { FeishuAccount } from "./records";
import { dialog, isBusy, selectedAccount } from "./state";

/** The value of the account list's last option. */
export const CONNECT_ACCOUNT = "__connect_account__";

export function renderExportAction(taskId: string, turnIndex: number): Html {
  return html`<div class="conv-answer-actions">
    <button class="btn-ghost btn-compact feishu-export-action" type="button" data-feishu-export="${taskId}"
      data-feishu-turn="${turnIndex}">
      <span class="feishu-export-action__icon" aria-hidden="true">${logo(feishuLogo)}</span>
      <span>${translate("feishu.export")}</span>
    </button>
  </div>`;
}

function accountName(account: FeishuAccount | undefined): string {
  return account?.user_name ?? translate("feishu.unknownAccount");
}

function renderAccountOption(account: FeishuAccount): Html {
  return html`<option value="${account.profile}" ${account.profile === dialog.profile && "selected"}>
    ${accountName(account)}${!account.connected && `（${translate("feishu.disconnected")}）`}
  </option>`;
}

function renderAccountBlock(): Html {
  const account = selectedAccount();
  const avatar = account?.avatar_url;
  const action = account?.connected ? "disconnect" : "reconnect";
  const locked = isBusy() && "disabled";
  return html`<div class="feishu-account">
    <label class="t-small" for="feishu-account-select">${translate("feishu.account")}</label>
    <div class="feishu-account-row">
      ${avatar && isWebUrl(avatar) ? html`<img class="feishu-account-avatar" src="${avatar}" alt="">` : html`<span class="feishu-account-avatar feishu-account-avatar--empty"></span>`}
      <select id="feishu-account-select" class="input-field" data-feishu-account ${locked}>
        ${!account && html`<option value="" disabled selected>${translate("feishu.noAccount")}</option>`}
        ${dialog.accounts.map(renderAccountOption)}
        <option value="${CONNECT_ACCOUNT}">${translate("feishu.connectCurrentAccount")}</option>
      </select>
      ${account && html`<button class="btn-ghost btn-compact" type="button" data-feishu-${action} ${locked}>${translate(`feishu.${action}`)}</button>`}
    </div>
  </div>`;
}

function renderCardIcon(content: Content): Html {
  return html`<span class="feishu-destination-card__icon" aria-hidden="true">${content}</span>`;
}

function renderDocumentCard(): Html {
  if (dialog.phase === "exporting" || dialog.phase === "connecting") {
    return html`<div class="feishu-destination-card feishu-destination-card--busy" aria-live="polite">
      ${renderCardIcon(PULSING_DOT)}
      <strong>${dialog.phase === "exporting" ? translate("feishu.exporting") : dialog.progress}</strong>
    </div>`;
  }
  if (dialog.document) {
    return html`<button class="feishu-destination-card feishu-destination-link" type="button" data-feishu-open-document>
      ${renderCardIcon("□")}<span class="t-small">${dialog.document.url}</span>
    </button>`;
  }
  return html`<button class="feishu-destination-card" type="button" data-feishu-destination="document" ${isBusy() && "disabled"}>
    ${renderCardIcon("□")}<strong>${translate("feishu.toDocument")}</strong>
  </button>`;
}

function renderChatSelect(): Html {
  const { chats, chatsLoading, chosenChat } = dialog;
  if (chatsLoading || !chats?.length) {
    return html`<select class="input-field" disabled>
      <option>${translate(chatsLoading ? "feishu.loadingGroups" : "feishu.noGroups")}</option>
    </select>`;
  }
  return html`<select id="feishu-chat-select" class="input-field" aria-label="${translate("feishu.chooseGroup")}">
    <option value="" disabled ${!chosenChat && "selected"}>${translate("feishu.chooseGroup")}</option>
    ${chats.map(({ chat_id, name }) => html`<option value="${chat_id}" ${chat_id === chosenChat && "selected"}>${name}</option>`)}
  </select>`;
}

function renderGroupAction(): Html {
  const sending = dialog.phase === "sending";
  const unable = dialog.chatsLoading || !dialog.chats?.length || isBusy();
  return html`<div>
    <div class="feishu-group-action">
      ${renderCardIcon("↗")}${renderChatSelect()}
      <button class="btn-primary btn-compact" type="button" data-feishu-send ${unable && "disabled"}>
        ${translate(sending ? "feishu.sending" : "feishu.toGroup")}
      </button>
    </div>
    <div class="feishu-group-status" aria-live="polite">
      ${sending && dialog.progress && html`<p class="t-small subtle">${dialog.progress}</p>`}
      ${renderError(dialog.chatError)}
      ${dialog.phase === "sent" && html`<p class="t-small feishu-sent"><i class="badge-dot badge-dot-ink"></i>${translate("feishu.sent")}</p>`}
    </div>
  </div>`;
}

function renderError(text: string): Html {
  return text ? html`<pre class="conv-error feishu-error" role="alert">${feishuErrorText(text)}</pre>` : NOTHING;
}

function renderProgress(text: string): Html {
  return html`<div class="feishu-progress" aria-live="polite">${PULSING_DOT}<span class="t-small">${text}</span></div>`;
}

function renderDisconnectQuestion(): Html {
  const question = translate("feishu.disconnectConfirm", { name: accountName(selectedAccount()) });
  return html`<p class="feishu-disconnect-copy">${question}</p>
    <div class="confirm-dialog-actions">
      <button class="btn-ghost btn-compact" type="button" data-feishu-disconnect-cancel>${translate("common.cancel")}</button>
      <button class="btn-primary btn-compact" type="button" data-feishu-disconnect-confirm>${translate("feishu.disconnect")}</button>
    </div>`;
}

function renderFailure(): Html {
  return html`${renderError(dialog.error)}${renderAccountBlock()}
    <div class="confirm-dialog-actions">
      <button class="btn-primary btn-compact" type="button" data-feishu-retry>${translate("feishu.retry")}</button>
    </div>`;
}

function renderBody(): Html {
  const { phase } = dialog;
  if (phase === "loading_accounts") return renderProgress(translate("feishu.loadingAccounts"));
  if (phase === "connecting" && dialog.destination !== "document") return renderProgress(dialog.progress);
  if (phase === "disconnecting") return renderProgress(translate("feishu.disconnecting"));
  if (phase === "confirm_disconnect") return renderDisconnectQuestion();
  if (phase === "error") return renderFailure();
  return html`<div class="feishu-destination-stack">
      ${renderDocumentCard()}${renderError(dialog.error)}${renderGroupAction()}
    </div>
    ${renderAccountBlock()}`;
}

export function renderFeishuDialog(): Html {
  if (dialog.phase === "closed") return NOTHING;
  const task = findTask(dialog.taskId);
  return html`<div class="modal-scrim" data-feishu-scrim>
    <section class="confirm-dialog feishu-dialog" role="dialog" aria-modal="true" aria-label="${translate("feishu.dialogAria")}">
      <div class="feishu-dialog-head">
        <div>
          <div class="feishu-dialog-title-row">
            <span class="feishu-dialog-title-icon" aria-hidden="true">${logo(feishuLogo)}</span>
            <p class="confirm-dialog-title">${translate("feishu.title")}</p>
          </div>
          ${task && html`<p class="t-small confirm-dialog-task">${task.snapshot.task}</p>`}
        </div>
        <button class="feishu-dialog-close" type="button" data-feishu-close aria-label="${translate("feishu.close")}">×</button>
      </div>
      ${renderBody()}
    </section>
  </div>`;
}
