// Time from the start of loading the page to the show's first frame on its canvas, in headless
// chromium with a fresh cache for every load.
//   node bench/web_load.mjs SITE_FOLDER [LOADS]
import {launchChromium, serveSite} from '../host/web/test/browser.mjs';

const [site, loadsArg = '10'] = process.argv.slice(2);
const loads = Number(loadsArg);
const server = await serveSite(site);
const browser = await launchChromium();
const times_ms = [];
try {
  for (let i = 0; i < loads; ++i) {
    const context = await browser.newContext({viewport: {width: 1280, height: 960}});
    const page = await context.newPage();
    await page.goto(`${server.address}?clock-start=12:00:00`);
    await page.waitForFunction(() => 'firstFrameMs' in document.body.dataset);
    times_ms.push(await page.evaluate(() => Number(document.body.dataset.firstFrameMs)));
    await context.close();
  }
} finally {
  await browser.close();
  await server.stop();
}
times_ms.sort((a, b) => a - b);
const median = times_ms[Math.floor(times_ms.length / 2)];
console.log(`load to first frame over ${loads} loads: median ${median.toFixed(1)} ms, ` +
            `fastest ${times_ms[0].toFixed(1)} ms, slowest ${times_ms.at(-1).toFixed(1)} ms`);
