// What the page tests share: the site served on a free loopback port by tools/serve
// (server.mjs), a page in one of the engines (engines.mjs), and the steps a user takes there. The
// display clock is the test's: the page's animation frames wait until the test hands them out, so
// a picture can be taken of any one frame (and so the tests poll by time: waiting for a frame
// would never end).
import { mkdirSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

export const site = process.env.TESSARINE_SITE;
export const pictures = process.env.TESSARINE_WEB_PICTURES || tmpdir();

export { startServer } from "./server.mjs";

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

// Polls `fn` in the page until it answers something true, and gives that back.
export async function waitFor(page, fn, ...args) {
  const deadline = Date.now() + 30000;
  for (;;) {
    const value = await page.evaluate(fn, ...args);
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`still not so after 30 s: ${fn}`);
    await new Promise((done) => setTimeout(done, 20));
  }
}

// Lets what the page reports after the step just taken arrive: an uncaught rejection is reported
// in a task after the one that made it (in WebKit after its next rendering update), and a
// listener that marks it handled runs then too.
export function settleReports(page) {
  return page.evaluate(() => window.tessarineFrames.settle()
    .then(() => new Promise((done) => setTimeout(() => setTimeout(done)))));
}

// Hands out display frames, each once the program waits for it, until its run has ended or
// `most` frames have gone; says whether it has ended.
export async function releaseUntilEnded(page, most = Infinity) {
  const deadline = Date.now() + 30000;
  for (let frames = 0; ; ++frames) {
    const state = await waitFor(page, () => (!document.getElementById("notice").hidden ? "ended" : "") ||
                                            (window.tessarineFrames.waiting() > 0 ? "frame" : ""));
    if (state === "ended") return true;
    if (frames === most) return false;
    if (Date.now() > deadline) throw new Error("the run has not ended after 30 s of frames");
    await page.evaluate(() => window.tessarineFrames.release());
  }
}

// Waits for the notice that the run has ended, and for what the end reports after it.
export async function runEnded(page) {
  await waitFor(page, () => !document.getElementById("notice").hidden);
  await settleReports(page);
}

export function openPage(browser, address, { refuseFullScreen = false } = {}) {
  return browser.newPage(address, { script: heldFrames, arg: refuseFullScreen });
}

export async function dialog(page) {
  await waitFor(page, () => document.querySelector(".message-box") !== null);
  return page.evaluate(() => {
    const box = document.querySelector(".message-box");
    return {
      caption: box.querySelector(".message-caption").textContent,
      text: box.querySelector(".message-text").textContent,
      icon: box.querySelector(".message-icon")?.className.replace("message-icon ", "") ?? "",
      buttons: [...box.querySelectorAll("button")].map((button) => button.textContent),
      focused: document.activeElement?.textContent ?? "",
    };
  });
}

// Clicks a button of the box on show, and waits until that box has gone (another may follow).
export async function answer(page, label) {
  const found = await page.evaluate((wanted) => {
    const box = document.querySelector(".message-box");
    const button = [...box.querySelectorAll("button")].find((each) => each.textContent === wanted);
    if (!button) return false;
    box.dataset.answering = "";
    button.dataset.chosen = "";
    return true;
  }, label);
  if (!found) throw new Error(`no button ${label}`);
  await page.click(".message-box[data-answering] button[data-chosen]");
  await waitFor(page, () => document.querySelector(".message-box[data-answering]") === null);
}

// Waits until the program has presented its next frame and stands at its next swap.
export async function nextFrame(page) {
  await page.evaluate(() => window.tessarineFrames.release());
  await firstFrame(page);
}

export async function firstFrame(page) {
  await waitFor(page, () => window.tessarineFrames.waiting() > 0);
  await page.evaluate(() => window.tessarineFrames.settle());
}

export async function canvasPicture(page, name) {
  return keep(await page.screenshot("#canvas"), name);
}

export async function pagePicture(page, name) {
  return keep(await page.screenshot(), name);
}

function keep(png, name) {
  mkdirSync(pictures, { recursive: true });
  writeFileSync(join(pictures, name), png);
  return png;
}
