export const ARTIFACT_TEXTS = {
  "artifact.intermediate": ["Intermediate files ({count})", "中间文件（{count}）"],
  "artifact.listAria": ["files", "文件"],
  "artifact.more": ["more options", "更多操作"],
  "artifact.moreAria": ["More options for {name}", "{name} 的更多操作"],
  "artifact.openInFinder": ["show in folder", "在文件夹中显示"],
  "artifact.revealFailed": ["could not show the file. use save as… instead.", "无法显示该文件，请改用「另存为…」。"],
  "artifact.saveAs": ["save as…", "另存为…"],
  "artifact.saving": ["saving…", "保存中…"],
  "artifact.saveFailed": ["could not save the file. try another folder.", "文件保存失败，请换一个文件夹重试。"],
  "artifact.previewAria": ["preview {name}", "预览 {name}"],
  "artifact.previewPanelAria": ["preview of {name}", "{name} 预览"],
  "artifact.previewClose": ["close the preview", "关闭预览"],
  "artifact.previewResize": ["resize the preview", "调整预览宽度"],
  "artifact.previewLoading": ["loading preview…", "正在加载预览…"],
  "artifact.previewFailed": [
    "could not preview this file. save it to open it in another program.",
    "无法预览该文件。请保存后用其他程序打开。",
  ],
  "artifact.previewPdfUnavailable": [
    "this PDF cannot be shown here. save it to read it.",
    "无法在此显示该 PDF，请保存后查看。",
  ],
  "artifact.previewTableLimit": [
    "preview limited to {rows} rows and {columns} columns",
    "预览最多显示 {rows} 行、{columns} 列",
  ],
  "artifact.previewWorkbookEmpty": ["this workbook has no sheets.", "该工作簿没有工作表。"],
  "artifact.previewWorkbookSheets": ["sheets", "工作表"],
  "artifact.previewWorkbookLimit": [
    "preview truncated ({shown} of {total} sheets shown); download the file for complete data",
    "预览内容已截断（显示 {shown}/{total} 个工作表）；完整数据请下载文件查看",
  ],
  "artifact.previewWorksheetLimit": [
    "only part of this sheet is shown; download the file for complete data",
    "仅显示该工作表的部分内容；完整数据请下载文件查看",
  ],
} as const;
