// Putting the answer into a new document, or into a group chat.
import { store } from "../dom/storage";
import { errorText, invoke } from "../native/bridge";
import { translate } from "../text/language";
import { adoptProfile, connect, loadAccountDetails } from "./accounts";
import { dialog, LAST_CHAT_KEY, show, Step } from "./state";

async function ensureConnected(step: Step): Promise<void> {
  const { profile } = dialog;
  const status = profile ? await step.await(invoke("feishu_status", { profile })) : undefined;
  if (status?.connected) adoptProfile(profile);
  else await connect(step, profile || null);
}

/** A failure leaves the link standing: the document exists, and another export would make a second. */
export async function openDocument(): Promise<void> {
  if (!dialog.document) return;
  const step = new Step();
  try {
    await step.await(invoke("open_external", { url: dialog.document.url }));
    show({ error: "" });
  } catch (failure) {
    show({ error: step.report("open_document", "document", failure) });
  }
}

export async function exportDocument(): Promise<void> {
  const progress = translate("feishu.exporting");
  const step = Step.begin({
    phase: "connecting",
    destination: "document",
    document: undefined,
    chatError: "",
    progress,
  });
  try {
    await ensureConnected(step);
    show({ phase: "exporting" });
    const { taskId, profile, content } = dialog;
    show({ document: await step.await(invoke("feishu_export_task", { taskId, profile, content })), phase: "ready" });
    openDocument();
  } catch (failure) {
    // The export command records its own outcome.
    const reached = dialog.phase === "exporting";
    show({
      phase: "error",
      error: reached ? errorText(failure) : step.report("prepare_document", "document", failure),
    });
  }
  // Beginning the export abandoned any loading of the chats.
  loadAccountDetails();
}

export async function sendToGroup(): Promise<void> {
  const { taskId, profile, content, chosenChat: chatId } = dialog;
  if (!chatId || dialog.phase === "sending") return;
  store(LAST_CHAT_KEY, chatId);
  show({ phase: "sending", destination: "group", chatError: "", progress: "" });
  try {
    await new Step().await(invoke("feishu_send_task_to_chat", { taskId, profile, content, chatId }));
    show({ phase: "sent" });
  } catch (failure) {
    show({ phase: "choose", chatError: errorText(failure) });
  }
}
