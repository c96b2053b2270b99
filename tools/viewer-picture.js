'use strict';
// Renders the picture of the viewer's HTML view shown in docs/viewer.md: the
// "screen" case of examples/cases.json as `pavona-layout --html` writes it,
// opened in headless Chromium with one node hovered, saved as PNG.
//
//   npm run docs:viewer              writes docs/viewer.png
//   node tools/viewer-picture.js OUT writes OUT

const fs = require('node:fs');
const path = require('node:path');
const { spawnSync } = require('node:child_process');
const { launchChromium } = require('../lib/browser.js');
const { offlinePage } = require('../lib/compare.js');

const REPO = path.resolve(__dirname, '..');
const HOVERED = 'card 2';

async function main() {
  const out = process.argv[2] ?? path.join(REPO, 'docs', 'viewer.png');
  const viewer = spawnSync(process.execPath, [path.join(REPO, 'bin', 'pavona-layout.js'), path.join(REPO, 'examples', 'cases.json'), '--case', 'screen', '--html', '-'], { encoding: 'utf8' });
  if (viewer.status !== 0) throw new Error(`pavona-layout failed: ${viewer.stderr}`);
  const browser = await launchChromium();
  try {
    const page = await offlinePage(browser, { width: 1640, height: 520 });
    await page.setContent(viewer.stdout, { waitUntil: 'load' });
    await page.waitForFunction(() => window.pavonaReport !== undefined);
    const report = await page.evaluate(() => window.pavonaReport);
    if (report.error !== null || report.differences.length > 0) throw new Error(`the page reports differences: ${JSON.stringify(report)}`);
    // The whole page in one viewport: a full-page picture of a taller page
    // would draw the sticky header where the hover scrolled to.
    const height = await page.evaluate(() => document.documentElement.scrollHeight);
    await page.setViewportSize({ width: 1640, height });
    await page.hover(`#ours-view .box:has(> .label:text-is("${HOVERED}"))`);
    fs.writeFileSync(out, await page.screenshot());
    process.stdout.write(`wrote ${out}\n`);
  } finally {
    await browser.close();
  }
}

main().catch((error) => {
  process.stderr.write(`viewer-picture: ${error.message}\n`);
  process.exit(1);
});
