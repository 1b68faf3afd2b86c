// What the page's browser tests share: their named checks, the core's screens from the native
// build (tools/frame_at) and the comparison of a screenshot with one of them.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {decodePng} from './png.mjs';

const checks = [];
export async function check(name, body) {
  try {
    await body();
    checks.push({name, ok: true});
    console.log(`ok: ${name}`);
  } catch (error) {
    checks.push({name, ok: false});
    console.log(`FAILED: ${name}\n  ${String(error.message).replace(/\n/g, '\n  ')}`);
  }
}

// Prints how the checks went and sets the exit status.
export function reportChecks() {
  const failed = checks.filter(c => !c.ok).length;
  console.log(`${checks.length - failed} passed, ${failed} failed`);
  process.exitCode = failed === 0 ? 0 : 1;
}

export function watchConsole(page) {
  const errors = [];
  page.on('console', message => { if (message.type() === 'error') errors.push(message.text()); });
  page.on('pageerror', error => errors.push(error.message));
  return errors;
}

export const showTime = page => page.evaluate(() => Number(document.body.dataset.showTime ?? -1));

// The core's screens at the moments ({name, at_s}; below zero counts back from the end) of the
// show that the query's options give, from the native build.
export function expectedScreens(frameAt, query, moments) {
  const json = JSON.parse(execFileSync(frameAt, [query, ...moments.map(m => String(m.at_s))], {maxBuffer: 1 << 26}));
  return {
    length_s: json.length_s,
    frames: json.frames.map((frame, i) => ({...frame, name: moments[i].name, rgb: Buffer.from(frame.rgb, 'hex')})),
  };
}

// The page's screenshot and where its screen stands in it.
export async function screenshotOf(page) {
  const box = await page.locator('#screen').boundingBox();
  return {shot: decodePng(await page.screenshot()), box};
}

// Compares the screenshot with the frame at the centre of every screen pixel's scaled block, and
// requires every picture pixel to be one of the frame's colours: a smoothed picture has others.
export function compareScreen(shot, box, frame) {
  const colour = (x, y) => frame.rgb.subarray((y * frame.width + x) * 3, (y * frame.width + x) * 3 + 3);
  const wrong = [];
  for (let y = 0; y < frame.height; ++y)
    for (let x = 0; x < frame.width; ++x) {
      const sx = Math.floor(box.x + (x + 0.5) * box.width / frame.width);
      const sy = Math.floor(box.y + (y + 0.5) * box.height / frame.height);
      const got = shot.rgb(sx, sy), want = colour(x, y);
      if (got.some((v, i) => v !== want[i])) wrong.push(`(${x}, ${y}) at (${sx}, ${sy}): ${got} instead of ${[...want]}`);
    }
  assert.equal(wrong.length, 0, `${wrong.length} screen pixels differ, e.g.\n${wrong.slice(0, 5).join('\n')}`);
  const palette = new Set();
  for (let i = 0; i < frame.rgb.length; i += 3) palette.add(frame.rgb.readUIntBE(i, 3));
  let foreign = 0;
  for (let y = Math.ceil(box.y); y < Math.floor(box.y + box.height); ++y)
    for (let x = Math.ceil(box.x); x < Math.floor(box.x + box.width); ++x) {
      const [r, g, b] = shot.rgb(x, y);
      if (!palette.has((r << 16) | (g << 8) | b)) ++foreign;
    }
  assert.equal(foreign, 0, `${foreign} picture pixels have colours the screen does not have: the picture is not crisp`);
}

// The smallest rectangle holding every pixel in which two of the core's screens differ: all of
// `after` when their sizes differ, null when they are the same.
export function changedRect(before, after) {
  if (before.width !== after.width || before.height !== after.height)
    return {x: 0, y: 0, width: after.width, height: after.height};
  let left = after.width, top = after.height, right = 0, bottom = 0;
  for (let y = 0; y < after.height; ++y)
    for (let x = 0; x < after.width; ++x) {
      const i = (y * after.width + x) * 3;
      if (before.rgb.compare(after.rgb, i, i + 3, i, i + 3) === 0) continue;
      left = Math.min(left, x), right = Math.max(right, x + 1);
      top = Math.min(top, y), bottom = Math.max(bottom, y + 1);
    }
  return right === 0 ? null : {x: left, y: top, width: right - left, height: bottom - top};
}
