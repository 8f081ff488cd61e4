// WebKitGTK through Debian's WebKitWebDriver: a small W3C WebDriver client over fetch, and the
// page interface of engines.mjs on top of it. Its MiniBrowser runs in a window on a private Xvfb
// with jwm (display.mjs). Classic WebDriver can neither run a script before the page's own nor
// read the console, so each page is loaded through a loopback proxy that puts the test's script
// first in index.html, and that script also keeps what the page logs at warning level or above
// and every uncaught error (ones the page's own listeners mark handled do not count).
import { spawn } from "node:child_process";
import { existsSync } from "node:fs";
import { createServer, request } from "node:http";
import { createServer as createNetServer } from "node:net";
import { cropPng } from "./png.mjs";

const miniBrowser = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";
const elementKey = "element-6066-11e4-a52e-4f735466cecf";
const keyCodes = {
  Escape: "\uE00C", Enter: "\uE007", Tab: "\uE004",
  ArrowLeft: "\uE012", ArrowUp: "\uE013", ArrowRight: "\uE014", ArrowDown: "\uE015",
};

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = createNetServer().listen(0, "127.0.0.1", () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
    probe.on("error", reject);
  });
}

async function command(base, method, path, body) {
  const response = await fetch(base + path, {
    method, headers: { "content-type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const { value } = await response.json();
  if (value && value.error) throw new Error(`WebDriver ${method} ${path}: ${value.error}: ${value.message}`);
  return value;
}

// The driver answers /status once it listens; one that ends first lost its port to another
// process, and a new port is tried.
async function startDriver(env) {
  for (let attempt = 0; attempt < 5; ++attempt) {
    const port = await freePort();
    const driver = spawn("WebKitWebDriver", [`--port=${port}`, "--host=127.0.0.1"],
                         { env, stdio: ["ignore", "ignore", "inherit"] });
    const base = `http://127.0.0.1:${port}`;
    for (let wait = 0; wait < 100 && driver.exitCode === null; ++wait) {
      try {
        await command(base, "GET", "/status");
        return { driver, base };
      } catch {
        await new Promise((done) => setTimeout(done, 50));
      }
    }
    driver.kill();
  }
  throw new Error("WebKitWebDriver did not start (scripts/install-web-deps installs webkit2gtk-driver)");
}

// The site as the server gives it, but with `script` run first in the page.
function injectingProxy(address, script) {
  const target = new URL(address);
  const tag = `<script>${script}</script>`;
  const proxy = createServer((incoming, answer) => {
    const sent = request({ host: target.hostname, port: target.port, path: incoming.url,
                           method: incoming.method, headers: incoming.headers }, (reply) => {
      const page = incoming.url === "/" || incoming.url === "/index.html";
      if (!page || reply.statusCode !== 200) {
        answer.writeHead(reply.statusCode, reply.headers);
        reply.pipe(answer);
        return;
      }
      const chunks = [];
      reply.on("data", (chunk) => chunks.push(chunk));
      reply.on("end", () => {
        const body = Buffer.from(Buffer.concat(chunks).toString("utf8").replace("<head>", `<head>${tag}`));
        answer.writeHead(200, { ...reply.headers, "content-length": body.length });
        answer.end(body);
      });
    });
    sent.on("error", () => answer.destroy());
    incoming.pipe(sent);
  });
  return new Promise((resolve) => proxy.listen(0, "127.0.0.1", () => {
    // The browser keeps its connections open: they are closed with the proxy.
    const close = () => { proxy.close(); proxy.closeAllConnections(); };
    resolve({ address: `http://127.0.0.1:${proxy.address().port}/`, close });
  }));
}

// In the page, before its own scripts: what it logs at warning level or above, and the uncaught
// errors and rejections that no listener of the page's own marked handled. They are kept in the
// tab's session storage, so that a reload (Start again) does not lose them.
function keepProblems() {
  const key = "tessarineProblems";
  const add = (what) => {
    sessionStorage.setItem(key, JSON.stringify([...JSON.parse(sessionStorage.getItem(key) ?? "[]"), what]));
  };
  if (sessionStorage.getItem(key) === null) sessionStorage.setItem(key, "[]");
  for (const level of ["warn", "error"]) {
    const say = console[level].bind(console);
    console[level] = (...words) => { add(`console.${level}: ${words.join(" ")}`); say(...words); };
  }
  const unlessHandled = (event, what) => setTimeout(() => {
    if (!event.defaultPrevented) add(what);
  });
  window.addEventListener("error", (event) => unlessHandled(event, `uncaught: ${event.message}`), true);
  window.addEventListener("unhandledrejection", (event) =>
    unlessHandled(event, `unhandled rejection: ${event.reason?.name ?? event.reason}`), true);
}

class WebDriverPage {
  constructor(base, session) {
    this.session = `${base}/session/${session}`;
  }

  call(method, path, body) {
    return command(this.session, method, path, body);
  }

  async evaluate(fn, ...args) {
    const script = `const done = arguments[arguments.length - 1];
      Promise.resolve((${fn}).apply(null, Array.from(arguments).slice(0, -1)))
        .then((value) => done({ value }), (error) => done({ error: String(error) }));`;
    const { value, error } = await this.call("POST", "/execute/async", { script, args });
    if (error !== undefined) throw new Error(`in the page: ${error}`);
    return value;
  }

  keys(actions) {
    return this.call("POST", "/actions", { actions: [{ type: "key", id: "keyboard", actions }] });
  }

  press(key) {
    const value = keyCodes[key] ?? key;
    return this.keys([{ type: "keyDown", value }, { type: "keyUp", value }]);
  }

  keyDown(key) {
    return this.keys([{ type: "keyDown", value: keyCodes[key] ?? key }]);
  }

  keyUp(key) {
    return this.keys([{ type: "keyUp", value: keyCodes[key] ?? key }]);
  }

  async element(selector) {
    const found = await this.call("POST", "/element", { using: "css selector", value: selector });
    return found[elementKey];
  }

  async click(selector) {
    await this.call("POST", `/element/${await this.element(selector)}/click`, {});
  }

  // WebKitGTK's own element screenshot leaves the element's top rows black (the window's frame
  // seems to be taken off twice), so an element is cut out of the whole page's.
  async screenshot(selector) {
    const page = Buffer.from(await this.call("GET", "/screenshot"), "base64");
    if (!selector) return page;
    const rectangle = await this.evaluate((chosen) => {
      const { x, y, width, height } = document.querySelector(chosen).getBoundingClientRect();
      return { x: Math.round(x), y: Math.round(y), width: Math.round(width), height: Math.round(height) };
    }, selector);
    return cropPng(page, rectangle);
  }

  problems() {
    return this.evaluate(() => JSON.parse(sessionStorage.getItem("tessarineProblems") ??
                                          '["the test\'s script never ran in the page"]'));
  }
}

export async function startWebKit(display, viewport) {
  if (!existsSync(miniBrowser)) throw new Error(`no ${miniBrowser}: scripts/install-web-deps installs it`);
  const { driver, base } = await startDriver(display.env);
  const capabilities = {
    alwaysMatch: { "webkitgtk:browserOptions": { binary: miniBrowser, args: ["--automation"] } },
  };
  const { sessionId } = await command(base, "POST", "/session", { capabilities });
  const session = `/session/${sessionId}`;
  // The window's outer size; the viewport is a little smaller, inside its frame.
  await command(base, "POST", `${session}/window/rect`, viewport);
  const proxies = [];
  return {
    newPage: async (address, { script, arg }) => {
      const first = `(${keepProblems})();(${script})(${JSON.stringify(arg ?? null)});`;
      const proxy = await injectingProxy(address, first);
      proxies.push(proxy);
      await command(base, "POST", `${session}/url`, { url: proxy.address });
      return new WebDriverPage(base, sessionId);
    },
    close: async () => {
      await command(base, "DELETE", session).catch(() => {});
      for (const proxy of proxies) proxy.close();
      driver.kill();
      await new Promise((done) => (driver.exitCode !== null ? done() : driver.once("exit", done)));
    },
  };
}
