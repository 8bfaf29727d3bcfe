import { $, text } from "../../../../../site_skills/common/dom";

export const EXCERPT_LENGTH = 8000;

export const pageText = (): string => text(document).replace(/\s+/g, " ");

export const imageInput = () => $<HTMLInputElement>("input[type='file'][accept*='.jpg']");

export const imageSource = (image: HTMLImageElement | null): string => image?.currentSrc || image?.src || "";
