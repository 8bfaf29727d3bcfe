// What the person does in the Feishu dialog, and what the native side tells it.
import { groupTurns } from "../conversation/turns";
import { focus, on, onEscape } from "../dom/events";
import { invoke, listen } from "../native/bridge";
import { findTask } from "../tasks/store";
import { translate } from "../text/language";
import { connectAccount, disconnectAccount, loadAccounts, selectAccount } from "./accounts";
import type { FeishuConnectEvent } from "./records";
import { exportDocument, openDocument, sendToGroup } from "./sharing";
import { dialog, isBusy, NO_RESULTS, show, Step } from "./state";
import { CONNECT_ACCOUNT } from "./views";

function openDialog({ dataset }: HTMLElement): void {
  const task = findTask(dataset.feishuExport);
  if (!task) return;
  const turn = groupTurns(task.snapshot, task.timeline.events)[Number(dataset.feishuTurn ?? 0)];
  const content = turn?.isLast ? task.snapshot.final_text : turn?.answerText;
  if (!content) return;
  Object.assign(dialog, NO_RESULTS, { taskId: task.id, content });
  loadAccounts();
  focus("[data-feishu-close]");
}

function closeDialog(): void {
  // Either may be waiting for an authorisation, and a send that got it later would post behind the user's back.
  const mayBeWaiting = dialog.phase === "connecting" || dialog.phase === "sending";
  Step.begin({ phase: "closed" });
  if (mayBeWaiting)
    invoke("feishu_cancel_connect").catch((cause) => console.error("failed to cancel feishu connection:", cause));
}

function dismissDialog(): void {
  if (dialog.phase !== "closed" && !isBusy()) closeDialog();
}

function chooseAccount(select: HTMLSelectElement): void {
  const chosen = select.value;
  select.value = dialog.profile;
  if (chosen === CONNECT_ACCOUNT) connectAccount(null);
  else selectAccount(chosen);
}

function showProgress({ stage, state, url }: FeishuConnectEvent): void {
  if (dialog.phase !== "connecting" && dialog.phase !== "sending") return;
  const usual = translate(stage === "app" ? "feishu.creatingApp" : "feishu.authorizing");
  // The opener's error names the link, which the user can then open by hand.
  show({ progress: (state === "open_failed" && url) || usual });
}

export function bindFeishuDialog(): void {
  on("click", "[data-feishu-export]", openDialog);
  on("click", "[data-feishu-close]", closeDialog);
  on("click", "[data-feishu-scrim]", (scrim, { target }) => target === scrim && dismissDialog());
  onEscape(dismissDialog);

  on("change", "[data-feishu-account]", chooseAccount);
  on("click", "[data-feishu-reconnect]", () => connectAccount(dialog.profile));
  on("click", "[data-feishu-disconnect]", () =>
    show({ phaseBeforeConfirming: dialog.phase, phase: "confirm_disconnect" }),
  );
  on("click", "[data-feishu-disconnect-cancel]", () => show({ phase: dialog.phaseBeforeConfirming }));
  on("click", "[data-feishu-disconnect-confirm]", disconnectAccount);
  on("click", "[data-feishu-retry]", () => (dialog.destination === "document" ? exportDocument() : loadAccounts()));

  on("click", "[data-feishu-destination]", exportDocument);
  on("click", "[data-feishu-open-document]", openDocument);
  on("change", "#feishu-chat-select", (select: HTMLSelectElement) => show({ chosenChat: select.value }));
  on("click", "[data-feishu-send]", sendToGroup);
  listen("feishu:connect", showProgress);
}
