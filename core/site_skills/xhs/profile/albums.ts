// The board of favourite albums, and an album's own page.
import { $, norm, normText, visibleElements } from "../../common/dom";
import { centerInView, elementCenter, ownedClickPoint } from "../../common/geometry";
import { absUrl, captured, distinctBy, withoutSpaces } from "../../common/values";
import { currentPath } from "../addresses";
import { cardFromState, searchCards, type Card } from "../search/cards";
import { stateAt } from "../site_state";

const ALBUM_CARD_SELECTOR = "a.board-card";
const NOTE_COUNT = /笔记[・·]\s*(\d+)/;

function albumIdentity(card: Element) {
  const href = absUrl(card.getAttribute("href"));
  const block = $(".board-info", card) ?? card;
  const title = normText($(".name, .title", block));
  const isNameAlone = title && !/笔记[・·]/.test(title);
  return {
    board_id: captured(href, /\/board\/([^/?#]+)/),
    name: isNameAlone
      ? title
      : normText(block)
          .replace(/\s*笔记[・·]\s*\d+.*$/, "")
          .trim(),
    note_count: captured(normText(block), NOTE_COUNT),
    href,
  };
}

const distinctAlbums = <Album extends { board_id: string }>(albums: Album[]): Album[] =>
  distinctBy(albums, (album) => album.board_id).filter((album) => album.board_id);

/** Those in view come first. */
export function favoriteAlbums() {
  const albums = visibleElements(ALBUM_CARD_SELECTOR).map((card) => ({
    ...albumIdentity(card),
    ...elementCenter(card),
    in_view: centerInView(card),
  }));
  return distinctAlbums(albums.sort((first, second) => Number(second.in_view) - Number(first.in_view)));
}

export function albumCard(wanted: { name: string; board_id?: string }) {
  const name = withoutSpaces(norm(wanted.name));
  const boardId = norm(wanted.board_id);
  if (!name && !boardId) return { ok: false, error: "album_name_required" };
  const cards = visibleElements(ALBUM_CARD_SELECTOR).filter((card) => {
    const album = albumIdentity(card);
    return (boardId && album.board_id === boardId) || (name && withoutSpaces(album.name) === name);
  });

  const matches = distinctAlbums(cards.map(albumIdentity));
  if (matches.length > 1) return { ok: false, error: "album_ambiguous", matches };
  const card = cards.find(centerInView);
  if (!card) return { ok: false, error: cards.length > 0 ? "album_not_in_view" : "album_not_found" };
  const point = ownedClickPoint(card);
  const album = albumIdentity(card);
  return point ? { ok: true, ...album, ...point } : { ok: false, error: "album_not_clickable", ...album };
}

function stateAlbumNotes(boardId: string): { has_more: boolean; notes: Card[] } {
  const feed = (key: string) => stateAt("board", "boardFeedsMap", boardId, key);
  const items = feed("notes");
  const notes = Array.isArray(items) ? items.map((item, position) => cardFromState(item, position, "pc_board")) : [];
  return { has_more: feed("hasMore") === true, notes: notes.filter((note) => note.note_id) };
}

export function albumNotes() {
  const boardId = captured(currentPath(), /^\/board\/([^/]+)$/);
  const header = $(".board-info");
  const headerText = normText(header);
  const { has_more, notes } = stateAlbumNotes(boardId);
  return {
    ok: boardId !== "" && header !== null,
    board_id: boardId,
    name: normText(header && $(".name", header)) || headerText.replace(/\s*暂无简介.*/s, "").trim(),
    declared_count: captured(headerText, NOTE_COUNT),
    has_more,
    url: location.href,
    notes: notes.length > 0 ? notes : searchCards(),
  };
}
