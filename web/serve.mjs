// Static file server for the browser build, on the loopback interface only.
// As a program: node web/serve.mjs --root DIR [--port N] prints one line saying where it
// serves and runs until stopped. As a module: startServer() serves DIR on a given port
// (0 picks a free one) and resolves to the running server, its address and its counters.
//
// Every file may lie beside precompressed copies (NAME.br, NAME.gz, as web/publish.mjs
// writes them); the copy the request's Accept-Encoding prefers is sent, brotli first. Each
// answer carries validators (ETag, Last-Modified) and answers a matching conditional request
// with 304 and no body. Files with a content fingerprint in their name (NAME.<12 hex>.EXT) are
// cached for good; every other file is revalidated on each use, so a new build shows at once.
//
// Only files that really lie inside the root are served: a symbolic link is followed only
// when its target is inside the root too. Connections do not stay open for ever: an idle
// keep-alive connection, one that sends its headers too slowly, a request that takes too
// long and a socket that goes quiet are each closed after a bounded time.
import { constants } from "node:fs";
import { open, realpath } from "node:fs/promises";
import { createServer } from "node:http";
import path from "node:path";
import { pipeline } from "node:stream";
import { fileURLToPath } from "node:url";

const HOST = "127.0.0.1";

const CONTENT_TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".json": "application/json",
  ".webmanifest": "application/manifest+json",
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

// Precompressed copies, in the order they are preferred.
const ENCODINGS = [
  { name: "br", suffix: ".br" },
  { name: "gzip", suffix: ".gz" },
];

// How long a connection may stay open without progress, in milliseconds. A quiet socket is
// one with nothing read or written; downloads that move stay open however long they take.
export const DEFAULT_TIMEOUTS = {
  keepAlive: 5_000,
  headers: 10_000,
  request: 30_000,
  idleSocket: 30_000,
  // How often the header and request deadlines are checked.
  check: 1_000,
};

const FINGERPRINTED = /\.[0-9a-f]{12}\.[a-z0-9]+$/;
const FOREVER = "public, max-age=31536000, immutable";
const REVALIDATE = "no-cache";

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

// The content codings a request accepts (q > 0), from its Accept-Encoding header.
export function acceptedEncodings(header) {
  const accepted = new Set();
  for (const part of (header ?? "").split(",")) {
    const [token, ...params] = part.trim().toLowerCase().split(";");
    if (!token) continue;
    const q = params.map((p) => p.trim()).find((p) => p.startsWith("q="));
    if (q && !(Number(q.slice(2)) > 0)) continue;
    accepted.add(token);
  }
  return accepted;
}

function isInside(root, file) {
  const inside = path.relative(root, file);
  return inside !== "" && !inside.startsWith("..") && !path.isAbsolute(inside);
}

// Opens a regular file that really lies inside `realRoot` (every link on its way resolved),
// without blocking on a pipe or a device; resolves to { handle, info }, or null. The file is
// opened by its resolved path, and a link put in its place since is not followed.
async function openInRoot(realRoot, file) {
  let real;
  try {
    real = await realpath(file);
  } catch {
    return null;
  }
  if (!isInside(realRoot, real)) return null;
  let handle;
  try {
    handle = await open(real, constants.O_RDONLY | constants.O_NOFOLLOW | constants.O_NONBLOCK);
    const info = await handle.stat();
    if (info.isFile()) return { handle, info };
  } catch {
    // Not there any more, or not readable: not found.
  }
  await handle?.close().catch(() => {});
  return null;
}

// The validator of one stored representation: its size and modification time.
function entityTag(info, encoding) {
  const tag = `${info.size.toString(16)}-${Math.floor(info.mtimeMs).toString(16)}`;
  return `"${encoding ? `${tag}-${encoding}` : tag}"`;
}

function notModified(request, etag, info) {
  const match = request.headers["if-none-match"];
  if (match !== undefined) {
    return match.split(",").some((t) => t.trim() === etag || t.trim() === "*" ||
      t.trim() === `W/${etag}`);
  }
  const since = Date.parse(request.headers["if-modified-since"] ?? "");
  return Number.isFinite(since) && Math.floor(info.mtimeMs / 1000) * 1000 <= since;
}

async function handle(root, realRoot, request, response) {
  if (request.method !== "GET" && request.method !== "HEAD") {
    response.writeHead(405, { Allow: "GET, HEAD" }).end();
    return;
  }
  const file = resolveInRoot(root, request.url ?? "/");
  const original =
    file && !ENCODINGS.some((e) => file.endsWith(e.suffix)) ? await openInRoot(realRoot, file) : null;
  if (!original) {
    response.writeHead(404, { "Content-Type": "text/plain; charset=utf-8" }).end("not found\n");
    return;
  }
  let sent = { ...original, encoding: null };
  const accepted = acceptedEncodings(request.headers["accept-encoding"]);
  for (const encoding of ENCODINGS) {
    if (!accepted.has(encoding.name)) continue;
    const copy = await openInRoot(realRoot, file + encoding.suffix);
    if (copy) {
      sent = { ...copy, encoding: encoding.name };
      break;
    }
  }
  if (sent.handle !== original.handle) await original.handle.close().catch(() => {});
  const etag = entityTag(sent.info, sent.encoding);
  const headers = {
    "Content-Type": CONTENT_TYPES[path.extname(file).toLowerCase()] ?? "application/octet-stream",
    "Cache-Control": FINGERPRINTED.test(path.basename(file)) ? FOREVER : REVALIDATE,
    ETag: etag,
    "Last-Modified": new Date(sent.info.mtimeMs).toUTCString(),
    Vary: "Accept-Encoding",
  };
  if (notModified(request, etag, sent.info)) {
    await sent.handle.close().catch(() => {});
    response.writeHead(304, headers).end();
    return;
  }
  if (sent.encoding) headers["Content-Encoding"] = sent.encoding;
  headers["Content-Length"] = sent.info.size;
  response.writeHead(200, headers);
  if (request.method === "HEAD") {
    await sent.handle.close().catch(() => {});
    response.end();
    return;
  }
  // A file that fails while it is read (cut short by a rebuild since it was opened) ends this
  // answer by closing its connection: the client sees a failed download, never a whole one,
  // and the server goes on. The stream closes the file either way.
  pipeline(sent.handle.createReadStream(), response, () => {});
}

// Serves `root`; resolves to { server, url, stats }, where stats counts the requests and the
// bytes written to the network (headers and bodies) since the start or the last reset().
// `timeouts` overrides some of DEFAULT_TIMEOUTS.
export async function startServer(root, port = 0, timeouts = {}) {
  const absoluteRoot = path.resolve(root);
  let realRoot;
  try {
    realRoot = await realpath(absoluteRoot);
  } catch (error) {
    throw new Error(`cannot open the folder ${root}: ${error.message}`);
  }
  const limits = { ...DEFAULT_TIMEOUTS, ...timeouts };
  const stats = {
    requests: 0,
    bytes: 0,
    reset() {
      this.requests = 0;
      this.bytes = 0;
    },
  };
  // Bytes are counted per connection as each answer finishes (keep-alive connections carry
  // many answers); a socket's count includes what it has queued.
  const counted = new WeakMap();
  const count = (socket) => {
    if (!socket) return;
    const written = socket.bytesWritten;
    stats.bytes += written - (counted.get(socket) ?? 0);
    counted.set(socket, written);
  };
  const server = createServer(
    {
      keepAliveTimeout: limits.keepAlive,
      headersTimeout: limits.headers,
      requestTimeout: limits.request,
      connectionsCheckingInterval: limits.check,
    },
    (request, response) => {
      ++stats.requests;
      const { socket } = request;
      response.on("finish", () => count(socket));
      handle(absoluteRoot, realRoot, request, response).catch(() => {
        if (!response.headersSent) response.writeHead(500);
        response.end();
      });
    },
  );
  // A socket quiet for this long is destroyed (there is no "timeout" listener to keep it),
  // also one that opened and never sent a byte.
  server.setTimeout(limits.idleSocket);
  return new Promise((resolve, reject) => {
    server.once("error", (error) =>
      reject(new Error(`cannot listen on ${HOST}:${port}: ${error.message}`)));
    server.listen(port, HOST, () => {
      const { port: boundPort } = server.address();
      resolve({ server, url: `http://${HOST}:${boundPort}/`, stats });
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
      console.error(`serve: ${error.message}`);
      process.exit(1);
    },
  );
}
