// A static file server for the page's tests and benchmarks, as a server that
// sends precompressed files does it: FILE.br or FILE.gz in place of FILE when
// the browser takes that encoding, with the file's own type, and with the
// validators every static server gives (an ETag and the time of the last
// change), answering a request that has the same file with 304. It can be told
// to fail a file (an HTTP status, or a body cut off in the middle), and be
// stopped and started again on its port, as a network that goes away.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { once } from 'node:events';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.woff2': 'font/woff2',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
  '.webmanifest': 'application/manifest+json',
};

function encodedForm(file, acceptEncoding) {
  const accepted = (acceptEncoding || '').split(',').map((part) => part.trim().split(';')[0]);
  for (const [encoding, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
    if (accepted.includes(encoding) && fs.existsSync(file + suffix)) return { encoding, path: file + suffix };
  }
  return { encoding: null, path: file };
}

// faults: name -> a status number, 'cut' (half of the body, then the
// connection closed) or 'drop' (the connection closed before an answer).
// requests: every path asked for, in order; sent: each file sent, with its
// encoding and the bytes of its body.
export async function startServer(dir, port = 0) {
  const server = {
    dir,
    faults: new Map(),
    requests: [],
    sent: [],
    sockets: new Set(),
    base: null,
  };
  const handler = (request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    server.requests.push(name);
    const file = path.join(server.dir, name);
    const fault = server.faults.get(name);
    if (fault === 'drop') {
      request.socket.destroy();
      return;
    }
    if (typeof fault === 'number') {
      response.writeHead(fault, { 'Content-Type': 'text/plain' });
      response.end(`${fault}\n`);
      return;
    }
    if (!file.startsWith(server.dir) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404, { 'Content-Type': 'text/plain' });
      response.end('404\n');
      return;
    }
    const form = encodedForm(file, request.headers['accept-encoding']);
    const body = fs.readFileSync(form.path);
    const stat = fs.statSync(form.path);
    const tag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}-${form.encoding || 'none'}"`;
    const validators = { 'ETag': tag, 'Last-Modified': stat.mtime.toUTCString() };
    if (request.headers['if-none-match'] === tag && !fault) {
      response.writeHead(304, { ...validators, 'Vary': 'Accept-Encoding' });
      server.sent.push({ name, encoding: form.encoding, bytes: 0, status: 304 });
      response.end();
      return;
    }
    const headers = {
      'Content-Type': kTypes[path.extname(name)] || 'application/octet-stream',
      'Content-Length': body.length,
      'Vary': 'Accept-Encoding',
      ...validators,
    };
    if (form.encoding) headers['Content-Encoding'] = form.encoding;
    response.writeHead(200, headers);
    server.sent.push({ name, encoding: form.encoding, bytes: body.length, status: 200 });
    if (fault === 'cut') {
      response.write(body.subarray(0, body.length >> 1), () => request.socket.destroy());
      return;
    }
    response.end(request.method === 'HEAD' ? undefined : body);
  };
  server.http = http.createServer(handler);
  server.http.on('connection', (socket) => {
    server.sockets.add(socket);
    socket.on('close', () => server.sockets.delete(socket));
  });
  server.http.listen(port, '127.0.0.1');
  await once(server.http, 'listening');
  server.port = server.http.address().port;
  server.base = `http://127.0.0.1:${server.port}/`;
  return server;
}

// Closes the server and every connection it has: the network is gone.
export async function stopServer(server) {
  const closed = new Promise((done) => server.http.close(done));
  for (const socket of server.sockets) socket.destroy();
  await closed;
}
