'use strict';
// The WebAssembly build in a page: a small page that imports the package is bundled with esbuild (which takes
// the `browser` condition of the package's exports), opened in headless Chromium, and lays out the same boxes
// and throws the same errors as the package does in Node.js. Skipped, with the reason, where playwright-core,
// Chromium, esbuild for this platform or the shipped WebAssembly build (npm run prebuilds) is missing.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { missingBrowser, launchChromium } = require('../../lib/browser.js');

const ROOT = path.join(__dirname, '..', '..');
const SHIPPED = path.join(ROOT, 'prebuilds', 'wasm32-wasi', 'pavona_addon.wasm.mjs');

function missing() {
  const browser = missingBrowser();
  if (browser !== null) return browser;
  try {
    require('esbuild').transformSync('');
  } catch (error) {
    // Not installed, or installed for another platform (an arm64 Node.js under qemu on an x64 checkout).
    return `this needs esbuild for ${process.platform}-${process.arch} (${String(error.message).trim().split('\n')[0]})`;
  }
  return fs.existsSync(SHIPPED) ? null : 'this needs prebuilds/wasm32-wasi/ (npm run prebuilds)';
}
const reason = missing();
const skip = reason === null ? false : `browser tests skipped: ${reason}`;

// Runs in the page and in Node.js alike: a row with a growing item and a wrapped column, then two failures.
const SCENE = `
  const run = (LayoutTree) => {
    const tree = new LayoutTree();
    const root = tree.createNode({ flexDirection: 'row', columnGap: 4, padding: { top: 2, right: 2, bottom: 2, left: 2 } });
    const grow = tree.createNode({ flexGrow: 1, minWidth: { value: 10, unit: '%' } });
    const column = tree.createNode({ flexDirection: 'column', flexWrap: 'wrap', height: { value: 25, unit: 'px' } });
    tree.insertChild(root, grow, 0);
    tree.insertChild(root, column, 1);
    tree.setTextDimensions(grow, 33.3, 10);
    for (let i = 0; i < 3; i++) {
      const leaf = tree.createNode({});
      tree.setTextDimensions(leaf, 20 + i, 10);
      tree.insertChild(column, leaf, i);
    }
    tree.computeLayout(root, 301);
    const boxes = [0, 1, 2, 3, 4, 5].map((id) => ({ ...tree.getLayout(id) }));
    const errors = [() => tree.getLayout(99), () => tree.createNode({ width: { value: 1 } })].map((fn) => {
      try {
        fn();
        return null;
      } catch (error) {
        return { name: error.name, message: error.message, code: error.code };
      }
    });
    return { boxes, errors };
  };`;

const PAGE = `
  import pavona, { LayoutTree, backend } from 'pavona_layout';
  import wasm from 'pavona_layout/wasm';
  ${SCENE}
  window.result = {
    backend,
    same: pavona.LayoutTree === LayoutTree && wasm.LayoutTree === LayoutTree,
    wasmKeys: Reflect.ownKeys(wasm),
    ...run(LayoutTree),
  };
`;

test('a bundled page lays out with the WebAssembly build as Node.js does', { skip }, async (t) => {
  const esbuild = require('esbuild');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pavona-page-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  fs.mkdirSync(path.join(dir, 'node_modules'));
  fs.symlinkSync(ROOT, path.join(dir, 'node_modules', 'pavona_layout'), 'junction');
  fs.writeFileSync(path.join(dir, 'page.mjs'), PAGE);
  const built = esbuild.buildSync({
    entryPoints: [path.join(dir, 'page.mjs')],
    bundle: true,
    platform: 'browser',
    format: 'iife',
    minify: true,
    write: false,
    logLevel: 'silent',
  });
  const bundle = built.outputFiles[0].text;
  assert.doesNotMatch(bundle, /pavona_layout\.node|node:fs/, 'the bundle holds no part of the native loader');
  t.diagnostic(`bundle: ${(bundle.length / 1024).toFixed(0)} KiB`);

  const browser = await launchChromium();
  t.after(() => browser.close());
  const page = await browser.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  await page.setContent('<!doctype html><title>pavona_layout</title>');
  await page.addScriptTag({ content: bundle });
  const result = await page.evaluate(() => window.result);
  assert.deepEqual(problems, []);

  const { LayoutTree } = require('../../wasm.js');
  const expected = new Function(`${SCENE}; return run;`)()(LayoutTree);
  assert.equal(result.backend, 'wasm');
  assert.equal(result.same, true);
  assert.deepEqual(result.wasmKeys, ['LayoutTree']);
  assert.deepEqual(result.boxes, expected.boxes);
  assert.deepEqual(result.errors, expected.errors);
  assert.equal(result.errors[0].message, 'Node 99 not found');
});
