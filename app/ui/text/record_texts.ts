// The native side words the stages of a run in English. These are their Chinese forms.
import { inLanguage } from "./language";
import { taskErrorText } from "./task_errors";

const CHINESE_STAGES: [english: RegExp, chinese: string][] = [
  [/^step (\d+)$/, "第 $1 步"],
  [/^done after (\d+) steps?$/, "共 $1 步"],
  [/^task queued$/, "任务已排队"],
  [/^reply queued$/, "追问已排队"],
  [/^task started$/, "任务已开始"],
  [/^task completed$/, "任务已完成"],
  [/^task failed$/, "任务失败"],
  [/^task cancelled$/, "任务已取消"],
  [/^task interrupted$/, "任务已中断"],
  [/^browser tab ready$/, "浏览器标签页已就绪"],
  [/^browser tab recovered$/, "浏览器标签页已恢复"],
  [/^chrome tab was closed(?: by user)?$/, "浏览器标签页已被关闭"],
];

/** A record's text in the interface language. What a model or a tool said stays as it is. */
export function recordText(text: string): string {
  const stage = CHINESE_STAGES.find(([english]) => english.test(text));
  return stage ? inLanguage([text, text.replace(...stage)]) : taskErrorText(text);
}
