// The page's server: the folder's files with their types, nothing from outside the folder's real
// path (by name or by symbolic link), only reads, answers a browser can cache, a busy answer when
// it has no descriptors left, and one line with status 2 for anything it cannot start with.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { chmodSync, mkdirSync, mkdtempSync, rmSync, symlinkSync, utimesSync, writeFileSync } from "node:fs";
import { connect } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { request } from "node:http";
import { startServer } from "./server.mjs";

const serveScript = new URL("../../tools/serve/serve.mjs", import.meta.url).pathname;

// Raw requests, so that a path is sent exactly as written (fetch would tidy "..").
function get(address, path, { method = "GET", headers = {} } = {}) {
  const { hostname, port } = new URL(address);
  return new Promise((resolve, reject) => {
    const sent = request({ hostname, port, path, method, headers, agent: false }, (response) => {
      let body = "";
      response.on("data", (chunk) => (body += chunk));
      response.on("end", () => resolve({ status: response.statusCode, headers: response.headers, body }));
    });
    sent.on("error", reject);
    sent.end();
  });
}

// site/ with a page, a folder and links that stay inside it or lead out of it; outside/ beside it.
function makeSite() {
  const root = mkdtempSync(join(tmpdir(), "tessarine-serve-"));
  chmodSync(root, 0o755); // for a server run as nobody
  const site = join(root, "site");
  mkdirSync(join(site, "sub"), { recursive: true });
  mkdirSync(join(root, "outside"));
  writeFileSync(join(site, "index.html"), "<p>page</p>");
  writeFileSync(join(site, "tessarine.wasm"), "\0asm");
  writeFileSync(join(site, "sub", "index.html"), "<p>sub</p>");
  writeFileSync(join(root, "secret.txt"), "outside");
  writeFileSync(join(root, "outside", "shadow"), "outside");
  symlinkSync("index.html", join(site, "alias.html"));
  symlinkSync("../secret.txt", join(site, "x"));
  symlinkSync(join(root, "outside"), join(site, "outdir"));
  symlinkSync("..", join(site, "up"));
  symlinkSync("loop", join(site, "loop"));
  assert.equal(spawnSync("mkfifo", [join(site, "pipe")]).status, 0, "mkfifo");
  return { root, site };
}

async function withServer(body, options) {
  const { root, site } = makeSite();
  const server = await startServer(site, options);
  try {
    await body(server, site);
  } finally {
    server.stop();
    rmSync(root, { recursive: true, force: true });
  }
}

test("files inside the folder, with their types; nothing outside it", () =>
  withServer(async (server) => {
    assert.match(server.address, /^http:\/\/127\.0\.0\.1:\d+\/$/);
    const page = { status: 200, type: "text/html; charset=utf-8", body: "<p>page</p>" };
    const notFound = { status: 404 };
    const cases = [
      ["/", page],
      ["/index.html?v=2", page],
      ["/alias.html", page], // a link that stays inside
      ["/sub/", { status: 200, body: "<p>sub</p>" }],
      ["/tessarine.wasm", { status: 200, type: "application/wasm", body: "\0asm" }],
      ["/missing.js", notFound],
      ["/sub", notFound], // a folder is no file
      ["/pipe", notFound], // nor is a FIFO, and nothing waits on it
      ["/loop", notFound],
      ["/../secret.txt", notFound],
      ["/%2e%2e/secret.txt", notFound],
      ["/sub/..%2f..%2fsecret.txt", notFound],
      ["/index.html%00.js", notFound],
      ["/%E0%A4%A", notFound],
      ["/x", notFound], // links out of the folder
      ["/outdir/shadow", notFound],
      ["/up/secret.txt", notFound],
      ["//x/index.html", notFound], // a path, not the host x
      ["//outdir/shadow", notFound],
    ];
    for (const [path, expected] of cases) {
      const got = await get(server.address, path);
      const seen = { status: got.status };
      if ("type" in expected) seen.type = got.headers["content-type"];
      if ("body" in expected) seen.body = got.body;
      assert.deepEqual(seen, expected, path);
    }
  }));

test("only reads: 405 names what is allowed; HEAD gives the length without the body", () =>
  withServer(async (server) => {
    for (const method of ["POST", "PUT", "DELETE", "OPTIONS"]) {
      const got = await get(server.address, "/index.html", { method });
      assert.equal(got.status, 405, method);
      assert.equal(got.headers.allow, "GET, HEAD", method);
    }
    const head = await get(server.address, "/index.html", { method: "HEAD" });
    assert.deepEqual([head.status, head.headers["content-length"], head.body], [200, "11", ""]);
    const full = await get(server.address, "/index.html");
    assert.equal(full.headers["content-length"], "11");
  }));

test("a reload of an unchanged file is 304 Not Modified; a changed one is sent again", () =>
  withServer(async (server, site) => {
    const page = join(site, "index.html");
    utimesSync(page, 1700000000, 1700000000);
    const first = await get(server.address, "/index.html");
    const { etag, "last-modified": modified } = first.headers;
    assert.match(etag ?? "", /^"[0-9a-f]+-[0-9a-f]+"$/);
    assert.equal(modified, new Date(1700000000 * 1000).toUTCString());
    const cases = [
      [{ "If-None-Match": etag }, 304],
      [{ "If-None-Match": `"other", W/${etag}` }, 304],
      [{ "If-None-Match": '"other"' }, 200],
      [{ "If-None-Match": '"other"', "If-Modified-Since": modified }, 200], // the tag decides
      [{ "If-Modified-Since": modified }, 304],
      [{ "If-Modified-Since": new Date(1699999999 * 1000).toUTCString() }, 200],
      [{ "If-Modified-Since": "yesterday" }, 200],
    ];
    for (const [headers, status] of cases) {
      const got = await get(server.address, "/index.html", { headers });
      assert.equal(got.status, status, JSON.stringify(headers));
      assert.equal(got.body, status === 304 ? "" : "<p>page</p>", JSON.stringify(headers));
      assert.equal(got.headers.etag, etag);
    }
    writeFileSync(page, "<p>new page</p>");
    const changed = await get(server.address, "/index.html", { headers: { "If-None-Match": etag } });
    assert.deepEqual([changed.status, changed.body], [200, "<p>new page</p>"]);
    assert.notEqual(changed.headers.etag, etag);
  }));

// Connections are taken until the server has no descriptor left for one more (it closes those at
// once); a request on one it holds then cannot open the file: that is "busy", not "not found".
async function exhaustDescriptors(address) {
  const { port } = new URL(address);
  const sockets = [];
  let refused = false;
  for (let i = 0; i < 200 && !refused; ++i) {
    const socket = connect(Number(port), "127.0.0.1");
    socket.on("error", () => {});
    socket.on("close", () => (refused = true));
    sockets.push(socket);
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
  return { sockets, refused };
}

function rawGet(socket, path) {
  return new Promise((resolve) => {
    let text = "";
    socket.on("data", (chunk) => {
      text += chunk;
      if (text.includes("\r\n")) resolve(text.slice(0, text.indexOf("\r\n")));
    });
    socket.write(`GET ${path} HTTP/1.1\r\nHost: x\r\n\r\n`);
  });
}

test("with its descriptors used up the server answers 503, and recovers", () =>
  withServer(
    async (server) => {
      const { sockets, refused } = await exhaustDescriptors(server.address);
      assert.ok(refused, "the server never ran out of descriptors");
      assert.equal(await rawGet(sockets[0], "/index.html"), "HTTP/1.1 503 Service Unavailable");
      for (const socket of sockets) socket.destroy();
      await new Promise((resolve) => setTimeout(resolve, 100));
      assert.equal((await get(server.address, "/index.html")).status, 200);
      assert.match(server.errors(), /^tessarine-serve: \/index\.html: EMFILE/m);
    },
    { descriptors: 40 },
  ));

test("a file the server may not read answers 500, not 404", { skip: process.getuid?.() !== 0 && "needs root, to run the server as nobody" }, () =>
  withServer(
    async (server, site) => {
      writeFileSync(join(site, "private.html"), "<p>private</p>");
      chmodSync(join(site, "private.html"), 0o000);
      assert.equal((await get(server.address, "/index.html")).status, 200);
      const got = await get(server.address, "/private.html");
      assert.deepEqual([got.status, got.body], [500, "cannot read the file\n"]);
      assert.match(server.errors(), /^tessarine-serve: \/private\.html: EACCES/m);
    },
    { asNobody: true },
  ));

function runServer(args) {
  return spawnSync(process.execPath, [serveScript, ...args], { encoding: "utf8", timeout: 10000 });
}

test("bad arguments: the usage line and status 2", () => {
  const { root, site } = makeSite();
  try {
    const ports = ["-1", "65536", "eighty", "", " ", "0x1f41", "1e3", "+8002", "8000.0", "1 2"];
    for (const args of [[], ...ports.map((port) => [site, port]), [site, "0", "extra"]]) {
      const run = runServer(args);
      assert.equal(run.status, 2, JSON.stringify(args));
      assert.match(run.stderr, /^usage: node serve\.mjs FOLDER \[PORT\][^\n]*\n$/, JSON.stringify(args));
    }
    const folders = [
      [join(root, "missing"), "no such folder"],
      [join(site, "index.html"), "not a folder"],
      [join(site, "index.html", "deeper"), "not a folder"],
    ];
    for (const [folder, why] of folders) {
      const run = runServer([folder, "0"]);
      assert.deepEqual([run.status, run.stdout], [2, ""], folder);
      assert.equal(run.stderr, `tessarine-serve: cannot serve ${folder}: ${why}\n`);
    }
  } finally {
    rmSync(root, { recursive: true, force: true });
  }
});
