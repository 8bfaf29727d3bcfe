import { inSelectorOrder, isVisible } from "../../common/dom";
import { asList, distinct, type PageData } from "../../common/values";
import { cleanImageUrl } from "../addresses";
import { unwrapStateValue, valueAt } from "../site_state";
import { COMMENT_AREA_SELECTOR, type NoteRoot } from "./root";

const NOTE_IMAGE_SELECTORS = [
  ".note-slider img",
  ".carousel img",
  ".carousel-image img",
  ".swiper-slide img",
  ".media-container img",
  ".note-detail img",
  "#noteContainer img",
];
const LIST_KEYS = ["imageList", "image_list", "imagesList", "images", "image"];
const PICTURE_KEYS = [
  "urlDefault",
  "url_default",
  "urlSizeLarge",
  "url_size_large",
  "urlPre",
  "url_pre",
  "url",
  "originalUrl",
  "original_url",
];
const VARIANT_KEYS = ["url", "urlDefault", "url_default", "urlPre", "url_pre"];

const firstAddress = (record: PageData, keys: string[]): string =>
  keys.map((key) => cleanImageUrl(valueAt(record, key))).find(Boolean) ?? "";

/** One address for a picture, and none for its thumbnails and previews. */
function canonicalAddress(picture: PageData): string {
  if (typeof picture === "string") return cleanImageUrl(picture);
  const variants = asList(
    ["infoList", "info_list", "infos", "imageInfo"].map((key) => valueAt(picture, key)).find(Boolean),
  );
  const isFullSize = (variant: PageData) =>
    /dft|default|large|origin/i.test(variant?.imageScene || variant?.scene || variant?.type || "");
  return firstAddress(picture, PICTURE_KEYS) || firstAddress(variants.find(isFullSize) ?? variants[0], VARIANT_KEYS);
}

const imageUrlsFromInitialState = (record: PageData): string[] =>
  LIST_KEYS.flatMap((key) => asList(valueAt(record, key)))
    .map(unwrapStateValue)
    .map(canonicalAddress);

const collectImageUrls = (root: NoteRoot): string[] =>
  inSelectorOrder<HTMLImageElement>(NOTE_IMAGE_SELECTORS, root)
    .filter((image) => isVisible(image) && !image.closest(COMMENT_AREA_SELECTOR))
    .flatMap((image) => [image.currentSrc, image.src, image.dataset.src, image.dataset.original])
    .map(cleanImageUrl);

/** The page state's come first, since the carousel renders only some of them. */
export const notePictures = (root: NoteRoot, record: PageData): string[] =>
  distinct([...imageUrlsFromInitialState(record), ...collectImageUrls(root)]);
