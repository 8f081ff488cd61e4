// The web zip as a user gets it: unpacked by unzip, served by Python's http.server (not ours, so
// the site must need nothing of tools/serve, and the server's own MIME types must do), and the
// page run from there in headless Chromium up to its first frame of the swarm.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { mkdtempSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import * as web from "../web/browser.mjs";
import { startBrowser } from "../web/engines.mjs";
import { pointCentres } from "../web/points.mjs";

// A missing tool skips the test (status 77), except on CI.
for (const [tool, probe] of [["unzip", ["-v"]], ["python3", ["--version"]]]) {
  try {
    execFileSync(tool, probe, { stdio: "ignore" });
  } catch {
    if (process.env.CI === "true") throw new Error(`no ${tool} (CI must have it)`);
    console.log(`skipped: no ${tool}: scripts/install-package-deps installs it`);
    process.exit(77);
  }
}

const zip = process.env.TESSARINE_WEB_ZIP;
const folderName = zip.replace(/^.*\//, "").replace(/\.zip$/, "");

function unpack() {
  const top = mkdtempSync(join(tmpdir(), "tessarine-web-zip-"));
  execFileSync("unzip", ["-q", zip, "-d", top]);
  return top;
}

// Port 0: the server takes a free one and says which on its first line.
async function startPythonServer(folder) {
  const child = spawn("python3", ["-u", "-m", "http.server", "0", "--bind", "127.0.0.1",
                                  "--directory", folder], { stdio: ["ignore", "pipe", "pipe"] });
  const port = await new Promise((resolve, reject) => {
    let text = "";
    child.stdout.on("data", (chunk) => {
      text += chunk;
      const found = /port (\d+)/.exec(text);
      if (found) resolve(found[1]);
    });
    child.on("exit", (code) => reject(new Error(`http.server ended with status ${code}`)));
  });
  child.stderr.resume(); // its request log
  return { address: `http://127.0.0.1:${port}/`, stop: () => child.kill() };
}

test("web_zip", async () => {
  const top = unpack();
  const server = await startPythonServer(join(top, folderName));
  const browser = await startBrowser("chromium");
  try {
    assert.deepEqual(readdirSync(top), [folderName], "one folder in the zip");
    assert.deepEqual(readdirSync(join(top, folderName)).sort(),
                     ["index.html", "page.css", "page.js", "tessarine.js", "tessarine.wasm"]);
    // Streaming compilation, which Emscripten tries first, takes only application/wasm.
    const types = {};
    for (const file of ["", "page.css", "page.js", "tessarine.js", "tessarine.wasm"]) {
      const response = await fetch(server.address + file);
      assert.equal(response.status, 200, file);
      types[file] = response.headers.get("content-type").replace(/;.*/, "");
    }
    assert.deepEqual(types, { "": "text/html", "page.css": "text/css", "page.js": "text/javascript",
                              "tessarine.js": "text/javascript", "tessarine.wasm": "application/wasm" });

    const page = await web.openPage(browser, server.address);
    const box = await web.dialog(page);
    assert.equal(box.text, "Would You Like To Run In Fullscreen Mode?");
    await web.answer(page, "No");
    await web.firstFrame(page);
    const { centres } = pointCentres(await web.canvasPicture(page, "web-zip-first-frame.png"));
    assert.ok(centres.length >= 50, `only ${centres.length} points in the first frame`);
    await web.settleReports(page);
    assert.deepEqual(await page.problems(), [], "the page's console");
  } finally {
    await browser.close();
    server.stop();
    rmSync(top, { recursive: true, force: true });
  }
});
