import assert from "node:assert/strict";
import { test } from "node:test";
import { accountButtonLabel } from "../../../app/ui/account/button_label";
import { accountErrorKey } from "../../../app/ui/account/errors";
import { account, SIGNED_OUT } from "../../../app/ui/account/session";
import { feishuErrorText } from "../../../app/ui/feishu/errors";
import { setModels } from "../../../app/ui/models/selection";
import { apiErrorNotice } from "../../../app/ui/text/api_errors";
import { setLanguage, translate } from "../../../app/ui/text/language";
import type { TextKey } from "../../../app/ui/text/table";
import { partialReasonText, preflightErrorNotice, taskErrorText } from "../../../app/ui/text/task_errors";

setLanguage("en");

test("a model failure gets the advice for its cause and its credential", () => {
  const cases: [report: string, advice: TextKey, provider: string, meta: string][] = [
    [
      "openai API error | status=401 | type=invalid_request_error | message=Incorrect key | request_id=r1",
      "task.apiErrorAuthOwnKey",
      "OpenAI",
      "invalid_request_error · HTTP 401 · request r1",
    ],
    ["API error: vemra API error | status=401", "task.preflightAuth", "", "authentication_error · HTTP 401"],
    [
      "codex API error | status=429 | type=usage_limit_reached",
      "task.apiErrorUsageLimit",
      "OpenAI Codex",
      "usage_limit_reached · HTTP 429",
    ],
    [
      "doubao API error | status=404 | code=ModelNotOpen",
      "task.apiErrorModelNotActivatedOwnKey",
      "Doubao",
      "ModelNotOpen · HTTP 404",
    ],
    [
      "kimi API error | status=429 | message=quota exceeded",
      "task.apiErrorBalanceOwnKey",
      "Kimi",
      "insufficient_quota · HTTP 429",
    ],
    ["qwen API error | status=503 | message=timed out", "task.apiErrorUnavailable", "Qwen", "http_503 · HTTP 503"],
    [
      'OpenAI Responses request failed: {"response":{"status":"failed","error":{"code":"server_is_overloaded"}}}',
      "task.apiErrorOverloaded",
      "OpenAI",
      "server_is_overloaded",
    ],
    [
      'anthropic API error | body={"error":{"type":"rate_limit_error","message":"slow d…',
      "task.apiErrorRateLimitOwnKey",
      "Anthropic",
      "rate_limit_error",
    ],
    [
      "error sending request for url (https://api.deepseek.com/v1): Connection refused",
      "task.apiErrorNetwork",
      "DeepSeek",
      "network_connect_error",
    ],
    ["model output was truncated", "task.apiErrorGeneric", "the model provider", "api_error"],
  ];
  for (const [report, advice, provider, meta] of cases) {
    const notice = apiErrorNotice(report);
    const message = translate(advice, { provider, button: accountButtonLabel() });
    assert.deepEqual([notice.message, notice.meta], [message, `error code: ${meta}`], report);
  }
});

test("advice on a model's key names the button at the top right as it reads, in both languages", () => {
  setModels([{ provider: "openai", model_id: "gpt", has_key: true }]);
  const signedIn = { logged_in: true, phone: "13800138000", email: "" };
  const cases: [session: typeof SIGNED_OUT, language: "en" | "zh", advice: string][] = [
    [SIGNED_OUT, "en", "update it under “model settings” at the top right"],
    [SIGNED_OUT, "zh", "请在右上角的“模型设置”中更新 API Key"],
    [signedIn, "en", "update it under “138****8000” at the top right"],
    [signedIn, "zh", "请在右上角的“138****8000”中更新 API Key"],
  ];
  for (const [session, language, advice] of cases) {
    account.session = session;
    setLanguage(language);
    assert.ok(apiErrorNotice("openai API error | status=401").message.includes(advice), advice);
    const button = advice.match(/“.*”/)?.[0] ?? "";
    assert.ok(preflightErrorNotice("preflight_model_config")?.message.includes(button), advice);
  }
  account.session = SIGNED_OUT;
  setLanguage("en");
  setModels([]);
});

test("a coded error is recognised as an object, as JSON and as text, and nothing else is", () => {
  const coded = { code: "preflight_browser", detail: "no\nport" };
  for (const error of [coded, JSON.stringify(coded), new Error("preflight_browser: no\nport")]) {
    assert.equal(preflightErrorNotice(error)?.message, translate("task.preflightBrowser"));
    assert.equal(preflightErrorNotice(error)?.fingerprint, "preflight_browser:no\nport");
  }
  assert.equal(preflightErrorNotice("preflight_new")?.message, translate("task.preflightUnknown"));
  for (const error of [null, '{"code":"other"}', "see preflight_browser", "task is empty"])
    assert.equal(preflightErrorNotice(error), undefined);
});

test("an account error gets its most specific text", () => {
  const cases: [error: string, key: TextKey | undefined][] = [
    ["Google login cancelled", undefined],
    ["Google login timed out: deadline", "auth.googleTimeout"],
    ["SMS code request failed (429 Too Many Requests): {}", "auth.tooFrequent"],
    ["error sending request for url (http://127.0.0.1:44290/v1)", "auth.requestFailed"],
  ];
  for (const [error, key] of cases) assert.equal(accountErrorKey(error), key, error);
});

test("a partial answer says why in the interface language, and blames the browser for any other reason", () => {
  const cases: [reason: string, explanation: TextKey][] = [
    ["model output was truncated by the max_tokens limit (4096) 3 times in a row", "task.partialTruncated"],
    ["model returned no answer", "task.partialNoAnswer"],
    ["请求的交付文件未经过验证并成功发布；已保留下方基于现有数据的部分结果。", "task.partialUnpublished"],
    [
      "The task reached its execution limit before the requested deliverable was verified and published; the completed " +
        "partial result is preserved below.",
      "task.partialStepLimit",
    ],
    ["failed to connect CDP: no running browser allows remote debugging", "task.partialBrowserLost"],
    ["search still requires recovery after its single retry", "task.partialBrowserLost"],
  ];
  for (const [reason, explanation] of cases) assert.equal(partialReasonText(reason), translate(explanation), reason);
  assert.equal(
    partialReasonText("请求的交付文件未经过验证并成功发布；已保留下方基于现有数据的部分结果。"),
    "The requested deliverable was not verified and published; the evidence-based partial result is preserved below.",
  );
});

test("an interrupted task says in words why it stopped, and an error of another kind stays as it is", () => {
  const cases: [error: string, shown: string][] = [
    ["user_disconnected", translate("task.interruptedBrowserDisconnected")],
    [" App was closed before this task finished", translate("task.interruptedAppClosed")],
    ["chrome tab was closed by user", translate("task.interruptedTabClosed")],
    ["CDP connection lost", "CDP connection lost"],
  ];
  for (const [error, shown] of cases) assert.equal(taskErrorText(error), shown, error);
});

test("a missing Feishu CLI is worded in English too, and other Feishu failures stay as the connector words them", () => {
  const missing =
    "无法启动飞书 CLI：未找到 lark-cli。请安装后把它放进 /opt/vemra，或放进 PATH 中的任一目录，然后重试。";
  assert.equal(
    feishuErrorText(missing),
    "could not start the Feishu CLI: lark-cli was not found. install it, put it in /opt/vemra or in any folder on " +
      "PATH, then try again.",
  );
  assert.equal(feishuErrorText("已取消连接飞书"), "已取消连接飞书");
  setLanguage("zh");
  assert.equal(feishuErrorText(missing), missing);
  setLanguage("en");
});
