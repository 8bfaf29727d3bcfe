// The records that the native side sends. Times are milliseconds since the epoch.

export type BrowserStatus =
  | { state: "disconnected"; reason: string }
  | { state: "connecting"; attempt: number }
  | { state: "connected"; managed: boolean };

export type ChromeDebuggingStatus = "waiting" | "ready" | "permission_required";

export interface DesktopConfig {
  chrome_source: string;
  output_dir: string;
  output_dir_default: string;
}

export interface AuthSession {
  logged_in: boolean;
  phone: string;
  email: string;
}

export interface SmsChallenge {
  challenge_id: string;
  retry_after_seconds: number;
}

export interface ModelListEntry {
  provider: string;
  provider_display_name?: string;
  model_id?: string;
  default_model?: string;
  display_name?: string;
  selected_model?: string;
  has_key?: boolean;
  credential_kind?: string | null;
  credential_preview?: string | null;
  is_default?: boolean;
  recommended?: boolean;
}

export type TaskStatus = "queued" | "running" | "completed" | "failed" | "cancelled" | "interrupted";

export interface Usage {
  steps?: number | null;
  input_tokens?: number | null;
  output_tokens?: number | null;
  cached_input_tokens?: number | null;
  cache_creation_input_tokens?: number | null;
  estimated_cost?: number | null;
  cost_currency?: string | null;
}

export interface AgentTaskSnapshot extends Usage {
  task_id: string;
  task: string;
  status: TaskStatus;
  created_at: number;
  sites?: string[];
  provider?: string | null;
  model?: string | null;
  started_at?: number | null;
  finished_at?: number | null;
  run_id?: string | null;
  run_dir?: string | null;
  target_id?: string | null;
  final_text?: string | null;
  error?: string | null;
  partial?: boolean;
  degraded_reason?: string | null;
}

export type EventKind =
  | TaskStatus
  | "started"
  | "tab"
  | "step"
  | "assistant"
  | "reasoning"
  | "tool_call"
  | "tool_progress"
  | "tool_result"
  | "tool_error"
  | "api_error"
  | "done";

/** One record of a task's timeline. Which of the optional fields it has depends on its kind. */
export interface TaskEvent extends Usage {
  task_id: string;
  kind: EventKind;
  text: string;
  /** Counts from 1 for each task; 0 in records rebuilt from an earlier launch. */
  sequence: number;
  created_at: number;
  snapshot?: AgentTaskSnapshot | null;
  task?: string;
  model?: string;
  id?: string;
  phase?: string;
  current?: number;
  total?: number;
  item_index?: number | null;
  title?: string | null;
  entities?: unknown;
  duration_ms?: number | null;
  partial?: boolean;
  degraded_reason?: string | null;
}

export type VoiceRoute = "cloud" | "local";

export interface LocalAsrStatus {
  state: "ready" | "model_missing" | "downloading" | "helper_missing" | "error";
  downloaded_bytes: number;
  total_bytes: number;
  error: string | null;
}

export interface VoiceInputStatus extends Omit<LocalAsrStatus, "state"> {
  ready: boolean;
  route: VoiceRoute;
  local_state: LocalAsrStatus["state"] | "not_checked";
}

export type PreviewKind = "text" | "markdown" | "csv" | "pdf" | "image" | "spreadsheet";

/** A file that one of a task's runs has published or left behind. */
export interface AgentArtifact {
  turn_index: number;
  name: string;
  /** What every command knows it by. */
  path: string;
  relative_path: string;
  /** The extension in capitals. */
  kind: string;
  size_bytes: number;
  /** Changes whenever the file does. */
  version: string;
  preview_kind: PreviewKind | null;
}
