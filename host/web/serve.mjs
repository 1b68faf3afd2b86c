// Serves a static folder on this machine only, and prints its address once it listens. SIGINT
// (Ctrl+C) and SIGTERM stop it at once, connections and all, with the status 128 + the signal's
// number.
//   node serve.mjs FOLDER [PORT]     (PORT 0, or none given, takes a free port)
import {createServer} from 'node:http';
import {constants} from 'node:os';
import {readFile} from 'node:fs/promises';
import {extname, join, normalize, resolve, sep} from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
};

const [folderArg, portArg = '0'] = process.argv.slice(2);
const port = Number(portArg);
if (!folderArg || !Number.isInteger(port) || port < 0 || port > 65535) {
  console.error('usage: node serve.mjs FOLDER [PORT]');
  process.exit(2);
}
const folder = resolve(folderArg);

// The file an address names inside the folder, or null for one outside it.
function fileOf(url) {
  let path;
  try {
    path = decodeURIComponent(new URL(url, 'http://localhost').pathname);
  } catch {
    return null;
  }
  if (path.endsWith('/')) path += 'index.html';
  const file = normalize(join(folder, path));
  return file.startsWith(folder + sep) ? file : null;
}

const server = createServer(async (request, response) => {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    response.writeHead(405, {Allow: 'GET, HEAD'}).end();
    return;
  }
  const file = fileOf(request.url);
  const type = file && types[extname(file)];
  try {
    if (!type) throw new Error('not served');
    const body = await readFile(file);
    response.writeHead(200, {'Content-Type': type, 'Content-Length': body.length, 'Cache-Control': 'no-cache'});
    response.end(request.method === 'HEAD' ? undefined : body);
  } catch {
    response.writeHead(404, {'Content-Type': 'text/plain; charset=utf-8'}).end('not found\n');
  }
});

// Every open connection, so that stopping need not wait for the clients: server.close() alone
// waits for a connection that has sent nothing or half a request, for minutes.
const connections = new Set();
server.on('connection', socket => {
  connections.add(socket);
  socket.on('close', () => connections.delete(socket));
});

server.on('error', error => {
  console.error(`serve: ${error.message}`);
  process.exit(1);
});
server.listen(port, '127.0.0.1', () => {
  console.log(`Serving the show at http://127.0.0.1:${server.address().port}/ (Ctrl+C stops)`);
});
// A second signal finds no handler left and ends the process outright.
function stop(signal) {
  const status = 128 + constants.signals[signal];
  server.close(() => process.exit(status));
  for (const socket of connections) socket.destroy();
}
for (const signal of ['SIGINT', 'SIGTERM']) process.once(signal, stop);
