// The page in a real browser, the engine TESSARINE_ENGINE names (engines.mjs): the start
// question, the windowed run whose frames stand where the native offscreen capture puts them, the
// full-screen run, the fall-back question when the browser refuses full screen, and Escape ending
// each run. Each case has its own server and browser; the test hands out the display frames
// (browser.mjs), so no case depends on timing. A case fails on anything the page logs at warning
// level or above and on any uncaught error, in every engine.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import * as web from "./browser.mjs";
import { startBrowser } from "./engines.mjs";
import { nearestDistances, pointCentres } from "./points.mjs";

// Where the page's rasteriser may put a point's centre apart from the native one's.
const tolerancePixels = 1.5;
// Points whose centre lies just outside the picture: GL drops them whole, WebGL may draw the part
// inside. Only centres at least this far inside are compared.
const edgeMargin = 4;

const engine = process.env.TESSARINE_ENGINE || "chromium";

async function withPage(options, body) {
  const server = await web.startServer();
  const browser = await startBrowser(engine);
  try {
    const page = await web.openPage(browser, server.address, options);
    await body(page);
    await web.settleReports(page);
    assert.deepEqual(await page.problems(), [], `the page's console in ${engine}`);
  } finally {
    await browser.close();
    server.stop();
  }
}

function nativeFrame(frame) {
  const file = join(web.pictures, `native-frame-${frame}.png`);
  execFileSync(process.env.TESSARINE_CAPTURE, ["--frame", String(frame), "-o", file]);
  return readFileSync(file);
}

function inside({ width, height, centres }) {
  return centres.filter(({ x, y }) => x >= edgeMargin && y >= edgeMargin &&
                                      x <= width - edgeMargin && y <= height - edgeMargin);
}

// Every point of each picture has one in the other within the tolerance.
function assertSamePoints(actualPng, expectedPng, what) {
  const actual = pointCentres(actualPng);
  const expected = pointCentres(expectedPng);
  assert.equal(actual.width, expected.width);
  assert.equal(actual.height, expected.height);
  const shown = inside(actual), wanted = inside(expected);
  assert.ok(wanted.length >= 50, `${what}: only ${wanted.length} points in the native picture`);
  const missing = nearestDistances(wanted, actual.centres).filter((d) => d > tolerancePixels);
  const extra = nearestDistances(shown, expected.centres).filter((d) => d > tolerancePixels);
  assert.deepEqual([missing, extra], [[], []], `${what}: points apart from the native frame's`);
  return shown;
}

// A press of a few frames, as a person's is. In full screen the browsers keep Escape for
// themselves (see below) and leave full screen some frames later, Firefox only once the key is
// up: frames are handed out until the run has ended.
async function endWithEscape(page) {
  await page.keyDown("Escape");
  await web.releaseUntilEnded(page, 5);
  await page.keyUp("Escape");
  await web.releaseUntilEnded(page);
  await assertEnded(page);
}

async function assertEnded(page) {
  await web.runEnded(page);
  const end = await page.evaluate(() => ({
    notice: document.getElementById("notice").textContent,
    status: document.body.dataset.exitStatus,
    canvasHidden: document.getElementById("canvas").hidden,
    fullScreen: document.fullscreenElement !== null,
  }));
  assert.match(end.notice, /The run has ended\. Reload the page to start it again\./);
  assert.match(end.notice, /Start again/);
  // Escape ends the run with the wParam of the last message taken: its own key-down's, VK_ESCAPE.
  assert.deepEqual(end, { ...end, status: "27", canvasHidden: true, fullScreen: false });
}

test("start_question", async () => {
  await withPage({}, async (page) => {
    assert.deepEqual(await page.evaluate(() => [document.title, document.querySelector("h1").textContent]),
                     ["Tessarine", "Tessarine"]);
    const box = await web.dialog(page);
    await web.pagePicture(page, "start-question.png");
    assert.deepEqual(box, {
      caption: "Start FullScreen?",
      text: "Would You Like To Run In Fullscreen Mode?",
      icon: "icon-question",
      buttons: ["Yes", "No"],
      focused: "Yes",
    });
    assert.equal(await page.evaluate(() => document.getElementById("canvas").hidden), true,
                 "no window before the answer");
    // The keys of a Yes/No box: Escape does nothing (no button cancels), the arrows and Tab move
    // the focus, Space presses the focused button.
    const focusAfter = async (key) => {
      await page.press(key);
      return (await web.dialog(page)).focused;
    };
    assert.deepEqual([await focusAfter("Escape"), await focusAfter("ArrowRight"),
                      await focusAfter("ArrowLeft"), await focusAfter("Tab")],
                     ["Yes", "No", "Yes", "No"]);
    await page.press(" "); // Space
    await web.firstFrame(page);
    assert.deepEqual(await page.evaluate(() => [document.getElementById("canvas").hidden,
                                                document.fullscreenElement]),
                     [false, null], "No runs in the canvas");
  });
});

test("windowed", async () => {
  await withPage({}, async (page) => {
    await web.dialog(page);
    await page.press("n"); // the No button's key
    await web.firstFrame(page);
    const canvas = await page.evaluate(() => {
      const c = document.getElementById("canvas"), box = c.getBoundingClientRect();
      return { width: c.width, height: c.height, shownWidth: box.width, shownHeight: box.height,
               hidden: c.hidden, fullScreen: document.fullscreenElement !== null };
    });
    assert.deepEqual(canvas, { width: 800, height: 600, shownWidth: 800, shownHeight: 600,
                               hidden: false, fullScreen: false });
    const first = await web.canvasPicture(page, "windowed-frame-1.png");
    await web.pagePicture(page, "windowed-page.png");
    const firstPoints = assertSamePoints(first, nativeFrame(1), "frame 1");
    for (let frame = 2; frame <= 60; ++frame) await web.nextFrame(page);
    const later = await web.canvasPicture(page, "windowed-frame-60.png");
    const laterPoints = assertSamePoints(later, nativeFrame(60), "frame 60");
    const moved = nearestDistances(firstPoints, laterPoints).filter((d) => d > tolerancePixels);
    assert.ok(moved.length >= firstPoints.length / 4, `only ${moved.length} points moved`);
    // Not every engine logs a failed WebGL call (Firefox and WebKit tell the test nothing), but
    // each keeps WebGL's error flag until it is read, and the program and its layer never read it.
    assert.equal(await page.evaluate(() => GLctx.getError()), 0, "WebGL's error after 60 frames");
    await endWithEscape(page);
    await web.pagePicture(page, "windowed-ended.png");
    // Starting again is a new run from the start: the question comes back.
    await page.click("#notice button");
    assert.equal((await web.dialog(page)).caption, "Start FullScreen?");
  });
});

// Browsers keep Escape in full screen for themselves and only leave full screen: that ends the
// run as the key does.
for (const ending of ["Escape", "leaving full screen"]) test(`full_screen, ended by ${ending}`, async () => {
  await withPage({}, async (page) => {
    await web.dialog(page);
    await web.answer(page, "Yes"); // the click is the user's gesture that full screen needs
    await web.firstFrame(page);
    const state = await page.evaluate(() => ({
      fullScreen: document.fullscreenElement?.id,
      width: document.getElementById("canvas").width,
      height: document.getElementById("canvas").height,
      cursor: document.getElementById("stage").style.cursor,
    }));
    assert.deepEqual(state, { fullScreen: "stage", width: 800, height: 600, cursor: "none" });
    const picture = await web.pagePicture(page, "full-screen-frame-1.png");
    const { width, height, centres } = pointCentres(picture);
    assert.deepEqual([width, height], [1000, 800], "the picture is the whole screen");
    assert.ok(centres.length >= 50, `only ${centres.length} points on the screen`);
    if (ending === "Escape") {
      await endWithEscape(page);
    } else {
      await page.evaluate(() => document.exitFullscreen());
      await web.releaseUntilEnded(page);
      await assertEnded(page);
    }
    assert.equal(await page.evaluate(() => document.getElementById("stage").style.cursor), "",
                 "the cursor is back");
  });
});

// A hidden page is a minimised window: while the page is hidden the loop goes on (a hidden page
// gets no display frames, so each swap waits for a turn of the page's own) but the swarm stands
// still, and once it is shown again the next frame is the one after the last drawn. No engine
// hides a page of its own accord here: the case tells the page so, as a browser does, with the
// property and the event.
test("hidden_page", async () => {
  await withPage({}, async (page) => {
    await web.dialog(page);
    await page.press("n");
    await web.firstFrame(page);
    for (let frame = 2; frame <= 10; ++frame) await web.nextFrame(page);
    const setHidden = (hidden) => page.evaluate((hidden) => {
      Object.defineProperty(document, "hidden", { configurable: true, get: () => hidden });
      document.dispatchEvent(new Event("visibilitychange"));
    }, hidden);
    await page.evaluate(() => {
      window.hiddenTurns = 0;
      const realTimeout = window.setTimeout.bind(window);
      window.setTimeout = (callback, delay, ...rest) => {
        if (document.hidden) ++window.hiddenTurns;
        return realTimeout(callback, delay, ...rest);
      };
    });
    await setHidden(true);
    await page.evaluate(() => window.tessarineFrames.release());
    await web.waitFor(page, () => window.hiddenTurns >= 30);
    await setHidden(false);
    await web.firstFrame(page);
    const shown = await web.canvasPicture(page, "hidden-page-frame-11.png");
    assertSamePoints(shown, nativeFrame(11), "frame 11, after 30 turns hidden");
    await endWithEscape(page);
  });
});

// Where the browser refuses full screen, the program asks whether to run in a window instead.
test("refused_full_screen", async () => {
  for (const { answer, then } of [
    { answer: "Yes", then: "window" },
    { answer: "No", then: "close" },
  ]) {
    await withPage({ refuseFullScreen: true }, async (page) => {
      await web.dialog(page);
      await page.press("y"); // the Yes button's key
      const fallBack = await web.dialog(page);
      await web.pagePicture(page, `refused-${answer}.png`);
      assert.deepEqual(fallBack, {
        caption: "Korro GL",
        text: "The Requested Fullscreen Mode Is Not Supported By\nYour Video Card. Use Windowed Mode Instead?",
        icon: "icon-exclamation",
        buttons: ["Yes", "No"],
        focused: "Yes",
      });
      if (then === "window") {
        await page.press("Enter"); // the default button, Yes
        await web.firstFrame(page);
        assert.deepEqual(await page.evaluate(() => [document.fullscreenElement,
                                                    document.getElementById("canvas").hidden]),
                         [null, false]);
        await endWithEscape(page);
        return;
      }
      await web.answer(page, "No");
      assert.deepEqual(await web.dialog(page), {
        caption: "ERROR", text: "Program Will Now Close.", icon: "icon-stop", buttons: ["OK"],
        focused: "OK",
      });
      await page.press("Escape"); // OK alone also answers Escape
      await web.runEnded(page);
      assert.equal(await page.evaluate(() => document.body.dataset.exitStatus), "0");
      assert.equal(await page.evaluate(() => document.getElementById("canvas").hidden), true,
                   "no window was made");
    });
  }
});
