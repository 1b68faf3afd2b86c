// The page as a player, in headless chromium: opened at a moment and paused, it must show the
// core's screen for that moment and hold it without asking the browser for frames; its keys, its
// scrubber and its buttons move the show on the same time line as the core's, landing exactly on
// the core's screens; a link to a moment opens on that moment's screen; the address is read as it
// stands; a viewer who asked for less motion gets a held title; a screen reader is told the scene,
// the countdown and the farewell's lines.
//   node player_test.mjs SITE_FOLDER FRAME_AT_TOOL
import assert from 'node:assert/strict';
import {launchChromium, serveSite} from './browser.mjs';
import {changedRect, check, compareScreen, expectedScreens, reportChecks, screenshotOf, showTime, watchConsole} from './checks.mjs';

const [site, frameAt] = process.argv.slice(2);
const clockStart = 'clock-start=12:00:00';
const viewport = {width: 1000, height: 900};

// Runs in the page before its scripts: counts the browser frames that the page asks for, and
// keeps the rectangle of every picture put on a canvas.
function countFrames() {
  window.testFrames = 0;
  window.testPaints = [];
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = callback => {
    ++window.testFrames;
    return request(callback);
  };
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function(image, x, y, ...dirty) {
    const [dirtyX = 0, dirtyY = 0, width = image.width, height = image.height] = dirty;
    window.testPaints.push({x: x + dirtyX, y: y + dirtyY, width, height});
    return put.call(this, image, x, y, ...dirty);
  };
}

// Runs in the page: from now on counts every change to the document, in `testChanges`.
function countChanges() {
  window.testChanges = 0;
  new MutationObserver(records => { window.testChanges += records.length; })
    .observe(document.documentElement, {subtree: true, childList: true, attributes: true, characterData: true});
}

// What the page asks of the browser from now on: frames, pictures on the canvas, changes to the
// document; `stop()` gives the counts since.
async function watchWork(page) {
  await page.evaluate(countChanges);
  const counts = () => page.evaluate(() => ({frames: testFrames, paints: testPaints.length, changes: testChanges}));
  const start = await counts();
  return {
    stop: async () => {
      const end = await counts();
      return Object.fromEntries(Object.keys(end).map(name => [name, end[name] - start[name]]));
    },
  };
}

const dataset = page => page.evaluate(() => ({...document.body.dataset}));
const spoken = page => page.locator('#spoken').textContent();

// The core's screen at `at_s` of the show with the clock start; `name` for the messages.
function coreScreen(at_s, name = `${at_s} s`) {
  return expectedScreens(frameAt, clockStart, [{name, at_s}]).frames[0];
}

async function assertShows(page, frame) {
  const {shot, box} = await screenshotOf(page);
  compareScreen(shot, box, frame);
}

// The page is paused at `at_s`, the position reported exactly.
async function waitPausedAt(page, at_s) {
  try {
    await page.waitForFunction(at => document.body.dataset.paused === 'true' &&
                                      Math.abs(Number(document.body.dataset.showTime) - at) < 5e-4,
                               at_s, {timeout: 10_000});
  } catch {
    assert.fail(`not paused at ${at_s} s: ${JSON.stringify(await dataset(page))}`);
  }
}

// Runs in the page before its scripts: the local time stands still at `time` (on the page's clock
// in UTC), so that the show's clock starts at a known hundredth; the page's own timers run on.
function fixLocalTime(time) {
  const fixed = Date.parse(time);
  Date.now = () => fixed;
}

function setScrubber(page, seconds) {
  return page.evaluate(value => {
    const scrubber = document.getElementById('scrubber');
    scrubber.value = String(value);
    scrubber.dispatchEvent(new Event('input', {bubbles: true}));
    scrubber.dispatchEvent(new Event('change', {bubbles: true}));
  }, seconds);
}

async function main() {
  const length_s = expectedScreens(frameAt, clockStart, []).length_s;
  const server = await serveSite(site);
  const browser = await launchChromium();
  try {
    const context = await browser.newContext({viewport, permissions: ['clipboard-read', 'clipboard-write']});
    const page = await context.newPage();
    const errors = watchConsole(page);
    await page.addInitScript(countFrames);
    await page.goto(`${server.address}?t=3&paused&${clockStart}`);

    await check('opened at t=3 and paused, the page shows the core\'s screen at 3 s and holds it', async () => {
      await waitPausedAt(page, 3);
      await assertShows(page, coreScreen(3));
      const framesBefore = await page.evaluate(() => window.testFrames);
      await page.waitForTimeout(1000);
      assert.equal(await showTime(page), 3, 'the show time stands');
      assert.equal(await page.evaluate(() => window.testFrames), framesBefore, 'browser frames asked for while paused');
      await assertShows(page, coreScreen(3));
      assert.equal(await page.locator('#time').textContent(), `0:03.00 / ${clockText(length_s)}`);
    });

    await check('the scrubber marks where each scene begins', async () => {
      const marks = await page.locator('#marks span').evaluateAll(spans => spans.map(span => span.title));
      assert.deepEqual(marks, ['title', 'credits', 'logo and countdown', 'farewell']);
    });

    await check('Right moves 5 s on, to the core\'s screen at 8 s, and the scene is told', async () => {
      await page.keyboard.press('ArrowRight');
      await waitPausedAt(page, 8);
      await assertShows(page, coreScreen(8));
      assert.equal(await spoken(page), 'Scene: credits');
    });

    await check('s downloads the screen, named by its moment', async () => {
      const [download] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('s')]);
      assert.equal(download.suggestedFilename(), 'intro-08.00.png');
    });

    await check('the scrubber seeks to its place, landing on the core\'s screens', async () => {
      // The scrubber moves in hundredths.
      for (const at_s of [40, 12.5, Math.floor((length_s - 2) * 100) / 100]) {
        await setScrubber(page, at_s);
        await waitPausedAt(page, at_s);
        await assertShows(page, coreScreen(at_s));
      }
      // The farewell's lines, read off the text screen.
      assert.equal(await spoken(page), 'Thanks for watching this intro\nand wasting 1 minute of your time.');
    });

    await check('the speed and loop buttons change the show and show what they did', async () => {
      for (const [button, speed] of [['#faster', '2×'], ['#slower', '1×'], ['#slower', '1/2×'], ['#faster', '1×']]) {
        await page.locator(button).click();
        await page.waitForFunction(want => document.getElementById('speed').textContent === want, speed, {timeout: 5000});
      }
      await page.locator('#loop').click();
      await page.waitForFunction(() => document.getElementById('loop').getAttribute('aria-pressed') === 'true',
                                 null, {timeout: 5000});
      await page.keyboard.press('l');
      await page.waitForFunction(() => document.getElementById('loop').getAttribute('aria-pressed') === 'false',
                                 null, {timeout: 5000});
    });

    await check('the key map\'s keys reach the show: speed steps, p, the list of keys, Alt+Enter', async () => {
      await setScrubber(page, 40);
      await waitPausedAt(page, 40);
      const speedIs = want => page.waitForFunction(text => document.getElementById('speed').textContent === text, want,
                                                   {timeout: 5000});
      for (const [key, speed] of [['}', '2×'], [']', '2.2×'], ['Backspace', '1×'], ['{', '1/2×'], ['[', '0.455×'],
                                  ['Backspace', '1×']]) {
        await page.keyboard.press(key);
        await speedIs(speed);
      }
      for (const paused of ['false', 'true']) {
        await page.keyboard.press('p');
        await page.waitForFunction(want => document.body.dataset.paused === want, paused, {timeout: 5000});
      }
      const keysShown = shown => page.waitForFunction(want => !document.getElementById('keys').hidden === want, shown,
                                                      {timeout: 5000});
      await page.keyboard.press('?');
      await keysShown(true);
      const labels = await page.locator('#key-list td:first-child').allTextContents();
      for (const label of ['p', '{', '}', 'Backspace', 'F11', 'Alt+Enter']) assert.ok(labels.includes(label), `${label} in ${labels}`);
      // Taken down by a click, the list comes back at the next ?, and goes at the one after.
      await page.locator('#keys').click();
      await keysShown(false);
      await page.keyboard.press('?');
      await keysShown(true);
      await page.keyboard.press('?');
      await keysShown(false);
      for (const on of [true, false]) {
        await page.keyboard.press('Alt+Enter');
        await page.waitForFunction(want => (document.fullscreenElement?.id === 'stage') === want, on, {timeout: 5000});
      }
      assert.equal((await dataset(page)).state, 'playing', 'the show goes on');
    });

    await check('a step puts on the canvas only the rectangle where the core\'s screens differ', async () => {
      await setScrubber(page, 40);
      await waitPausedAt(page, 40);
      await page.evaluate(() => { window.testPaints = []; });
      await page.keyboard.press('.');
      await page.waitForFunction(() => document.body.dataset.paused === 'true' && Number(document.body.dataset.showTime) > 40,
                                 null, {timeout: 5000});
      const at = await showTime(page);
      const after = coreScreen(at);
      const changed = changedRect(coreScreen(40), after);
      assert.ok(changed, `the step to ${at} s changed nothing on the core's screen`);
      assert.deepEqual(await page.evaluate(() => window.testPaints), [changed], `the pictures put on the canvas for the step to ${at} s`);
      await assertShows(page, after);
    });

    await check('Space on the focused play button plays once, and the time moves', async () => {
      await setScrubber(page, 40);
      await waitPausedAt(page, 40);
      await page.locator('#play').focus();
      await page.keyboard.press(' ');
      await page.waitForFunction(() => Number(document.body.dataset.showTime) > 40.5, null, {timeout: 5000});
      await page.waitForTimeout(300);
      assert.equal((await dataset(page)).paused, 'false', 'playing: a second press would have paused it');
      assert.match(await spoken(page), /^\d+ seconds? left$/, 'the countdown is told');
    });

    await check('a link to a moment just stepped onto opens on that screen', async () => {
      await page.keyboard.press('.');
      await page.waitForFunction(() => document.body.dataset.paused === 'true', null, {timeout: 5000});
      const stepped = await screenshotOf(page);
      await page.locator('#copy-link').click();
      await page.waitForFunction(() => 'link' in document.body.dataset);
      const link = new URL(await page.evaluate(() => navigator.clipboard.readText()));
      assert.equal(link.href, (await dataset(page)).link, 'the link on the clipboard');
      assert.deepEqual([...link.searchParams.keys()], ['t', 'paused', 'clock-start'], 'the address\'s other options kept');
      const t = Number(link.searchParams.get('t'));
      assert.ok(Math.abs(t - await showTime(page)) < 0.01, `t=${t} at ${await showTime(page)} s`);
      const frame = coreScreen(t, `t=${t}`);
      compareScreen(stepped.shot, stepped.box, frame);
      const opened = await context.newPage();
      try {
        await opened.goto(link.href);
        await waitPausedAt(opened, t);
        await assertShows(opened, frame);
      } finally {
        await opened.close();
      }
    });

    await check('q ends the show as its end does, and "Play again" plays from the start', async () => {
      await page.keyboard.press('q');
      await page.waitForFunction(() => document.body.dataset.state === 'ended', null, {timeout: 5000});
      assert.match(await page.locator('#message').innerText(), /The show has ended/);
      await page.locator('#again').click();
      await page.waitForFunction(() => document.body.dataset.state === 'playing' && document.body.dataset.paused === 'false' &&
                                       Number(document.body.dataset.showTime) < 1, null, {timeout: 5000});
    });

    await check('the player\'s page shows no errors', async () => {
      assert.deepEqual(errors, []);
    });
    await context.close();

    await check('a link copied on a page left to the local time opens on the screen shown, to the last second',
                async () => {
      // Local times half a second apart: the same moment shows another countdown on each, and the
      // first show is the longer by half a second.
      const [copiedAt, openedAt] = ['2024-05-01T12:00:00.00Z', '2024-05-01T12:00:00.50Z'];
      const localContext = await browser.newContext({viewport, timezoneId: 'UTC',
                                                     permissions: ['clipboard-read', 'clipboard-write']});
      const pageAt = async (time, address) => {
        const opened = await localContext.newPage();
        await opened.addInitScript(fixLocalTime, time);
        await opened.goto(address);
        return opened;
      };
      try {
        for (const at_s of [40, 76]) {
          const copied = await pageAt(copiedAt, `${server.address}?t=${at_s}&paused`);
          await waitPausedAt(copied, at_s);
          const shown = await screenshotOf(copied);
          await copied.locator('#copy-link').click();
          await copied.waitForFunction(() => 'link' in document.body.dataset);
          const link = new URL(await copied.evaluate(() => navigator.clipboard.readText()));
          await copied.close();
          const t = Number(link.searchParams.get('t'));
          const start = link.searchParams.get('clock-start');
          assert.match(start ?? '', /^\d\d:\d\d:\d\d\.\d\d$/, `the clock start in ${link.href}`);
          const frame = expectedScreens(frameAt, `clock-start=${start}`, [{name: link.href, at_s: t}]).frames[0];
          compareScreen(shown.shot, shown.box, frame);
          // The opened page's own local time would show another screen, or none.
          const own = expectedScreens(frameAt, 'clock-start=12:00:00.50', []);
          if (t <= own.length_s) {
            const other = expectedScreens(frameAt, 'clock-start=12:00:00.50', [{name: 'own', at_s: t}]).frames[0];
            assert.notDeepEqual(other.rgb, frame.rgb, `at ${t} s the local times show the same screen`);
          }
          const opened = await pageAt(openedAt, link.href);
          try {
            await waitPausedAt(opened, t);
            await assertShows(opened, frame);
          } finally {
            await opened.close();
          }
        }
      } finally {
        await localContext.close();
      }
    });

    await check('playing through a still with the bar faded, the page asks the browser for nothing; ' +
                'the bar\'s clock moves on when it comes back', async () => {
      // The credits' pause at an eighth of the speed: some 20 s of the same screen.
      const still = coreScreen(8);
      const speed = 1 / 8;
      const held = await browser.newPage({viewport});
      try {
        await held.addInitScript(countFrames);
        await held.goto(`${server.address}?t=8&speed=${speed}&${clockStart}`);
        await held.waitForFunction(() => 'idle' in document.body.dataset, null, {timeout: 10_000});
        const work = await watchWork(held);
        await held.waitForTimeout(1000);
        const done = await work.stop();
        const {paused, showTime: told} = await dataset(held);
        const reached_s = 8 + (speed * await held.evaluate(() => performance.now())) / 1000;
        assert.ok(reached_s < still.until_s, `the still (to ${still.until_s} s) was over at ${reached_s} s`);
        assert.equal(paused, 'false', 'the show plays');
        assert.deepEqual(done, {frames: 0, paints: 0, changes: 0}, 'what the page asked of the browser for a second');
        await assertShows(held, still);
        const time = () => held.locator('#time').textContent();
        const faded = await time();
        await held.mouse.move(100, 100);
        await held.waitForFunction(was => document.getElementById('time').textContent !== was, faded, {timeout: 5000});
        const shown = await time();
        await held.waitForFunction(was => document.getElementById('time').textContent !== was, shown, {timeout: 5000});
        assert.equal((await dataset(held)).showTime, told, 'the show told nothing new in its still');
      } finally {
        await held.close();
      }
    });

    await check('an address with escapes is read as it stands', async () => {
      const escaped = await browser.newPage({viewport});
      try {
        await escaped.goto(`${server.address}?clock-start=12%3A00%3A00&t=40&paused`);
        await waitPausedAt(escaped, 40);
        await assertShows(escaped, coreScreen(40));
      } finally {
        await escaped.close();
      }
    });

    await check('?help lists what the page takes, not the command line\'s options', async () => {
      const help = await browser.newPage({viewport});
      try {
        await help.goto(`${server.address}?help`);
        await help.waitForFunction(() => document.body.dataset.state === 'problem');
        const text = await help.locator('#message').innerText();
        assert.match(text, /speed=N/);
        assert.match(text, /t=SECONDS/);
        assert.doesNotMatch(text, /^ *(record|screenshot|host|headless)\b/m);
        assert.doesNotMatch(text, /--/, 'the command line\'s spelling');
        for (const flag of ['paused', 'loop']) assert.match(text, new RegExp(`^ {2}${flag}\\b`, 'm'), flag);
        // Its columns line up: a monospace font, each line from the left.
        const style = await help.locator('#message').evaluate(element => {
          const {fontFamily, textAlign} = getComputedStyle(element);
          return {fontFamily, textAlign};
        });
        assert.match(style.fontFamily, /monospace/);
        assert.equal(style.textAlign, 'left');
      } finally {
        await help.close();
      }
    });

    await check('with less motion asked for, the page opens held at the title, the play button focused', async () => {
      const calm = await browser.newPage({viewport, reducedMotion: 'reduce'});
      try {
        await calm.goto(`${server.address}?${clockStart}`);
        await waitPausedAt(calm, 3);
        await assertShows(calm, coreScreen(3));
        assert.equal(await calm.evaluate(() => document.activeElement.id), 'play');
      } finally {
        await calm.close();
      }
    });
  } finally {
    await browser.close();
    await server.stop();
  }
  reportChecks();
}

function clockText(seconds) {
  const hundredths = Math.floor(seconds * 100);
  const two = n => String(n).padStart(2, '0');
  return `${Math.floor(hundredths / 6000)}:${two(Math.floor(hundredths / 100) % 60)}.${two(hundredths % 100)}`;
}

main().catch(error => {
  console.error(`player test: ${error.stack || error}`);
  process.exitCode = 1;
});
