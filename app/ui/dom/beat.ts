// Keeps the endless animations of the page (the marks of work in progress) stepping on one shared beat, so that
// marks which began at different moments change in the same frames. Their steps are whole beats (styles/base.css).

const BEAT_MS = 160;

function isEndless(animation: Animation): animation is CSSAnimation {
  return animation instanceof CSSAnimation && animation.effect?.getTiming().iterations === Infinity;
}

/** Moves the start back to the last beat: by less than a step, which no one sees. */
function putOnTheBeat(animation: Animation): void {
  if (typeof animation.startTime !== "number") return;
  const onTheBeat = Math.floor(animation.startTime / BEAT_MS) * BEAT_MS;
  if (onTheBeat !== animation.startTime) animation.startTime = onTheBeat;
}

function onAnimationStart(event: AnimationEvent): void {
  if (!(event.target instanceof Element)) return;
  // The marks are drawn by pseudo-elements, whose animations only the subtree lists.
  for (const animation of event.target.getAnimations({ subtree: true })) {
    if (!isEndless(animation) || animation.animationName !== event.animationName) continue;
    // A start that is still pending has no time yet.
    if (animation.startTime === null) animation.ready.then(putOnTheBeat, () => {});
    else putOnTheBeat(animation);
  }
}

export function keepAnimationsOnTheBeat(): void {
  document.addEventListener("animationstart", onAnimationStart);
}
