'use strict';
// The viewer's browser views in headless Chromium: --compare's agreeing and
// differing paths, the HTML view's page and its screenshots, and the picture of it in docs/viewer.md.
// Skipped, with the reason, where playwright-core or Chromium is missing.
const test = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { missingBrowser, launchChromium } = require('../../lib/browser.js');
const { offlinePage } = require('../../lib/compare.js');
const { PADDING_FILL } = require('../../lib/svg.js');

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

// Screenshots of the HTML view, read back pixel by pixel: what the page looks
// like, not only what its DOM says. PAVONA_SCREENSHOTS=DIR keeps the pictures.
const NEGATIVE = {
  name: 'negative',
  available: { width: 300, height: null },
  root: {
    name: 'page',
    style: { flexDirection: 'column', padding: { top: 8, right: 8, bottom: 8, left: 8 }, gap: 6 },
    children: [
      { name: 'pulled up', style: { margin: { top: -40, left: -20 } }, text: [120, 20] },
      { name: 'row', style: { gap: 4 }, children: [{ name: 'a', text: [60, 14] }, { name: 'b', style: { flexGrow: 1 }, text: [30, 14] }] },
    ],
  },
};

const hex = (rgb) => `#${rgb.map((v) => v.toString(16).padStart(2, '0')).join('')}`;

async function screenshotOf(tab, name) {
  const png = await tab.screenshot();
  if (process.env.PAVONA_SCREENSHOTS) fs.writeFileSync(path.join(process.env.PAVONA_SCREENSHOTS, `${name}.png`), png);
  return png;
}

// The colours of a screenshot at page points, read in a page of its own.
async function pixels(browser, png, points) {
  const tab = await offlinePage(browser, { width: 100, height: 100 });
  try {
    return await tab.evaluate(
      async ({ data, points }) => {
        const image = new Image();
        image.src = `data:image/png;base64,${data}`;
        await image.decode();
        const canvas = document.createElement('canvas');
        canvas.width = image.width;
        canvas.height = image.height;
        const context = canvas.getContext('2d');
        context.drawImage(image, 0, 0);
        return points.map(([x, y]) => Array.from(context.getImageData(Math.round(x), Math.round(y), 1, 1).data.slice(0, 3)));
      },
      { data: png.toString('base64'), points },
    );
  } finally {
    await tab.context().close();
  }
}

async function openView(browser, page, viewport) {
  const tab = await offlinePage(browser, viewport);
  await tab.setContent(page, { waitUntil: 'load' });
  await tab.waitForFunction(() => window.pavonaReport !== undefined);
  return tab;
}

// A point in the root's top padding, in the CSS view and in ours.
const paddingPoints = (tab) =>
  tab.evaluate(() =>
    ['#css-view [data-node]', '#ours-view .box'].map((selector) => {
      const rect = document.querySelector(selector).getBoundingClientRect();
      const style = getComputedStyle(document.querySelector('#css-view [data-node]'));
      return [rect.x + rect.width - 4, rect.y + parseFloat(style.borderTopWidth) * 2 + 2];
    }),
  );

test('the HTML view in screenshots: side by side, overlay, a case with differences, a scale', { skip }, async () => {
  const browser = await launchChromium();
  try {
    // Side by side: both views drawn, padding green in both, every node of
    // the browser's view labelled as in ours, the text shading in the key.
    const toolbar = run([EXAMPLES, '--case', 'toolbar', '--html', '-']);
    assert.equal(toolbar.status, 0, toolbar.stderr);
    const side = await openView(browser, toolbar.stdout, { width: 1400, height: 700 });
    const [cssStage, oursStage] = await side.$$eval('.stage', (stages) => stages.map((s) => s.getBoundingClientRect().toJSON()));
    assert.ok(cssStage.bottom <= oursStage.top || cssStage.right <= oursStage.left, 'the views do not overlap');
    assert.deepEqual(
      await side.$$eval('#css-view [data-node]', (els) => els.map((el) => getComputedStyle(el, '::before').content)),
      ['toolbar', 'back', 'spacer', 'search', 'menu'].map((name) => JSON.stringify(name)),
    );
    assert.match(await side.textContent('header .key'), /text leaf.s measured size/);
    const sidePoints = await paddingPoints(side);
    assert.deepEqual((await pixels(browser, await screenshotOf(side, 'side-by-side'), sidePoints)).map(hex), [PADDING_FILL, PADDING_FILL]);

    // Overlay: the browser's layout shows through our stage, under our
    // dashed outlines.
    await side.click('button[data-mode="overlay"]');
    const [overlayCss] = await paddingPoints(side);
    const [overlay] = await pixels(browser, await screenshotOf(side, 'overlay'), [overlayCss]);
    assert.equal(hex(overlay), PADDING_FILL, 'the browser view is visible in the overlay');
    assert.equal(await side.$eval('#ours-view .stage', (el) => getComputedStyle(el).backgroundColor), 'rgba(0, 0, 0, 0)');

    // Differences: listed on the first screen, whole; boxes above the root
    // stay on their stage; the header stays on top when the page scrolls.
    const negative = run(['--html', '-'], { input: JSON.stringify(NEGATIVE), plant: 3 });
    assert.equal(negative.status, 0, negative.stderr);
    const hard = await openView(browser, negative.stdout, { width: 1000, height: 500 });
    const panel = await hard.locator('#differences-panel').boundingBox();
    assert.ok(panel.y + panel.height <= 500, 'the differences are on the first screen');
    assert.deepEqual(await hard.$$eval('#differences li', (items) => items.map((li) => [li.textContent, li.scrollWidth <= li.clientWidth])), [['a: root.children[1].children[0]  width: ours 67, browser 60', true]]);
    const outside = await hard.$$eval('.stage', (stages) =>
      stages.flatMap((stage) => {
        const box = stage.getBoundingClientRect();
        return [...stage.querySelectorAll('[data-node], .box')]
          .map((el) => el.getBoundingClientRect())
          .filter((r) => r.width > 0 && (r.left < box.left - 0.5 || r.top < box.top - 0.5 || r.right > box.right + 0.5 || r.bottom > box.bottom + 0.5))
          .map((r) => r.toJSON());
      }),
    );
    assert.deepEqual(outside, [], 'every box lies on its stage');
    await screenshotOf(hard, 'differences');
    await hard.setViewportSize({ width: 1000, height: 260 });
    await hard.evaluate(() => window.scrollTo(0, 120));
    assert.ok((await hard.evaluate(() => window.scrollY)) > 0, 'the page scrolls');
    const onTop = await hard.evaluate(() => {
      const header = document.querySelector('header').getBoundingClientRect();
      return [...document.querySelectorAll('.stage')].every((stage) => {
        const r = stage.getBoundingClientRect();
        if (r.top >= header.bottom) return true;
        const x = Math.max(r.left + 2, 2);
        return document.elementFromPoint(x, header.top + header.height / 2)?.closest('header') !== null;
      });
    });
    assert.ok(onTop, 'the header paints over the boxes scrolled under it');
    await screenshotOf(hard, 'differences-scrolled');

    // --scale 3: both views three times as large, and still compared in
    // layout units.
    const scaled = run([EXAMPLES, '--case', 'screen', '--html', '-', '--scale', '3']);
    assert.equal(scaled.status, 0, scaled.stderr);
    const big = await openView(browser, scaled.stdout, { width: 1400, height: 700 });
    const report = await big.evaluate(() => window.pavonaReport);
    assert.deepEqual([report.error, report.differences], [null, []]);
    assert.equal(await big.$eval('#css-view [data-node]', (el) => el.getBoundingClientRect().width), 560 * 3);
    assert.match(await big.textContent('header'), /drawn at 3×/);
  } finally {
    await browser.close();
  }
});
