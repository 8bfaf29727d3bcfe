// What the button at the top right reads, for the texts that send the user to it.
import { hasOnlyOwnKeys } from "../models/selection";
import { translate } from "../text/language";
import { maskedPhone } from "./phone";
import { account, isLoggedIn } from "./session";

export function accountButtonLabel(): string {
  const { phone, email } = account.session;
  if (isLoggedIn()) return maskedPhone(phone) || email || translate("auth.title");
  return translate(hasOnlyOwnKeys() ? "agent.settings" : "auth.signIn");
}
