'use strict';
// The viewer's compare mode: opens the HTML view of a case in headless
// Chromium and reads the differences its script found, node by node.

const { launchChromium } = require('./browser.js');

// Every request of the page is refused: the page is self-contained, and a
// case must not make the browser fetch anything.
async function offlinePage(browser, viewport) {
  const context = await browser.newContext({ viewport, deviceScaleFactor: 1, javaScriptEnabled: true });
  await context.route('**/*', (route) => route.abort());
  return context.newPage();
}

/**
 * Lays out the page in Chromium; returns { browser: "Chromium N", nodes,
 * differences: [{ index, path, name, field, ours, browser }] }.
 */
async function compareInBrowser(page) {
  const browser = await launchChromium();
  try {
    const tab = await offlinePage(browser, { width: 1280, height: 800 });
    await tab.setContent(page, { waitUntil: 'load' });
    await tab.waitForFunction(() => window.pavonaReport !== undefined);
    const report = await tab.evaluate(() => window.pavonaReport);
    if (report.error !== null) throw new Error(report.error);
    return { browser: `Chromium ${browser.version()}`, nodes: report.nodes, differences: report.differences };
  } finally {
    await browser.close();
  }
}

module.exports = { compareInBrowser, offlinePage };
