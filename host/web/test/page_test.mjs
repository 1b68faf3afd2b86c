// The page in a real browser: served on this machine, opened in headless chromium with the show's
// speed and clock start in its address. Its screen during the title, credits and farewell pauses
// must be the core's, pixel for pixel at the scaled positions; the show must end and offer a
// replay, a bad address must be told, and the console must stay free of errors. One show runs at a
// time, however the replay is pressed and even when the module itself is asked for a second.
//   node page_test.mjs SITE_FOLDER FRAME_AT_TOOL
import assert from 'node:assert/strict';
import {launchChromium, serveSite} from './browser.mjs';
import {check, compareScreen, expectedScreens, reportChecks, screenshotOf, showTime, watchConsole} from './checks.mjs';

const [site, frameAt] = process.argv.slice(2);
const query = 'speed=8&clock-start=12:00:00';
// A window that is not 4:3, so that the letterboxing is seen to work.
const viewport = {width: 1000, height: 900};
const moments = [
  {name: 'title pause', at_s: 2.0},
  {name: 'credits pause', at_s: 8.0},
  {name: 'farewell pause', at_s: -2.0},
];

// The show at a hundred times its pace from just before midnight: it is over within a second.
const fastQuery = 'speed=100&clock-start=23:59:59.99';

// Runs in the page before its scripts: keeps the module that the page creates as `testShows.module`
// and counts the page's calls of play_show, started and still running, and the most at once.
function watchShows() {
  const shows = {started: 0, running: 0, mostAtOnce: 0, module: null};
  window.testShows = shows;
  let create;
  Object.defineProperty(window, 'createIntro', {
    configurable: true,
    get: () => create,
    set(original) {
      create = (...args) => original(...args).then(module => {
        shows.module = module;
        const ccall = module.ccall;
        module.ccall = (name, ...rest) => {
          if (name !== 'play_show') return ccall(name, ...rest);
          ++shows.started;
          shows.mostAtOnce = Math.max(shows.mostAtOnce, ++shows.running);
          return Promise.resolve(ccall(name, ...rest)).finally(() => --shows.running);
        };
        return module;
      });
    },
  });
}

// Sends Enter key events to the page all at once, without waiting for each to be handled, as a
// quick typist's reach a page: no frame comes between them, so neither does the browser's moving
// of the focus off a button that has just been hidden. `events` are 'down', 'repeat' and 'up'.
async function sendEnterAtOnce(page, events) {
  const session = await page.context().newCDPSession(page);
  const key = {key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 13};
  const message = event => event === 'up' ? {type: 'keyUp', ...key}
                                          : {type: 'keyDown', ...key, text: '\r', autoRepeat: event === 'repeat'};
  await Promise.all(events.map(event => session.send('Input.dispatchKeyEvent', message(event))));
  await session.detach();
}

const countShowsAfresh = page => page.evaluate(() => {
  testShows.started = 0;
  testShows.mostAtOnce = testShows.running;
});

// The page's show ran to its end, and it was the only one: the page says that it has ended and its
// clock reached the show's length.
async function assertOneShowEnded(page, length_s, errors) {
  const shows = () => page.evaluate(() => ({
    state: document.body.dataset.state,
    started: testShows.started,
    running: testShows.running,
    mostAtOnce: testShows.mostAtOnce,
  }));
  try {
    await page.waitForFunction(() => document.body.dataset.state === 'ended' && testShows.running === 0, null,
                               {timeout: 10_000});
  } catch {
    assert.fail(`the show did not end: ${JSON.stringify(await shows())}, errors ${JSON.stringify(errors)}`);
  }
  const {started, mostAtOnce} = await shows();
  assert.deepEqual({started, mostAtOnce}, {started: 1, mostAtOnce: 1}, 'shows started, and the most running at once');
  assert.match(await page.locator('#message').innerText(), /The show has ended/);
  assert.ok(Math.abs((await showTime(page)) - length_s) < 0.01, 'the show ends at its full length');
}

// A screenshot taken while the page shows the frame's screen: the page's show time is inside the
// frame's unchanged span both before and after it. A busy machine may miss the span; the show
// then starts again, a few times at most.
async function screenshotDuring(page, frame) {
  for (let attempt = 1; ; ++attempt) {
    await page.waitForFunction(from => Number(document.body.dataset.showTime) >= from, frame.from_s,
                               {timeout: 60_000});
    const {shot, box} = await screenshotOf(page);
    const after = await showTime(page);
    if (after < frame.until_s) return {shot, box};
    assert.ok(attempt < 3, `the screen (${frame.from_s} to ${frame.until_s} s) was gone at ${after} s, after the screenshot`);
    await page.reload();
  }
}

async function main() {
  const expected = expectedScreens(frameAt, query, moments);
  const fastLength = expectedScreens(frameAt, fastQuery, []).length_s;
  const server = await serveSite(site);
  const browser = await launchChromium();
  try {
    const page = await browser.newPage({viewport});
    const errors = watchConsole(page);
    await page.goto(`${server.address}?${query}`);

    await check('the screen is 4:3, as large as the window allows', async () => {
      await page.waitForFunction(() => 'firstFrameMs' in document.body.dataset);
      const box = await page.locator('#screen').boundingBox();
      assert.ok(Math.abs(box.width * 3 - box.height * 4) < 2, `${box.width} x ${box.height}`);
      assert.ok(Math.abs(box.width - viewport.width) < 1 || Math.abs(box.height - viewport.height) < 1,
                `${box.width} x ${box.height} in ${viewport.width} x ${viewport.height}`);
    });

    for (const frame of expected.frames) {
      await check(`the ${frame.name} shows the core's screen`, async () => {
        const {shot, box} = await screenshotDuring(page, frame);
        compareScreen(shot, box, frame);
      });
    }

    await check('the page says when the show has ended and offers to play it again', async () => {
      await page.waitForFunction(() => document.body.dataset.state === 'ended', null, {timeout: 60_000});
      assert.match(await page.locator('#message').innerText(), /The show has ended/);
      assert.ok(Math.abs((await showTime(page)) - expected.length_s) < 0.01, 'the show ends at its full length');
      await page.locator('#again').click();
      await page.waitForFunction(() => document.body.dataset.state === 'playing' && Number(document.body.dataset.showTime) < 1);
      assert.ok(await page.locator('#notice').isHidden(), 'the notice goes away while the show plays');
    });

    await check('the fullscreen control puts the screen on the whole display', async () => {
      await page.locator('#fullscreen').click();
      await page.waitForFunction(() => document.fullscreenElement?.id === 'stage');
    });

    await check('the console shows no errors', async () => {
      assert.deepEqual(errors, []);
    });

    // Each case on a page of its own with the fast show. What the case does must leave one show
    // that runs to its end, and a "Play again" after it that plays one more; no errors all along.
    const checkOneShow = (name, act) => check(name, async () => {
      const page = await browser.newPage({viewport});
      try {
        const errors = watchConsole(page);
        await page.addInitScript(watchShows);
        await page.goto(`${server.address}?${fastQuery}`);
        await act(page);
        await assertOneShowEnded(page, fastLength, errors);
        await countShowsAfresh(page);
        await page.locator('#again').click({timeout: 5_000});
        await assertOneShowEnded(page, fastLength, errors);
        assert.deepEqual(errors, []);
      } finally {
        await page.close();
      }
    });
    const firstShowEnded = async page => {
      await page.waitForFunction(() => document.body.dataset.state === 'ended', null, {timeout: 30_000});
      await countShowsAfresh(page);
    };

    await checkOneShow('Enter pressed twice quickly on "Play again" plays one show', async page => {
      await firstShowEnded(page);
      await page.keyboard.press('Tab');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'again');
      await sendEnterAtOnce(page, ['down', 'up', 'down', 'up']);
    });

    await checkOneShow('Enter held on "Play again" plays one show', async page => {
      await firstShowEnded(page);
      await page.locator('#again').focus();
      await sendEnterAtOnce(page, ['down', 'repeat', 'repeat', 'repeat']);
      await page.waitForFunction(() => document.body.dataset.state === 'ended', null, {timeout: 10_000});
      // Repeats that reach the button once it is offered again, as in a browser that leaves the
      // focus on it while it is hidden.
      await page.locator('#again').focus();
      await sendEnterAtOnce(page, ['repeat', 'repeat', 'repeat', 'up']);
    });

    await checkOneShow('the module refuses a second show while one runs, and the first goes on', async page => {
      // Straight into the module, between two frames of the running show: the page's own input
      // cannot do this any more.
      const refusal = await page.evaluate(() => new Promise(resolve => {
        const callInside = () => {
          const {state} = document.body.dataset;
          if (state === 'loading' || !('showTime' in document.body.dataset)) return requestAnimationFrame(callInside);
          if (state !== 'playing') return resolve(`the show was ${state} before the call`);
          const module = testShows.module;
          const stack = module.stackSave();
          const emptyQuery = module.stackAlloc(1);
          module.HEAPU8[emptyQuery] = 0;
          const status = module._play_show(emptyQuery);
          module.stackRestore(stack);
          resolve({status, told: document.getElementById('message').textContent});
        };
        callInside();
      }));
      assert.equal(refusal.status, 1, `the second call: ${JSON.stringify(refusal)}`);
      assert.match(refusal.told, /already running/);
    });

    await check('an address with a bad option is told on the page', async () => {
      const bad = await browser.newPage({viewport});
      const badErrors = watchConsole(bad);
      for (const [address, told] of [
        ['speed=fast', /invalid value 'fast' for --speed/],
        ['clock-start=25:00:00', /invalid value '25:00:00' for --clock-start/],
        ['colour=red', /unknown option '--colour'/],
        // An escaped "&" is part of the value: the address reaches the module as it stands.
        ['speed=8%26pace=0', /invalid value '8&pace=0' for --speed/],
      ]) {
        await bad.goto(`${server.address}?${address}`);
        await bad.waitForFunction(() => document.body.dataset.state === 'problem');
        assert.match(await bad.locator('#message').innerText(), told);
      }
      assert.deepEqual(badErrors, []);
    });
  } finally {
    await browser.close();
    await server.stop();
  }
  reportChecks();
}

main().catch(error => {
  console.error(`page test: ${error.stack || error}`);
  process.exitCode = 1;
});
