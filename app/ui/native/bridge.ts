// The commands and events of the native side, with their types.
import type { FeishuAccount, FeishuChat, FeishuConnectEvent, FeishuDocument, FeishuStatus } from "../feishu/records";
import type {
  AgentArtifact,
  AgentTaskSnapshot,
  AuthSession,
  BrowserStatus,
  ChromeDebuggingStatus,
  DesktopConfig,
  LocalAsrStatus,
  ModelListEntry,
  SmsChallenge,
  TaskEvent,
  VoiceInputStatus,
  VoiceRoute,
} from "./records";

type OfTask = { taskId: string };
type OfArtifact = OfTask & { path: string };
type OfProfile = { profile: string };
type RunOptions = { language: string; sites: readonly string[] };

interface Commands {
  config_get(): DesktopConfig;
  config_set(args: { key: string; value: string }): null;
  config_unset(args: { key: string }): null;
  open_external(args: { url: string }): null;
  open_chrome_remote_debugging(): null;
  open_chrome_data_access_settings(): null;
  app_relaunch(): null;

  auth_session(): AuthSession;
  auth_sms_send(args: { phone: string }): SmsChallenge;
  auth_sms_verify(args: { challengeId: string; phone: string; code: string }): AuthSession;
  auth_google_login(args: { link: boolean }): AuthSession;
  auth_google_cancel(): null;
  auth_logout(): null;

  feishu_status(args: OfProfile): FeishuStatus;
  feishu_accounts(): FeishuAccount[];
  feishu_account_identity(args: OfProfile): Partial<FeishuAccount>;
  feishu_select_account(args: OfProfile): FeishuStatus;
  feishu_connect(args: { profile: string | null; newAccount: boolean }): FeishuStatus;
  feishu_cancel_connect(): null;
  feishu_disconnect_account(args: OfProfile): null;
  feishu_list_chats(args: OfProfile): FeishuChat[];
  feishu_send_task_to_chat(args: OfTask & OfProfile & { content: string; chatId: string }): unknown;
  feishu_export_task(args: OfTask & OfProfile & { content: string }): FeishuDocument;
  feishu_report_failure(args: OfTask & { destination: string; stage: string; durationMs: number; error: string }): null;

  agent_list_models(): ModelListEntry[];
  agent_save_api_key(args: { provider: string; apiKey: string }): null;
  agent_set_default_model(args: { provider: string; model: string }): null;

  voice_input_status(): VoiceInputStatus;
  voice_input_local_status(): LocalAsrStatus;
  voice_input_transcribe(args: { audioBase64: string }): { text: string };

  cdp_status(): BrowserStatus;
  cdp_connect(): null;
  cdp_disconnect(): null;
  cdp_refresh(): null;
  cdp_remote_debugging_status(): ChromeDebuggingStatus;

  agent_task_start(
    args: RunOptions & { task: string; provider: string | null; model: string | null },
  ): AgentTaskSnapshot;
  agent_task_reply(args: RunOptions & OfTask & { message: string }): AgentTaskSnapshot;
  agent_task_cancel(args: OfTask): AgentTaskSnapshot;
  agent_task_delete(args: OfTask): null;
  agent_task_get(args: OfTask): AgentTaskSnapshot;
  agent_task_list(): AgentTaskSnapshot[];
  agent_task_events(args: OfTask): TaskEvent[];
  agent_task_notes(args: OfTask): unknown[];

  agent_task_artifacts(args: OfTask): AgentArtifact[];
  agent_task_artifact_preview(args: OfArtifact): ArrayBuffer;
  agent_task_artifact_reveal(args: OfArtifact): null;
  agent_task_artifact_save_as(args: OfArtifact): string | null;
  agent_task_artifact_download_exists(args: OfArtifact & { downloadPath: string; downloadIdentity: string }): boolean;

  github_preview(args: { url: string; refresh: boolean }): unknown;
  podcast_preview(args: { slug: string; section: string; language: string }): unknown;
}

interface Events {
  "feishu:connect": FeishuConnectEvent;
  "cdp:status_changed": BrowserStatus;
  "agent_task:event": TaskEvent;
  "agent_task:notes_updated": { run_dir: string; note_id: string };
  "auth-google-browser-opened": null;
  "voice_input:route": VoiceRoute;
}

type Answer<Name extends keyof Commands> = ReturnType<Commands[Name]>;

/** Fails with the command's error text. */
export function invoke<Name extends keyof Commands>(
  name: Name,
  ...[args]: Parameters<Commands[Name]>
): Promise<Answer<Name>> {
  return window.__VEMRA__.invoke<Answer<Name>>(name, args);
}

/** Logs a failure as "`what` failed:" and then yields nothing. */
export async function logged<Result>(what: string, work: Promise<Result>): Promise<Result | undefined> {
  try {
    return await work;
  } catch (error) {
    console.error(`${what} failed:`, error);
    return undefined;
  }
}

/** For a command whose failure is only logged. */
export function attempt<Name extends keyof Commands>(
  name: Name,
  ...args: Parameters<Commands[Name]>
): Promise<Answer<Name> | undefined> {
  return logged(name, invoke(name, ...args));
}

/** Returns the function that stops listening. */
export function listen<Name extends keyof Events>(name: Name, handle: (payload: Events[Name]) => void): () => void {
  return window.__VEMRA__.listen<Events[Name]>(name, ({ payload }) => handle(payload));
}

export function errorText(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}
