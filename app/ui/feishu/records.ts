// What the Feishu commands answer.

export interface FeishuStatus {
  connected: boolean;
  profile: string;
}

export interface FeishuAccount {
  profile: string;
  user_name: string | null;
  avatar_url: string | null;
  connected: boolean;
  active: boolean;
}

export interface FeishuChat {
  chat_id: string;
  name: string;
}

export interface FeishuDocument {
  url: string;
}

export interface FeishuConnectEvent {
  stage: "app" | "user";
  state: "starting" | "awaiting_authorization" | "open_failed" | "completed";
  url: string | null;
}
