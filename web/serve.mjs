// Static file server for the browser build, on the loopback interface only.
// As a program: node web/serve.mjs --root DIR [--port N] prints one line saying where it
// serves and runs until stopped. As a module: startServer() serves DIR on a given port
// (0 picks a free one) and resolves to the running server and its address.
import { createReadStream } from "node:fs";
import { stat } from "node:fs/promises";
import { createServer } from "node:http";
import path from "node:path";
import { fileURLToPath } from "node:url";

const HOST = "127.0.0.1";

const CONTENT_TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".json": "application/json",
  ".css": "text/css; charset=utf-8",
  ".png": "image/png",
  ".jpg": "image/jpeg",
  ".plist": "application/xml",
  ".ttf": "font/ttf",
  ".wav": "audio/wav",
  ".mp3": "audio/mpeg",
  ".ogg": "audio/ogg",
  ".ico": "image/x-icon",
};

// Maps a request path to a file inside root, or null when it would leave root.
export function resolveInRoot(root, urlPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(urlPath.split("?")[0].split("#")[0]);
  } catch {
    return null;
  }
  if (decoded.includes("\0")) return null;
  if (decoded.endsWith("/")) decoded += "index.html";
  const file = path.resolve(root, "." + path.posix.normalize("/" + decoded));
  const inside = path.relative(root, file);
  if (inside.startsWith("..") || path.isAbsolute(inside)) return null;
  return file;
}

async function handle(root, request, response) {
  if (request.method !== "GET" && request.method !== "HEAD") {
    response.writeHead(405, { Allow: "GET, HEAD" }).end();
    return;
  }
  const file = resolveInRoot(root, request.url ?? "/");
  let info = null;
  if (file) {
    try {
      info = await stat(file);
    } catch {
      info = null;
    }
  }
  if (!file || !info || !info.isFile()) {
    response.writeHead(404, { "Content-Type": "text/plain; charset=utf-8" }).end("not found\n");
    return;
  }
  response.writeHead(200, {
    "Content-Type": CONTENT_TYPES[path.extname(file).toLowerCase()] ?? "application/octet-stream",
    "Content-Length": info.size,
    // Every rebuild must reach the browser on the next reload.
    "Cache-Control": "no-cache",
  });
  if (request.method === "HEAD") {
    response.end();
    return;
  }
  createReadStream(file).pipe(response);
}

export function startServer(root, port = 0) {
  const absoluteRoot = path.resolve(root);
  const server = createServer((request, response) => {
    handle(absoluteRoot, request, response).catch(() => {
      if (!response.headersSent) response.writeHead(500);
      response.end();
    });
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, HOST, () => {
      const { port: boundPort } = server.address();
      resolve({ server, url: `http://${HOST}:${boundPort}/` });
    });
  });
}

function parseArguments(argv) {
  const options = { root: null, port: 8080 };
  for (let i = 0; i < argv.length; ++i) {
    const arg = argv[i];
    if (arg === "--root" && i + 1 < argv.length) options.root = argv[++i];
    else if (arg === "--port" && i + 1 < argv.length) options.port = Number(argv[++i]);
    else throw new Error(`unknown argument ${arg}`);
  }
  if (!options.root) throw new Error("--root DIR is required");
  if (!Number.isInteger(options.port) || options.port < 0 || options.port > 65535) {
    throw new Error("--port needs a number from 0 to 65535");
  }
  return options;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  let options;
  try {
    options = parseArguments(process.argv.slice(2));
  } catch (error) {
    console.error(`serve: ${error.message}`);
    console.error("usage: node web/serve.mjs --root DIR [--port N]");
    process.exit(2);
  }
  startServer(options.root, options.port).then(
    ({ url }) => console.log(`Serving ${options.root} at ${url}`),
    (error) => {
      console.error(`serve: cannot listen on ${HOST}:${options.port}: ${error.message}`);
      process.exit(1);
    },
  );
}
