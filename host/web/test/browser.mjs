// What the page tests and the page's benchmarks share: the page served on this machine, and
// Debian's chromium driven by playwright.
import {spawn} from 'node:child_process';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';
import {chromium} from 'playwright-core';

const here = dirname(fileURLToPath(import.meta.url));
export const chromiumPath = process.env.INTRO_CHROMIUM || '/usr/bin/chromium';

// Starts host/web/serve.mjs on a free port; resolves to {address, stop()}.
export function serveSite(site) {
  const server = spawn(process.execPath, [join(here, '..', 'serve.mjs'), site, '0'], {stdio: ['ignore', 'pipe', 'inherit']});
  return new Promise((resolve, reject) => {
    let output = '';
    server.on('exit', code => reject(new Error(`the server stopped (exit ${code}) before it listened`)));
    server.stdout.on('data', chunk => {
      output += chunk;
      const found = output.match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (!found) return;
      server.removeAllListeners('exit');
      resolve({
        address: found[0],
        stop: () => new Promise(done => {
          if (server.exitCode !== null) return done();
          server.on('exit', done);
          server.kill('SIGTERM');
        }),
      });
    });
  });
}

// Headless unless `headless` is false: then in a window on the X display of $DISPLAY, with `args`.
export function launchChromium({headless = true, args = []} = {}) {
  return chromium.launch({executablePath: chromiumPath, headless, args});
}
