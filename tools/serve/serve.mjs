// serve.mjs: serves a folder of static files (the page's site) on this machine only, and
// prints the address to open. Node alone, so that no other server needs to be installed.
//
//   node serve.mjs FOLDER [PORT]     PORT 0 (the default) takes any free port
//
// Only GET and HEAD, only regular files whose real path (every symbolic link followed) lies inside
// the folder's real path; anything else is "not found". Each answer carries a length, an ETag and
// a Last-Modified date, and a request that already holds the file gets 304 Not Modified.
import { createServer } from "node:http";
import { constants, realpathSync, statSync } from "node:fs";
import { open, realpath, stat } from "node:fs/promises";
import { extname, join, normalize, sep } from "node:path";

const types = {
  ".html": "text/html; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".png": "image/png",
};

function refuse(line) {
  process.stderr.write(`${line}\n`);
  process.exit(2);
}

// Digits only: Number() would also take "", " ", "0x1f41", "1e3", "+8002" and "8000.0".
function parsePort(text) {
  if (!/^[0-9]{1,5}$/.test(text)) return null;
  const port = Number(text);
  return port <= 65535 ? port : null;
}

const [folderArgument, portArgument = "0", ...rest] = process.argv.slice(2);
const port = parsePort(portArgument);
if (!folderArgument || port === null || rest.length > 0) {
  refuse("usage: node serve.mjs FOLDER [PORT]   (PORT: 0 to 65535, 0 for any)");
}

// The folder's real path, found once: every file served must lie under it.
function siteRoot(folder) {
  let root = null;
  let why = "";
  try {
    root = realpathSync(folder);
    if (!statSync(root).isDirectory()) why = "not a folder";
  } catch (error) {
    why = { ENOENT: "no such folder", ENOTDIR: "not a folder" }[error.code] ?? error.message;
  }
  if (why) refuse(`tessarine-serve: cannot serve ${folder}: ${why}`);
  return root;
}
const root = siteRoot(folderArgument);

function inside(path) {
  return path === root || path.startsWith(root + sep);
}

// The path part of the request's target, decoded; null when there is none to serve. The target is
// not read as a URL relative to a base: "//x/index.html" would then name the host x.
function pathOf(target) {
  let path = target;
  if (!path.startsWith("/")) {
    if (!/^https?:\/\//i.test(path)) return null; // absolute form, as a proxy would send it
    path = new URL(path).pathname;
  }
  path = path.replace(/[?#].*$/s, "");
  try {
    path = decodeURIComponent(path);
  } catch {
    return null; // a malformed escape
  }
  return path.includes("\0") ? null : path;
}

// The file a request names, still unresolved, when it lies inside the folder as written.
function fileFor(target) {
  const path = pathOf(target);
  if (path === null) return null;
  const file = normalize(join(root, path.endsWith("/") ? path + "index.html" : path));
  return inside(file) ? file : null;
}

class Answer extends Error {
  constructor(status, why = "") {
    super(why);
    this.status = status;
  }
}

// The name leads to no file: not found. Descriptors used up: try later. Anything else (a disk
// error, a file we may not read) is the server's failure, not a missing file.
function answerFor(error) {
  if (error instanceof Answer) return error;
  if (["ENOENT", "ENOTDIR", "ELOOP", "ENAMETOOLONG", "EISDIR"].includes(error.code)) {
    return new Answer(404);
  }
  if (error.code === "EMFILE" || error.code === "ENFILE") return new Answer(503, error.message);
  return new Answer(500, error.message);
}

// Opened by its real path, without following a link there (it has none, unless it was swapped
// since), and without waiting on a FIFO: only a regular file is served, and anything else (a
// folder, a FIFO, a socket, a device) is not found rather than an error.
async function openInside(file) {
  const real = await realpath(file);
  if (!inside(real) || !(await stat(real)).isFile()) throw new Answer(404);
  const handle = await open(real, constants.O_RDONLY | constants.O_NOFOLLOW | constants.O_NONBLOCK);
  try {
    const status = await handle.stat({ bigint: true });
    if (!status.isFile()) throw new Answer(404);
    return { handle, status };
  } catch (error) {
    await handle.close();
    throw error;
  }
}

// The ETag changes with the size or the modification time to the nanosecond.
function validators(status) {
  return {
    etag: `"${status.size.toString(16)}-${status.mtimeNs.toString(16)}"`,
    modified: new Date(Number(status.mtimeMs)).toUTCString(),
    modifiedSeconds: Number(status.mtimeMs / 1000n),
  };
}

// If-None-Match decides when it is present; If-Modified-Since only when it is not.
function notModified(request, { etag, modifiedSeconds }) {
  const tags = request.headers["if-none-match"];
  if (tags !== undefined) {
    return tags.split(",").some((tag) => ["*", etag].includes(tag.trim().replace(/^W\//, "")));
  }
  const since = Date.parse(request.headers["if-modified-since"] ?? "");
  return Number.isFinite(since) && modifiedSeconds <= Math.floor(since / 1000);
}

async function serveFile(request, response, file) {
  const { handle, status } = await openInside(file);
  try {
    const { etag, modified, modifiedSeconds } = validators(status);
    const headers = {
      "Content-Type": types[extname(file)] || "application/octet-stream",
      "Cache-Control": "no-cache",
      ETag: etag,
      "Last-Modified": modified,
    };
    if (notModified(request, { etag, modifiedSeconds })) {
      response.writeHead(304, headers).end();
      return;
    }
    const body = request.method === "HEAD" ? null : await handle.readFile();
    headers["Content-Length"] = body === null ? status.size.toString() : body.length;
    response.writeHead(200, headers).end(body ?? undefined);
  } finally {
    await handle.close();
  }
}

function sendText(response, status, text, headers = {}) {
  const body = Buffer.from(text);
  response
    .writeHead(status, { "Content-Type": "text/plain", "Content-Length": body.length, ...headers })
    .end(body);
}

const statusText = { 404: "not found\n", 500: "cannot read the file\n", 503: "busy, try again\n" };

const server = createServer(async (request, response) => {
  if (request.method !== "GET" && request.method !== "HEAD") {
    sendText(response, 405, "only GET and HEAD\n", { Allow: "GET, HEAD" });
    return;
  }
  try {
    const file = fileFor(request.url);
    if (file === null) throw new Answer(404);
    await serveFile(request, response, file);
  } catch (error) {
    const answer = answerFor(error);
    if (answer.status >= 500) process.stderr.write(`tessarine-serve: ${request.url}: ${answer.message}\n`);
    if (response.headersSent) {
      response.destroy(); // the answer had begun: all that is left is to cut it short
      return;
    }
    sendText(response, answer.status, statusText[answer.status], answer.status === 503 ? { "Retry-After": "1" } : {});
  }
});

server.on("error", (error) => {
  process.stderr.write(`tessarine-serve: ${error.message}\n`);
  process.exit(1);
});
server.listen(port, "127.0.0.1", () => {
  process.stdout.write(`http://127.0.0.1:${server.address().port}/\n`);
});
