// What the page tests share: the site served on a free loopback port by tools/serve (server.mjs), and
// Debian's headless Chromium (WebGL on SwiftShader), driven by puppeteer-core with a profile of
// its own. The display clock is the test's: the page's animation frames wait until the test
// hands them out, so a picture can be taken of any one frame (and so the tests poll by time:
// puppeteer would otherwise wait for animation frames too).
import { existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { delimiter, join } from "node:path";
import puppeteer from "puppeteer-core";

export const site = process.env.TESSARINE_SITE;
export const pictures = process.env.TESSARINE_WEB_PICTURES || tmpdir();

function findChromium() {
  const named = process.env.TESSARINE_CHROMIUM;
  if (named) return named;
  for (const name of ["chromium-headless-shell", "chromium"]) {
    for (const folder of (process.env.PATH || "").split(delimiter)) {
      if (folder && existsSync(join(folder, name))) return join(folder, name);
    }
  }
  throw new Error("no Chromium on PATH: scripts/install-web-deps installs chromium-headless-shell");
}

export { startServer } from "./server.mjs";

// Chromium refuses to start as root without --no-sandbox; nobody else gets it.
export async function startBrowser() {
  const profile = mkdtempSync(join(tmpdir(), "tessarine-chromium-"));
  const args = [
    "--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--no-first-run", "--window-size=1000,800",
  ];
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({
    executablePath: findChromium(), headless: true, userDataDir: profile, args,
    protocolTimeout: 60000,
  });
  return {
    browser,
    close: async () => {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Runs before the page's own scripts. `refuseFullScreen` stands for a browser or frame that
// does not allow it.
function heldFrames(refuseFullScreen) {
  const held = [];
  const realFrame = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => { held.push(callback); return held.length; };
  window.tessarineFrames = {
    waiting: () => held.length,
    release: () => { const callback = held.shift(); realFrame((time) => callback(time)); },
    // Two real frames: the last one drawn is then on the screen.
    settle: () => new Promise((done) => realFrame(() => realFrame(() => done()))),
  };
  if (refuseFullScreen) {
    Element.prototype.requestFullscreen = () => Promise.reject(new TypeError("not allowed here"));
  }
}

export async function openPage(browser, address, { refuseFullScreen = false } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1000, height: 800 });
  const errors = [];
  // The program ends its run by throwing Emscripten's ExitStatus; that is no error.
  page.on("pageerror", (error) => { if (!/ExitStatus/.test(error.message)) errors.push(error.message); });
  await page.evaluateOnNewDocument(heldFrames, refuseFullScreen);
  await page.goto(address);
  return { page, errors };
}

export async function dialog(page) {
  await page.waitForSelector(".message-box", { polling: 20, timeout: 30000 });
  return page.$eval(".message-box", (box) => ({
    caption: box.querySelector(".message-caption").textContent,
    text: box.querySelector(".message-text").textContent,
    icon: box.querySelector(".message-icon")?.className.replace("message-icon ", "") ?? "",
    buttons: [...box.querySelectorAll("button")].map((button) => button.textContent),
    focused: document.activeElement?.textContent ?? "",
  }));
}

// Clicks a button of the box on show, and waits until that box has gone (another may follow).
export async function answer(page, label) {
  const box = await page.$(".message-box");
  for (const button of await box.$$("button")) {
    if ((await button.evaluate((element) => element.textContent)) === label) {
      await button.click();
      await page.waitForFunction((shown) => !shown.isConnected, { polling: 20 }, box);
      return;
    }
  }
  throw new Error(`no button ${label}`);
}

// Waits until the program has presented its next frame and stands at its next swap.
export async function nextFrame(page) {
  await page.evaluate(() => window.tessarineFrames.release());
  await page.waitForFunction(() => window.tessarineFrames.waiting() > 0, { polling: 20, timeout: 30000 });
  await page.evaluate(() => window.tessarineFrames.settle());
}

export async function firstFrame(page) {
  await page.waitForFunction(() => window.tessarineFrames.waiting() > 0, { polling: 20, timeout: 30000 });
  await page.evaluate(() => window.tessarineFrames.settle());
}

export async function canvasPicture(page, name) {
  const canvas = await page.$("#canvas");
  const png = await canvas.screenshot();
  mkdirSync(pictures, { recursive: true });
  writeFileSync(join(pictures, name), png);
  return png;
}

export async function pagePicture(page, name) {
  const png = await page.screenshot();
  mkdirSync(pictures, { recursive: true });
  writeFileSync(join(pictures, name), png);
  return png;
}
