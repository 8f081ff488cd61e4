// The three browser engines the page is tested in, behind one small page interface: evaluate a
// function in the page, press and release keys (named as KeyboardEvent.key names them), click an
// element, take a PNG of the page or of one element, and list the page's problems (what it
// logged at warning level or above, and every uncaught error). Chromium is Debian's headless shell (WebGL on SwiftShader) and Firefox is
// Debian's ESR, both driven by puppeteer-core (Firefox over WebDriver BiDi) with a profile of
// their own; WebKitGTK goes through WebDriver (webdriver.mjs). No browser is downloaded.
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { delimiter, join } from "node:path";
import puppeteer from "puppeteer-core";
import { screen, startDisplay } from "./display.mjs";
import { startWebKit } from "./webdriver.mjs";

export const engines = ["chromium", "firefox", "webkit"];
export const viewport = { width: screen.width, height: screen.height };

function onPath(names, hint) {
  for (const name of names) {
    for (const folder of (process.env.PATH || "").split(delimiter)) {
      if (folder && existsSync(join(folder, name))) return join(folder, name);
    }
  }
  throw new Error(`none of ${names.join(", ")} on PATH: scripts/install-web-deps installs ${hint}`);
}

// Chromium refuses to start as root without --no-sandbox; nobody else gets it.
function chromiumOptions() {
  const args = [
    "--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--no-first-run", `--window-size=${viewport.width},${viewport.height}`,
  ];
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const executablePath = process.env.TESSARINE_CHROMIUM ||
                         onPath(["chromium-headless-shell", "chromium"], "chromium-headless-shell");
  return { executablePath, args };
}

// Headless, but on an X display of its own: without one Firefox gives the page no WebGL. Its
// headless screen, which full screen fills, is the viewport's size.
function firefoxOptions(display) {
  return {
    browser: "firefox", executablePath: onPath(["firefox-esr", "firefox"], "firefox-esr"),
    env: { ...display.env, MOZ_HEADLESS_WIDTH: String(viewport.width),
           MOZ_HEADLESS_HEIGHT: String(viewport.height) },
  };
}

class PuppeteerPage {
  constructor(page) {
    this.page = page;
    this.seen = [];
    page.on("pageerror", (error) => this.seen.push(`uncaught: ${error.message}`));
    page.on("console", (message) => {
      if (["warn", "warning", "error", "assert"].includes(message.type())) {
        this.seen.push(`console.${message.type()}: ${message.text()}`);
      }
    });
  }

  evaluate(fn, ...args) { return this.page.evaluate(fn, ...args); }
  press(key) { return this.page.keyboard.press(key); }
  keyDown(key) { return this.page.keyboard.down(key); }
  keyUp(key) { return this.page.keyboard.up(key); }
  click(selector) { return this.page.click(selector); }

  async screenshot(selector) {
    const png = selector ? await (await this.page.$(selector)).screenshot() : await this.page.screenshot();
    return Buffer.from(png);
  }

  async problems() { return this.seen; }
}

async function startPuppeteer(options, display) {
  const profile = mkdtempSync(join(tmpdir(), "tessarine-browser-"));
  const browser = await puppeteer.launch({ headless: true, userDataDir: profile, protocolTimeout: 60000,
                                           ...options });
  return {
    newPage: async (address, { script, arg }) => {
      const page = await browser.newPage();
      await page.setViewport(viewport);
      await page.evaluateOnNewDocument(script, arg ?? null);
      const wrapped = new PuppeteerPage(page);
      await page.goto(address);
      return wrapped;
    },
    close: async () => {
      await browser.close();
      await display?.stop();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Starts `engine`, with its display where it needs one; close() ends them all.
export async function startBrowser(engine) {
  if (engine === "chromium") return startPuppeteer(chromiumOptions(), null);
  if (engine === "firefox") {
    const display = await startDisplay();
    try {
      return await startPuppeteer(firefoxOptions(display), display);
    } catch (error) {
      await display.stop();
      throw error;
    }
  }
  if (engine === "webkit") {
    const display = await startDisplay({ windowManager: true });
    try {
      const browser = await startWebKit(display, viewport);
      return { ...browser, close: async () => { await browser.close(); await display.stop(); } };
    } catch (error) {
      await display.stop();
      throw error;
    }
  }
  throw new Error(`no engine ${engine}: one of ${engines.join(", ")}`);
}
