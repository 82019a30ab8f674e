// Serves a built site as a static host does: every text file and the wasm gzip-compressed
// (once, kept in memory), with the right types. Prints "port N" when listening.
// Usage: node bench/serve.mjs SITE_DIR [PORT]
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const root = path.resolve(process.argv[2] || '.');
const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.svg': 'image/svg+xml', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.css': 'text/css',
};
const compress = new Set(['.html', '.js', '.mjs', '.wasm', '.svg', '.json', '.webmanifest', '.css']);
const packed = new Map();

const server = http.createServer((req, res) => {
  let rel = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  if (rel.endsWith('/')) rel += 'index.html';
  const file = path.join(root, path.normalize(rel));
  // Only files under the site, never a path that climbs out of it.
  if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    res.writeHead(404);
    res.end();
    return;
  }
  const ext = path.extname(file);
  const headers = { 'Content-Type': types[ext] || 'application/octet-stream' };
  let body = fs.readFileSync(file);
  if (compress.has(ext) && /\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
    if (!packed.has(file)) packed.set(file, zlib.gzipSync(body, { level: 9 }));
    body = packed.get(file);
    headers['Content-Encoding'] = 'gzip';
    headers['Vary'] = 'Accept-Encoding';
  }
  headers['Content-Length'] = body.length;
  res.writeHead(200, headers);
  res.end(req.method === 'HEAD' ? undefined : body);
});
server.listen(Number(process.argv[3] || 0), '127.0.0.1', () => {
  console.log(`port ${server.address().port}`);
});
