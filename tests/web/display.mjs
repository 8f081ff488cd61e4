// A private X display for the browsers that need one: Firefox has no WebGL in headless mode
// without an X server, and WebKitGTK has no headless mode at all (and needs a window manager,
// jwm here, to take a window to real full screen). Xvfb picks a free display number itself
// (-displayfd), so tests side by side never share one; nothing listens on TCP.
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

// The screen is the size of the pages' viewport, so a full-screen page is the whole picture.
export const screen = { width: 1000, height: 800 };

function startXvfb() {
  const child = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", `${screen.width}x${screen.height}x24`,
                               "-nolisten", "tcp", "-noreset"],
                      { stdio: ["ignore", "ignore", "pipe", "pipe"] });
  let said = "";
  child.stderr.on("data", (chunk) => (said += chunk));
  return new Promise((resolve, reject) => {
    let number = "";
    child.stdio[3].on("data", (chunk) => {
      number += chunk;
      if (number.includes("\n")) resolve({ child, name: `:${number.trim()}` });
    });
    child.on("error", (error) => reject(new Error(`Xvfb did not start: ${error.message}` +
                                                  " (scripts/install-web-deps installs it)")));
    child.on("exit", (code) => reject(new Error(`Xvfb ended with status ${code}: ${said.trim()}`)));
  });
}

// jwm with an empty configuration: no menus, no tray, nothing started with it.
function startJwm(display, folder) {
  const config = join(folder, "jwmrc");
  writeFileSync(config, "<?xml version=\"1.0\"?>\n<JWM></JWM>\n");
  return spawn("jwm", ["-f", config], { env: { ...process.env, DISPLAY: display }, stdio: "ignore" });
}

function ended(child) {
  return child.exitCode !== null || child.signalCode !== null
    ? Promise.resolve()
    : new Promise((resolve) => child.once("exit", resolve));
}

export async function startDisplay({ windowManager = false } = {}) {
  const folder = mkdtempSync(join(tmpdir(), "tessarine-display-"));
  const server = await startXvfb();
  const wm = windowManager ? startJwm(server.name, folder) : null;
  return {
    name: server.name,
    env: { ...process.env, DISPLAY: server.name },
    stop: async () => {
      for (const child of [wm, server.child]) {
        if (child === null) continue;
        child.kill();
        await ended(child);
      }
      rmSync(folder, { recursive: true, force: true });
    },
  };
}
