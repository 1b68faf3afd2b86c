// Chromium's CPU over the whole show against an idle tab, in one browser: the CPU time of every
// chromium process (utime + stime, and that of the children they have reaped, from /proc) while a
// tab loads the show and shows it to its end, then while the tab loads a blank page and shows it
// for as long. The difference is what the page costs, in points of one core. With --floor, also a
// page that does nothing but put a small picture on a canvas like the page's at every tick of the
// show's timer, as the countdown changes its screen: what any page showing the show pays at least;
// and a page that puts on its canvas the very rectangles the show's page put, at the same moments,
// from a timer and nothing else: what a page that paints as often as the show's pays.
//   node bench/web_cpu.mjs SITE_FOLDER [--headless] [--floor] [QUERY]
// Without --headless the browser runs in a window of $DISPLAY (bench/web-cpu starts an Xvfb);
// $XVFB_PID, when set, has the X server's own CPU reported too.
import {execFileSync} from 'node:child_process';
import {cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {setTimeout as sleep} from 'node:timers/promises';
import {launchChromium, serveSite} from '../host/web/test/browser.mjs';

const args = process.argv.slice(2);
const headless = args.includes('--headless');
const floor = args.includes('--floor');
const [site, query = 'clock-start=12:00:00'] = args.filter(arg => !arg.startsWith('--'));
const viewport = {width: 1280, height: 960};
// After a load, before the count starts: the browser's own start-up work dies down.
const settle_ms = 5000;
const ticks_per_s = Number(execFileSync('getconf', ['CLK_TCK'], {encoding: 'utf8'}));

// A chromium process's part: "browser", or its --type (renderer, gpu-process, utility, zygote).
function kindOf(pid) {
  try {
    // Chromium rewrites its children's command lines as one string.
    const type = readFileSync(`/proc/${pid}/cmdline`, 'utf8').match(/(?:^|[\0 ])--type=([^\0 ]+)/);
    return type ? type[1] : 'browser';
  } catch {
    return 'gone';
  }
}

// Every process's parent, part and CPU ticks, its reaped children's included.
function processes() {
  const found = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    let stat;
    try {
      stat = readFileSync(`/proc/${name}/stat`, 'utf8');
    } catch {
      continue;  // gone since the listing
    }
    // The command name in parentheses may hold spaces and parentheses of its own.
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    const [utime, stime, cutime, cstime] = fields.slice(11, 15).map(Number);
    found.set(Number(name), {parent: Number(fields[1]), ticks: utime + stime + cutime + cstime, kind: kindOf(name)});
  }
  return found;
}

// CPU seconds of this process's descendants, playwright's chromium and all that it started: in
// all, and by part. A process that has ended counts in its parent's figure once reaped.
function browserCpuSeconds() {
  const all = processes();
  const inTree = pid => {
    for (let p = all.get(pid)?.parent; p; p = all.get(p)?.parent)
      if (p === process.pid) return true;
    return false;
  };
  const cpu = {all: 0, parts: {}};
  for (const [pid, {ticks, kind}] of all) {
    if (!inTree(pid)) continue;
    cpu.all += ticks / ticks_per_s;
    cpu.parts[kind] = (cpu.parts[kind] ?? 0) + ticks / ticks_per_s;
  }
  return cpu;
}

function processCpuSeconds(pid) {
  const found = processes().get(pid);
  return found ? found.ticks / ticks_per_s : NaN;
}

// CPU seconds of the browser (and the X server) from now until `done` resolves, and the wall time.
async function measure(done) {
  const xvfb = Number(process.env.XVFB_PID) || 0;
  const start = {wall: performance.now(), browser: browserCpuSeconds(), x: processCpuSeconds(xvfb)};
  await done();
  const end = browserCpuSeconds();
  const parts = {};
  for (const [kind, cpu_s] of Object.entries(end.parts)) parts[kind] = cpu_s - (start.browser.parts[kind] ?? 0);
  return {
    wall_s: (performance.now() - start.wall) / 1000,
    browser_s: end.all - start.browser.all,
    parts,
    x_s: processCpuSeconds(xvfb) - start.x,
  };
}

// The show's end, watched without polling: a timed or per-frame check would itself cost the tab.
const showEnded = page => page.evaluate(() => new Promise(resolve => {
  const ended = () => document.body.dataset.state === 'ended' || document.body.dataset.state === 'problem';
  if (ended()) return resolve(document.body.dataset.state);
  new MutationObserver(() => { if (ended()) resolve(document.body.dataset.state); })
    .observe(document.body, {attributes: true, attributeFilter: ['data-state']});
}));

// The site with a blank page and the floor's page beside the show's, all from the same server.
const folder = mkdtempSync(join(tmpdir(), 'web-cpu-'));
cpSync(site, folder, {recursive: true});
const head = '<!doctype html><html lang="en"><head><meta charset="utf-8"><link rel="icon" href="data:,">';
writeFileSync(join(folder, 'idle.html'), `${head}<title>idle</title></head><body style="background: #000"></body></html>\n`);
// The page's canvas, styled and drawn as the page does, with 24 x 8 pixels changing every 65536
// cycles of the 1193182 Hz timer.
writeFileSync(join(folder, 'floor.html'), `${head}<title>floor</title><style>
  html, body { margin: 0; height: 100%; background: #000; overflow: hidden; }
  #stage { position: fixed; inset: 0; display: flex; align-items: center; justify-content: center; }
  canvas { width: min(100vw, calc(100vh * 4 / 3)); height: min(100vh, calc(100vw * 3 / 4)); image-rendering: pixelated; }
</style></head><body><div id="stage"><canvas width="320" height="200"></canvas></div><script>
  const context = document.querySelector('canvas').getContext('2d', {alpha: false, desynchronized: true});
  const picture = new ImageData(24, 8);
  let tick = 0;
  setInterval(() => {
    picture.data.fill(++tick % 256);
    context.putImageData(picture, 148, 96);
  }, (1000 * 65536) / 1193182);
</script></body></html>\n`);

// Runs in the show's page before its scripts: notes every picture put on a canvas, when, where, and
// the canvas's size then.
function notePaints() {
  if (location.pathname !== '/') return;
  window.benchPaints = [];
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function(image, x, y, ...dirty) {
    const [dirtyX = 0, dirtyY = 0, width = image.width, height = image.height] = dirty;
    benchPaints.push([performance.now(), this.canvas.width, this.canvas.height, x + dirtyX, y + dirtyY, width, height]);
    return put.call(this, image, x, y, ...dirty);
  };
}

// The show's pictures again, each rectangle filled anew and put on a canvas like the page's at the
// moment after the page's load that the show's page put it, one timer at a time.
function writeReplayPage(paints) {
  writeFileSync(join(folder, 'replay.html'), `${head}<title>replay</title><style>
  html, body { margin: 0; height: 100%; background: #000; overflow: hidden; }
  #stage { position: fixed; inset: 0; display: flex; align-items: center; justify-content: center; }
  canvas { width: min(100vw, calc(100vh * 4 / 3)); height: min(100vh, calc(100vw * 3 / 4)); image-rendering: pixelated; }
</style></head><body><div id="stage"><canvas width="320" height="200"></canvas></div><script>
  const paints = ${JSON.stringify(paints.map(p => [Math.round(p[0] * 10) / 10, ...p.slice(1)]))};
  const canvas = document.querySelector('canvas');
  const context = canvas.getContext('2d', {alpha: false, desynchronized: true});
  let picture = null, next = 0;
  function paint() {
    const [, width, height, x, y, w, h] = paints[next++];
    if (canvas.width !== width || canvas.height !== height) Object.assign(canvas, {width, height});
    if (!picture || picture.width !== width || picture.height !== height) picture = new ImageData(width, height);
    picture.data.fill(next % 256, (y * width + x) * 4, ((y + h - 1) * width + x + w) * 4);
    context.putImageData(picture, 0, 0, x, y, w, h);
    if (next < paints.length) setTimeout(paint, Math.max(0, paints[next][0] - performance.now()));
  }
  if (paints.length) setTimeout(paint, Math.max(0, paints[0][0] - performance.now()));
</script></body></html>\n`);
}

const server = await serveSite(folder);
const browser = await launchChromium(
  headless ? {} : {headless: false, args: [`--window-size=${viewport.width},${viewport.height}`]});
let show, idle, least, replayed, paints;
try {
  // Headless, the page is given the window's size; in a window, it has the window's own.
  const context = await browser.newContext({viewport: headless ? viewport : null});
  const page = await context.newPage();
  if (floor) await page.addInitScript(notePaints);
  await page.goto(`${server.address}idle.html`);
  await sleep(settle_ms);
  show = await measure(async () => {
    await page.goto(`${server.address}?${query}`);
    const state = await showEnded(page);
    if (state !== 'ended') throw new Error(`the show did not run: ${await page.locator('#message').innerText()}`);
  });
  if (floor) paints = await page.evaluate(() => window.benchPaints);
  // The other pages for as long as the show took, their loads included as the show's is.
  const showFor = address => async () => {
    await page.goto(`${server.address}idle.html`);
    await sleep(settle_ms);
    return measure(async () => {
      const start = performance.now();
      await page.goto(`${server.address}${address}`);
      await sleep(show.wall_s * 1000 - (performance.now() - start));
    });
  };
  idle = await showFor('idle.html')();
  if (floor) {
    least = await showFor('floor.html')();
    writeReplayPage(paints);
    replayed = await showFor('replay.html')();
  }
  await context.close();
} finally {
  await browser.close();
  await server.stop();
  rmSync(folder, {recursive: true, force: true});
}

const percent = (cpu_s, wall_s) => (100 * cpu_s) / wall_s;
const line = (what, m) => {
  let text = `${what}: chromium ${m.browser_s.toFixed(2)} s CPU over ${m.wall_s.toFixed(2)} s = ` +
             `${percent(m.browser_s, m.wall_s).toFixed(2)} % of one core`;
  if (!Number.isNaN(m.x_s)) text += `; the X server ${percent(m.x_s, m.wall_s).toFixed(2)} %`;
  console.log(text);
  const parts = Object.entries(m.parts).filter(([, cpu_s]) => cpu_s > 0).sort((a, b) => b[1] - a[1]);
  console.log(`  by part: ${parts.map(([kind, cpu_s]) => `${kind} ${percent(cpu_s, m.wall_s).toFixed(2)} %`).join(', ')}`);
};
console.log(headless ? 'headless chromium, page 1280 x 960' : 'chromium in a 1280 x 960 window of the X display');
line('idle tab', idle);
line(`the show (?${query})`, show);
const above = m => (percent(m.browser_s, m.wall_s) - percent(idle.browser_s, idle.wall_s)).toFixed(2);
console.log(`the show costs ${above(show)} points of one core more than the idle tab`);
if (least) {
  line('a small picture every tick of the timer', least);
  console.log(`that costs ${above(least)} points of one core more than the idle tab`);
  line(`the show's ${paints.length} pictures again, at their moments, from a bare page`, replayed);
  console.log(`that costs ${above(replayed)} points of one core more than the idle tab`);
}
