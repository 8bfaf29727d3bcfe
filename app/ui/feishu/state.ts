// The one Feishu dialog, and the steps that move it on.
import { rerender } from "../dom/redraw";
import { errorText, invoke } from "../native/bridge";
import type { FeishuAccount, FeishuChat, FeishuDocument } from "./records";

export const PROFILE_KEY = "vemra-feishu-profile";
export const LAST_CHAT_KEY = "vemra-feishu-last-chat";

export type Phase =
  | "closed"
  | "loading_accounts"
  | "choose"
  | "connecting"
  | "exporting"
  | "ready"
  | "sending"
  | "sent"
  | "confirm_disconnect"
  | "disconnecting"
  | "error";

interface Dialog {
  phase: Phase;
  /** Where a cancelled disconnect returns to. */
  phaseBeforeConfirming: Phase;
  taskId: string;
  /** The answer's Markdown. */
  content: string;
  /** Of the running or last action. */
  destination?: "document" | "group";
  accounts: FeishuAccount[];
  /** Empty when there is no account. */
  profile: string;
  document?: FeishuDocument;
  /** Absent until they have been loaded. */
  chats?: FeishuChat[];
  chatsLoading: boolean;
  chosenChat: string;
  chatError: string;
  error: string;
  progress: string;
}

export const dialog: Dialog = {
  phase: "closed",
  phaseBeforeConfirming: "choose",
  taskId: "",
  content: "",
  accounts: [],
  profile: "",
  chatsLoading: false,
  chosenChat: "",
  chatError: "",
  error: "",
  progress: "",
};

/** What belongs to one account, and goes when another is chosen. */
export const NO_RESULTS = {
  destination: undefined,
  document: undefined,
  chats: undefined,
  chatsLoading: false,
  chatError: "",
};

export function show(changes: Partial<Dialog>): void {
  Object.assign(dialog, changes);
  rerender();
}

export function selectedAccount(): FeishuAccount | undefined {
  return dialog.accounts.find(({ profile }) => profile === dialog.profile);
}

export function isBusy(): boolean {
  return ["connecting", "exporting", "sending", "disconnecting"].includes(dialog.phase);
}

let generation = 0;

/** Some work of the dialog's, which only counts until the dialog closes or begins something else. */
export class Step {
  private readonly generation = generation;
  private readonly startedAt = performance.now();

  /** Abandons every earlier step. */
  static begin(changes: Partial<Dialog>): Step {
    generation++;
    show({ error: "", ...changes });
    return new Step();
  }

  /** Settles as `work` does, but never once this step is abandoned: whatever awaits it then simply ends. */
  await<Result>(work: Promise<Result>): Promise<Result> {
    return work.finally(() => this.generation === generation || new Promise(() => {}));
  }

  /** The command goes on; the dialog only stops waiting for it. */
  awaitWithin<Result>(seconds: number, lateText: string, work: Promise<Result>): Promise<Result> {
    const late = new Promise<never>((_resolve, reject) => setTimeout(reject, seconds * 1000, lateText));
    return this.await(Promise.race([work, late]));
  }

  /** Records a failure for the usage statistics, and gives its text. */
  report(stage: string, destination: "setup" | "chat" | "document", failure: unknown): string {
    const error = errorText(failure);
    const durationMs = Math.round(performance.now() - this.startedAt);
    invoke("feishu_report_failure", { taskId: dialog.taskId, destination, stage, durationMs, error }).catch((cause) =>
      console.error("failed to report Feishu failure:", cause),
    );
    return error;
  }
}
