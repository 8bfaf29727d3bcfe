// The script of the creator site. Nothing in it publishes.
export { scanNoteManager } from "./note_manager";
export { creatorState } from "./state";
export { bindUpload, selectImageMode } from "./upload";
