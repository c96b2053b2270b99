'use strict';
// The viewer's browser views in headless Chromium: --compare's agreeing and
// differing paths, the HTML view's page, and the README's picture of it.
// Skipped, with the reason, where playwright-core or Chromium is missing.
const test = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { missingBrowser, launchChromium } = require('../../lib/browser.js');
const { offlinePage } = require('../../lib/compare.js');

const ROOT = path.join(__dirname, '..', '..');
const BIN = path.join(ROOT, 'bin', 'pavona-layout.js');
const EXAMPLES = path.join(ROOT, 'examples', 'cases.json');
const missing = missingBrowser();
const skip = missing === null ? false : `browser tests skipped: ${missing}`;
if (skip) process.stderr.write(`${skip}\n`);

const CASE = {
  name: 'planted',
  available: { width: 240, height: null },
  root: {
    style: { padding: { top: 4, right: 4, bottom: 4, left: 4 }, columnGap: 6, alignItems: 'flex-start' },
    children: [
      { name: 'grow', style: { flexGrow: 1 }, text: [50, 12] },
      { style: { flexDirection: 'column', border: { top: 1, right: 1, bottom: 1, left: 1 } }, children: [{ text: [30, 10] }, { text: [20, 10] }] },
      { name: '</script><b id="injected">&amp;', style: { position: 'absolute' }, text: [10, 10] },
      { style: { display: 'none' }, children: [{ text: [5, 5] }] },
    ],
  },
};

const tempDir = () => fs.mkdtempSync(path.join(os.tmpdir(), 'pavona-browser-'));

// Runs the viewer; `plant` names a node id whose reported width the viewer
// process sees 7 units too wide: a difference from the browser that the test
// plants itself, by preloading a patch of getLayout.
function run(args, { input, plant } = {}) {
  const preload = [];
  if (plant !== undefined) {
    const file = path.join(tempDir(), 'plant.js');
    fs.writeFileSync(
      file,
      `const { LayoutTree } = require(${JSON.stringify(ROOT)});
       const getLayout = LayoutTree.prototype.getLayout;
       LayoutTree.prototype.getLayout = function (id) {
         const box = getLayout.call(this, id);
         if (id === ${plant}) box.width += 7;
         return box;
       };`,
    );
    preload.push('--require', file);
  }
  const result = spawnSync(process.execPath, [...preload, BIN, ...args], { input: input ?? '', encoding: 'utf8' });
  return { status: result.status, stdout: result.stdout, stderr: result.stderr };
}

test('--compare: cases the browser lays out alike exit 0 with one line', { skip }, () => {
  for (const [args, input, line] of [
    [['-', '--compare'], JSON.stringify(CASE), /^planted: Chromium \d+[.\d]* agrees: 8 nodes, every box within the rounding\n$/],
    [[EXAMPLES, '--case', 'screen', '--compare'], '', /^screen: Chromium .* agrees: 23 nodes/],
    [[EXAMPLES, '--case', 'gallery', '--compare', '--width', '170', '--height', 'none'], '', /^gallery: Chromium .* agrees: 4 nodes/],
  ]) {
    const { status, stdout, stderr } = run(args, { input });
    assert.equal(status, 0, stderr);
    assert.match(stdout, line);
  }
});

test('--compare: a difference is printed node by node and exits 1', { skip }, () => {
  const { status, stdout, stderr } = run(['--compare'], { input: JSON.stringify(CASE), plant: 1 });
  assert.equal(stderr, '');
  assert.equal(status, 1);
  const lines = stdout.trimEnd().split('\n');
  assert.match(lines[0], /^planted: 1 of 8 nodes differ from Chromium \S+ \(1 field\):$/);
  assert.deepEqual(lines.slice(1).map((l) => l.split(/\s{2,}/)), [
    ['node', 'field', 'ours', 'browser'],
    ['root.children[0] (grow)', 'width', '57', '50'],
  ]);
});

test('the HTML view: self-contained, lists and outlines the differing node, hover shows both boxes, overlay toggles', { skip }, async () => {
  const { status, stdout: page, stderr } = run(['--html', '-'], { input: JSON.stringify(CASE), plant: 1 });
  assert.equal(status, 0, stderr);
  assert.doesNotMatch(page, /\b(src|href)=|url\(|@import/i, 'nothing is fetched');
  const browser = await launchChromium();
  try {
    const tab = await offlinePage(browser, { width: 1400, height: 700 });
    const requests = [];
    tab.on('request', (request) => requests.push(request.url()));
    await tab.setContent(page, { waitUntil: 'load' });
    await tab.waitForFunction(() => window.pavonaReport !== undefined);
    const report = await tab.evaluate(() => window.pavonaReport);
    assert.equal(report.error, null);
    assert.deepEqual(report.differences.map((d) => [d.path, d.name, d.field, d.ours, d.browser]), [['root.children[0]', 'grow', 'width', 57, 50]]);
    assert.match(await tab.textContent('#status'), /^1 of 8 nodes differ from the browser/);
    assert.deepEqual(await tab.$$eval('#differences li', (items) => items.map((li) => li.textContent)), ['grow: root.children[0]  width: ours 57, browser 50']);
    assert.deepEqual(await tab.$$eval('.differs', (els) => els.map((el) => el.closest('section').id)).then((ids) => ids.sort()), ['css-view', 'ours-view']);

    // Hovering our box of the second child (on its bottom right border: its
    // children and the planted box cover the rest) highlights its CSS
    // element too and shows its style and both boxes (a position is measured
    // from the padding box).
    const second = await tab.locator('#ours-view .box[data-i="2"]').boundingBox();
    await tab.hover('#ours-view .box[data-i="2"]', { position: { x: second.width - 2, y: second.height - 2 } });
    assert.deepEqual(await tab.$$eval('.hot', (els) => els.map((el) => el.dataset.i)), ['2', '2']);
    const info = await tab.textContent('#info');
    assert.match(info, /^root\.children\[1\]field/);
    assert.match(info, /borderTop11/);
    assert.match(info, /"flexDirection": "column"/);
    // A hovered CSS element does the same.
    await tab.hover('#css-view [data-node][data-i="4"]');
    assert.match(await tab.textContent('#info h2'), /^root\.children\[1\]\.children\[1\]$/);

    // A name is text, never markup.
    assert.equal(await tab.$('#injected'), null);
    assert.equal(await tab.textContent('#ours-view .box[data-i="5"] .label'), '</script><b id="injected">&amp;');

    await tab.click('button[data-mode="overlay"]');
    assert.equal(await tab.getAttribute('#views', 'class'), 'overlay');
    const [css, ours] = await tab.$$eval('#views .stage', (stages) => stages.map((s) => s.getBoundingClientRect().toJSON()));
    assert.deepEqual([css.x, css.y], [ours.x, ours.y], 'the two views lie one over the other');
    await tab.click('button[data-mode="side"]');
    assert.equal(await tab.getAttribute('#views', 'class'), '');
    assert.deepEqual(requests, []);
  } finally {
    await browser.close();
  }
});

test('npm run docs:viewer renders the picture of the HTML view', { skip }, () => {
  const out = path.join(tempDir(), 'viewer.png');
  const result = spawnSync(process.execPath, [path.join(ROOT, 'tools', 'viewer-picture.js'), out], { encoding: 'utf8' });
  assert.equal(result.status, 0, result.stderr);
  const png = fs.readFileSync(out);
  assert.equal(png.subarray(1, 4).toString(), 'PNG');
  assert.ok(png.readUInt32BE(16) >= 1000 && png.readUInt32BE(20) >= 300, 'a page-sized picture');
});
