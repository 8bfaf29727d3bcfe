/*
 * Describes the site's commands as data: each builder returns one row with the names, help text,
 * arguments and handler of a command. An argument has both a command-line name and a key, and the
 * handlers read the key, so `--wait-seconds` arrives as `wait_seconds`. Renaming a key therefore
 * means changing its handler or tool as well. `xhs_commands` gathers the rows into the list that
 * the adapter publishes.
 */
#include "sites/xhs/commands/table.h"

#include "sites/common/command_args.h"
#include "sites/xhs/commands/handlers.h"

namespace vemra::xhs {
namespace {

using enum CommandArg::Kind;
using namespace command_args;

// Shared by search and author. Their handler fills in no count when the option is missing, so the
// default named here has to agree with the tool's.
constexpr CommandArg CARD_COMMENTS = num_comments(
    "Comments to load per note, scrolling the comment area and expanding reply threads to reach it (replies count "
    "toward N). Default 8; ignored with --preview.");
// Shared by search and author. With `--preview` the flag is dropped in `card_scan_input` and does
// not reach the tool.
constexpr CommandArg CARD_TRANSCRIPTION = transcribe_audio(
    "Download the file of each opened video note and transcribe its audio, with the cloud speech recognition of the "
    "signed-in account, else locally with the Whisper small model. Ignored with --preview.");

// Shared by the two commands that follow up a prepared publish. Both handlers throw without
// `action_id`, which is why it is marked as required.
constexpr CommandArg ACTION_ID{"action-id", "action_id", "ACTION_ID", "Action id returned by prepare-publish.",
                               Text,        true};

// The singular option fills a plural key: `--note n1=t1 --note n2=t2` is a list under `notes`, and
// the handler splits each entry at its "=". `--num-comments` below 0 is raised to 0, which skips
// comments.
SiteCommand get_notes_command() {
  return {"get-notes",
          "get_notes",
          "Read one or more Xiaohongshu notes directly by note id and xsec token.",
          {
              {"note", "notes", "NOTE_ID=XSEC_TOKEN", "Note id and xsec token (repeatable).", List, true},
              num_comments("Comments to load per note. Default 8; 0 skips comments."),
              download_media("Download note images/videos into the run_dir."),
              ocr("OCR every note image, or a video note's cover, locally."),
              transcribe_audio("Transcribe the audio of video notes, with the cloud speech recognition of the "
                               "signed-in account, else locally with the Whisper small model."),
          },
          run_get_notes};
}

// `filters` is a `Map`, unlike the `List` of get-notes, because the handler hands it to the tool
// without splitting entries. With `--preview` the handler drops the download and transcription
// flags but still passes a comment count, so ignoring that one is left to the tool.
SiteCommand search_command() {
  return {
      "search",
      "search",
      "Search Xiaohongshu. By default opens each result and returns note bodies + top comments (a topic scan). With "
      "--preview, returns only the result cards (titles/likes/covers) without opening any note.",
      {
          positional("query", "QUERY", "Search query"),
          {"filter", "filters", "GROUP=OPTION",
           "Search-result filter as `group=option` (repeatable), e.g. `--filter publish_time=一天内 --filter "
           "note_type=图文`. Groups: sort, note_type, publish_time, search_scope, distance.",
           Map},
          num_notes("How many notes/cards to collect, scrolling the feed to reach it. Omit for the first page only."),
          CARD_COMMENTS,
          download_media(
              "Download note images/videos into the run_dir and include local_path fields. Ignored with --preview."),
          ocr("OCR each opened note (PP-OCRv6 small, local): every carousel image, or a video note's cover. Downloads "
              "what it reads on its own; video files still require --download-media. With --preview, OCRs each result "
              "card's cover instead."),
          CARD_TRANSCRIPTION,
          preview("Preview mode: return result cards only (titles/likes/covers), without opening notes or reading "
                  "bodies/comments."),
      },
      run_search};
}

// The command is called `author`, while the tool it runs is `author_scan`. Its input comes from
// the same `card_scan_input` as search, including the fallback for `num_notes`, so a change to
// that constant affects both commands.
SiteCommand author_command() {
  return {"author",
          "author_scan",
          "Open a Xiaohongshu author's profile and print their header (avatar, bio, xhs id, IP location, gender, "
          "follower/following/like counts) plus their notes. By default opens each note for its body + top comments; "
          "with --preview, returns only the note cards.",
          {
              positional("author_id", "AUTHOR_ID", "Author id — the trailing segment of /user/profile/<id>."),
              num_notes("Scroll the profile grid to collect this many notes (default 10)."),
              CARD_COMMENTS,
              download_media("Download each note's images/videos into the run_dir and include local_path fields. Only "
                             "applies when notes are opened (not --preview)."),
              ocr("OCR each opened note (PP-OCRv6 small, local): every carousel image, or a video note's cover. "
                  "Downloads what it reads on its own; video files still require --download-media. With --preview, "
                  "OCRs each note card's cover instead."),
              CARD_TRANSCRIPTION,
              preview("Preview mode: return note cards only (titles/likes/covers), without opening each note for its "
                      "body + comments."),
          },
          run_author_scan};
}

// The handler does not look at its arguments, so an option added here would do nothing until
// `run_albums` reads it.
SiteCommand albums_command() {
  return {"albums",
          "albums",
          "List the signed-in account's Xiaohongshu favorites albums from 我 → 收藏 → 专辑.",
          {},
          run_albums};
}

// No fallback count is visible in the handler as it is for the scans: the limit comes from
// `note_limit`, and leaving the option out means collecting until the album stops loading.
SiteCommand album_command() {
  return {"album",
          "album",
          "Open one of your Xiaohongshu favorites albums from 我 → 收藏 → 专辑 and return its note cards.",
          {
              positional("album", "ALBUM", "Album name shown on the 专辑 tab."),
              num_notes("Maximum notes to return. Omit to collect until the album stops loading."),
          },
          run_album};
}

// The handler passes these arguments on unchanged, so the keys `note`, `text` and `wait_seconds`
// must be the input names of the `comment` tool.
SiteCommand comment_command() {
  return {
      "comment",
      "comment",
      "Comment on one Xiaohongshu note using verified pointer and keyboard events.",
      {
          positional("note", "NOTE_URL", "Complete Xiaohongshu note URL (preserve xsec_token when present)."),
          {"text", "text", "TEXT", "Exact comment text. The command refuses to replace an existing draft.", Text, true},
          {"wait-seconds", "wait_seconds", "SECONDS",
           "Maximum wait for hydration and post-submit reconciliation. Defaults to 30.", Number},
      },
      run_comment};
}

// First step of publishing, which gives the action id that the next two commands need. The counts
// and lengths are help text only: the handler tests just that media is a list of strings and that
// the title and the text are given, so editing a limit here changes no check.
SiteCommand prepare_publish_command() {
  return {"prepare-publish",
          "prepare_publish",
          "Upload images and fill a Xiaohongshu note, then persist a receipt without publishing it.",
          {
              {"media", "media", "IMAGE_PATH", "Local JPG, JPEG, PNG, or WebP image (repeatable, 1-18).", List, true},
              {"title", "title", "TITLE", "Note title (1-20 characters).", Text, true},
              {"text", "text", "TEXT", "Note body (1-1000 characters).", Text, true},
          },
          run_prepare_publish};
}

// Takes nothing but the id, so the title, text and images cannot be given anew at this step; they
// belong to the prepared action.
SiteCommand commit_action_command() {
  return {"commit-action",
          "commit_action",
          "Verify a prepared XHS note and click the final publish control exactly once.",
          {ACTION_ID},
          run_commit_action};
}

// Takes the same id as commit-action, for a publish whose click may have landed without being
// confirmed.
SiteCommand reconcile_action_command() {
  return {"reconcile-action",
          "reconcile_action",
          "Read the XHS note manager to resolve a committed or commit-unknown publish action.",
          {ACTION_ID},
          run_reconcile_action};
}

}  // namespace

// The array is static because the span only points at it; a local one would be gone on return. It
// is built once, on the first call, and the span keeps this order. A new builder has no effect
// until it is listed here.
std::span<const SiteCommand> xhs_commands() {
  static const SiteCommand commands[] = {
      get_notes_command(),       search_command(),        author_command(),
      albums_command(),          album_command(),         comment_command(),
      prepare_publish_command(), commit_action_command(), reconcile_action_command()};
  return commands;
}

}  // namespace vemra::xhs
