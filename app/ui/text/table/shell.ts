export const SHELL_TEXTS = {
  "language.switcherAria": ["interface language", "界面语言"],

  "common.loading": ["loading…", "加载中…"],
  "common.save": ["save", "保存"],
  "common.saving": ["saving…", "保存中…"],
  "common.cancel": ["cancel", "取消"],

  "sidebar.collapseAria": ["hide the sidebar", "收起侧边栏"],
  "sidebar.expandAria": ["show the sidebar", "展开侧边栏"],

  "update.restartToUpdate": ["restart to update", "重启以更新"],
  "update.chip": ["update", "更新"],
  "update.downloading": ["downloading…", "下载中…"],
  "update.taskRunningWarn": [
    "a task is still running. restarting now will interrupt it.",
    "仍有任务在运行，现在重启会中断任务。",
  ],
  "update.restartAnyway": ["restart anyway", "仍然重启"],
  "update.later": ["later", "稍后"],

  "settings.aria": ["settings", "设置"],
  "settings.title": ["settings", "设置"],
  "settings.general": ["general", "通用"],
  "settings.language": ["language", "语言"],
  "settings.timezone": ["time zone", "时区"],
  "settings.timezoneSystem": ["system", "跟随系统"],
  "settings.output": ["output", "输出"],
  "settings.outputDir": ["output folder", "输出目录"],
  "settings.outputHint": [
    "new tasks keep their records and files here. leave it empty to use the default.",
    "新任务的记录和文件会保存在这里。留空则使用默认目录。",
  ],
  "settings.browse": ["edit", "修改"],
  "settings.source": ["browser source", "浏览器来源"],
  "settings.sourceManaged": ["managed", "独立浏览器"],
  "settings.sourceExisting": ["existing", "现有浏览器"],
  "settings.sourceRemote": ["remote (beta)", "远程（beta）"],
  "settings.remoteNeedsSignIn": ["sign in to use the hosted browser.", "登录后即可使用云端浏览器。"],
  "settings.remoteNeedsService": [
    "the hosted browser needs the cloud service: set VEMRA_CLOUD_BASE_URL or cloud.base_url.",
    "云端浏览器需要云服务：请设置 VEMRA_CLOUD_BASE_URL 或 cloud.base_url。",
  ],
  "settings.saved": ["saved", "已保存"],
  "settings.saveFailed": [
    "could not save the change. check that ~/.vemra/config.json can be written, then try again.",
    "保存失败。请确认 ~/.vemra/config.json 可以写入，然后重试。",
  ],
  "settings.version": ["version", "版本"],
  "settings.loadFailed": [
    "could not load the settings. check that ~/.vemra/config.json holds valid JSON, then open the settings again.",
    "无法读取设置。请确认 ~/.vemra/config.json 是有效的 JSON，然后重新打开设置。",
  ],
} as const;
