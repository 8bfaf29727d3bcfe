// Listing, choosing, connecting and disconnecting accounts, and loading what belongs to the chosen one.
import { rerender } from "../dom/redraw";
import { readStored, store } from "../dom/storage";
import { invoke } from "../native/bridge";
import { translate } from "../text/language";
import { dialog, LAST_CHAT_KEY, NO_RESULTS, PROFILE_KEY, selectedAccount, show, Step } from "./state";

export function adoptProfile(profile: string): void {
  dialog.profile = profile;
  store(PROFILE_KEY, profile || undefined);
}

export async function reloadAccounts(step: Step): Promise<void> {
  dialog.accounts = await step.awaitWithin(10, translate("feishu.accountLoadTimeout"), invoke("feishu_accounts"));
}

function likeliestProfile(stored?: string): string {
  const { accounts } = dialog;
  const account = accounts.find(({ profile }) => profile === stored) ?? accounts.find(({ active }) => active);
  return (account ?? accounts[0])?.profile ?? "";
}

/** A failure only leaves an account without its picture. */
function loadIdentities(): void {
  const lateText = translate("feishu.accountIdentityTimeout");
  for (const account of dialog.accounts.filter(({ connected, avatar_url }) => connected && !avatar_url)) {
    new Step()
      .awaitWithin(8, lateText, invoke("feishu_account_identity", { profile: account.profile }))
      .then((identity) => Object.assign(account, identity))
      .then(rerender, () => {});
  }
}

async function loadChats(): Promise<void> {
  if (!selectedAccount()?.connected) return show({ chatsLoading: false });
  const step = new Step();
  show({ chatsLoading: true, chatError: "" });
  try {
    const listing = invoke("feishu_list_chats", { profile: dialog.profile });
    const chats = await step.awaitWithin(15, translate("feishu.chatLoadTimeout"), listing);
    const lastChat = chats.find(({ chat_id }) => chat_id === readStored(LAST_CHAT_KEY));
    show({ chats, chosenChat: lastChat?.chat_id ?? "", chatsLoading: false });
  } catch (failure) {
    show({ chatError: step.report("load_chats", "chat", failure), chatsLoading: false });
  }
}

/** Loads whatever the selected account still lacks. */
export function loadAccountDetails(): void {
  loadIdentities();
  if (!dialog.chats) loadChats();
}

async function changeAccounts(step: Step, stage: string, change: (step: Step) => Promise<void>): Promise<void> {
  try {
    await change(step);
    show({ ...NO_RESULTS, phase: "choose" });
    loadAccountDetails();
  } catch (failure) {
    show({ ...NO_RESULTS, phase: "error", error: step.report(stage, "setup", failure) });
  }
}

export function loadAccounts(): Promise<void> {
  return changeAccounts(Step.begin({ phase: "loading_accounts" }), "load_accounts", async (step) => {
    await reloadAccounts(step);
    dialog.profile = likeliestProfile(readStored(PROFILE_KEY));
  });
}

export function selectAccount(profile: string): Promise<void> {
  return changeAccounts(Step.begin({ phase: "loading_accounts", profile }), "select_account", async (step) => {
    await step.await(invoke("feishu_select_account", { profile }));
    adoptProfile(profile);
    for (const account of dialog.accounts) account.active = account.profile === profile;
  });
}

/** Without a profile, it connects a new account. */
export async function connect(step: Step, profile: string | null): Promise<void> {
  const status = await step.await(invoke("feishu_connect", { profile, newAccount: profile === null }));
  adoptProfile(status.profile);
  await reloadAccounts(step);
}

export function connectAccount(profile: string | null): Promise<void> {
  const progress = translate(profile === null ? "feishu.creatingApp" : "feishu.authorizing");
  const step = Step.begin({ phase: "connecting", destination: undefined, progress });
  return changeAccounts(step, profile === null ? "connect_account" : "reconnect_account", () => connect(step, profile));
}

export function disconnectAccount(): Promise<void> {
  return changeAccounts(Step.begin({ phase: "disconnecting" }), "disconnect_account", async (step) => {
    await step.await(invoke("feishu_disconnect_account", { profile: dialog.profile }));
    await reloadAccounts(step);
    adoptProfile(likeliestProfile());
  });
}
