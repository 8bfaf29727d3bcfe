// The connector words its failures in Chinese. Those that a new user meets first are worded here in both languages.
import { translate } from "../text/language";

const MISSING_CLI =
  /^无法启动飞书 CLI：未找到 lark-cli。请安装后把它放进 (?<folder>.+)，或放进 PATH 中的任一目录，然后重试。$/s;

export function feishuErrorText(error: string): string {
  const folder = MISSING_CLI.exec(error.trim())?.groups?.folder;
  return folder ? translate("feishu.cliMissing", { folder }) : error;
}
