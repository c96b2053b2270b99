'use strict';
// Headless Chromium for the viewer's compare mode and the pictures of the
// docs, driven through playwright-core (an optional peer dependency). The
// browser is the one named by $CHROMIUM or found on the PATH; nothing is
// downloaded and no page touches the network.

const fs = require('node:fs');
const path = require('node:path');

class BrowserMissing extends Error {}

// The Chromium executable: $CHROMIUM, else chromium or chromium-browser on
// the PATH; null when there is none.
function findChromium(env = process.env) {
  if (env.CHROMIUM) return fs.existsSync(env.CHROMIUM) ? env.CHROMIUM : null;
  const names = process.platform === 'win32' ? ['chromium.exe', 'chrome.exe'] : ['chromium', 'chromium-browser'];
  for (const dir of (env.PATH ?? '').split(path.delimiter)) {
    if (dir === '') continue;
    for (const name of names) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  return null;
}

function loadPlaywright() {
  try {
    return require('playwright-core');
  } catch (error) {
    if (error && error.code === 'MODULE_NOT_FOUND') return null;
    throw error;
  }
}

// What is missing for a browser, as one sentence, or null when nothing is.
function missingBrowser(env = process.env) {
  const parts = [];
  if (loadPlaywright() === null) parts.push('playwright-core (npm install playwright-core)');
  if (findChromium(env) === null) {
    parts.push(env.CHROMIUM ? `a Chromium at CHROMIUM=${env.CHROMIUM} (no such file)` : 'a Chromium (Debian: apt-get install chromium; or set CHROMIUM to its path)');
  }
  return parts.length === 0 ? null : `this needs ${parts.join(' and ')}`;
}

// Starts headless Chromium; throws BrowserMissing when it cannot be found.
async function launchChromium() {
  const missing = missingBrowser();
  if (missing !== null) throw new BrowserMissing(missing);
  const { chromium } = loadPlaywright();
  const args = [
    '--headless',
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return chromium.launch({ executablePath: findChromium(), args, headless: true });
}

module.exports = { BrowserMissing, findChromium, missingBrowser, launchChromium };
