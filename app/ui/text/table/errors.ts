export const ERROR_TEXTS = {
  "task.preflightFailedTitle": ["task cannot start yet", "任务暂时无法开始"],
  "task.errorCode": ["error code: {code}", "错误码：{code}"],
  "task.preflightModelConfig": [
    "the selected model is not ready. configure its api key or account connection under “{button}” at the top right, then try again.",
    "当前模型尚未完成配置。请在右上角的“{button}”中添加 API Key 或完成账号连接，然后重试。",
  ],
  "task.preflightAuth": [
    "your vemra account is signed out. sign in, then send the task again.",
    "当前 vemra 账号尚未登录。请先登录账号，然后重新发送任务。",
  ],
  "task.preflightSite": [
    "vemra could not initialize xiaohongshu support. restart the app and update it if the problem continues.",
    "vemra 无法初始化小红书运行环境。请重启应用；问题持续时请更新到最新版本。",
  ],
  "task.preflightBrowserConfig": [
    "vemra could not read the chrome configuration. choose the browser source again in settings, then try again.",
    "vemra 无法读取 chrome 配置。请在设置中重新选择浏览器来源，然后重试。",
  ],
  "task.preflightBrowser": [
    "vemra could not prepare chrome. check the browser source in settings, keep chrome open, and reconnect.",
    "vemra 无法准备 chrome 浏览器。请检查设置中的浏览器来源，保持 chrome 运行并重新连接。",
  ],
  "task.preflightBrowserRemote": [
    "vemra could not connect to the hosted browser. check your network and vemra account, then try again.",
    "vemra 无法连接云端浏览器。请检查网络和 vemra 账号状态，然后重试。",
  ],
  "task.preflightBrowserRemoteQuota": [
    "this device has used up today's hosted browser time. try again tomorrow, or switch the browser source to a local chrome in settings.",
    "本设备今日的云端浏览器时长已用完。请明天再试，或在设置中将浏览器来源切换为本地 chrome。",
  ],
  "task.preflightXhsLogin": [
    "xiaohongshu is signed out in the connected chrome profile. complete sign-in there, then try again.",
    "当前 chrome 配置文件尚未登录小红书。请在已连接的 chrome 中完成登录，然后重试。",
  ],
  "task.preflightXhsSession": [
    "the hosted xiaohongshu session is unavailable. reconnect the hosted browser and try again; contact support if it continues.",
    "云端小红书会话暂时不可用。请重新连接云端浏览器后重试；问题持续时请联系支持。",
  ],
  "task.preflightUnknown": [
    "vemra could not complete the checks required to start this task. try again and share the error code if it continues.",
    "vemra 无法完成任务启动检查。请重试；问题持续时请提供错误码。",
  ],

  "task.apiErrorAuthTitle": ["model authentication failed", "模型认证失败"],
  "task.apiErrorAuth": [
    "{provider} rejected the current API key. update it under “{button}” at the top right, then send the task again.",
    "{provider} 拒绝了当前 API Key。请在右上角的“{button}”中更新 API Key，然后重新发送任务。",
  ],
  "task.apiErrorAuthOwnKey": [
    "{provider} rejected the API key you provided. update it under “{button}” at the top right.",
    "{provider} 拒绝了您提供的 API Key。请在右上角的“{button}”中更新 API Key。",
  ],
  "task.apiErrorBalanceTitle": ["model balance is insufficient", "模型余额不足"],
  "task.apiErrorBalance": [
    "{provider} reported insufficient balance or quota. recharge the account or switch to another configured model, then try again.",
    "{provider} 返回余额或额度不足。请充值对应账号或切换到其他已配置的模型，然后重试。",
  ],
  "task.apiErrorBalanceOwnKey": [
    "the account behind the {provider} API key you provided is out of balance or quota.",
    "您提供的 {provider} API Key 对应账号余额或额度不足。",
  ],
  "task.apiErrorUsageLimitTitle": ["model usage limit reached", "模型使用额度已用完"],
  "task.apiErrorUsageLimit": [
    "{provider} reported that this account's usage limit has been reached. wait for the quota cycle to reset, or switch accounts or models.",
    "{provider} 当前账号的使用额度已用完。请等待额度周期恢复，或切换账号或其他已配置的模型。",
  ],
  "task.apiErrorUsageLimitOwnKey": [
    "the {provider} API key you provided has used up its quota. wait for its quota cycle to reset.",
    "您提供的 {provider} API Key 额度已使用完。请等待该额度周期恢复。",
  ],
  "task.apiErrorForbiddenTitle": ["model access was denied", "模型访问被拒绝"],
  "task.apiErrorForbidden": [
    "{provider} denied access to this model. check the model permission and account region, or switch models.",
    "{provider} 拒绝访问当前模型。请检查模型权限和账号区域，或切换其他模型。",
  ],
  "task.apiErrorForbiddenOwnKey": [
    "{provider} denied this model to the API key you provided. check the model permission and account region.",
    "{provider} 拒绝您提供的 API Key 访问该模型。请检查模型权限和账号区域。",
  ],
  "task.apiErrorModelNotActivatedTitle": ["selected model is not enabled", "所选模型尚未开通"],
  "task.apiErrorModelNotActivated": [
    "the selected model is not enabled for the current {provider} account. this task has stopped and will not retry automatically. enable the model in the provider console, or switch to an enabled model under “{button}” at the top right and send the task again.",
    "当前 {provider} 账号尚未开通所选模型。本次任务已停止，不会自动重试。请先在模型服务商控制台开通该模型，或在右上角的“{button}”中切换到已开通的模型后重新发送。",
  ],
  "task.apiErrorModelNotActivatedOwnKey": [
    "the account for your {provider} API key does not have the selected model enabled. this task has stopped and will not retry automatically. enable the model in the provider console, or use an enabled model or API key and send the task again.",
    "您提供的 {provider} API Key 对应账号尚未开通所选模型。本次任务已停止，不会自动重试。请先在模型服务商控制台开通该模型，或更换已开通的模型/API Key 后重新发送。",
  ],
  "task.apiErrorRateLimitTitle": ["model requests are too frequent", "模型请求过于频繁"],
  "task.apiErrorRateLimit": [
    "{provider} is rate limiting requests. wait briefly and send the task again, or switch models.",
    "{provider} 正在限制请求频率。请稍后重新发送任务，或切换其他模型。",
  ],
  "task.apiErrorRateLimitOwnKey": [
    "{provider} is rate limiting the API key you provided. wait briefly and send the task again.",
    "{provider} 正在限制您提供的 API Key 的请求频率。请稍后重新发送任务。",
  ],
  "task.apiErrorUnavailableTitle": ["model service is unavailable", "模型服务暂时不可用"],
  "task.apiErrorUnavailable": [
    "{provider} is temporarily unavailable. wait briefly and send the task again.",
    "{provider} 服务暂时不可用。请稍后重新发送任务。",
  ],
  "task.apiErrorOverloadedTitle": ["model service is overloaded", "模型服务当前过载"],
  "task.apiErrorOverloaded": [
    "{provider} is currently overloaded. vemra completed its bounded automatic retries; wait briefly and resend the task, or switch models.",
    "{provider} 服务当前过载。vemra 已完成有限次数的自动重试；请稍后重新发送任务，或切换其他模型。",
  ],
  "task.apiErrorTimeoutTitle": ["model response timed out", "模型响应超时"],
  "task.apiErrorTimeout": [
    "vemra timed out while waiting for {provider}. check the network and proxy settings, then try again.",
    "vemra 等待 {provider} 响应时超时。请检查网络和代理设置，然后重试。",
  ],
  "task.apiErrorNetworkTitle": ["model connection failed", "模型连接失败"],
  "task.apiErrorNetwork": [
    "vemra could not reach {provider}. check the network and proxy settings, then try again.",
    "vemra 无法连接 {provider}。请检查网络和代理设置，然后重试。",
  ],
  "task.apiErrorGenericTitle": ["model request failed", "模型请求失败"],
  "task.apiErrorGeneric": [
    "{provider} could not complete the request. try again or switch to another configured model.",
    "{provider} 无法完成当前请求。请重试或切换到其他已配置的模型。",
  ],
  "task.apiErrorRequestId": ["request {id}", "请求 {id}"],
  "task.apiErrorProvider": ["the model provider", "模型服务"],
  "task.apiErrorDismissAria": ["dismiss", "关闭提示"],
} as const;
