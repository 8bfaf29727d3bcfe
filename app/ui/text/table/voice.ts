export const VOICE_TEXTS = {
  "voice.startCloud": ["Start voice input (cloud transcription).", "开始语音输入（云端转写）。"],
  "voice.startLocal": ["Start voice input (local transcription).", "开始语音输入（本地转写）。"],
  "voice.stop": ["stop recording and transcribe", "停止录音并转写"],
  "voice.requesting": ["asking for the microphone…", "正在请求麦克风…"],
  "voice.recording": [
    "recording… press the stop button to transcribe what you said.",
    "正在录音…点击停止按钮即可转写刚才说的话。",
  ],
  "voice.transcribingCloud": ["transcribing in the cloud…", "正在云端转写…"],
  "voice.transcribingLocal": ["transcribing on this device…", "正在本地转写…"],
  "voice.unavailable.taskBusy": ["voice input is unavailable while the task runs.", "任务运行时无法使用语音输入。"],
  "voice.unavailable.browser": ["this window cannot record audio.", "当前窗口不支持录音。"],
  "voice.unavailable.checking": ["checking voice input…", "正在检查语音输入…"],
  "voice.unavailable.status": [
    "voice input is unavailable: its status could not be read. restart vemra to try again.",
    "无法读取语音输入的状态，暂时不能使用。请重启 vemra 后再试。",
  ],
  "voice.unavailable.login": ["Sign in to use cloud transcription.", "登录后可使用云端转写。"],
  "voice.local.modelMissing": [
    "The first local transcription downloads the fixed {size} model.",
    "首次执行本地转写时将下载固定的 {size} 模型。",
  ],
  "voice.local.downloading": ["The local model is downloading ({percent}%).", "本地模型正在下载（{percent}%）。"],
  "voice.local.ready": ["The local model is ready.", "本地模型已就绪。"],
  "voice.local.helperMissing": [
    "The local speech helper is missing. Reinstall vemra.",
    "缺少本地语音识别组件，请重新安装 vemra。",
  ],
  "voice.local.failed": [
    "The local model could not be prepared. check the network and the free disk space, then try again.",
    "本地模型准备失败。请检查网络和磁盘剩余空间后重试。",
  ],
  "voice.error.permission": [
    "microphone access was refused. allow it in the system settings.",
    "麦克风权限被拒绝，请在系统设置中允许访问。",
  ],
  "voice.error.noDevice": ["no microphone was found. connect one and try again.", "未找到麦克风。请连接麦克风后重试。"],
  "voice.error.capture": [
    "could not record from the microphone. close other programs that use it, then try again.",
    "无法使用麦克风录音。请关闭正在使用麦克风的其他程序后重试。",
  ],
  "voice.error.tooShort": ["the recording was too short. try again.", "录音时间太短，请重试。"],
  "voice.error.noSpeech": ["no speech was recognised. try again.", "没有识别到语音，请重试。"],
  "voice.error.transcription": [
    "the recording could not be transcribed. try again in a moment. the reason:",
    "录音转写失败，请稍后重试。原因：",
  ],
} as const;
