// The recorder's videos played by Debian's chromium in a page's video element, each recorded to a
// file (served with byte ranges, as a web server serves one) and to a pipe (served as a stream,
// without them): the length the element reports must be the show's before and after playing, the
// element must end at the show's end, and a frame of the title pause and of the credits pause
// drawn to a canvas must show the core's screen at the centre of each screen pixel's block.
//   node video_playback.mjs INTRO FRAME_AT_TOOL
import assert from 'node:assert/strict';
import {execFile, execFileSync, spawn} from 'node:child_process';
import {closeSync, mkdtempSync, openSync, readFileSync, rmSync} from 'node:fs';
import http from 'node:http';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {promisify} from 'node:util';
import {chromium} from '../../host/web/node_modules/playwright-core/index.mjs';
import {chromiumPath} from '../../host/web/test/browser.mjs';

const [intro, frameAt] = process.argv.slice(2);
const clock = '12:00:00';
const moments = [{name: 'title pause', at_s: 3.0}, {name: 'credits pause', at_s: 9.0}];
const refresh_s = 800 * 449 / 25.175e6;
const types = {mp4: 'video/mp4', webm: 'video/webm', mkv: 'video/x-matroska'};
// The largest difference at a block's centre: lossy video within 4 of the colour chromium makes
// of the recorder's samples, lossless video exact.
const tolerance = {mp4: 4, webm: 4, mkv: 0};
// Played this many times faster than the show, to reach the end soon.
const playbackRate = 16;

// Serves the page and the videos: a file's with byte ranges, a pipe's as one stream.
function serve(folder) {
  const server = http.createServer((request, response) => {
    const name = request.url.slice(1);
    if (name === '') return response.writeHead(200, {'content-type': 'text/html'}).end('<!doctype html><body></body>');
    const type = types[name.split('.').pop()];
    if (!type) return response.writeHead(404).end();
    const data = readFileSync(join(folder, name));
    const ranged = name.startsWith('file.');
    const range = ranged && /bytes=(\d+)-(\d*)/.exec(request.headers.range || '');
    const first = range ? Number(range[1]) : 0;
    const last = range && range[2] ? Number(range[2]) : data.length - 1;
    response.writeHead(range ? 206 : 200, {
      'content-type': type, 'content-length': last - first + 1,
      ...(ranged ? {'accept-ranges': 'bytes'} : {}),
      ...(range ? {'content-range': `bytes ${first}-${last}/${data.length}`} : {}),
    });
    response.end(data.subarray(first, last + 1));
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// In the page: the video's length as first told, then played to its end, where it ends and the
// length then.
async function playToEnd({src, playbackRate}) {
  const video = document.body.appendChild(document.createElement('video'));
  video.muted = true;
  video.src = src;
  await new Promise((loaded, failed) => {
    video.onloadedmetadata = loaded;
    video.onerror = () => failed(new Error(`cannot play ${src}: ${video.error?.message}`));
  });
  const told_s = video.duration;
  video.playbackRate = playbackRate;
  await Promise.all([video.play(), new Promise(ended => { video.onended = ended; })]);
  const result = {told_s, ended_at_s: video.currentTime, duration_s: video.duration};
  video.remove();
  return result;
}

// In the page: the picture at `at_s` as RGBA bytes in base64.
async function pictureAt({src, at_s}) {
  let video = document.querySelector(`video[data-src="${src}"]`);
  if (!video) {
    video = document.body.appendChild(document.createElement('video'));
    video.dataset.src = src;
    video.muted = true;
    video.src = src;
    await new Promise((loaded, failed) => {
      video.onloadeddata = loaded;
      video.onerror = () => failed(new Error(`cannot play ${src}: ${video.error?.message}`));
    });
  }
  video.currentTime = at_s;
  await new Promise(seeked => { video.onseeked = seeked; });
  const canvas = document.createElement('canvas');
  canvas.width = video.videoWidth;
  canvas.height = video.videoHeight;
  const context = canvas.getContext('2d');
  context.drawImage(video, 0, 0);
  const pixels = context.getImageData(0, 0, canvas.width, canvas.height).data;
  const base64 = await new Promise(done => {
    const reader = new FileReader();
    reader.onload = () => done(reader.result.split(',')[1]);
    reader.readAsDataURL(new Blob([pixels]));
  });
  return {width: canvas.width, height: canvas.height, base64};
}

// The colour chromium shows for a palette colour of a lossy video. Without a GPU it converts
// with libyuv, which holds BT.709's blue-difference coefficient, 2.112, at 2 (the most its 8-bit
// multipliers take): blue comes out 0.112 of the sample's distance from the middle off. The
// recorder's samples code a channel at either end of its range 6 beyond it, as here.
function chromiumColour([r, g, b]) {
  const beyond = c => (c === 0 ? -6 : c === 255 ? 261 : c);
  const [rr, gg, bb] = [beyond(r), beyond(g), beyond(b)];
  const y = 0.2126 * rr + 0.7152 * gg + 0.0722 * bb;
  const cb = 128 + 224 * (bb - y) / (2 * (1 - 0.0722)) / 255;
  const clip = c => Math.min(255, Math.max(0, Math.round(c)));
  return [clip(rr), clip(gg), clip(bb - (2.1124 - 2) * (cb - 128))];
}

// The largest difference in any channel at the centres of the screen pixels' blocks.
function largestDifference(picture, screen, lossy) {
  const rgba = Buffer.from(picture.base64, 'base64');
  const blockW = picture.width / screen.width, blockH = picture.height / screen.height;
  let largest = 0;
  for (let y = 0; y < screen.height; y++)
    for (let x = 0; x < screen.width; x++) {
      const at = 4 * (Math.floor((y + 0.5) * blockH) * picture.width + Math.floor((x + 0.5) * blockW));
      const i = 3 * (y * screen.width + x);
      const truth = [screen.rgb[i], screen.rgb[i + 1], screen.rgb[i + 2]];
      const want = lossy ? chromiumColour(truth) : truth;
      for (let c = 0; c < 3; c++) largest = Math.max(largest, Math.abs(rgba[at + c] - want[c]));
    }
  return largest;
}

// Records the whole show as `format` into `folder`: file.FORMAT by name, pipe.FORMAT from
// standard output.
async function record(folder, format) {
  const run = promisify(execFile);
  await Promise.all([
    run(intro, ['--record', join(folder, `file.${format}`), '--clock-start', clock]),
    new Promise((done, failed) => {
      const out = openSync(join(folder, `pipe.${format}`), 'w');
      const child = spawn(intro, ['--record', '-', '--format', format, '--clock-start', clock], {stdio: ['ignore', out, 'inherit']});
      child.on('exit', code => {
        closeSync(out);
        code === 0 ? done() : failed(new Error(`--record - --format ${format} exited ${code}`));
      });
    }),
  ]);
}

const folder = mkdtempSync(join(tmpdir(), 'intro-video-'));
const server = await serve(folder);
const browser = await chromium.launch({executablePath: chromiumPath, headless: true, chromiumSandbox: process.getuid() !== 0});
let passed = 0, failures = 0;
const check = async (name, body) => {
  try {
    console.log(`ok: ${name} (${await body()})`);
    passed++;
  } catch (error) {
    failures++;
    console.log(`FAILED: ${name}: ${error.message}`);
  }
};
try {
  const truth = JSON.parse(execFileSync(frameAt, [`clock-start=${clock}`, ...moments.map(m => String(m.at_s))], {maxBuffer: 1 << 26}));
  const screens = truth.frames.map(frame => ({...frame, rgb: Buffer.from(frame.rgb, 'hex')}));
  await Promise.all(Object.keys(types).map(format => record(folder, format)));
  const page = await browser.newPage();
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  const near = (seconds, what) =>
    assert.ok(Math.abs(seconds - truth.length_s) <= refresh_s, `${what} ${seconds} s, the show ${truth.length_s} s`);
  const plays = [];
  for (const format of Object.keys(types))
    for (const route of ['file', 'pipe']) {
      const src = `${route}.${format}`;
      plays.push(check(`${format} to a ${route}: its length and its end`, async () => {
        const played = await page.evaluate(playToEnd, {src, playbackRate});
        near(played.told_s, 'told a length of');
        near(played.ended_at_s, 'ended at');
        near(played.duration_s, 'a length after playing of');
        return `length ${played.told_s} s, ended at ${played.ended_at_s} s`;
      }));
    }
  await Promise.all(plays);
  for (const format of Object.keys(types))
    for (const [i, moment] of moments.entries())
      await check(`${format}, ${moment.name}`, async () => {
        const picture = await page.evaluate(pictureAt, {src: `file.${format}`, at_s: moment.at_s});
        assert.equal(`${picture.width}x${picture.height}`, '1600x1200');
        const largest = largestDifference(picture, screens[i], format !== 'mkv');
        assert.ok(largest <= tolerance[format], `a block's centre is ${largest} off`);
        return `largest difference ${largest}`;
      });
} finally {
  await browser.close();
  server.close();
  rmSync(folder, {recursive: true, force: true});
}
console.log(`${passed} passed, ${failures} failed`);
process.exit(failures > 0 ? 1 : 0);
