// Time from the start of loading the page to the show's first frame on its canvas, and to the
// player's being ready (the show's time line made and told to the page, when the show itself
// starts), in headless chromium with a fresh cache for every load.
//   node bench/web_load.mjs SITE_FOLDER [LOADS]
import {launchChromium, serveSite} from '../host/web/test/browser.mjs';

const [site, loadsArg = '10'] = process.argv.slice(2);
const loads = Number(loadsArg);
const server = await serveSite(site);
const browser = await launchChromium();
const marks = {firstFrameMs: 'load to first frame', playerReadyMs: 'load to the player ready'};
const times_ms = Object.fromEntries(Object.keys(marks).map(mark => [mark, []]));
try {
  for (let i = 0; i < loads; ++i) {
    const context = await browser.newContext({viewport: {width: 1280, height: 960}});
    const page = await context.newPage();
    await page.goto(`${server.address}?clock-start=12:00:00`);
    await page.waitForFunction(names => names.every(name => name in document.body.dataset), Object.keys(marks));
    const got = await page.evaluate(() => ({...document.body.dataset}));
    for (const mark of Object.keys(marks)) times_ms[mark].push(Number(got[mark]));
    await context.close();
  }
} finally {
  await browser.close();
  await server.stop();
}
for (const [mark, what] of Object.entries(marks)) {
  const times = times_ms[mark].sort((a, b) => a - b);
  const median = times[Math.floor(times.length / 2)];
  console.log(`${what} over ${loads} loads: median ${median.toFixed(1)} ms, ` +
              `fastest ${times[0].toFixed(1)} ms, slowest ${times.at(-1).toFixed(1)} ms`);
}
