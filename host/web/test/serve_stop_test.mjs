// The page's server stops at once on SIGINT (Ctrl+C) and SIGTERM, even while clients hold
// connections open: one that has sent nothing, and one in the middle of its request. It must be
// gone within a second, with the shell's status for the signal.
//   node serve_stop_test.mjs
import assert from 'node:assert/strict';
import {spawn} from 'node:child_process';
import {mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {connect} from 'node:net';
import {constants, tmpdir} from 'node:os';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';

const serveScript = join(dirname(fileURLToPath(import.meta.url)), '..', 'serve.mjs');
const deadlineMs = 1000;

function startServer(folder) {
  const server = spawn(process.execPath, [serveScript, folder, '0'], {stdio: ['ignore', 'pipe', 'inherit']});
  const exited = new Promise(resolve => server.on('exit', (code, signal) => resolve({code, signal, at: performance.now()})));
  const listening = new Promise((resolve, reject) => {
    let output = '';
    server.stdout.on('data', chunk => {
      output += chunk;
      const found = output.match(/http:\/\/127\.0\.0\.1:(\d+)\//);
      if (found) resolve(Number(found[1]));
    });
    exited.then(({code}) => reject(new Error(`the server stopped (exit ${code}) before it listened`)));
  });
  return {server, exited, listening};
}

// Resolves once the server has answered a whole request: it has taken the connections made before.
function fetchOnce(port) {
  return fetch(`http://127.0.0.1:${port}/index.html`, {headers: {connection: 'close'}}).then(r => r.text());
}

function openConnection(port, firstBytes) {
  return new Promise((resolve, reject) => {
    const socket = connect(port, '127.0.0.1', () => {
      if (firstBytes) socket.write(firstBytes);
      resolve(socket);
    });
    socket.on('error', reject);
  });
}

async function stopsOn(signal, folder) {
  const {server, exited, listening} = startServer(folder);
  const clients = [];
  try {
    const port = await listening;
    clients.push(await openConnection(port, null));
    clients.push(await openConnection(port, 'GET /index.html HTTP/1.1\r\nHost: 127.0.0.1\r\n'));
    for (const client of clients) client.on('error', () => {});
    assert.match(await fetchOnce(port), /served/);
    const sentAt = performance.now();
    server.kill(signal);
    let timer;
    const stopped = await Promise.race([exited, new Promise(resolve => { timer = setTimeout(resolve, 3 * deadlineMs, null); })]);
    clearTimeout(timer);
    assert.ok(stopped, `still running ${3 * deadlineMs} ms after ${signal}`);
    const tookMs = stopped.at - sentAt;
    console.log(`${signal}: gone after ${tookMs.toFixed(0)} ms, exit ${stopped.code ?? stopped.signal}`);
    assert.ok(tookMs < deadlineMs, `${signal}: gone only after ${tookMs.toFixed(0)} ms`);
    assert.deepEqual(stopped, {code: 128 + constants.signals[signal], signal: null, at: stopped.at});
  } finally {
    for (const client of clients) client.destroy();
    if (server.exitCode === null && server.signalCode === null) server.kill('SIGKILL');
  }
}

async function main() {
  const folder = mkdtempSync(join(tmpdir(), 'serve-stop-'));
  writeFileSync(join(folder, 'index.html'), 'served\n');
  let failed = 0;
  try {
    for (const signal of ['SIGINT', 'SIGTERM']) {
      try {
        await stopsOn(signal, folder);
        console.log(`ok: the server stops on ${signal} with clients connected`);
      } catch (error) {
        ++failed;
        console.log(`FAILED: the server stops on ${signal} with clients connected\n  ${error.message.replace(/\n/g, '\n  ')}`);
      }
    }
  } finally {
    rmSync(folder, {recursive: true, force: true});
  }
  process.exitCode = failed === 0 ? 0 : 1;
}

main();
