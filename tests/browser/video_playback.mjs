// The recorder's MP4 and WebM played by Debian's chromium in a page's video element: the length it
// reports must be the show's, and a frame of the title pause and of the credits pause drawn to a
// canvas must show the core's screen, each screen pixel's block within 4 of the palette's colour
// at its centre.
//   node video_playback.mjs INTRO FRAME_AT_TOOL
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {mkdtempSync, readFileSync, rmSync} from 'node:fs';
import http from 'node:http';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {chromium} from '../../host/web/node_modules/playwright-core/index.mjs';
import {chromiumPath} from '../../host/web/test/browser.mjs';

const [intro, frameAt] = process.argv.slice(2);
const clock = '12:00:00';
const moments = [{name: 'title pause', at_s: 3.0}, {name: 'credits pause', at_s: 9.0}];
const refresh_s = 800 * 449 / 25.175e6;
const tolerance = 4;
const types = {mp4: 'video/mp4', webm: 'video/webm'};

// Serves the page and the videos, with byte ranges, as a web server does for a video element.
function serve(folder) {
  const server = http.createServer((request, response) => {
    const name = request.url.slice(1);
    if (name === '') return response.writeHead(200, {'content-type': 'text/html'}).end('<!doctype html><body></body>');
    const type = types[name.split('.').pop()];
    if (!type) return response.writeHead(404).end();
    const data = readFileSync(join(folder, name));
    const range = /bytes=(\d+)-(\d*)/.exec(request.headers.range || '');
    const first = range ? Number(range[1]) : 0;
    const last = range && range[2] ? Number(range[2]) : data.length - 1;
    response.writeHead(range ? 206 : 200, {
      'content-type': type, 'accept-ranges': 'bytes', 'content-length': last - first + 1,
      ...(range ? {'content-range': `bytes ${first}-${last}/${data.length}`} : {}),
    });
    response.end(data.subarray(first, last + 1));
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// In the page: the video's length, and its picture at `at_s` as RGBA bytes in base64.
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
  return {duration_s: video.duration, width: canvas.width, height: canvas.height, base64};
}

// The largest difference in any channel at the centres of the screen pixels' blocks.
function largestDifference(picture, screen) {
  const rgba = Buffer.from(picture.base64, 'base64');
  const blockW = picture.width / screen.width, blockH = picture.height / screen.height;
  let largest = 0;
  for (let y = 0; y < screen.height; y++)
    for (let x = 0; x < screen.width; x++) {
      const at = 4 * (Math.floor((y + 0.5) * blockH) * picture.width + Math.floor((x + 0.5) * blockW));
      for (let c = 0; c < 3; c++)
        largest = Math.max(largest, Math.abs(rgba[at + c] - screen.rgb[3 * (y * screen.width + x) + c]));
    }
  return largest;
}

const folder = mkdtempSync(join(tmpdir(), 'intro-video-'));
const server = await serve(folder);
const browser = await chromium.launch({executablePath: chromiumPath, headless: true, chromiumSandbox: process.getuid() !== 0});
let failures = 0;
try {
  const truth = JSON.parse(execFileSync(frameAt, [`clock-start=${clock}`, ...moments.map(m => String(m.at_s))], {maxBuffer: 1 << 26}));
  const screens = truth.frames.map(frame => ({...frame, rgb: Buffer.from(frame.rgb, 'hex')}));
  const page = await browser.newPage();
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  for (const format of Object.keys(types)) {
    execFileSync(intro, ['--record', join(folder, `show.${format}`), '--clock-start', clock]);
    for (const [i, moment] of moments.entries()) {
      const name = `${format}, ${moment.name}`;
      try {
        const picture = await page.evaluate(pictureAt, {src: `show.${format}`, at_s: moment.at_s});
        assert.equal(`${picture.width}x${picture.height}`, '1600x1200', name);
        assert.ok(Math.abs(picture.duration_s - truth.length_s) <= refresh_s,
          `${name}: lasts ${picture.duration_s} s, the show ${truth.length_s} s`);
        const largest = largestDifference(picture, screens[i]);
        assert.ok(largest <= tolerance, `${name}: a block's centre is ${largest} off the palette's colour`);
        console.log(`ok: ${name} (largest difference ${largest})`);
      } catch (error) {
        failures++;
        console.log(`FAILED: ${error.message}`);
      }
    }
  }
} finally {
  await browser.close();
  server.close();
  rmSync(folder, {recursive: true, force: true});
}
console.log(`${2 * moments.length - failures} passed, ${failures} failed`);
process.exit(failures > 0 ? 1 : 0);
