// Accounts: rows, profile headers and the hover card that a name opens.

import { type Data, account, api, element, escaped, leaveIfAsked, onClick, report, session, tid } from "./app";

const HOVER_DELAY_MS = 300;

const followId = (person: Data, kind: string): string =>
  session.renamed_toggles ? `${kind}-${1000 + person.followers}` : `${1000 + person.followers}-${kind}`;

export const followButton = (person: Data, followBack = false): string =>
  person.followed
    ? `<button data-testid="${followId(person, "unfollow")}" aria-label="Following @${person.username}">Following</button>`
    : `<button data-testid="${followId(person, "follow")}" aria-label="Follow @${person.username}">${followBack ? "Follow back" : "Follow"}</button>`;

/** Every follow control of `root` follows or unfollows on a trusted click; `place` names where it stands. */
export function wireFollows(root: HTMLElement, place: string): HTMLElement {
  for (const button of root.querySelectorAll<HTMLElement>('button[data-testid*="follow"]')) {
    const username = /@(\w+)/.exec(button.getAttribute("aria-label") ?? "")![1]!;
    onClick(button, `follow:${place}:${username}`, async () => {
      const { followed } = await api("follow", { username });
      if (leaveIfAsked()) return;
      // The site may take a follow and show it late, or never.
      if (session.follows_never_show) return;
      account(username).followed = followed;
      button.dataset.testid = followId(account(username), followed ? "unfollow" : "follow");
      button.textContent = followed ? "Following" : "Follow";
      button.setAttribute("aria-label", `${followed ? "Following" : "Follow"} @${username}`);
    });
  }
  return root;
}

export function userCell(person: Data, place = "row"): HTMLElement {
  return wireFollows(
    element(`
    <div data-testid="${tid("UserCell")}" class="cell">
      <div><a href="/${person.username}"><span>${escaped(person.name)}</span></a></div>
      <div><a href="/${person.username}"><span>@${person.username}</span></a></div>
      ${person.follows_you ? "<div><span>Follows you</span></div>" : ""}
      <div>${followButton(person, person.follows_you)}</div>
      <div data-testid="UserDescription">${escaped(person.bio)}</div>
    </div>`),
    place,
  );
}

function hoverCard(person: Data, anchor: HTMLElement): HTMLElement {
  const { left, bottom } = anchor.getBoundingClientRect();
  const card = element(`
    <div data-testid="${tid("HoverCard")}" style="left:${left + scrollX}px;top:${bottom + scrollY + 4}px">
      <a href="/${person.username}"><span>${escaped(person.name)}</span></a>
      <a href="/${person.username}"><span>@${person.username}</span></a>
      ${followButton(person)}
      <div data-testid="UserDescription">${escaped(person.bio)}</div>
      <a href="/${person.username}/following"><span>${person.following}</span> Following</a>
      <a href="/${person.username}/verified_followers"><span>${person.followers.toLocaleString("en-US")}</span> Followers</a>
    </div>`);
  return wireFollows(card, "card");
}

/** A card opens when the pointer rests on a name, by trusted movement alone, and closes once it has left both. */
export function attachHoverCard(link: HTMLElement, username: string): void {
  let opening = 0;
  let cards: HTMLElement[] = [];
  const within = (target: EventTarget | null) =>
    target instanceof Node && (link.contains(target) || cards.some((card) => card.contains(target)));
  const leave = ({ relatedTarget }: MouseEvent) => {
    if (within(relatedTarget)) return;
    clearTimeout(opening);
    cards.forEach((card) => card.remove());
    cards = [];
  };
  link.addEventListener("mouseenter", (event) => {
    report("hover", `name:${username}`, event.isTrusted);
    if (!event.isTrusted || session.hover_card_never_opens || cards.length) return;
    opening = window.setTimeout(() => {
      const copies = session.hover_card_opens_twice ? 2 : 1;
      cards = Array.from({ length: copies }, () => hoverCard(account(username), link));
      for (const card of cards) card.addEventListener("mouseleave", leave);
      document.body.append(...cards);
    }, HOVER_DELAY_MS);
  });
  link.addEventListener("mouseleave", leave);
}
