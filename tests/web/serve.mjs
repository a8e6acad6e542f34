// A small static server for the browser build, on 127.0.0.1 only: the page and its files from
// build/web, and the repository's tests/ folder at /tests/ (scripts and fixtures that the page
// arguments fetch). Answers gzip to a browser that asks for it, as a real server would. Paths
// under a proxied prefix go on to another local server (the tests' promotion server), so the
// page reaches it from its own origin.
import { createServer, request as forward } from "node:http";
import { readFile } from "node:fs/promises";
import { extname, join, normalize, sep } from "node:path";
import { gzipSync } from "node:zlib";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".json": "application/json",
  ".txt": "text/plain; charset=utf-8",
  ".svg": "image/svg+xml",
  ".png": "image/png",
};

// Serves root (the page) and tests (at /tests/); resolves with { server, port, close, proxy },
// where proxy(prefix, upstream) sends paths under prefix on to upstream (null: no more).
export function serve(root, tests) {
  const zipped = new Map();
  const proxies = new Map();
  const server = createServer(async (request, response) => {
    try {
      const url = new URL(request.url, "http://127.0.0.1");
      for (const [prefix, upstream] of proxies) {
        if (!url.pathname.startsWith(prefix)) continue;
        const target = new URL(request.url, upstream);
        const onward = forward(target, { method: request.method, headers: { ...request.headers, host: target.host } },
                               (answer) => { response.writeHead(answer.statusCode, answer.headers); answer.pipe(response); });
        onward.on("error", () => response.writeHead(502).end());
        request.pipe(onward);
        return;
      }
      let path = decodeURIComponent(url.pathname);
      if (path === "/") path = "/index.html";
      const inTests = path.startsWith("/tests/");
      const base = inTests ? tests : root;
      const file = normalize(join(base, inTests ? path.slice("/tests".length) : path));
      if (!file.startsWith(normalize(base) + sep)) {
        response.writeHead(403).end();
        return;
      }
      let body = await readFile(file);
      const headers = { "Content-Type": types[extname(file)] || "application/octet-stream", "Cache-Control": "no-store" };
      if (/\bgzip\b/.test(request.headers["accept-encoding"] || "")) {
        if (!zipped.has(file)) zipped.set(file, gzipSync(body, { level: 9 }));
        body = zipped.get(file);
        headers["Content-Encoding"] = "gzip";
      }
      headers["Content-Length"] = body.length;
      response.writeHead(200, headers).end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => {
      resolve({
        server,
        port: server.address().port,
        close: () => new Promise((done) => server.close(done)),
        proxy: (prefix, upstream) => (upstream ? proxies.set(prefix, upstream) : proxies.delete(prefix)),
      });
    });
  });
}
