import { anyVisible, text, visibleElements } from "../common/dom";

export const loginWallVisible = (): boolean =>
  anyVisible(".login-container, .reds-modal.login-modal, .login-modal") ||
  visibleElements('[class*="login"]').some((element) => /手机号登录|扫码登录|获取验证码/.test(text(element)));

/** Goes by the sidebar, so that a dismissed sign-in wall does not pass for a session. */
export function loginState() {
  if (loginWallVisible() || anyVisible(".side-bar-component.login-btn")) return { ok: true, login: "out" };
  return { ok: true, login: anyVisible(".user.side-bar-component") ? "in" : "unknown" };
}
